// Keys, axes, mouse and touches as a frame sees them, fed through the injection calls.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scenario/Commands.h"

namespace lk {
namespace {

// Pins down what one frame sees of keys, axes, mouse and touches. Injection calls made between two
// frames are gathered, and the next world step turns them into held state, press and release
// edges, axis values and touch phases. Queries then answer for that frame until the next step, so
// tests inject first, step, and read last. The final test does the same through scenario commands.
constexpr float kFrame = 1.f / 60.f;

// The three answers about one key in one frame, comparable as a whole, so that a test can check a
// run of frames against a list.
struct Seen {
  bool held, down, up;
  bool operator==(const Seen&) const = default;
};

Seen seen(const Input& in, Key k) { return {in.getKey(k), in.getKeyDown(k), in.getKeyUp(k)}; }

TEST(InputKeys, AKeyIsPressedOnItsFirstFrameOnlyAndReleasedOnce) {
  World w;
  Input& in = w.service<Input>();
  in.setKey(Key::W, true);
  std::vector<Seen> frames;
  for (int i = 0; i < 3; ++i) {
    w.step(kFrame);
    frames.push_back(seen(in, Key::W));
  }
  // The release shows as an up edge on the first frame after it and is gone on the second, which
  // is why two more frames are recorded.
  in.setKey(Key::W, false);
  for (int i = 0; i < 2; ++i) {
    w.step(kFrame);
    frames.push_back(seen(in, Key::W));
  }
  EXPECT_EQ(frames, (std::vector<Seen>{{true, true, false}, {true, false, false}, {true, false, false},
                                       {false, false, true}, {false, false, false}}));
}

TEST(InputKeys, ATapPressesOnOneFrameAndReleasesOnTheNext) {
  World w;
  Input& in = w.service<Input>();
  // One call stands for press and release, but the release is kept back a frame. The key is
  // therefore really held for one frame, and code that polls the held state sees it too.
  in.tapKey(Key::E);
  w.step(kFrame);
  EXPECT_EQ(seen(in, Key::E), (Seen{true, true, false}));
  w.step(kFrame);
  EXPECT_EQ(seen(in, Key::E), (Seen{false, false, true}));
  w.step(kFrame);
  EXPECT_EQ(seen(in, Key::E), (Seen{false, false, false}));
}

TEST(InputKeys, ADownAndUpBetweenTwoFramesStillShowsBothEdges) {
  World w;
  Input& in = w.service<Input>();
  // Unlike a tap, both changes land in the same frame. The key ends up not held, yet both edges
  // are reported, so code that looks only at the held state misses this press.
  in.setKey(Key::C, true);
  in.setKey(Key::C, false);
  w.step(kFrame);
  EXPECT_EQ(seen(in, Key::C), (Seen{false, true, true}));
}

TEST(InputKeys, KeysAreNamedLikeTheGameNamesThem) {
  struct Case {
    const char* name;
    Key key;
  };
  // Names match without regard to case, with or without the space in "Left Shift", and with short
  // forms such as "esc" and "ctrl". A name that matches nothing, such as F13, gives Key::Unknown.
  for (Case c : {Case{"W", Key::W}, Case{"e", Key::E}, Case{"Escape", Key::Escape}, Case{"esc", Key::Escape},
                 Case{"LeftShift", Key::LeftShift}, Case{"Left Shift", Key::LeftShift},
                 Case{"LeftControl", Key::LeftControl}, Case{"ctrl", Key::LeftControl}, Case{"F1", Key::F1},
                 Case{"F12", Key::F12}, Case{"`", Key::Backquote}, Case{"7", Key::Num7}, Case{"Up", Key::Up},
                 Case{"F13", Key::Unknown}, Case{"Banana", Key::Unknown}}) {
    EXPECT_EQ(keyFromName(c.name), c.key) << c.name;
  }
  // What keyName writes, keyFromName must be able to read back.
  EXPECT_EQ(keyFromName(keyName(Key::LeftShift)), Key::LeftShift);
}

TEST(InputAxes, KeyAxesRampUpInAThirdOfASecondAndSnapThroughZeroOnReversal) {
  World w;
  Input& in = w.service<Input>();
  in.setKey(Key::D, true);
  w.step(kFrame);
  EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), 1.f);
  // The smoothed axis climbs 3 units a second, so one frame of 1/60 s gives 0.05 and 20 frames
  // reach 1. The raw axis jumps to 1 at once.
  EXPECT_NEAR(in.getAxis("Horizontal"), 3.f / 60.f, 1e-4f);
  for (int i = 0; i < 20; ++i) w.step(kFrame);
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 1.f);

  in.setKey(Key::D, false);
  // Left feeds the same axis as D, in the other direction. The smoothed value stood at 1 and drops
  // through zero in the same frame, giving -0.05 where a plain ramp down would give 0.95.
  in.setKey(Key::Left, true);
  w.step(kFrame);
  EXPECT_NEAR(in.getAxis("Horizontal"), -3.f / 60.f, 1e-4f) << "reversal starts from rest";

  in.setKey(Key::Left, false);
  in.setKey(Key::W, true);
  in.setKey(Key::S, true);
  w.step(kFrame);
  EXPECT_FLOAT_EQ(in.getAxisRaw("Vertical"), 0.f) << "opposite keys cancel";
  // An axis name that is not known reads 0.
  EXPECT_FLOAT_EQ(in.getAxis("Nonsense"), 0.f);
}

TEST(InputAxes, MouseAxesAreOneFrameOfScaledMotionWithUpPositive) {
  World w;
  Input& in = w.service<Input>();
  // Moves within a frame add up: (30, 0) and (10, -20) make (40, -20). Scaled by 0.1 and with y
  // turned round, that reads 4 and 2.
  in.moveMouse({30.f, 0.f});
  in.moveMouse({10.f, -20.f});
  w.step(kFrame);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 4.f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), 2.f);
  // With no new motion the axes fall straight back to 0. They report one frame's movement, not a
  // position.
  w.step(kFrame);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0.f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), 0.f);
}

TEST(InputMouse, ButtonsHaveFrameEdgesLikeKeys) {
  World w;
  Input& in = w.service<Input>();
  in.setMouseButton(MouseButton::Right, true);
  w.step(kFrame);
  EXPECT_TRUE(in.getMouseButtonDown(MouseButton::Right));
  EXPECT_FALSE(in.getMouseButtonDown(MouseButton::Left));
  w.step(kFrame);
  EXPECT_TRUE(in.getMouseButton(MouseButton::Right));
  EXPECT_FALSE(in.getMouseButtonDown(MouseButton::Right));
  in.setMouseButton(MouseButton::Right, false);
  w.step(kFrame);
  EXPECT_TRUE(in.getMouseButtonUp(MouseButton::Right));
}

TEST(InputTouches, ATouchBeginsOnceMovesOrRestsAndEndsOnceThenIsGone) {
  World w;
  Input& in = w.service<Input>();
  // The platform's finger number may be anything. Input hands out its own small id, starting at 0,
  // and the touch is looked up by that id from here on, while the injection calls go on using 77.
  in.touchDown(77, {100.f, 200.f});
  w.step(kFrame);
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  int id = in.touches()[0].fingerId;
  EXPECT_EQ(id, 0) << "fingers get small ids";

  in.touchMove(77, {110.f, 190.f});
  w.step(kFrame);
  EXPECT_EQ(in.touch(id)->phase, TouchPhase::Moved);
  // Touch positions keep the direction they are injected with: y goes from 200 to 190 and the
  // delta is -10, not turned round as on the mouse axis.
  EXPECT_EQ(in.touch(id)->deltaPosition, Vec2(10.f, -10.f));

  w.step(kFrame);
  EXPECT_EQ(in.touch(id)->phase, TouchPhase::Stationary);
  EXPECT_EQ(in.touch(id)->deltaPosition, Vec2(0.f));

  // An ended touch stays listed for one frame so that its end can be seen, and is dropped on the
  // next.
  in.touchUp(77, {110.f, 190.f});
  w.step(kFrame);
  EXPECT_EQ(in.touch(id)->phase, TouchPhase::Ended);
  w.step(kFrame);
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTouches, AQuickTapBetweenFramesBeginsThenEnds) {
  World w;
  Input& in = w.service<Input>();
  in.touchDown(5, {1.f, 1.f});
  // A touch has one phase per frame, so begin and end cannot share one as key edges do. The end
  // waits for the following frame.
  in.touchUp(5, {1.f, 1.f});
  w.step(kFrame);
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);
  w.step(kFrame);
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
}

TEST(InputTouches, TheMouseActsAsAFingerWhenAsked) {
  World w;
  Input& in = w.service<Input>();
  in.setMousePosition({50.f, 50.f});
  in.setMouseButton(MouseButton::Left, true);
  w.step(kFrame);
  EXPECT_EQ(in.touchCount(), 0) << "not without touchFromMouse";
  // Let go before the option is switched on, so that the touch below comes from a fresh press.
  in.setMouseButton(MouseButton::Left, false);
  w.step(kFrame);

  in.touchFromMouse = true;
  in.setMouseButton(MouseButton::Left, true);
  w.step(kFrame);
  ASSERT_EQ(in.touchCount(), 1);
  // Relative motion also shifts the mouse position, from 50 to 55, and the finger follows it.
  in.moveMouse({5.f, 0.f});
  w.step(kFrame);
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(in.touches()[0].position, Vec2(55.f, 50.f));
}

TEST(InputCommands, ScenarioCommandsDriveKeysAndMouse) {
  registerInputCommands();
  World w;
  ScenarioContext ctx{w, [&w](int n) { for (int i = 0; i < n; ++i) w.step(kFrame); }};
  // Looks the command up by its first word and runs it. The result of find is dereferenced
  // unchecked, so the commands must be registered before this is called.
  auto run = [&ctx](std::vector<std::string> args) { return (*ScenarioCommands::find(args[0]))(ctx, args); };
  Input& in = w.service<Input>();

  EXPECT_EQ(run({"key", "W", "down"}).status, CommandResult::Status::Ok);
  EXPECT_EQ(run({"tap", "E"}).status, CommandResult::Status::Ok);
  EXPECT_EQ(run({"mouse", "40", "0"}).status, CommandResult::Status::Ok);
  EXPECT_EQ(run({"button", "right", "down"}).status, CommandResult::Status::Ok);
  // The commands above only inject. Nothing can be read from Input until a frame has run.
  ctx.runFrames(1);
  EXPECT_TRUE(in.getKey(Key::W));
  EXPECT_TRUE(in.getKeyDown(Key::E));
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 4.f);
  EXPECT_TRUE(in.getMouseButton(MouseButton::Right));
  ctx.runFrames(1);
  EXPECT_TRUE(in.getKeyUp(Key::E));

  // Unknown key or button names, states other than the known ones and text that is not a number
  // are all Malformed.
  EXPECT_EQ(run({"key", "Nope", "down"}).status, CommandResult::Status::Malformed);
  EXPECT_EQ(run({"key", "W", "sideways"}).status, CommandResult::Status::Malformed);
  EXPECT_EQ(run({"mouse", "x", "0"}).status, CommandResult::Status::Malformed);
  EXPECT_EQ(run({"button", "thumb", "down"}).status, CommandResult::Status::Malformed);
}

}  // namespace
}  // namespace lk
