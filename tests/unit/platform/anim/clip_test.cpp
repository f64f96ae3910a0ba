// Clips on tiny object trees: keyed transforms by path, held last frames, events per pass,
// and the simple animation component.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace lk {
namespace {

// Checks how clips are sampled and how the Animation component plays them. A test adds named clips
// to an Animation on a root object, steps the World through run(), then reads the transforms of
// the objects the clip paths name, counting from that root, with an empty path for the root
// itself. The event table varies frame length against a 1 s clip to show that events depend on the
// time covered, not on where frames land.
constexpr float kFrame = 1.f / 60.f;

// Rounds to the nearest whole number of frames, so the time covered can differ from the time asked
// for: 2 s in frames of 0.3 s is 6.67, which makes 7 steps and 2.1 s.
void run(World& w, float seconds, float frame = kFrame) {
  int frames = static_cast<int>(std::lround(seconds / frame));
  for (int i = 0; i < frames; ++i) w.step(frame);
}

// Counts the animation events it receives.
class Footsteps : public Behaviour<Footsteps> {
 public:
  void inspect(Inspector& in) override { in.op("step", [this] { ++steps; }); }
  int steps = 0;
};

// Turns the forward vector by q and measures its angle from +Z toward +X. Results stay within -180
// to 180, so a turn of 270 reads as -90.
float yawDegrees(const Quat& q) {
  Vec3 f = q * kForward;
  return glm::degrees(std::atan2(f.x, f.z));
}

// A door whose leaf hangs two levels down.
struct DoorFixture {
  World w;
  Object& door = w.create("Door");
  Object& hinge = w.create("Hinge", &door);
  Object& leaf = w.create("Leaf", &hinge);
};

TEST(AnimClip, AClipMovesAChildByPathAndInterpolates) {
  DoorFixture f;
  AnimationClip clip = AnimationClip::move("Hinge/Leaf", Vec3(0.f), Vec3(2.f, 0.f, 0.f), 1.f)
                           .with(AnimationClip::rotateY("", 0.f, 90.f, 1.f));
  auto& anim = f.door.add<Animation>();
  anim.addClip("Open", clip);
  f.w.step(kFrame);  // auto-plays from the start
  // Together with the step above this makes 0.5 s, half of both clips: x is half of 2 and the yaw
  // half of 90.
  run(f.w, 0.5f - kFrame);
  EXPECT_NEAR(f.leaf.transform().localPosition().x, 1.f, 1e-3f);
  EXPECT_NEAR(yawDegrees(f.door.transform().localRotation()), 45.f, 0.1f);
  EXPECT_EQ(f.hinge.transform().localPosition(), Vec3(0.f)) << "only keyed objects move";
}

TEST(AnimClip, ALongTurnKeepsItsDirection) {
  AnimationClip clip = AnimationClip::rotateY("", 0.f, 270.f, 3.f);
  const auto& keys = clip.curves().at(0).rotation;
  // Half way through the arc is 135 degrees, not the short way's -45.
  EXPECT_NEAR(yawDegrees(AnimationClip::sample(keys, 1.5f)), 135.f, 0.1f);
  // The end of the 270 degree turn, in the range yawDegrees() returns.
  EXPECT_NEAR(yawDegrees(AnimationClip::sample(keys, 3.f)), -90.f, 0.1f);
}

TEST(AnimClip, ANonLoopingClipHoldsItsLastFrameWithoutRewritingIt) {
  DoorFixture f;
  auto& anim = f.door.add<Animation>();
  anim.addClip("Open", AnimationClip::move("Hinge/Leaf", Vec3(0.f), Vec3(2.f, 0.f, 0.f), 1.f));
  run(f.w, 1.5f);
  EXPECT_EQ(f.leaf.transform().localPosition(), Vec3(2.f, 0.f, 0.f));
  EXPECT_FALSE(anim.isPlaying());
  // Read once the 1 s clip is over. An unchanged position could not tell a held pose from one
  // written again each frame, but the version can.
  unsigned version = f.leaf.transform().version();
  run(f.w, 0.5f);
  EXPECT_EQ(f.leaf.transform().version(), version) << "a held pose must not wake physics";
}

struct EventCase {
  const char* what;
  bool loop;
  float eventTime;  // clip length is 1 s
  float frame;      // seconds per frame
  float seconds;    // run time
  // One for each moment the event falls due within the run, however many share a frame.
  int expected;
};

class AnimClipEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(AnimClipEvents, FireOncePerPass) {
  const EventCase& c = GetParam();
  World w;
  Object& body = w.create("Body");
  auto& feet = body.add<Footsteps>();
  auto& anim = body.add<Animation>();
  // The event time is in seconds and equals the normalized time here, as the clip lasts 1 s.
  anim.addClip("Walk", AnimationClip::move("", Vec3(0.f), Vec3(1.f), 1.f).event(c.eventTime, "step").looping(c.loop));
  run(w, c.seconds, c.frame);
  EXPECT_EQ(feet.steps, c.expected) << c.what;
}

// Frames of 0.7 s end at 0.7, 1.4, 2.1 and 2.8; the events at 0.5, 1.5 and 2.5 fall in the first,
// third and fourth, so three fire. Two frames of 2.5 s cover five loops' events. An event at time
// 0 is due at 0, 1 and 2 s, the first as playback begins.
INSTANTIATE_TEST_SUITE_P(
    AnimEvents, AnimClipEvents,
    ::testing::Values(EventCase{"once, frame by frame", false, 0.5f, kFrame, 2.f, 1},
                      EventCase{"once, a frame jumps over it", false, 0.5f, 0.4f, 2.f, 1},
                      EventCase{"at the very end of a one-shot", false, 1.f, 0.3f, 2.f, 1},
                      EventCase{"each loop", true, 0.5f, kFrame, 3.f, 3},
                      EventCase{"each loop, frames jump over it", true, 0.5f, 0.7f, 2.8f, 3},
                      EventCase{"a frame longer than the loop", true, 0.5f, 2.5f, 5.f, 5},
                      EventCase{"at the start of each loop", true, 0.f, kFrame, 2.5f, 3}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(AnimClip, AnEventNoComponentAnswersIsLogged) {
  World w;
  Object& body = w.create("Body");
  auto& anim = body.add<Animation>();
  // Body carries no component with an EnableShoot op, so the event at 0.1 s finds no taker.
  anim.addClip("Shoot", AnimationClip("Shoot").event(0.1f, "EnableShoot").lengthAtLeast(0.5f));
  Log::clear();
  run(w, 0.3f);
  EXPECT_TRUE(Log::contains("EnableShoot"));
}

TEST(AnimClip, TheAnimationComponentPlaysNamedClipsAndStops) {
  DoorFixture f;
  auto& anim = f.door.add<Animation>();
  // Must be set before the first step, which would otherwise start a clip by itself.
  anim.playAutomatically = false;
  anim.addClip("Open", AnimationClip::move("Hinge/Leaf", Vec3(0.f), Vec3(2.f, 0.f, 0.f), 1.f));
  anim.addClip("Shake", AnimationClip::yawKeys("", {{0.f, 0.f}, {0.1f, 5.f}, {0.2f, 0.f}}).looping());
  run(f.w, 0.5f);
  EXPECT_FALSE(anim.isPlaying()) << "nothing plays unless asked";
  EXPECT_EQ(f.leaf.transform().localPosition(), Vec3(0.f));

  EXPECT_FALSE(anim.play("Missing"));
  EXPECT_TRUE(anim.play("Open"));
  run(f.w, 0.5f);
  EXPECT_TRUE(anim.isPlaying("Open"));
  anim.stop();
  // stop() leaves the leaf where it was, part way to x = 2, rather than returning it to the start.
  Vec3 stoppedAt = f.leaf.transform().localPosition();
  run(f.w, 0.5f);
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_EQ(f.leaf.transform().localPosition(), stoppedAt);

  EXPECT_TRUE(anim.play("Shake"));
  // The clip is 0.2 s long, so this covers about 15 passes.
  run(f.w, 3.f);
  EXPECT_TRUE(anim.isPlaying()) << "a looping clip never ends";
}

TEST(AnimClip, ACopiedObjectAnimatesItsOwnChildren) {
  DoorFixture f;
  auto& anim = f.door.add<Animation>();
  anim.addClip("Open", AnimationClip::move("Hinge/Leaf", Vec3(0.f), Vec3(2.f, 0.f, 0.f), 1.f));
  run(f.w, 0.5f);
  // Copied while Open is half way, so the copy's leaf starts out displaced like the original.
  Object& copy = f.w.instantiate(f.door);
  Object* copyLeaf = copy.child("Hinge/Leaf");
  ASSERT_NE(copyLeaf, nullptr);
  copy.get<Animation>()->play("Open");
  Vec3 originalAt = f.leaf.transform().localPosition();
  // The original is stopped so that only the copy's animation could move its leaf. If the copy
  // still drove the original's children, originalAt would no longer match.
  anim.stop();
  run(f.w, 1.5f);
  EXPECT_EQ(copyLeaf->transform().localPosition(), Vec3(2.f, 0.f, 0.f));
  EXPECT_EQ(f.leaf.transform().localPosition(), originalAt);
}

}  // namespace
}  // namespace lk
