// Cross-fades: the new state's pose blends in over the old one's, by a weight that runs from 0
// to 1 over the fade, and the clips' events still fire once per pass.
#include <gtest/gtest.h>

#include "tests/unit/test_frames.h"

#include "platform/anim/Animator.h"
#include "platform/core/World.h"

namespace lk {
namespace {

class Footsteps : public Behaviour<Footsteps> {
 public:
  void inspect(Inspector& in) override {
    in.op("step", [this] { ++steps; });
    in.op("shot", [this] { ++shots; });
  }
  int steps = 0, shots = 0;
};

// Idle holds the leg at 0 and x = 0; Walk holds it at 60 degrees and x = 1.
AnimatorController fadingController(float seconds) {
  AnimatorController c;
  AnimationClip idle("idle");
  idle.eulerAngles("Leg", 0.f, Vec3(0.f)).position("Leg", 0.f, Vec3(0.f)).lengthAtLeast(1.f).looping();
  AnimationClip walk("walk");
  walk.eulerAngles("Leg", 0.f, Vec3(60.f, 0.f, 0.f)).position("Leg", 0.f, Vec3(1.f, 0.f, 0.f));
  walk.lengthAtLeast(1.f).event(0.25f, "step").event(0.75f, "step").looping();
  AnimationClip attack("attack");
  attack.position("Leg", 0.f, Vec3(5.f, 0.f, 0.f)).event(0.1f, "shot").lengthAtLeast(0.5f);
  c.state("Idle", std::move(idle)).state("Walk", std::move(walk)).state("Attack", std::move(attack));
  c.fromAnyState("Walk").when("walk").fade(seconds);
  c.fromAnyState("Idle").when("idle").fade(seconds);
  c.fromAnyState("Attack").when("attack").fade(seconds);
  return c;
}

struct Fixture {
  World w;
  Object& enemy = w.create("Enemy");
  Object& leg = w.create("Leg", &enemy);
  Footsteps& feet = enemy.add<Footsteps>();
  Animator& anim = enemy.add<Animator>();
  explicit Fixture(float fade) { anim.setController(fadingController(fade)); }
  float x() const { return leg.transform().localPosition().x; }
  float pitch() const { return glm::degrees(2.f * std::acos(std::clamp(leg.transform().localRotation().w, -1.f, 1.f))); }
};

TEST(AnimCrossFade, TheWeightRunsFromZeroToOneOverTheFade) {
  Fixture f(0.4f);
  f.anim.setTrigger("walk");
  f.w.step(kFrame);  // the transition is taken: the fade starts at 0
  ASSERT_EQ(f.anim.currentState(), "Walk");
  EXPECT_FLOAT_EQ(f.anim.fadeWeight(), 0.f);
  EXPECT_NEAR(f.x(), 0.f, 1e-5f) << "the pose is still the old one";
  // Frame by frame the weight grows linearly and the pose follows it.
  const struct {
    float seconds, weight;
  } table[] = {{0.1f, 0.25f}, {0.2f, 0.5f}, {0.3f, 0.75f}};
  float done = 0.f;
  for (const auto& row : table) {
    run(f.w, row.seconds - done);
    done = row.seconds;
    EXPECT_NEAR(f.anim.fadeWeight(), row.weight, 1e-3f) << row.seconds << " s into the fade";
    EXPECT_NEAR(f.x(), row.weight, 1e-3f) << "position mixes by the weight";
    EXPECT_NEAR(f.pitch(), 60.f * row.weight, 0.1f) << "rotation turns by the weight";
  }
  run(f.w, 0.2f);
  EXPECT_FLOAT_EQ(f.anim.fadeWeight(), 1.f);
  EXPECT_NEAR(f.x(), 1.f, 1e-5f) << "after the fade the new clip alone holds the pose";
}

TEST(AnimCrossFade, WithoutAFadeTheSwitchIsInstant) {
  Fixture f(0.f);
  f.anim.setTrigger("walk");
  f.w.step(kFrame);
  EXPECT_FLOAT_EQ(f.anim.fadeWeight(), 1.f);
  EXPECT_NEAR(f.x(), 1.f, 1e-5f);
}

TEST(AnimCrossFade, AFadeOverAFadeStartsFromThePoseShown) {
  Fixture f(0.4f);
  f.anim.setTrigger("walk");
  run(f.w, 0.2f);  // half way to Walk
  const float shown = f.x();
  f.anim.setTrigger("attack");
  f.w.step(kFrame);
  EXPECT_EQ(f.anim.currentState(), "Attack");
  // The new fade starts from Walk (the state coming in), never jumping back to Idle's x = 0.
  EXPECT_GT(f.x(), shown * 0.9f);
  EXPECT_LT(f.x(), 5.f);
}

TEST(AnimCrossFade, EventsFireOncePerPassOfTheIncomingClipOnly) {
  Fixture f(0.3f);
  f.anim.setTrigger("walk");
  run(f.w, 2.f + kFrame);  // two passes of Walk from the transition on, the first under a fade
  EXPECT_EQ(f.feet.steps, 4) << "two steps a pass, the fade neither skips nor doubles them";
  f.anim.setTrigger("idle");
  run(f.w, 1.f);  // Walk fades out under Idle: its steps are over
  EXPECT_EQ(f.feet.steps, 4);
}

TEST(AnimCrossFade, AnEventOfAClipFadingInFiresOnce) {
  Fixture f(0.3f);
  f.anim.setTrigger("attack");
  run(f.w, 0.6f);  // the shot at 0.1 s falls inside the fade
  EXPECT_EQ(f.feet.shots, 1);
}

TEST(AnimCrossFade, CrossFadeFromCodeBlendsAndPlayIsInstant) {
  Fixture f(0.f);
  f.anim.crossFade("Walk", 0.5f);
  EXPECT_EQ(f.anim.currentState(), "Walk");
  run(f.w, 0.25f);
  EXPECT_NEAR(f.anim.fadeWeight(), 0.5f, 0.02f);
  EXPECT_NEAR(f.x(), 0.5f, 0.02f);
  f.anim.play("Attack");
  EXPECT_FLOAT_EQ(f.anim.fadeWeight(), 1.f);
  EXPECT_NEAR(f.x(), 5.f, 1e-5f) << "play() cuts any fade short";
}

}  // namespace
}  // namespace lk
