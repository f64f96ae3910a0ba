// The pause on a small scene: the real pause menu over the game controller and the player.
#include <gtest/gtest.h>

#include "menus/pause/SettingsManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/input/Input.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "setup/StoredKeys.h"
#include "platform/ui/Ui.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "tests/unit/player/player_fixtures.h"

namespace lk {
namespace {

using player_test::GameWorld;
using player_test::kFrame;
using player_test::run;

// Builds the game world for each test and finds the pause menu on the game controller. The player
// is left able to move and slide, because the menu refuses to open for a player who cannot move.
struct Pause : ::testing::Test {
  GameWorld g;
  SettingsManager* sm = nullptr;
  void SetUp() override {
    g.build();
    sm = g.world.findPath("GameController")->get<SettingsManager>();
    // A fatal failure in SetUp skips the test body, so the tests can use sm without checking it.
    ASSERT_NE(sm, nullptr);
    run(g.world, 0.5f);
    // Set after the half second of frames, so nothing that runs as the scene starts can change the
    // flags again before the test begins.
    g.movement->CanMove = true;
    g.movement->CanSlide = true;
  }
  void escape() {
    g.world.service<Input>().tapKey(Key::Escape);
    // The tap is only seen when the world steps, so frames have to run before the result can be
    // checked.
    run(g.world, 3.f * kFrame);
  }
  bool menuShowing() { return g.world.findPath("SettingsMenu")->activeInHierarchy(); }
};

TEST_F(Pause, EscapeOpensTheMenuAtAHundredthOfTheSpeedAndClosesItAgain) {
  escape();
  EXPECT_TRUE(sm->GamePaused);
  EXPECT_TRUE(menuShowing());
  EXPECT_FLOAT_EQ(g.world.time().timeScale, 0.01f);
  EXPECT_TRUE(g.world.service<AudioMixer>().paused());
  EXPECT_FALSE(g.movement->CanMove);
  EXPECT_FALSE(g.movement->CanSlide);
  EXPECT_FALSE(g.world.service<Input>().cursorLocked()) << "the pointer is free to use the menu";
  run(g.world, 0.4f);  // 0.003 s of game time at the paused speed
  escape();
  EXPECT_FALSE(sm->GamePaused);
  EXPECT_FALSE(menuShowing());
  EXPECT_FLOAT_EQ(g.world.time().timeScale, 1.f);
  EXPECT_FALSE(g.world.service<AudioMixer>().paused());
  EXPECT_TRUE(g.movement->CanMove);
  // The other states are checked right after closing, but the pointer is given a fifth of a second
  // to lock again.
  run(g.world, 0.2f);
  EXPECT_TRUE(g.world.service<Input>().cursorLocked());
  escape();
  EXPECT_TRUE(sm->GamePaused) << "and opens again";
}

TEST_F(Pause, NothingOpensWhileThePlayerCannotMoveAndClosingDuringACaptureKeepsThemFrozen) {
  g.movement->CanMove = false;
  // Called directly instead of through the key, so the refusal has to come from SettingsOpen
  // itself.
  sm->SettingsOpen();
  EXPECT_FALSE(sm->GamePaused);
  g.movement->CanMove = true;
  sm->SettingsOpen();
  // Set while the menu is open, after movement was taken away. Closing normally gives back both
  // flags; during a capture it ends the pause but leaves both off.
  g.days->InProgress = true;
  sm->SettingsClose();
  EXPECT_FALSE(sm->GamePaused);
  EXPECT_FALSE(g.movement->CanMove);
  EXPECT_FALSE(g.movement->CanSlide);
}

TEST_F(Pause, ReturningToTheMenuAsksFirstAndNoGoesBack) {
  sm->SettingsOpen();
  ASSERT_TRUE(Ui::press(g.world, "MenuButton"));
  EXPECT_TRUE(g.world.findPath("ConfirmPanel")->activeInHierarchy());
  EXPECT_FALSE(g.world.findPath("SettingsPanel")->activeInHierarchy());
  ASSERT_TRUE(Ui::press(g.world, "NoButton"));
  EXPECT_FALSE(g.world.findPath("ConfirmPanel")->activeInHierarchy());
  EXPECT_TRUE(sm->GamePaused) << "No leaves the menu open";
  ASSERT_TRUE(Ui::press(g.world, "MenuButton"));
  ASSERT_TRUE(Ui::press(g.world, "YesButton"));
  // No frame has run since Yes, so the press itself must restore the speed and start the sequence.
  EXPECT_FLOAT_EQ(g.world.time().timeScale, 1.f);
  EXPECT_TRUE(sm->isSequenceRunning("BackToMenuCo"));
}

TEST(PauseVolume, TheStoredVolumeIsHeardFromTheStartBeforeThePauseMenuEverOpens) {
  GameWorld g;
  keys::globalVolume.set(0.25f);
  g.build();
  // A single step and no Escape: the volume has to be applied by a pause menu that is still
  // closed.
  g.world.step(kFrame);
  EXPECT_FLOAT_EQ(g.world.service<AudioMixer>().masterVolume(), 0.25f);
  Slider& volume = *g.world.findPath("VolumeSlider")->get<Slider>();
  EXPECT_FLOAT_EQ(volume.value(), 0.25f);
  // The slider reaches both the mixer and the store at once, with no frame in between, unlike the
  // game options, which are written as frames run.
  volume.setValue(0.8f);
  EXPECT_FLOAT_EQ(g.world.service<AudioMixer>().masterVolume(), 0.8f);
  EXPECT_FLOAT_EQ(keys::globalVolume.get(), 0.8f);
}

TEST(PauseFrameRate, TheLabelClimbsThroughTheFreshRingThenShowsTheAverageOrItsBound) {
  GameWorld g;
  g.build();
  SettingsManager& s = *g.world.findPath("GameController")->get<SettingsManager>();
  // At 60 frames a second the k-th frame's average is 60 k / 30: the ring starts with zeros.
  g.world.step(kFrame);
  EXPECT_EQ(s._currentAveraged, 2);
  // 1 + 14 frames fill half of the 30 places, so the average is 60 * 15 / 30 = 30. The next 15
  // replace the last zeros and it reaches 60.
  run(g.world, 14.f * kFrame);
  EXPECT_EQ(s._currentAveraged, 30);
  run(g.world, 15.f * kFrame);
  EXPECT_EQ(s._currentAveraged, 60);
  EXPECT_EQ(s.Text->text, "FPS: 60");
  // Sixty steps go round the ring twice, so no 60 is left in the average. At 400 it lies above
  // 300, and the label shows the bound instead of the number.
  for (int i = 0; i < 60; ++i) g.world.step(1.f / 400.f);
  EXPECT_EQ(s.Text->text, "FPS: > 300");
}

}  // namespace
}  // namespace lk
