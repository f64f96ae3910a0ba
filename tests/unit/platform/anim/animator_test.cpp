// The animator on tiny scenes: triggers, bools, exit times, play at a time, speed, enable.
#include <gtest/gtest.h>

#include "tests/unit/test_frames.h"

#include <cmath>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace lk {
namespace {

// Runs an Animator inside small Worlds and checks which state it is in, how far that state has
// played and what its clip wrote to the transforms. A test builds an AnimatorController, hands it
// to setController(), then changes triggers, bools or the playing state and steps the World.
// Triggers and bools act on a later step, when transitions are tested, while play() switches the
// state and writes its pose at once. Clip events reach the op of the same name on a component
// beside the Animator, which is how Footsteps counts steps.
class Footsteps : public Behaviour<Footsteps> {
 public:
  void inspect(Inspector& in) override { in.op("step", [this] { ++steps; }); }
  int steps = 0;
};

// The enemy's locomotion vocabulary: x position tells which clip wrote the pose last.
AnimatorController enemyController() {
  AnimatorController c;
  // No defaultState() call follows, so Idle, the first state added, is where the animator starts.
  c.state("Idle", AnimationClip::move("Body", Vec3(0.f), Vec3(0.f), 1.f).looping())
      .state("Walk", AnimationClip::move("Body", Vec3(1.f, 0.f, 0.f), Vec3(1.f, 1.f, 0.f), 1.f)
                         .event(0.5f, "step")
                         .looping())
      .state("Run", AnimationClip::move("Body", Vec3(2.f, 0.f, 0.f), Vec3(2.f, 2.f, 0.f), 0.5f).looping())
      .state("Stun", AnimationClip::move("Body", Vec3(3.f, 0.f, 0.f), Vec3(3.f, 0.f, 0.f), 2.f));
  // While stunned, no locomotion trigger may take the enemy out of it.
  c.fromAnyState("Stun").whenBool("Stun", true);
  c.fromAnyState("Idle").when("idle").whenBool("Stun", false);
  c.fromAnyState("Walk").when("walk").whenBool("Stun", false);
  c.fromAnyState("Run").when("sprint").whenBool("Stun", false);
  // Clearing the bool is enough to leave: with no trigger pending the enemy drops back to Idle,
  // whatever point the 2 s clip has reached.
  c.transition("Stun", "Idle").whenBool("Stun", false);
  return c;
}

// Member order matters: w is built first and destroyed last, because the references below it are
// made from it. The controller is set in the constructor body, once Body exists as the child its
// clips name.
struct EnemyFixture {
  World w;
  Object& enemy = w.create("Dorvah");
  Object& body = w.create("Body", &enemy);
  Footsteps& feet = enemy.add<Footsteps>();
  Animator& anim = enemy.add<Animator>();
  EnemyFixture() { anim.setController(enemyController()); }
  float x() const { return body.transform().localPosition().x; }
};

TEST(AnimAnimator, StartsInItsDefaultState) {
  EnemyFixture f;
  EXPECT_EQ(f.anim.currentState(), "Idle");
  EXPECT_TRUE(f.anim.isInState("Idle"));
  EXPECT_EQ(f.anim.currentState(3), "") << "a layer the controller lacks has no state";
}

TEST(AnimAnimator, ATriggerTakesItsTransitionOnceAndIsConsumed) {
  EnemyFixture f;
  f.anim.setTrigger("walk");
  f.w.step(kFrame);
  EXPECT_EQ(f.anim.currentState(), "Walk");
  EXPECT_EQ(f.x(), 1.f);
  EXPECT_FALSE(f.anim.isTriggerSet("walk"));
  // Walk lasts 1 s, so 0.4 s brings it to about 0.4. A trigger still set would re-enter Walk on
  // each step and hold the time near 0.
  run(f.w, 0.4f);
  EXPECT_GT(f.anim.normalizedTime(), 0.35f) << "the consumed trigger does not restart the state";
  // Idle is forced without touching the triggers, so a leftover "walk" would pull the enemy back
  // to Walk during the next half second.
  f.anim.play("Idle", 0, 0.f);
  run(f.w, 0.5f);
  EXPECT_EQ(f.anim.currentState(), "Idle");
}

TEST(AnimAnimator, AResetTriggerTakesNoTransition) {
  EnemyFixture f;
  f.anim.setTrigger("sprint");
  f.anim.resetTrigger("sprint");
  run(f.w, 0.2f);
  EXPECT_EQ(f.anim.currentState(), "Idle");
}

TEST(AnimAnimator, ABoolHoldsAStateUntilItIsCleared) {
  EnemyFixture f;
  f.anim.setBool("Stun", true);
  EXPECT_TRUE(f.anim.getBool("Stun"));
  // Stun is 2 s long, so 1 s reaches 0.5. The any-state transition stays true all that time and
  // must not restart the state it leads to.
  run(f.w, 1.f);
  EXPECT_EQ(f.anim.currentState(), "Stun");
  EXPECT_NEAR(f.anim.normalizedTime(), 0.5f, 0.02f) << "entered once, not every frame";
  f.anim.setTrigger("walk");
  run(f.w, 0.1f);
  EXPECT_EQ(f.anim.currentState(), "Stun") << "every condition must hold";
  EXPECT_GT(f.anim.normalizedTime(), 0.5f) << "never left, not even for a frame";
  EXPECT_TRUE(f.anim.isTriggerSet("walk")) << "a trigger no transition took stays set";
  f.anim.setBool("Stun", false);
  // With Stun cleared, a pending "walk" would satisfy the any-state transition to Walk as well, so
  // it is dropped to leave Stun to Idle as the only way out.
  f.anim.resetTrigger("walk");
  f.w.step(kFrame);
  EXPECT_EQ(f.anim.currentState(), "Idle");
}

TEST(AnimAnimator, AStateLeavesAtItsExitTime) {
  World w;
  Object& player = w.create("Player");
  auto& anim = player.add<Animator>();
  AnimatorController c;
  c.state("Stand", AnimationClip::move("", Vec3(0.f), Vec3(0.f), 1.f).looping())
      .state("Land", AnimationClip::move("", Vec3(0.f), Vec3(0.f, -0.5f, 0.f), 0.5f));
  // Exit times are in passes of the clip, not seconds: 1.0 of the 0.5 s Land falls at 0.5 s. After
  // 0.3 s it is at 0.6 and stays; after 0.6 s it has left.
  c.transition("Land", "Stand").afterExitTime(1.f);
  anim.setController(std::move(c));
  anim.play("Land");
  run(w, 0.3f);
  EXPECT_EQ(anim.currentState(), "Land");
  run(w, 0.3f);
  EXPECT_EQ(anim.currentState(), "Stand");
}

TEST(AnimAnimator, ALoopOffersItsExitTimeOncePerPass) {
  World w;
  Object& valve = w.create("GasValveWheel");
  auto& anim = valve.add<Animator>();
  AnimatorController c;
  c.state("Spin", AnimationClip::rotateY("", 0.f, 180.f, 1.f).looping())
      .state("Still", AnimationClip::rotateY("", 0.f, 0.f, 1.f));
  // Both conditions must hold at the moment a pass crosses 0.5. A bool that turns true later in
  // the pass has to wait for the next crossing.
  c.transition("Spin", "Still").whenBool("Stop", true).afterExitTime(0.5f);
  anim.setController(std::move(c));
  // The first crossing, at 0.5, goes by while Stop is still false, so the next chance comes at
  // 1.5.
  run(w, 0.7f);
  anim.setBool("Stop", true);
  run(w, 0.7f);  // 1.4 passes: this pass's exit at 0.5 has gone by
  EXPECT_EQ(anim.currentState(), "Spin");
  run(w, 0.2f);  // past 1.5
  EXPECT_EQ(anim.currentState(), "Still");
}

TEST(AnimAnimator, PlayAtANormalizedTimeStartsMidClip) {
  EnemyFixture f;
  f.anim.play("Walk", 0, 0.5f);
  EXPECT_EQ(f.anim.currentState(), "Walk");
  EXPECT_NEAR(f.body.transform().localPosition().y, 0.5f, 1e-5f) << "the pose is written at once";
  EXPECT_NEAR(f.anim.normalizedTime(), 0.5f, 1e-5f);
  f.w.step(kFrame);
  // The event sits at 0.5 s of a 1 s clip, exactly where play() began. It fires on the first step,
  // not inside play().
  EXPECT_EQ(f.feet.steps, 1) << "an event at the start point is still due";
  // Brings Walk to a little over 0.75, so a restart by the next play() would show as a time below
  // 0.7.
  run(f.w, 0.25f);
  f.anim.play("Walk");
  EXPECT_GT(f.anim.normalizedTime(), 0.7f) << "playing the current state again leaves it be";
  // An explicit start time restarts the state even when it is already the current one; without one
  // the call above changes nothing.
  f.anim.play("Walk", 0, 0.f);
  EXPECT_EQ(f.anim.normalizedTime(), 0.f);
}

TEST(AnimAnimator, ASecondLayerPlaysItsOwnStateOverTheFirst) {
  World w;
  Object& player = w.create("Player");
  Object& arms = w.create("Arms", &player);
  auto& anim = player.add<Animator>();
  AnimatorController c;
  // The last argument puts Rest and Shoot on layer 1, while Walk stays on layer 0. Each layer has
  // its own current state and time, and they key different objects here, so both poses can be read
  // side by side.
  c.state("Walk", AnimationClip::move("", Vec3(0.f), Vec3(0.f, 0.f, 1.f), 1.f).looping())
      .state("Rest", AnimationClip::move("Arms", Vec3(0.f), Vec3(0.f), 1.f), 1.f, std::nullopt, 1)
      .state("Shoot", AnimationClip::move("Arms", Vec3(0.f), Vec3(0.f, 0.f, -0.5f), 0.5f), 1.f, std::nullopt, 1);
  anim.setController(std::move(c));
  anim.play("Shoot", 1, 0.f);
  // Walk is a quarter through its 1 s, giving z = 0.25; Shoot is half through its 0.5 s, giving
  // half of -0.5.
  run(w, 0.25f);
  EXPECT_EQ(anim.currentState(0), "Walk");
  EXPECT_EQ(anim.currentState(1), "Shoot");
  EXPECT_NEAR(player.transform().localPosition().z, 0.25f, 1e-3f);
  EXPECT_NEAR(arms.transform().localPosition().z, -0.25f, 1e-3f);
  Log::clear();
  anim.play("Shoot", 2, 0.f);
  EXPECT_TRUE(Log::contains("layer 2")) << "a layer the controller lacks is reported";
}

TEST(AnimAnimator, ADoorThatStartsShutStaysShutWhenClosedAgain) {
  World w;
  Object& door = w.create("DoorParent");
  Object& leaf = w.create("Leaf", &door);
  auto& anim = door.add<Animator>();
  AnimatorController c;
  // Close begins at 90 degrees, so a door that starts shut must start at the end of that clip:
  // defaultState() names layer 0 and normalized time 1, where the yaw is 0.
  c.state("Open", AnimationClip::rotateY("Leaf", 0.f, 90.f, 1.f))
      .state("Close", AnimationClip::rotateY("Leaf", 90.f, 0.f, 1.f))
      .defaultState("Close", 0, 1.f);
  anim.setController(std::move(c));
  auto leafYaw = [&] { return glm::degrees(glm::yaw(leaf.transform().localRotation())); };
  EXPECT_NEAR(leafYaw(), 0.f, 1e-3f);
  // Close is already the current state, so this leaves it at its end. Restarting it would throw
  // the leaf to 90 degrees first.
  anim.play("Close");
  w.step(kFrame);
  EXPECT_NEAR(leafYaw(), 0.f, 1e-3f) << "no swing open and back";
  anim.play("Open");
  run(w, 1.f);
  EXPECT_NEAR(leafYaw(), 90.f, 0.1f);
  // Coming from Open this is a real change of state, so Close runs from its start: half of 1 s
  // takes the leaf from 90 to 45.
  anim.play("Close");
  run(w, 0.5f);
  EXPECT_NEAR(leafYaw(), 45.f, 0.1f);
}

TEST(AnimAnimator, PlayOfAnUnknownStateIsReportedAndIgnored) {
  EnemyFixture f;
  Log::clear();
  f.anim.play("Dance");
  EXPECT_EQ(f.anim.currentState(), "Idle");
  EXPECT_TRUE(Log::contains("Dance"));
}

struct SpeedCase {
  float speed;
  // Height is speed times 0.5 s times 1 m/s: speed 2 plays 1 s of the clip and gives 1 m, speed 0
  // holds the first frame.
  float expectedY;  // after 0.5 s of a 2 s clip that rises 1 m per second
};

class AnimAnimatorSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(AnimAnimatorSpeed, ScalesPlayback) {
  World w;
  Object& lift = w.create("Lift");
  auto& anim = lift.add<Animator>();
  AnimatorController c;
  c.state("Rise", AnimationClip::move("", Vec3(0.f), Vec3(0.f, 2.f, 0.f), 2.f));
  anim.setController(std::move(c));
  anim.speed = GetParam().speed;
  run(w, 0.5f);
  EXPECT_NEAR(lift.transform().localPosition().y, GetParam().expectedY, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(AnimSpeeds, AnimAnimatorSpeed,
                         ::testing::Values(SpeedCase{0.f, 0.f}, SpeedCase{1.f, 0.5f}, SpeedCase{2.f, 1.f}),
                         [](const auto& info) { return "speed" + std::to_string(info.index); });

TEST(AnimAnimator, TimeScaleSlowsItDown) {
  EnemyFixture f;
  f.anim.play("Walk", 0, 0.f);
  // One second of stepping becomes 0.01 s of animation, which is 0.01 of the 1 s Walk.
  f.w.time().timeScale = 0.01f;
  run(f.w, 1.f);
  EXPECT_NEAR(f.anim.normalizedTime(), 0.01f, 1e-3f);
}

TEST(AnimAnimator, ADisabledAnimatorDoesNothing) {
  EnemyFixture f;
  f.anim.play("Walk", 0, 0.f);
  f.anim.setEnabled(false);
  const Vec3 pose = f.body.transform().localPosition();
  // Set after disabling, so a transition to Run would show that parameters are still being tested.
  // One second would also pass Walk's event at 0.5 s if the clip still ran.
  f.anim.setTrigger("sprint");
  run(f.w, 1.f);
  EXPECT_EQ(f.body.transform().localPosition(), pose);
  EXPECT_EQ(f.anim.currentState(), "Walk");
  EXPECT_EQ(f.feet.steps, 0);
}

TEST(AnimAnimator, ReenabledItStartsAgainFromTheDefaultState) {
  EnemyFixture f;
  f.anim.setBool("Stun", true);
  run(f.w, 0.2f);
  // Deactivating the object drops the parameters along with the state. If Stun stayed true, the
  // next step would send the enemy straight back. The checks follow without a step, so the default
  // pose is already written on reactivation.
  f.enemy.setActive(false);
  f.enemy.setActive(true);
  EXPECT_EQ(f.anim.currentState(), "Idle");
  EXPECT_FALSE(f.anim.getBool("Stun"));
  EXPECT_EQ(f.x(), 0.f);
}

TEST(AnimAnimator, AnEventThatPlaysAnotherStateEndsTheOldClipsEvents) {
  World w;
  Object& gun = w.create("Gun");
  struct Shooter : Behaviour<Shooter> {
    Animator* anim = nullptr;
    int shots = 0;
    void inspect(Inspector& in) override {
      // Calls play() from inside the animator's own event dispatch, so the state changes while the
      // events of the old clip are still being worked through.
      in.op("Shoot", [this] { ++shots; anim->play("Empty"); });
    }
  };
  auto& shooter = gun.add<Shooter>();
  auto& anim = gun.add<Animator>();
  shooter.anim = &anim;
  AnimatorController c;
  // Fire has no keyed transforms, so lengthAtLeast() gives it a 1 s length that runs past its
  // events.
  c.state("Fire", AnimationClip("Fire").event(0.1f, "Shoot").event(0.2f, "Shoot").lengthAtLeast(1.f))
      .state("Empty", AnimationClip::move("", Vec3(0.f), Vec3(0.f, 0.f, -1.f), 1.f));
  anim.setController(std::move(c));
  // Moves the gun away from the origin so that Empty's first frame, at zero, can be told from a
  // pose that was never written.
  gun.transform().setLocalPosition(Vec3(5.f));
  w.step(0.5f);  // one long frame passes both events
  // The first shot switches to Empty, so the event at 0.2 s is dropped even though the same step
  // passed it.
  EXPECT_EQ(shooter.shots, 1);
  EXPECT_EQ(anim.currentState(), "Empty");
  EXPECT_EQ(gun.transform().localPosition(), Vec3(0.f)) << "the new state's pose stands";
}

}  // namespace
}  // namespace lk
