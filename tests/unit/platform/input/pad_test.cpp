// The gamepad as the game and the menus see it: its buttons standing for the game's keys while
// the player plays and for the menu keys while a menu is up, its sticks through the dead zone
// and the look curve, hot-plug, and the scenario commands that drive it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scenario/Commands.h"

namespace lk {
namespace {

// Checks how a gamepad turns into the keys, mouse buttons and axes that the game reads. Tests
// inject pad state into the world's Input, step a frame so that it takes effect, then ask for held
// keys, edges or axes. The cursor lock picks the mapping: locked means play, free means a menu. It
// starts out free, so tests of play lock it first. The last test drives the same Input through
// scenario commands instead of direct calls.
constexpr float kFrame = 1.f / 60.f;

// The world is declared before the reference taken from it, since members are built in that order.
// A pad is plugged in before each test body, so a test that wants none has to disconnect it.
struct PadFixture : ::testing::Test {
  World w;
  Input& in = w.service<Input>();
  void SetUp() override { in.padConnect("Test pad"); }
  // Leaves the button held after the one frame it steps, so the caller sees the press edge and
  // must release the button itself before it can press afresh.
  void press(PadButton b) {
    in.setPadButton(b, true);
    w.step(kFrame);
  }
};

TEST_F(PadFixture, WhilePlayingEachButtonStandsForTheGamesOwnControl) {
  in.setCursorLocked(true);
  struct Case {
    PadButton button;
    Key key;
  };
  for (Case c : {Case{PadButton::A, Key::E}, Case{PadButton::B, Key::C}, Case{PadButton::X, Key::Q},
                 Case{PadButton::Y, Key::F}, Case{PadButton::LeftShoulder, Key::LeftShift},
                 Case{PadButton::Start, Key::Escape}, Case{PadButton::Back, Key::Tab}}) {
    press(c.button);
    EXPECT_TRUE(in.getKeyDown(c.key)) << keyName(c.key);
    // The release needs a frame of its own: the up edge is read from that frame, and the next case
    // starts with the button at rest.
    in.setPadButton(c.button, false);
    w.step(kFrame);
    EXPECT_TRUE(in.getKeyUp(c.key)) << keyName(c.key);
  }
  press(PadButton::RightTrigger);
  EXPECT_TRUE(in.getMouseButtonDown(MouseButton::Right));  // the weapon fires on it
}

TEST_F(PadFixture, InAMenuTheDpadAndAAndBMoveActivateAndGoBack) {
  ASSERT_FALSE(in.cursorLocked());
  struct Case {
    PadButton button;
    Key key;
  };
  for (Case c : {Case{PadButton::DpadUp, Key::Up}, Case{PadButton::DpadRight, Key::Right},
                 Case{PadButton::A, Key::Return}, Case{PadButton::B, Key::Escape}}) {
    press(c.button);
    EXPECT_TRUE(in.getKeyDown(c.key)) << keyName(c.key);
    in.setPadButton(c.button, false);
    w.step(kFrame);
  }
  // The same button stood for E during play. With the cursor free it must not reach that key as
  // well as Return.
  press(PadButton::A);
  EXPECT_FALSE(in.getKey(Key::E));  // no use in a menu
}

// A key is held as long as one of its sources holds it. The keyboard still has E down here, so the
// pad's release may neither clear the key nor show an up edge.
TEST_F(PadFixture, LettingGoOfThePadLeavesAKeyTheKeyboardStillHolds) {
  in.setCursorLocked(true);
  in.setKey(Key::E, true);
  press(PadButton::A);
  in.setPadButton(PadButton::A, false);
  w.step(kFrame);
  EXPECT_TRUE(in.getKey(Key::E));
  EXPECT_FALSE(in.getKeyUp(Key::E));
}

TEST_F(PadFixture, AButtonHeldWhenTheMenuOpensIsLetGoNotCarriedIntoTheMenu) {
  in.setCursorLocked(true);
  press(PadButton::A);
  ASSERT_TRUE(in.getKey(Key::E));
  // The button stays physically down while the mapping changes under it. The key it was holding is
  // let go on the next frame, though the button itself has not moved.
  in.setCursorLocked(false);
  w.step(kFrame);
  EXPECT_FALSE(in.getKey(Key::E));
  in.setPadButton(PadButton::A, false);  // its release is no Enter
  w.step(kFrame);
  EXPECT_FALSE(in.getKeyUp(Key::Return));
}

TEST_F(PadFixture, TheLeftStickMovesThroughTheDeadZoneAndStillReachesFull) {
  struct Case {
    Vec2 raw;
    float vertical;
  };
  // The travel past the dead zone is stretched back to the full range. Rest, 0 and 0.5 fit a zone
  // of 0.18: 0.1 lies inside it and reads 0, while 0.59 gives (0.59 - 0.18) / 0.82 = 0.5. Each
  // value is reached in a single frame, with no ramp as for keys.
  for (Case c : {Case{{0.f, 0.1f}, 0.f}, Case{{0.f, 1.f}, 1.f}, Case{{0.f, -1.f}, -1.f},
                 Case{{0.f, 0.59f}, 0.5f}}) {
    in.setPadStick(PadStick::Left, c.raw);
    w.step(kFrame);
    EXPECT_NEAR(in.getAxis("Vertical"), c.vertical, 1e-3f) << c.raw.y;
  }
}

TEST_F(PadFixture, TheRightStickLooksFasterTheFurtherItIsTiltedAndTheMouseScaleHolds) {
  in.setCursorLocked(true);
  auto lookAt = [this](float tilt) {
    in.setPadStick(PadStick::Right, Vec2(tilt, 0.f));
    w.step(kFrame);
    return in.getAxis("Mouse X");
  };
  const float half = lookAt(0.59f), full = lookAt(1.f);
  EXPECT_GT(full, 0.f);
  EXPECT_NEAR(half / full, 0.25f, 1e-3f);  // half the travel past the dead zone, squared
  // The setting scales the stick's look as well as the mouse's, so doubling it must double the
  // reading at full tilt.
  in.mouseAxisScale *= 2.f;                // the mouse sensitivity setting
  EXPECT_NEAR(lookAt(1.f), 2.f * full, 1e-4f);
  in.setPadStick(PadStick::Right, Vec2(0.f, 1.f));
  w.step(kFrame);
  EXPECT_GT(in.getAxis("Mouse Y"), 0.f);  // pushed up looks up, as the mouse's up does
}

TEST_F(PadFixture, InAMenuTheLeftStickStepsOncePerPush) {
  int steps = 0;
  // Pressing and releasing use different thresholds. The push at 0.7 steps once and 0.5 does not
  // release it, so the second 0.7 is no new push; 0.2 releases, and 0.8 steps again. A single
  // threshold at 0.6 would count three.
  for (float y : {0.7f, 0.9f, 0.5f, 0.7f, 0.2f, 0.8f}) {
    in.setPadStick(PadStick::Left, Vec2(0.f, -y));
    w.step(kFrame);
    steps += in.getKeyDown(Key::Down);
  }
  EXPECT_EQ(steps, 2);  // a wobble between 0.5 and 0.7 is one push
}

TEST_F(PadFixture, UnpluggingLetsGoOfEverythingAndNothingPressesWithoutAPad) {
  in.setCursorLocked(true);
  press(PadButton::A);
  // The tilt is set and the pad pulled within the same frame, so the stick must not leave a stale
  // value on the axis.
  in.setPadStick(PadStick::Left, Vec2(1.f, 0.f));
  in.padDisconnect();
  w.step(kFrame);
  EXPECT_FALSE(in.padConnected());
  EXPECT_TRUE(in.getKeyUp(Key::E));
  EXPECT_EQ(in.getAxis("Horizontal"), 0.f);
  press(PadButton::A);
  EXPECT_FALSE(in.getKey(Key::E));
}

TEST_F(PadFixture, APadShakesWhenAskedAndNothingShakesWithoutOne) {
  in.rumble(0.5f, 0.2f);
  in.rumble(0.5f, 0.f);  // no time, no shake
  EXPECT_EQ(in.rumbleCount(), 1);
  in.padDisconnect();
  in.rumble(0.5f, 0.2f);
  EXPECT_EQ(in.rumbleCount(), 1);
}

TEST_F(PadFixture, BadStickValuesReadAsRest) {
  // One bad component spoils the whole stick: the y here is a valid full tilt, yet Vertical has to
  // read 0.
  in.setPadStick(PadStick::Left, Vec2(NAN, 1.f));
  in.setPadStick(PadStick::Right, Vec2(INFINITY, 0.f));
  in.setCursorLocked(true);
  w.step(kFrame);
  EXPECT_EQ(in.getAxis("Vertical"), 0.f);
  EXPECT_EQ(in.getAxis("Mouse X"), 0.f);
}

TEST(PadCommands, ScenarioCommandsConnectPressAndTiltThePad) {
  registerInputCommands();
  World w;
  ScenarioContext ctx{w, [&w](int n) { for (int i = 0; i < n; ++i) w.step(kFrame); }};
  auto run = [&ctx](std::vector<std::string> args) { return (*ScenarioCommands::find(args[0]))(ctx, args); };
  Input& in = w.service<Input>();
  in.setCursorLocked(true);

  // The words are well formed but there is no pad, which is Failed rather than Malformed.
  EXPECT_EQ(run({"pad", "A"}).status, CommandResult::Status::Failed);  // nothing plugged in
  EXPECT_EQ(run({"pad", "connect"}).status, CommandResult::Status::Ok);
  EXPECT_TRUE(in.padConnected());
  // Without a further word the button is tapped, down on one frame and up on the next; with "down"
  // it stays held.
  EXPECT_EQ(run({"pad", "A"}).status, CommandResult::Status::Ok);
  EXPECT_EQ(run({"pad", "rt", "down"}).status, CommandResult::Status::Ok);
  EXPECT_EQ(run({"stick", "left", "0", "1"}).status, CommandResult::Status::Ok);
  ctx.runFrames(1);
  EXPECT_TRUE(in.getKeyDown(Key::E));
  EXPECT_TRUE(in.getMouseButton(MouseButton::Right));
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 1.f);
  ctx.runFrames(1);
  EXPECT_TRUE(in.getKeyUp(Key::E));
  EXPECT_EQ(run({"pad", "disconnect"}).status, CommandResult::Status::Ok);
  EXPECT_FALSE(in.padConnected());

  // shapeError judges the words alone, without running the command, and answers with a non-empty
  // text when they are wrong. A tilt of 2 and one of nan are both refused at this point.
  for (std::vector<std::string> bad : {std::vector<std::string>{"pad"}, {"pad", "Z"}, {"pad", "A", "sideways"},
                                       {"stick", "middle", "0", "0"}, {"stick", "left", "2", "0"},
                                       {"stick", "left", "nan", "0"}})
    EXPECT_EQ(ScenarioCommands::shapeError(bad).empty(), false) << bad[0] << " " << bad[1];
}

}  // namespace
}  // namespace lk
