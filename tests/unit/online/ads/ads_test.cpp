// The interstitial in the real menu: the house card, its countdown and close, the tester's
// exemption and the one advertising object of the run.
#include <gtest/gtest.h>

#include "online/AdsModel.h"
#include "online/ads/AdsManager.h"
#include "platform/ads/Advertising.h"
#include "platform/core/Log.h"
#include "setup/StoredKeys.h"
#include "tests/unit/menus/menu_fixture.h"

namespace lk {
namespace {

// The tests press PlayButton, or call AdsModel directly, and follow the show request to the
// Advertising service, which puts up the card and, after countdownSeconds, its close button. The
// service's counters tell requests to show from cards really shown. The constructor registers the
// key types and clears the log, so the lines a test finds are its own. Frames have to be run
// between a press and its check, as the card comes and goes with the world's steps.
struct AdsMenu : MenuFixture {
  AdsMenu() {
    keys::installKeyTypes();
    Log::clear();
  }
  Advertising& ads() { return w.service<Advertising>(); }
};

TEST(InterstitialAds, TheModePanelShowsTheHouseCardWhichClosesOnlyAfterItsCountdown) {
  AdsMenu m;
  m.open();
  EXPECT_TRUE(Log::contains("Ads Initialized..."));
  EXPECT_TRUE(Log::contains("Interstitial Ad Loaded"));
  m.press("PlayButton");
  m.w.step(kFrame);
  ASSERT_TRUE(m.showing("AdCard"));
  EXPECT_FALSE(m.showing("AdCloseButton")) << "no way out before the countdown";
  // The extra 0.1 s puts the check clearly past the end of the countdown.
  run(m.w, m.ads().countdownSeconds + 0.1f);
  ASSERT_TRUE(m.showing("AdCloseButton"));
  m.press("AdCloseButton");
  run(m.w, 2 * kFrame);
  EXPECT_FALSE(m.showing("AdCard"));
  EXPECT_TRUE(Log::contains("Interstitial Ad Completed"));
  EXPECT_EQ(m.ads().shown(), 1);
  // The menu goes on under the card and after it.
  EXPECT_TRUE(m.showing("GameModesInteface"));
}

TEST(InterstitialAds, ATesterNeverSeesOneAndNoLoadFollows) {
  // The exemption is not tied to the value 1: 2 and -1 have it as well.
  for (int tester : {1, 2, -1}) {
    AdsMenu m;
    keys::Tester.set(tester);
    m.open();
    // Opening the menu may already have asked for a load, so the number is taken here and must not
    // grow after the press.
    const int loads = m.ads().loadRequests();
    m.press("PlayButton");
    run(m.w, 0.5f);
    EXPECT_EQ(m.ads().showRequests(), 0) << tester;
    EXPECT_EQ(m.ads().loadRequests(), loads);
    EXPECT_FALSE(m.showing("AdCard"));
  }
}

TEST(InterstitialAds, ReturningToTheMenuKeepsTheFirstAdvertisingObject) {
  AdsMenu m;
  m.open();
  AdsManager* first = AdsManager::Instance(m.w);
  ASSERT_NE(first, nullptr);
  // The menu scene is loaded again in both rounds, yet a single AdsManager may exist afterwards
  // and it must be the first one.
  for (int visit = 0; visit < 2; ++visit) {
    m.w.loadScene(kGameScene);
    m.w.applyPendingSceneLoad();
    run(m.w, kFrame);
    EXPECT_EQ(AdsManager::Instance(m.w), first) << "it outlives the game scene";
    m.w.loadScene(kMenuScene);
    m.w.applyPendingSceneLoad();
    run(m.w, 2 * kFrame);
  }
  EXPECT_EQ(AdsManager::Instance(m.w), first);
  EXPECT_EQ(m.w.findObjectsOfType<AdsManager>().size(), 1u);
  // And it keeps serving: the next visit's first mode panel shows a card.
  run(m.w, 2.1f);
  m.press("PlayButton");
  m.w.step(kFrame);
  EXPECT_TRUE(m.showing("AdCard"));
}

TEST(InterstitialAds, AShowWhileOneIsUpFailsQuietlyAndTheNextLoadPreparesAnother) {
  AdsMenu m;
  m.open();
  AdsModel* ads = m.w.findObjectOfType<AdsModel>();
  ASSERT_NE(ads, nullptr);
  ads->ShowInterstitialAd();
  // Called in the same frame as the first: it counts as a show request, but no second card
  // follows, giving 2 requests and 1 shown.
  ads->ShowInterstitialAd();
  run(m.w, 2 * kFrame);
  EXPECT_EQ(m.ads().showRequests(), 2);
  EXPECT_EQ(m.ads().shown(), 1);
  run(m.w, m.ads().countdownSeconds + 0.1f);
  m.press("AdCloseButton");
  // Two frames let the closed card go and the next ad load; without a loaded one the third call
  // could not bring shown() to 2.
  run(m.w, 2 * kFrame);
  ads->ShowInterstitialAd();
  m.w.step(kFrame);
  EXPECT_EQ(m.ads().shown(), 2);
}

}  // namespace
}  // namespace lk
