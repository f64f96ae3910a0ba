/*
 * Sells the items for coins and keeps purchases recorded in the stored keys, the loader's status
 * array, the item's row on screen and the cloud's user data. Start restores the offline list, the
 * purchases and the switches before the first Update, because Update writes the list and the
 * switches back every frame. BuyItem pays, records the purchase locally and then either sends it
 * or queues it in offlinePurchasedItems. StoreLoader must have started first: its itemCount bounds
 * the purchase loops, and its array is written here without being resized. Arrays count items from
 * 0, the bought keys from 1.
 */
#include "store/items/StoreItems.h"

#include <algorithm>
#include <charconv>

#include "online/AccountModel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "setup/StoredKeys.h"
#include "store/items/StoreCatalog.h"
#include "store/items/StoreLoader.h"

namespace lk {

namespace {

// Null stands for an index outside the list as well as for an empty reference, so a list wired
// shorter than the item count is tolerated.
Object* objectAt(const std::vector<ObjectRef>& list, int i) {
  return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}

void setActive(const std::vector<ObjectRef>& list, int i, bool active) {
  if (Object* o = objectAt(list, i)) o->setActive(active);
}

// The items 0, 4 and 12 become "0,4,12". An empty list becomes an empty text, which
// loadOfflineList reads back as no items.
std::string joined(const std::vector<int>& list) {
  std::string text;
  for (size_t i = 0; i < list.size(); ++i) text += (i ? "," : "") + std::to_string(list[i]);
  return text;
}

}  // namespace

void StoreItems::Start() {
  if (!PlayFab)
    if (Object* account = world().findPath("Playfab")) PlayFab = account->get<AccountModel>();
  loadOfflineList();  // 1
  loadLocalPurchases();  // 2
  // Without this the first storeSwitches would write the scene's own switch positions over the
  // stored ones.
  for (int i = 0; i < static_cast<int>(itemToggles.size()); ++i)  // 3
    if (Toggle* t = itemToggles[static_cast<size_t>(i)].get()) t->setIsOnWithoutNotify(keys::ItemToggle(i) == 1);
  for (int i = 0; i < static_cast<int>(itemPrices.size()); ++i) {  // 4
    Object* label = objectAt(itemPrices, i);
    Text* text = label ? label->get<Text>() : nullptr;
    // A label without a matching price keeps the text it was built with.
    if (text && i < static_cast<int>(itemPricesArray.size()))
      text->text = store::wholeCoins(itemPricesArray[static_cast<size_t>(i)]);
  }
  Ref<StoreItems> self(this);
  // The handler holds a Ref instead of a bare this, so a click that outlives the store finds null
  // and does nothing.
  for (int i = 0; i < static_cast<int>(itemBuyButtons.size()); ++i) {  // 5
    Object* o = objectAt(itemBuyButtons, i);
    if (Button* b = o ? o->get<Button>() : nullptr)
      b->onClick.add([self, i] {
        if (StoreItems* s = self.get()) s->BuyItem(i);
      });
  }
}

void StoreItems::loadOfflineList() {
  offlinePurchasedItems.clear();
  const std::string text = keys::OfflinePurchasedItems.get();
  if (text.empty()) return;
  size_t from = 0;
  // Reads "3,x,7" as pieces starting at 0, 2 and 4 and keeps 3 and 7. The last piece has no comma,
  // so comma becomes the size 5 and from becomes 6, which ends the loop. A trailing comma leaves
  // one empty piece, refused like any other bad one.
  while (from <= text.size()) {
    const size_t comma = std::min(text.find(',', from), text.size());
    const std::string_view piece(text.data() + from, comma - from);
    int index = -1;
    // from_chars stops at the first character that is no digit: "4a" gives 4 without an error, and
    // only the comparison of end with the piece's end refuses it.
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), index);
    // A damaged list loses only its bad pieces: they could never name an item to sync.
    if (ec != std::errc() || end != piece.data() + piece.size() || index < 0 || index >= keys::kStoreItems)
      logWarning("OfflinePurchasedItems: \"", piece, "\" is not an item index; left out");
    else
      offlinePurchasedItems.push_back(index);
    from = comma + 1;
  }
}

void StoreItems::loadLocalPurchases() {
  // A never-written "Item1Bought" means a cleared store: the cloud brings the purchases.
  if (keys::ItemBought(1, keys::kItem1BoughtClearedDefault) == keys::kItem1BoughtClearedDefault) return;
  if (!storeLoader) return;
  for (int i = 0; i < storeLoader->itemCount; ++i) {
    const bool bought = keys::ItemBought(i + 1) == 1;
    storeLoader->itemPurchaseStatuses[static_cast<size_t>(i)] = bought;
    UpdateItemUI(i, bought);
  }
}

void StoreItems::Update() {
  storeSwitches();
  storeOfflineList();
  if (BalanceText) BalanceText->text = store::wholeCoins(balance()) + " coins";
}

void StoreItems::storeSwitches() {
  for (int i = 0; i < static_cast<int>(itemToggles.size()); ++i)
    if (Toggle* t = itemToggles[static_cast<size_t>(i)].get()) keys::SetItemToggle(i, t->isOn() ? 1 : 0);
}

void StoreItems::storeOfflineList() { keys::OfflinePurchasedItems.set(joined(offlinePurchasedItems)); }

// An account that is present but logged out counts as offline for the cloud, yet its Coins are
// still the balance that is spent.
bool StoreItems::loggedIn() const { return PlayFab && PlayFab->LoggedIn; }
// A menu without an account is offline: the stored balance is the one spent.
float StoreItems::balance() const { return PlayFab ? PlayFab->Coins : keys::Coins.get(); }

// Takes the price from the same place balance() reads, so check and payment agree. It does not
// test the funds itself; the caller must have done so.
void StoreItems::spend(float price) {
  if (PlayFab)
    PlayFab->Coins -= price;  // the account stores it in its next frame
  else
    keys::Coins.set(keys::Coins.get() - price);
}

// The refusals for a bad index, a running throttle and too few coins all return before anything is
// paid or recorded. After spend no step can refuse the purchase any more.
void StoreItems::BuyItem(int itemIndex) {
  if (ButtonSound) ButtonSound->play();  // 1
  // Both limits are needed: the first guards the price read below, the second the write to the
  // loader's status array.
  if (itemIndex < 0 || itemIndex >= static_cast<int>(itemPricesArray.size()) || !storeLoader ||
      itemIndex >= storeLoader->itemCount) {
    logError("BuyItem: no item ", itemIndex);
    return;
  }
  if (isPurchasing) {  // 2
    logInfo("Purchase in progress, please wait.");
    refuse("Purchase in progress, please wait.");
    return;
  }
  const float price = itemPricesArray[static_cast<size_t>(itemIndex)];
  // A price equal to the balance is accepted. With 250 coins and a price of 300 the purchase is
  // refused and the difference named is 50.
  if (price > balance()) {  // 3
    NoEnoughCoins();
    refuse("Not enough coins: " + store::wholeCoins(price - balance()) + " more needed.");
    return;
  }
  spend(price);  // 4
  // Only a logged-in purchase starts the throttle; offline ones can follow each other at once.
  if (loggedIn()) {  // 5
    isPurchasing = true;
    invoke("CanPurchaseAgain", kThrottleSeconds, [this] { CanPurchaseAgain(); });
  }
  if (Object* o = objectAt(itemBuyButtons, itemIndex))  // 6
    if (Button* b = o->get<Button>()) b->interactable = false;
  keys::SetItemBought(itemIndex + 1, 1);  // 7
  Prefs::current().save();
  storeLoader->itemPurchaseStatuses[static_cast<size_t>(itemIndex)] = true;  // 8
  UpdateItemUI(itemIndex, true);
  if (loggedIn())  // 9
    SyncPurchaseStatusToPlayFab(itemIndex);
  else
    offlinePurchasedItems.push_back(itemIndex);
}

void StoreItems::SyncPurchaseStatusToPlayFab(int itemIndex) {
  if (!PlayFab) return;
  const int number = itemIndex + 1;
  const std::string key = keys::ItemBoughtName(number);
  auto failed = [](const CloudError& e) { logError("Error updating item purchase status in PlayFab: ", e.report); };
  PlayFab->UpdateUserData(
      {{key, "1"}}, [] { logInfo("Item purchase status updated successfully in PlayFab User Data."); }, failed);
  // A purchase made while logged in is not in the list and ends here. A pending one goes on to the
  // update whose success takes it off the list.
  if (std::find(offlinePurchasedItems.begin(), offlinePurchasedItems.end(), itemIndex) == offlinePurchasedItems.end()) {
    logInfo("Item", number, " was already synced or was not bought offline.");
    return;
  }
  logInfo("Syncing offline purchase for Item", number);
  Ref<StoreItems> self(this);
  PlayFab->UpdateUserData(
      {{key, "1"}},
      [self, itemIndex, number] {
        logInfo("Item purchase status for Item", number, " updated successfully in PlayFab User Data.");
        keys::SetItemBought(number, 1);
        Prefs::current().save();
        // A store that is gone (the menu left) keeps the index stored: the next login sends it again.
        if (StoreItems* s = self.get()) s->confirmOfflinePurchase(itemIndex);
      },
      failed);
}

// Looks the index up again when the answer arrives, since the list may have changed after the
// request was sent; an index already gone is ignored. The next Update stores the shortened list.
void StoreItems::confirmOfflinePurchase(int itemIndex) {
  auto it = std::find(offlinePurchasedItems.begin(), offlinePurchasedItems.end(), itemIndex);
  if (it != offlinePurchasedItems.end()) offlinePurchasedItems.erase(it);
}

void StoreItems::SyncOfflinePurchasesToPlayFab() {
  // A copy: the list changes only in callbacks, but this walk must never see it change.
  const std::vector<int> pending = offlinePurchasedItems;
  for (int i : pending) SyncPurchaseStatusToPlayFab(i);
}

void StoreItems::LoadItemPurchaseStatusesFromPlayFab() {
  if (!loggedIn()) {
    logError("Player is not logged in to PlayFab, cannot load purchase statuses.");
    return;
  }
  Ref<StoreItems> self(this);
  PlayFab->GetUserData(
      [self](const UserData& data) {
        if (StoreItems* s = self.get()) s->applyCloudPurchases(data);
      },
      [](const CloudError& e) { logError("Error fetching data from PlayFab: ", e.report); });
}

// An item missing from the cloud data keeps its local status, so a purchase still waiting to be
// sent is not undone. Any value present other than "1" marks the item as not bought, in the stored
// key too.
void StoreItems::applyCloudPurchases(const UserData& data) {
  if (!storeLoader) return;
  for (int i = 0; i < storeLoader->itemCount; ++i) {
    auto it = data.find(keys::ItemBoughtName(i + 1));
    if (it == data.end()) continue;
    const bool bought = it->second == "1";
    storeLoader->itemPurchaseStatuses[static_cast<size_t>(i)] = bought;
    keys::SetItemBought(i + 1, bought ? 1 : 0);
    UpdateItemUI(i, bought);
  }
}

void StoreItems::CanPurchaseAgain() { isPurchasing = false; }

void StoreItems::NoEnoughCoins() { logInfo("Not enough coins"); }

// The two looks exclude each other: icon and select button for a bought item, price and buy button
// for one still on sale.
void StoreItems::UpdateItemUI(int index, bool isBought) {
  setActive(itemBoughtIcons, index, isBought);
  setActive(itemSelectButtons, index, isBought);
  setActive(itemPrices, index, !isBought);
  setActive(itemBuyButtons, index, !isBought);
}

void StoreItems::refuse(const std::string& why) {
  if (!ReasonText) return;
  ReasonText->text = why;
  ReasonText->object().setActive(true);
  // Drops the timer of an earlier refusal. With 3 seconds on screen, a refusal at 0 s would
  // otherwise hide one shown at 2 s after a single second.
  cancelInvoke("HideReason");
  invoke("HideReason", ReasonSeconds, [this] { HideReason(); });
}

void StoreItems::HideReason() {
  if (ReasonText) ReasonText->object().setActive(false);
}

void StoreItems::inspect(Inspector& in) {
  in.field("PlayFab", PlayFab);
  in.field("storeLoader", storeLoader);
  in.field("itemBuyButtons", itemBuyButtons);
  in.field("itemSelectButtons", itemSelectButtons);
  in.field("itemPrices", itemPrices);
  in.field("itemBoughtIcons", itemBoughtIcons);
  in.field("itemToggles", itemToggles);
  in.field("itemPricesArray", itemPricesArray);
  in.field("ButtonSound", ButtonSound);
  in.field("itemsInStore", itemsInStore);
  in.field("ItemNum", ItemNum);
  in.field("BalanceText", BalanceText);
  in.field("ReasonText", ReasonText);
  in.field("ReasonSeconds", ReasonSeconds);
  in.op("LoadItemPurchaseStatusesFromPlayFab", [this] { LoadItemPurchaseStatusesFromPlayFab(); });
  in.op("SyncOfflinePurchasesToPlayFab", [this] { SyncOfflinePurchasesToPlayFab(); });
  in.op("CanPurchaseAgain", [this] { CanPurchaseAgain(); });
  in.op("NoEnoughCoins", [this] { NoEnoughCoins(); });
}

}  // namespace lk
