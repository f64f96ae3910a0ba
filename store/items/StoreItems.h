// The store panel: prices, buying with the account's coins, the bought look, the items'
// switches and the purchases' way to the cloud. A purchase made while not logged in waits in
// "OfflinePurchasedItems" for the next login.
//
// The switches and the offline list are written every frame into the preference store's
// buffer; the buffer reaches the disk by itself at most once a second. Only a purchase and a
// cloud-confirmed offline purchase commit at once.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "online/StoreModel.h"
#include "platform/core/Handle.h"

namespace lk {

class AccountModel;
class AudioSource;
class StoreLoader;
class Text;
class Toggle;

class StoreItems : public Behaviour<StoreItems, StoreModel> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // Bound to item `itemIndex`'s buy button.
  void BuyItem(int itemIndex);
  // Called by the account right after each successful login, in this order.
  void LoadItemPurchaseStatusesFromPlayFab() override;
  void SyncOfflinePurchasesToPlayFab() override;
  void SyncPurchaseStatusToPlayFab(int itemIndex);
  void CanPurchaseAgain();  // the delayed call that ends the throttle
  void NoEnoughCoins();
  void UpdateItemUI(int index, bool isBought);

  // Found on the "Playfab" object at start when not wired; without one the store is offline
  // and spends the stored balance itself.
  Ref<AccountModel> PlayFab;
  Ref<StoreLoader> storeLoader;
  std::vector<ObjectRef> itemBuyButtons, itemSelectButtons, itemPrices, itemBoughtIcons;
  std::vector<Ref<Toggle>> itemToggles;
  std::vector<float> itemPricesArray;  // coins per item
  Ref<AudioSource> ButtonSound;
  std::vector<int> offlinePurchasedItems;  // indices bought while not logged in, not yet in the cloud
  // Held for the scene; nothing reads them.
  std::vector<ObjectRef> itemsInStore;
  int ItemNum = 0;
  // What the panel shows beside the items: the balance, and why a purchase was refused.
  Ref<Text> BalanceText, ReasonText;
  float ReasonSeconds = 3.f;  // how long a refusal stays on screen

  static constexpr float kThrottleSeconds = 2.f;

 private:
  bool loggedIn() const;
  float balance() const;
  void spend(float price);
  void loadOfflineList();
  void loadLocalPurchases();
  void storeSwitches();
  void storeOfflineList();
  void applyCloudPurchases(const std::map<std::string, std::string>& data);
  void confirmOfflinePurchase(int itemIndex);
  void refuse(const std::string& why);
  void HideReason();

  bool isPurchasing = false;  // a logged-in purchase less than 2 s ago
};

}  // namespace lk
