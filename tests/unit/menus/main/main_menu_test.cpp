// The main menu in the real menu scene: panels, the advertisement per visit, the stored
// sensitivity, the delayed load and the mode it stores.
#include <gtest/gtest.h>

#include "menus/main/MainMenu.h"
#include "platform/ads/Advertising.h"
#include "platform/ui/Controls.h"
#include "setup/StoredKeys.h"
#include "tests/unit/menus/menu_fixture.h"

namespace lk {
namespace {

// The request belongs to the visit, not to the press: the panel is opened twice in the first visit
// and once in the second, and the counter has to read 1 and then 2.
TEST(MainMenu, OnlyTheFirstOpeningOfTheModePanelInAVisitAsksForAnAdvertisement) {
  MenuFixture m;
  m.open();
  // The run's own advertising object answers the request.
  const Advertising& ads = m.w.service<Advertising>();
  m.press("PlayButton");
  run(m.w, 0.6f);
  EXPECT_TRUE(m.showing("GameModesInteface"));
  EXPECT_FALSE(m.showing("MainMenuInteface")) << "the main panel fades out and hides";
  m.press("ModesBackButton");
  run(m.w, 0.6f);
  m.press("PlayButton");
  run(m.w, 0.6f);
  EXPECT_EQ(ads.showRequests(), 1);

  // The next visit to the menu asks again.
  m.w.loadScene(kMenuScene);
  m.w.applyPendingSceneLoad();
  // Loading the scene plays the intro again, and the buttons cannot be pressed until it has woken
  // them.
  run(m.w, 2.1f);
  m.press("PlayButton");
  // The count goes on from 1 instead of restarting, because the advertising service belongs to the
  // world and outlives the scene.
  EXPECT_EQ(ads.showRequests(), 2);
}

TEST(MainMenu, AStoredSensitivityBelowATenthStaysUntilTheSettingsPanelHasBeenOpen) {
  struct Case {
    float stored;
    bool written;
    float slider;  // what the settings panel shows and, once open, stores
  };
  // A stored 0.05 and a missing key both show 3, while 0.1 itself is kept: only values below a
  // tenth are replaced.
  for (const Case c : {Case{0.05f, true, 3.f}, Case{0.f, false, 3.f}, Case{0.1f, true, 0.1f}, Case{6.5f, true, 6.5f}}) {
    MenuFixture m;
    // Has to come before open(), since the slider takes its value from the store as the menu
    // opens. In the unwritten case the key reads 0, the same as c.stored.
    if (c.written) keys::Sensitvity.set(c.stored);
    m.open();
    auto& slider = m.component<Slider>("SensitivitySlider");
    EXPECT_FLOAT_EQ(slider.value(), c.slider) << c.stored;
    EXPECT_FLOAT_EQ(keys::Sensitvity.get(), c.stored) << "nothing is written while the panel is closed";
    m.press("SettingsButton");
    run(m.w, kFrame);
    EXPECT_FLOAT_EQ(keys::Sensitvity.get(), c.slider) << c.stored;
    slider.setValue(4.25f);
    // Setting the slider does not store anything by itself; the open panel writes the value as the
    // frame runs.
    run(m.w, kFrame);
    EXPECT_FLOAT_EQ(keys::Sensitvity.get(), 4.25f);
    m.press("SettingsBackButton");
    // Moved after the press with no frame in between, so the writes must end with the press itself
    // and not one frame later.
    slider.setValue(8.f);
    run(m.w, kFrame);
    EXPECT_FLOAT_EQ(keys::Sensitvity.get(), 4.25f) << "closing the panel stops the writes";
  }
}

TEST(MainMenu, BothStartsLoadTheGameExactlyTwoSecondsLaterWithTheirMode) {
  struct Case {
    const char* mode;
    const char* start;
    int timed;
  };
  for (const Case c : {Case{"GameModeButton", "ContinueButton", 0}, Case{"TimedGameModeButton", "ContinueTimedButton", 1}}) {
    MenuFixture m;
    keys::TimedMode.set(1);  // left over from a Timed game
    m.open();
    EXPECT_EQ(keys::TimedMode.get(), 0) << "every visit starts in the normal mode";
    m.press("PlayButton");
    run(m.w, 0.6f);
    m.press(c.mode);
    run(m.w, 0.6f);
    m.press(c.start);
    // No frame has run since the press, so the mode, the loading screen and its text must all be
    // set by the press.
    EXPECT_EQ(keys::TimedMode.get(), c.timed);
    EXPECT_TRUE(m.showing("LoadingInterface"));
    EXPECT_FLOAT_EQ(m.alpha("DaysText"), 1.f) << "the loading text shows at once";
    run(m.w, 1.f);
    EXPECT_FLOAT_EQ(m.alpha("BlackScreen"), 1.f) << "black after one second";
    // Stops two frames short of the two seconds, with the menu still the current scene. The next
    // two frames complete the wait.
    run(m.w, 1.f - 2.f * kFrame);
    EXPECT_EQ(m.w.sceneIndex(), kMenuScene);
    run(m.w, 2.f * kFrame);
    // A load is only requested while frames run; the scene index changes once the pending load is
    // applied.
    m.w.applyPendingSceneLoad();
    EXPECT_EQ(m.w.sceneIndex(), kGameScene) << c.start;
  }
}

TEST(MainMenu, BackFadesOutEveryPanelEvenThoseNotShowing) {
  MenuFixture m;
  m.open();
  // Switched on directly instead of through their buttons, so Back has to deal with panels that
  // the menu never opened itself.
  for (const char* p : {"ContinueInterface", "TimedModeTipsInterface", "GameModesInteface", "StoreInterface", "SettingsInterface"})
    m.w.findPath(p)->setActive(true);
  run(m.w, 0.6f);
  m.component<MainMenu>("MainMenu").Back();
  // A quarter of a second falls inside the fade: each panel is still active, already refuses input
  // and has lost some of its alpha. The 0.35 s below bring the total to 0.6 s, when all have
  // hidden.
  run(m.w, 0.25f);
  for (const char* p : {"ContinueInterface", "TimedModeTipsInterface", "GameModesInteface", "StoreInterface", "SettingsInterface"}) {
    EXPECT_TRUE(m.showing(p)) << p << " fades before it hides";
    EXPECT_FALSE(m.component<CanvasGroup>(p).interactable) << p;
    EXPECT_LT(m.alpha(p), 0.9f) << p;
  }
  run(m.w, 0.35f);
  for (const char* p : {"ContinueInterface", "TimedModeTipsInterface", "GameModesInteface", "StoreInterface", "SettingsInterface"})
    EXPECT_FALSE(m.showing(p)) << p;
  EXPECT_TRUE(m.showing("MainMenuInteface"));
}

TEST(MainMenu, TheMainButtonsWakeWithTheIntroAsTheBlackStartsToClear) {
  MenuFixture m;
  // Does by hand what open() does, because open() runs past the intro and this test has to look in
  // the middle of it. The game scene is left out since nothing here loads it.
  m.w.registerScene(kMenuScene, buildMenuScene);
  m.w.loadScene(kMenuScene);
  m.w.applyPendingSceneLoad();
  // The buttons must still be asleep at 1 s and awake at 2.1 s, so the waking is pinned between
  // those two moments.
  run(m.w, 1.f);
  EXPECT_FALSE(m.component<Button>("PlayButton").interactable) << "still black";
  run(m.w, 1.1f);
  for (const char* b : {"PlayButton", "StoreButton", "SettingsButton", "CreditsButton", "ReportButton", "DiscordButton", "YoutubeButton"})
    EXPECT_TRUE(m.component<Button>(b).interactable) << b;
}

}  // namespace
}  // namespace lk
