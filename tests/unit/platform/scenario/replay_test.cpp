// Record and replay on a small world: a body steered by keys and the mouse, the inputs given
// on scattered frames; played back, the same inputs on the same frames end in the same state.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scenario/Replay.h"
#include "platform/scenario/ScenarioRunner.h"
#include "tests/unit/test_paths.h"

namespace lk {
namespace {

// Walks while W is held or the left stick is pushed, turns by the mouse or the right stick, and
// stops on Space or the pad's A: a state only inputs change.
class Steered : public Behaviour<Steered> {
 public:
  void Update() override {
    const Input* in = world().findService<Input>();
    if (!in) return;
    transform().rotateLocal(kUp, in->mouseDelta().x * 0.5f + in->padStick(PadStick::Right).x * 3.f);
    const float walk = in->getKey(Key::W) ? 0.1f : in->padStick(PadStick::Left).y * 0.1f;
    if (!stopped) transform().translate(transform().forward() * walk);
    if (in->getKeyDown(Key::Space) || in->getPadButtonDown(PadButton::A)) stopped = !stopped;
  }
  bool stopped = false;
};

void build(World& w) {
  w.registerScene(0, [](World& world) { world.create("Body").add<Steered>(); });
}

// Records a run: W held from frame 3, the mouse turning on frames 10 and 25, Space on 40.
std::string record(std::uint64_t seed) {
  World w;
  build(w);
  w.loadScene(0);
  w.applyPendingSceneLoad();
  ReplayRecorder::start(w, seed, false);
  Input& in = w.service<Input>();
  for (int f = 0; f < 60; ++f) {
    if (f == 3) in.setKey(Key::W, true);
    if (f == 10) in.moveMouse(Vec2(30.f, 0.f));
    if (f == 25) in.moveMouse(Vec2(-12.5f, 3.f));
    if (f == 40) in.tapKey(Key::Space);
    w.step(1.f / 60.f);
  }
  const std::string path = testTempPath("steered.replay").string();
  std::string error;
  EXPECT_TRUE(ReplayRecorder::finish(path, error)) << error;
  return path;
}

// The same with the pad alone: plugged in on frame 1, the left stick pushed on 3, the right one
// turning from 10 to 25, A held on 40 and let go on 45.
std::string recordPad() {
  World w;
  build(w);
  w.loadScene(0);
  w.applyPendingSceneLoad();
  ReplayRecorder::start(w, 5, false);
  Input& in = w.service<Input>();
  for (int f = 0; f < 60; ++f) {
    if (f == 1) in.padConnect("Test pad");
    if (f == 3) in.setPadStick(PadStick::Left, Vec2(0.1f, 0.83f));
    if (f == 10) in.setPadStick(PadStick::Right, Vec2(0.61f, -0.2f));
    if (f == 25) in.setPadStick(PadStick::Right, Vec2(0.f));
    if (f == 40) in.setPadButton(PadButton::A, true);
    if (f == 45) in.setPadButton(PadButton::A, false);
    w.step(1.f / 60.f);
  }
  const std::string path = testTempPath("pad.replay").string();
  std::string error;
  EXPECT_TRUE(ReplayRecorder::finish(path, error)) << error;
  return path;
}

TEST(Replay, ARecordedRunPlaysBackToTheSameEndState) {
  const std::string path = record(7);
  ReplayFile file;
  std::string error;
  ASSERT_TRUE(readReplay(path, file, error)) << error;
  EXPECT_EQ(file.seed, 7u);
  EXPECT_EQ(file.endFrame, 60u);
  World w;
  build(w);
  std::ostringstream out;
  EXPECT_EQ(playReplay(w, file, out), 0) << out.str();
  EXPECT_TRUE(w.find("Body")->get<Steered>()->stopped);
}

TEST(Replay, AReplayMissingAnInputEndsElsewhereAndSaysSo) {
  const std::string path = record(7);
  ReplayFile file;
  std::string error;
  ASSERT_TRUE(readReplay(path, file, error)) << error;
  // The second turn dropped: the body walks another way.
  std::erase_if(file.events, [](const ReplayFile::Event& e) { return e.frame == 25; });
  World w;
  build(w);
  std::ostringstream out;
  EXPECT_EQ(playReplay(w, file, out), 1);
  EXPECT_NE(out.str().find("differs from the recording"), std::string::npos) << out.str();
}

TEST(Replay, ThePadsButtonsAndSticksPlayBack) {
  const std::string path = recordPad();
  ReplayFile file;
  std::string error;
  ASSERT_TRUE(readReplay(path, file, error)) << error;
  {
    World w;
    build(w);
    std::ostringstream out;
    EXPECT_EQ(playReplay(w, file, out), 0) << out.str();
    EXPECT_TRUE(w.find("Body")->get<Steered>()->stopped);
    EXPECT_TRUE(w.service<Input>().padConnected());
  }
  // Without the right stick's turn the body walks another way.
  std::erase_if(file.events, [](const ReplayFile::Event& e) { return e.frame == 10; });
  World w;
  build(w);
  std::ostringstream out;
  EXPECT_EQ(playReplay(w, file, out), 1) << out.str();
}

TEST(Replay, ABadFileIsRefusedWithItsLine) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"hello\n", ":1: not a replay file"},
      {"lockdown-replay 1\nseed 1\n3 key W 1\n", "no end line"},
      {"lockdown-replay 1\n5 key W 1\n3 key W 0\nend 9 ab\n", ":3: frames run backwards"},
      {"lockdown-replay 1\nend 9 zz\n", ":2: bad end hash"},
      {"lockdown-replay 1\nwhat is this\nend 1 1\n", ":2: unknown line"},
  };
  for (const Case& c : cases) {
    const std::string path = testTempPath("bad.replay").string();
    std::ofstream(path) << c.text;
    ReplayFile file;
    std::string error;
    EXPECT_FALSE(readReplay(path, file, error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
  }
}

}  // namespace
}  // namespace lk
