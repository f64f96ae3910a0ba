// The store in the real menu scene, against an account whose cloud lives in memory: buying,
// the throttle, the offline list and its way to the cloud, the local and the cloud load.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "setup/StoredKeys.h"
#include "store/items/StoreCatalog.h"
#include "store/items/StoreItems.h"
#include "store/items/StoreLoader.h"
#include "tests/unit/menus/menu_fixture.h"
#include "tests/unit/store/memory_account.h"

namespace lk {
namespace {

// Drives the store through its buttons in the menu scene and compares four places that must agree:
// the widgets, the loader's state, the stored keys and the account's cloud map. Opening the
// fixture loads the menu, swaps in the memory account before the first step and presses the store
// button. Cloud requests stay queued until a test answers them, so replies and failures come at
// chosen moments. Item indices count from 0 in the scene and the offline list, while the bought
// keys count from 1: item 0 is Item1Bought.
struct StoreFixture : MenuFixture {
  MemoryAccount* account = nullptr;

  StoreFixture() {
    Log::setEcho(false);
    keys::installKeyTypes();
  }
  ~StoreFixture() { Log::setEcho(true); }

  // The menu on what the store holds now, with the account on "Playfab" before anything starts.
  void open(float coins, bool loggedIn) {
    w.registerScene(kMenuScene, buildMenuScene);
    w.registerScene(kGameScene, [](World& g) { g.create("GameStandIn"); });
    w.loadScene(kMenuScene);
    w.applyPendingSceneLoad();
    account = &replaceAccount(w);
    account->Coins = coins;
    account->LoggedIn = loggedIn;
    run(w, 2.1f);
    press("StoreButton");
    run(w, 0.6f);
  }
  StoreItems& store() { return component<StoreItems>("Store"); }
  StoreLoader& loader() { return component<StoreLoader>("Store"); }
  void buy(int index) {
    // The frame after the press lets the per-frame work run, so the offline list is already in the
    // preferences when a test reads it.
    press("BuyButton" + std::to_string(index));
    run(w, kFrame);
  }
  bool looksBought(int index) {
    const std::string n = std::to_string(index);
    // All four widgets must agree. A false result therefore says only that at least one of them
    // does not show the bought state.
    return showing("StoreBought" + n) && showing("StoreSelect" + n) && !showing("StorePrice" + n) &&
           !showing("BuyButton" + n);
  }
  std::string reason() { return showing("StoreReason") ? component<Text>("StoreReason").text : ""; }
};

TEST(Store, APurchaseCostsThePriceWhenTheBalanceCoversItAndChangesNothingWhenNot) {
  struct Case {
    float coins;
    bool buys;
    float left;
  };
  // Item 0 costs 500.
  for (const Case c : {Case{500.f, true, 0.f}, Case{1200.f, true, 700.f}, Case{499.f, false, 499.f}, Case{0.f, false, 0.f}}) {
    StoreFixture s;
    s.open(c.coins, false);
    // Clearing after the menu has opened leaves only the purchase's own lines for the check on the
    // refusal.
    Log::clear();
    s.buy(0);
    EXPECT_FLOAT_EQ(s.account->Coins, c.left) << c.coins;
    EXPECT_EQ(keys::ItemBought(1), c.buys ? 1 : 0) << c.coins;
    EXPECT_EQ(s.loader().IsItemBought(0), c.buys) << c.coins;
    EXPECT_EQ(s.looksBought(0), c.buys) << c.coins;
    EXPECT_EQ(Log::contains("Not enough coins"), !c.buys) << c.coins;
    // The refusal is said on the panel too, with what is missing.
    EXPECT_EQ(s.reason(), c.buys ? std::string() : "Not enough coins: " + store::wholeCoins(500.f - c.coins) + " more needed.")
        << c.coins;
    EXPECT_EQ(keys::OfflinePurchasedItems.get(), c.buys ? "0" : "") << "listed by the next frame";
  }
}

TEST(Store, WhileLoggedInASecondPurchaseWithinTwoSecondsIsRefused) {
  StoreFixture s;
  s.open(5000.f, true);
  s.buy(0);
  Log::clear();
  s.buy(1);
  EXPECT_TRUE(Log::contains("Purchase in progress, please wait."));
  EXPECT_EQ(s.reason(), "Purchase in progress, please wait.");
  EXPECT_FALSE(s.loader().IsItemBought(1));
  EXPECT_FLOAT_EQ(s.account->Coins, 4500.f);
  // Two seconds here plus the frames stepped by the purchases put the third press past the
  // throttle. Item 1 costs 750, so 4500 becomes 3750.
  run(s.w, 2.f);
  s.buy(1);
  EXPECT_TRUE(s.loader().IsItemBought(1));
  EXPECT_FLOAT_EQ(s.account->Coins, 3750.f);
  // Logged in, nothing waits in the offline list: the purchases went straight to the cloud.
  EXPECT_EQ(keys::OfflinePurchasedItems.get(), "");
  s.account->answerAll();
  EXPECT_EQ(s.account->cloud["Item1Bought"], "1");
  EXPECT_EQ(s.account->cloud["Item2Bought"], "1");
}

TEST(Store, OfflinePurchasesAreNotThrottled) {
  StoreFixture s;
  s.open(5000.f, false);
  s.buy(0);
  s.buy(1);
  EXPECT_TRUE(s.loader().IsItemBought(1));
  EXPECT_EQ(keys::OfflinePurchasedItems.get(), "0,1");
}

TEST(Store, AnOfflinePurchaseIsWrittenTwiceAtTheNextLoginAndThenLeavesTheList) {
  // Declared outside the block so that the count outlives the fixture and is checked last.
  int sentAtLogin = 0;
  {
    StoreFixture s;
    s.open(5000.f, false);
    s.buy(3);
    s.buy(7);
    EXPECT_EQ(keys::OfflinePurchasedItems.get(), "3,7");
    EXPECT_EQ(s.account->updatesSent, 0);
    // The next visit: the list comes back from the store, and the login sends it.
    s.w.loadScene(kMenuScene);
    s.w.applyPendingSceneLoad();
    // The reload builds the menu anew, so it needs its own memory account. From here on the test
    // uses this one and not the fixture's account pointer, which was set for the earlier visit.
    MemoryAccount& again = replaceAccount(s.w);
    run(s.w, kFrame);
    EXPECT_EQ(s.store().offlinePurchasedItems, (std::vector<int>{3, 7}));
    again.LoggedIn = true;
    s.store().SyncOfflinePurchasesToPlayFab();
    // Read before any answer: two items with two writes each make four requests, all still
    // waiting.
    sentAtLogin = again.updatesSent;
    // The first write of item 4 fails, its second lands; item 8's both land.
    again.answer(true);
    again.answerAll();
    run(s.w, kFrame);
    EXPECT_EQ(again.cloud["Item4Bought"], "1");
    EXPECT_EQ(again.cloud["Item8Bought"], "1");
    EXPECT_TRUE(Log::contains("Item purchase status for Item4 updated successfully in PlayFab User Data."));
    EXPECT_TRUE(Log::contains("Error updating item purchase status in PlayFab: /Client/UpdateUserData"));
    EXPECT_EQ(keys::OfflinePurchasedItems.get(), "") << "both confirmed: the list is empty";
  }
  EXPECT_EQ(sentAtLogin, 4);
}

TEST(Store, AnOfflinePurchaseWhoseSecondWriteFailsWaitsForTheNextLogin) {
  StoreFixture s;
  s.open(5000.f, false);
  s.buy(2);
  s.account->LoggedIn = true;
  s.store().SyncOfflinePurchasesToPlayFab();
  // The queue answers in order, so the first reply goes to the plain write and the second to the
  // offline one. Only the second decides whether the item leaves the list: here it fails and index
  // 2 stays, whereas in the test above a failed first write did not hold the item back.
  s.account->answer();      // the plain write
  s.account->answer(true);  // the offline one
  run(s.w, kFrame);
  EXPECT_EQ(keys::OfflinePurchasedItems.get(), "2");
  EXPECT_EQ(keys::ItemBought(3), 1) << "the local purchase stands";
}

TEST(Store, AStoreWhoseFirstItemWasNeverWrittenSkipsTheLocalLoad) {
  struct Case {
    bool item1Written;
    int item1;
    bool item5Shown;  // item 5 is stored as bought in every case
  };
  // What counts is whether the first item's key exists, not its value. A stored 0 is enough for
  // item 5 to load, while without the key even a stored purchase of item 5 stays hidden.
  for (const Case c : {Case{false, 0, false}, Case{true, 0, true}, Case{true, 1, true}}) {
    StoreFixture s;
    if (c.item1Written) keys::SetItemBought(1, c.item1);
    keys::SetItemBought(5, 1);
    s.open(0.f, false);
    EXPECT_EQ(s.looksBought(4), c.item5Shown) << c.item1Written;
    EXPECT_EQ(s.looksBought(0), c.item1 == 1) << c.item1Written;
  }
}

TEST(Store, ACloudPurchaseMarksTheItemBoughtLocallyAndAnyOtherValueUnbought) {
  StoreFixture s;
  keys::SetItemBought(1, 1);
  keys::SetItemBought(2, 1);
  keys::SetItemBought(6, 1);
  s.open(0.f, true);
  // Item4Bought is index 3 and Item2Bought is index 1. Items 1 and 6 are bought locally and absent
  // from this map, so they show that the load touches only the item keys it receives.
  s.account->cloud = {{"Item4Bought", "1"}, {"Item2Bought", "0"}, {"Coins", "7000"}};
  s.store().LoadItemPurchaseStatusesFromPlayFab();
  EXPECT_FALSE(s.loader().IsItemBought(3)) << "nothing before the service answers";
  s.account->answerAll();
  EXPECT_TRUE(s.loader().IsItemBought(3));
  EXPECT_EQ(keys::ItemBought(4), 1);
  EXPECT_TRUE(s.looksBought(3));
  EXPECT_FALSE(s.loader().IsItemBought(1));
  EXPECT_EQ(keys::ItemBought(2), 0);
  EXPECT_FALSE(s.looksBought(1));
  EXPECT_TRUE(s.loader().IsItemBought(0)) << "keys the cloud lacks keep the local state";
  EXPECT_TRUE(s.loader().IsItemBought(5));
}

TEST(Store, TheCloudLoadNeedsALoginAndSaysWhenTheServiceFails) {
  StoreFixture s;
  s.open(0.f, false);
  s.store().LoadItemPurchaseStatusesFromPlayFab();
  EXPECT_TRUE(Log::contains("Player is not logged in to PlayFab, cannot load purchase statuses."));
  // The refused load must not even queue a request, otherwise the failing answer below would go to
  // the wrong one.
  EXPECT_EQ(s.account->waiting(), 0u);
  s.account->LoggedIn = true;
  s.store().LoadItemPurchaseStatusesFromPlayFab();
  s.account->answer(true);
  EXPECT_TRUE(Log::contains("Error fetching data from PlayFab: /Client/GetUserData"));
}

TEST(Store, IsItemBoughtOutsideTheItemsAnswersFalseAndSaysSo) {
  StoreFixture s;
  keys::SetItemBought(1, 1);
  s.open(0.f, false);
  // A known purchase is confirmed first, so the false answers below cannot come from statuses that
  // were never loaded.
  EXPECT_TRUE(s.loader().IsItemBought(0));
  for (int index : {15, -1}) {
    Log::clear();
    EXPECT_FALSE(s.loader().IsItemBought(index)) << index;
    EXPECT_TRUE(Log::contains("Index out of range for itemPurchaseStatuses.")) << index;
  }
}

TEST(Store, TheSwitchesAndTheOfflineListAreStoredEveryFrameWithoutADiskCommitEachFrame) {
  StoreFixture s;
  keys::SetItemBought(1, 1);
  // The toggle keys count from 0 like the scene's indices, unlike the bought keys in the line
  // above.
  keys::SetItemToggle(0, 1);
  s.open(0.f, false);
  Toggle& first = s.component<Toggle>("ItemSwitch0");
  EXPECT_TRUE(first.isOn()) << "the switch shows what is stored";
  first.setIsOn(false);
  run(s.w, kFrame);
  EXPECT_EQ(keys::ItemToggle(0), 0);
  // Left to the buffered store, which commits by itself at most once a second.
  EXPECT_TRUE(s.prefs.dirty()) << "no save in the frame";
}

TEST(Store, WithoutAnAccountTheStoredBalanceIsSpent) {
  StoreFixture s;
  keys::Coins.set(800.f);
  // The base class's open is named explicitly because the fixture's own open hides it and would
  // install the memory account.
  s.MenuFixture::open();
  s.press("StoreButton");
  run(s.w, 0.6f);
  EXPECT_EQ(s.component<Text>("Canvas/StoreInterface/Coins").text, "800 coins");
  s.buy(0);
  EXPECT_FLOAT_EQ(keys::Coins.get(), 300.f);
  EXPECT_TRUE(s.looksBought(0));
  // 300 coins do not cover the 750 of item 1, so the balance and the offline list both stay as
  // they were.
  s.buy(1);
  EXPECT_FLOAT_EQ(keys::Coins.get(), 300.f);
  EXPECT_EQ(keys::OfflinePurchasedItems.get(), "0");
}

TEST(Store, ADamagedOfflineListKeepsItsGoodIndices) {
  StoreFixture s;
  keys::OfflinePurchasedItems.set("4,x,,99,-2,11");
  s.open(0.f, false);
  // The word, the empty entry and the out-of-range 99 and -2 are dropped one by one. The valid
  // entries after them are still read, and their order is kept.
  EXPECT_EQ(s.store().offlinePurchasedItems, (std::vector<int>{4, 11}));
}

}  // namespace
}  // namespace lk
