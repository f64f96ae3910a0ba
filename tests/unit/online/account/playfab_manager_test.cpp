// The player account in the real menu scene against a local title.
#include <gtest/gtest.h>

#include <regex>

#include "platform/audio/AudioMixer.h"
#include "platform/ui/Graphics.h"
#include "tests/unit/online/online_fixture.h"

namespace lk {
namespace {

// The tests prepare the stored keys and the local title's player, call visit(), and then compare
// the menu's labels, the stored keys, the title's data and the log. visit() returns when no
// request has been out for a while, so the checks after it see the results of the answers. The
// title's players are touched under title.lock(), and that lock is released before a visit waits
// for the title. A second visit() on the same OnlineMenu stands for a later start on the same
// device, with the same keys and the same cloud data.
const std::regex kRandomName("P[1-9][0-9]{0,2}[A-Z][1-9][0-9]{0,2}R");

TEST(PlayerAccount, AFirstStartWithoutANetworkStoresAndShowsARandomNameAndSendsNothing) {
  OnlineMenu m;
  // The fixture's reachability callback reads this flag whenever it is asked, so it can be
  // switched between visits too.
  m.network = false;
  m.visit();
  const std::string name = keys::PlayerName.get();
  EXPECT_TRUE(std::regex_match(name, kRandomName)) << name;
  EXPECT_EQ(m.shown("PlayerID"), name);
  EXPECT_EQ(m.shown("CoinsText"), "0");
  // The first start counts as done even though no login took place.
  EXPECT_EQ(keys::FirstGame.get(), 1);
  EXPECT_FALSE(m.account().LoggedIn);
  EXPECT_TRUE(m.title.requests().empty());
  EXPECT_TRUE(m.webhook.posts() == 0);
}

TEST(PlayerAccount, AFirstStartLoadsTheCloudBalanceAndAStartAfterThatUploadsTheStoredOne) {
  OnlineMenu m;
  {
    auto lock = m.title.lock();
    m.me().set("Coins", "7000");
  }
  m.visit();
  EXPECT_TRUE(m.account().LoggedIn);
  EXPECT_EQ(m.shown("CoinsText"), "7,000");
  // On this first start the cloud's 7000 goes both to the label and into the stored key.
  EXPECT_EQ(keys::Coins.get(), 7000.f);
  EXPECT_TRUE(m.logged("Loaded Coins From Cloud (LoadCoinsFromCloud)"));

  // The second start with 0 stored: the local 0 wins, and the 7000 it replaced is in the log.
  keys::Coins.set(0.f);
  // Cleared so that the lines looked for below can only come from the second visit.
  Log::clear();
  m.visit();
  EXPECT_EQ(m.shown("CoinsText"), "0");
  {
    auto lock = m.title.lock();
    EXPECT_EQ(m.me().get("Coins"), "0");
  }
  EXPECT_TRUE(m.logged("Coins updated in cloud (OnUpdateCoinsSuccess)"));
  EXPECT_TRUE(m.logged("The cloud's balance 7000 is replaced by the stored 0"));
  EXPECT_EQ(m.title.violations(), std::vector<std::string>{});
}

TEST(PlayerAccount, TheBalanceReadsInThousandsAndMillions) {
  struct Case {
    float coins;
    const char* text;
  };
  // Thousands are grouped up to 999,999; from 1000000 on the text switches to millions with one
  // decimal.
  for (const Case c : {Case{0, "0"}, Case{1500, "1,500"}, Case{999999, "999,999"}, Case{1000000, "1.0M"},
                       Case{2500000, "2.5M"}})
    EXPECT_EQ(PlayfabManager::coinsText(c.coins), c.text) << c.coins;
  // decimal() gives the plain number, without separators or trailing zeros, unlike the label's
  // text.
  EXPECT_EQ(PlayfabManager::decimal(1500.f), "1500");
  EXPECT_EQ(PlayfabManager::decimal(2.5f), "2.5");
}

// The hardest completion names the player; an older rank comes off first.
TEST(PlayerAccount, TheDisplayNameCarriesThePrefixOfTheHardestCompletion) {
  struct Case {
    const char* cloudName;
    std::vector<const keys::IntKey*> completed;
    const char* shown;
  };
  // HAP385K72R with Rovedor also completed loses its HA and gets MA. MAX shows that the prefix is
  // recognised by its letters alone: MA is taken off as an older rank, X is left, and Hard makes
  // it HAX. Without a completion the name stays as it is.
  const Case cases[] = {
      {"P385K72R", {&keys::HardCompleted}, "HAP385K72R"},
      {"HAP385K72R", {&keys::HardCompleted, &keys::RovedorCompleted}, "MAP385K72R"},
      {"MAX", {&keys::HardCompleted}, "HAX"},
      {"P385K72R", {&keys::TimedModeCompleted}, "TIP385K72R"},
      {"P385K72R", {}, "P385K72R"},
  };
  for (const Case& c : cases) {
    OnlineMenu m;
    {
      auto lock = m.title.lock();
      m.me().displayName = c.cloudName;  // a player the service already had
    }
    for (const keys::IntKey* k : c.completed) k->set(1);
    m.visit();
    EXPECT_EQ(m.shown("PlayerID"), c.shown) << c.cloudName;
    EXPECT_EQ(keys::PlayerName.get(), c.shown);
    // The name is sent once if the prefix changed it and not at all if it already fits, as in the
    // last case.
    EXPECT_EQ(m.title.count("UpdateUserTitleDisplayName"), std::string(c.shown) == c.cloudName ? 0 : 1);
    auto lock = m.title.lock();
    EXPECT_EQ(m.me().displayName, c.shown);
  }
}

TEST(PlayerAccount, ANewPlayerTakesTheStoredNameAsItsDisplayName) {
  OnlineMenu m;
  // The title's player has no display name yet, so the stored one is sent up instead of being
  // replaced.
  keys::PlayerName.set("P12Q345R");
  m.visit();
  auto lock = m.title.lock();
  EXPECT_EQ(m.me().displayName, "P12Q345R");
  EXPECT_TRUE(m.logged("Updated successfully: P12Q345R"));
}

// Rights come from the read-only data only; what a player writes for themselves grants nothing.
TEST(PlayerAccount, RightsComeFromTheReadOnlyDataNeverFromThePlayersOwn) {
  struct Case {
    const char* readOnlyTester;
    const char* readOnlyDeveloper;
    const char* ownDeveloper;
    bool tester, developer;
    int storedTester;
  };
  // A Tester of 2 is stored as 2 but does not turn the features on; 1 does. In the last two cases
  // the player's own data claims 1 for both rights, and the result is the same as without it.
  const Case cases[] = {
      {"2", nullptr, nullptr, false, false, 2},
      {"1", "1", nullptr, true, true, 1},
      {nullptr, nullptr, "1", false, false, 0},
      {"0", "0", "1", false, false, 0},
  };
  for (const Case& c : cases) {
    OnlineMenu m;
    {
      auto lock = m.title.lock();
      if (c.readOnlyTester) m.me().setReadOnly("Tester", c.readOnlyTester);
      if (c.readOnlyDeveloper) m.me().setReadOnly("Developer", c.readOnlyDeveloper);
      if (c.ownDeveloper) {
        m.me().set("Developer", c.ownDeveloper);
        m.me().set("Tester", c.ownDeveloper);
      }
    }
    m.visit();
    EXPECT_EQ(m.account().Tester, c.tester);
    EXPECT_EQ(m.account().Developer, c.developer);
    EXPECT_EQ(keys::Tester.get(), c.storedTester);
    EXPECT_EQ(keys::Developer.get(), c.developer ? 1 : 0);
    EXPECT_EQ(m.showing("AdditionalFeatures"), c.tester);
    EXPECT_EQ(m.w.find("DebugConsole") != nullptr, c.developer) << "the console opens for developers only";
    // The line appears when the entry is absent. A Developer of 0 is found, and simply grants
    // nothing.
    EXPECT_EQ(m.logged("Developer Data Not Found"), c.readOnlyDeveloper == nullptr);
    if (c.readOnlyTester) {
      EXPECT_TRUE(m.logged(std::string("Tester Features: ") + (c.tester ? "Enabled" : "Disabled")));
    }
  }
}

TEST(PlayerAccount, TheCloudsCompletionsShowTheBadgesAndTheLocalOnesAreUploaded) {
  // The flags' read and the completions' upload leave together and the title may take them in
  // either order: with the upload refused, the read alone decides the badges.
  {
    OnlineMenu m;
    {
      auto lock = m.title.lock();
      // The cloud and the local keys disagree both ways: Rovedor is completed in the cloud alone,
      // Hard on the device alone. Whichever source decides a badge can thus be told from the
      // result.
      m.me().set("RovedorCompleted", "1");
      m.me().set("HardCompleted", "0");
    }
    m.title.fault("UpdateUserData", fake::Fault::Refuse);
    keys::EasyCompleted.set(1);
    keys::HardCompleted.set(1);
    m.visit();
    EXPECT_TRUE(m.showing("RovedorBadge"));
    EXPECT_FALSE(m.showing("HardBadge")) << "the cloud's 0 clears the badge the local key showed";
    EXPECT_EQ(keys::RovedorCompleted.get(), 0) << "the cloud's flags are not stored locally";
  }
  OnlineMenu m;
  keys::EasyCompleted.set(1);
  m.visit();
  // Held to the end of the test, which is fine here because no further visit has to wait for the
  // title.
  auto lock = m.title.lock();
  EXPECT_EQ(m.me().get("EasyCompleted"), "1");
  EXPECT_EQ(m.me().get("HardCompleted"), "") << "only the keys that read 1 are sent";
  EXPECT_TRUE(m.logged("Completed difficulties updated in title data."));
}

TEST(PlayerAccount, TheShortNewsShowsOnceAndTheOutdatedVersionPanelAtEveryLogin) {
  OnlineMenu m;
  {
    auto lock = m.title.lock();
    // The oddly cased title is still taken as a message and fills the short news panel, while the
    // outdated version opens the other panel.
    m.title.news = {{"A mESSAGE for you", "Lights are back."}, {"Outdated Version 0.9", "Update the game."}};
    m.title.titleData["MiniNewsLink"] = "https://example.org/news";
  }
  m.visit();
  ASSERT_TRUE(m.showing("MiniNewsPanel(Clone)"));
  EXPECT_EQ(m.component<Text>("Canvas/Playfab/MiniNewsPanel(Clone)/Title").text, "A mESSAGE for you");
  EXPECT_EQ(m.component<Text>("Canvas/Playfab/MiniNewsPanel(Clone)/Body").text, "Lights are back.");
  EXPECT_TRUE(m.showing("NewsPanel(Clone)"));
  EXPECT_TRUE(m.w.service<AudioMixer>().paused()) << "an outdated version silences the menu";
  EXPECT_EQ(keys::Viewed.get(), 1);
  EXPECT_EQ(keys::News.get(), 1);
  EXPECT_EQ(m.account().newsURL, "https://example.org/news");
  // Its link button opens the news link; its close button closes that panel only.
  m.press("Canvas/Playfab/MiniNewsPanel(Clone)/LinkButton");
  EXPECT_EQ(m.w.service<System>().openedUrls().back(), "https://example.org/news");
  m.press("Canvas/Playfab/MiniNewsPanel(Clone)/CloseButton");
  // The closed panel is gone after the next frame, so one is stepped before looking for it.
  m.w.step(kFrame);
  EXPECT_FALSE(m.showing("MiniNewsPanel(Clone)"));
  EXPECT_TRUE(m.showing("NewsPanel(Clone)"));

  m.visit();
  EXPECT_FALSE(m.showing("MiniNewsPanel(Clone)")) << "shown once per device";
  EXPECT_TRUE(m.showing("NewsPanel(Clone)"));
}

TEST(PlayerAccount, ThePurchasesMadeOfflineReachTheCloudAtLogin) {
  OnlineMenu m;
  m.network = false;
  m.visit();
  // The menu has already started, so the money is given to the running account instead of through
  // the stored key.
  m.account().Coins = 5000.f;
  m.w.step(kFrame);
  m.press("StoreButton");
  // The store gets 0.6 s to open before one of its buttons is pressed.
  run(m.w, 0.6f);
  m.press("BuyButton3");
  m.w.step(kFrame);
  // The list of offline purchases holds the button's index, counted from 0, while the cloud's key
  // counts from 1: BuyButton3 is stored as 3 and arrives as Item4Bought.
  ASSERT_EQ(keys::OfflinePurchasedItems.get(), "3");
  m.network = true;
  m.visit();
  EXPECT_EQ(keys::OfflinePurchasedItems.get(), "");
  auto lock = m.title.lock();
  EXPECT_EQ(m.me().get("Item4Bought"), "1");
}

TEST(PlayerAccount, APurchaseWhileLoggedInReachesTheCloudAndTheBalanceIsKept) {
  OnlineMenu m;
  keys::Coins.set(5000.f);
  // FirstGame reads 1 after a first start, so this visit is a returning player's and the stored
  // 5000 goes up to the cloud.
  keys::FirstGame.set(1);
  m.visit();
  ASSERT_TRUE(m.account().LoggedIn);
  m.press("StoreButton");
  run(m.w, 0.6f);
  m.press("BuyButton0");
  // The purchase sends its own request after the visit has ended, so the title is read only after
  // settling again.
  m.settle();
  auto lock = m.title.lock();
  EXPECT_EQ(m.me().get("Item1Bought"), "1");
  EXPECT_LT(keys::Coins.get(), 5000.f) << "the price came off the stored balance";
  EXPECT_EQ(m.me().get("Coins"), "5000") << "the cloud's copy follows at the next login";
}

TEST(PlayerAccount, TheNameLabelCopiesTheNameWhenPressed) {
  OnlineMenu m;
  m.network = false;
  m.visit();
  m.press("PlayerID");
  EXPECT_EQ(m.w.service<System>().clipboardText(), keys::PlayerName.get());
  EXPECT_TRUE(m.logged("Copied to clipboard: " + keys::PlayerName.get()));
}

// A failure is logged, survived, and changes nothing it should not.
TEST(PlayerAccount, EveryFailedCallIsLoggedAndLeavesWhatItWouldHaveChanged) {
  struct Case {
    const char* call;
    fake::Fault fault;
    const char* line;
  };
  // line is a piece of the expected log text, since logged() looks for it anywhere in a line. The
  // four login faults differ in how the call fails: refused by the title, no answer in time, an
  // unreadable answer, and an HTTP error.
  const Case cases[] = {
      {"LoginWithCustomID", fake::Fault::Refuse, "Login failed: The call was refused on purpose"},
      {"LoginWithCustomID", fake::Fault::Hang, "Login failed: Could not reach the online service: no answer within 1 s"},
      {"LoginWithCustomID", fake::Fault::Garbage, "Login failed: The online service's answer could not be read"},
      {"LoginWithCustomID", fake::Fault::Status500, "Login failed: The online service's answer could not be read (HTTP 500"},
      {"GetPlayerProfile", fake::Fault::Refuse, "Failed to retrieve display name: The call was refused on purpose"},
      {"GetTitleNews", fake::Fault::Garbage, "Failed to retrieve title news: "},
      {"GetTitleData", fake::Fault::Status500, "Failed to fetch URL from PlayFab: "},
      {"GetUserReadOnlyData", fake::Fault::Refuse, "Failed to fetch player data: "},
      {"UpdateUserData", fake::Fault::Refuse, "Failed to update coins in cloud: (OnUpdateCoinsFailure)The call was refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The message expected for the hanging login names 1 s, so it depends on this timeout.
    OnlineMenu m;
    // The service's 10 s, shortened for the call that never answers; the others keep theirs.
    if (c.fault == fake::Fault::Hang) m.w.service<PlayFabClient>().timeoutSeconds = 1.0;
    keys::PlayerName.set("P1A1R");
    keys::Coins.set(300.f);
    // The title holds no Tester entry for this player. The stored 1 must therefore last both when
    // the read-only data cannot be fetched and when it arrives without that entry.
    keys::Tester.set(1);
    {
      auto lock = m.title.lock();
      m.me().displayName = "P1A1R";
      // Different from the stored 300 on purpose: a balance wrongly taken from the cloud would
      // show as 999.
      m.me().set("Coins", "999");
      m.title.news = {{"Message", "hello"}};
      m.title.titleData["MiniNewsLink"] = "https://example.org/n";
    }
    m.title.fault(c.call, c.fault);
    m.visit();
    EXPECT_TRUE(m.logged(c.line));
    // A failed login leaves the account logged out; a failure in one of the later calls does not
    // undo the login.
    EXPECT_EQ(m.account().LoggedIn, std::string(c.call) != "LoginWithCustomID");
    EXPECT_EQ(m.shown("PlayerID"), "P1A1R");
    EXPECT_EQ(m.shown("CoinsText"), "300");
    EXPECT_EQ(keys::Tester.get(), 1);
    EXPECT_TRUE(m.showing("AdditionalFeatures"));
    // The link is in the title's data, so an empty newsURL shows that the failed answer was not
    // used.
    if (std::string(c.call) == "GetTitleData") {
      EXPECT_EQ(m.account().newsURL, "");
    }
  }
  // A closed port: nothing listens there.
  OnlineMenu m;
  int closed;
  {
    // This server exists just to be given a free port. It is destroyed at the closing brace, and
    // the number is kept for an address that should have no listener.
    fake::PlayFabServer gone;
    closed = gone.port();
  }
  // Replaces the address the fixture configured, and has to come before the visit that logs in.
  m.w.service<PlayFabClient>().configure(m.title.titleId(), "http://127.0.0.1:" + std::to_string(closed));
  keys::Coins.set(300.f);
  m.visit();
  EXPECT_TRUE(m.logged("Login failed: Could not reach the online service"));
  EXPECT_FALSE(m.account().LoggedIn);
  EXPECT_EQ(keys::Coins.get(), 300.f);
}

TEST(PlayerAccount, NoSessionTicketReachesTheLog) {
  OnlineMenu m;
  m.visit();
  // Without a login there would be no ticket, and the search below would pass without testing
  // anything.
  ASSERT_TRUE(m.account().LoggedIn);
  for (const LogLine& l : Log::lines()) EXPECT_EQ(l.text.find("-SESSION"), std::string::npos) << l.text;
}

}  // namespace
}  // namespace lk
