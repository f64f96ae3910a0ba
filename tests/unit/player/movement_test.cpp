// The movement controller on a floor with real physics: posture refusals, the two fall
// thresholds, walking by keys, looking with the mouse, and the named volumes.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/Controls.h"
#include "facility/interaction/InteractModel.h"
#include "player/CameraLook.h"
#include "tests/unit/player/player_fixtures.h"

namespace lk {
namespace {

using namespace player_test;

// Drives the player through stepped frames of a small scene and reads what the movement
// controller, the camera and the animator hold afterwards. A test calls build(), then as a rule
// play() to get past the opening freeze, and only then injects input or calls the controller,
// stepping the world before it checks the result. The fall cases and the look measurements each
// build a GameWorld of their own, so nothing carries over between them. The desktop flag lives
// outside the world, so tests that change it set it back straight after build().
struct PlayerMovement : GameFixture {
  Input& input() { return world.service<Input>(); }
  // Past the 4 s opening freeze.
  void play() {
    run(world, 4.2f);
    // A fatal assertion ends only this helper, so after a failure here the test itself still runs
    // on.
    ASSERT_TRUE(movement->CanMove);
  }
  Button& standButton() { return *movement->StandButton->get<Button>(); }
  // Sets the physics body and the transform to the same point, so the two agree when the next
  // frame runs.
  void lift(float metres) {
    const Vec3 p = player->transform().position() + Vec3(0.f, metres, 0.f);
    player->get<CharacterController>()->teleport(p);
    player->transform().setPosition(p);
  }
  // Heading in degrees from the horizontal part of the forward vector: +z gives 0 and +x gives 90.
  // The result wraps at 180, so a difference of two headings holds only while the turn does not
  // cross that line.
  float yaw() const {
    const Vec3 f = player->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

TEST_F(PlayerMovement, TheControlsComeOnlyAfterTheOpeningFreeze) {
  build();
  // Brackets the 4 s freeze from both sides: 234 frames end at 3.9 s, and 12 more end at 4.1 s.
  run(world, 3.9f);
  EXPECT_FALSE(movement->CanMove);
  EXPECT_FALSE(movement->Controls->activeSelf());
  run(world, 0.2f);
  EXPECT_TRUE(movement->CanMove);
  EXPECT_TRUE(movement->Controls->activeSelf());
}

TEST_F(PlayerMovement, ACrouchingPlayerUnderALowCeilingCannotStandUp) {
  Object* ceiling = nullptr;
  build([&](World& w) {
    ceiling = &w.create("LowCeiling");
    // A slab 0.2 m thick centred at 2.4 m has its underside at 2.3 m, close enough to count as an
    // obstacle while the player is still upright.
    ceiling->transform().setPosition(Vec3(0.f, 2.4f, 0.f));
    ceiling->add<BoxCollider>().size = Vec3(4.f, 0.2f, 4.f);
  });
  play();
  EXPECT_TRUE(movement->CrouchObstacle);
  EXPECT_FALSE(movement->CanJump) << "no room to jump either";
  movement->Crouch();
  run(world, 0.4f);
  ASSERT_TRUE(movement->Crouching);
  EXPECT_FALSE(standButton().interactable);
  movement->Stand();
  run(world, 0.4f);
  EXPECT_TRUE(movement->Crouching) << "Stand() does nothing under the ceiling";

  ceiling->setActive(false);
  // One frame is enough for the button to follow the ceiling's removal. Stand() comes after it,
  // once the controller has seen the free space.
  world.step(kFrame);
  EXPECT_TRUE(standButton().interactable);
  movement->Stand();
  run(world, 0.4f);
  EXPECT_TRUE(movement->Standing);
}

TEST_F(PlayerMovement, PressingTheCrouchKeyTwiceWithinAThirdOfASecondChangesPostureOnce) {
  build();
  play();
  input().tapKey(Key::C);
  run(world, 0.1f);
  // This tap comes 0.1 s after the first and must be dropped; if it counted, the player would be
  // standing at the checks below. The 0.6 s that follow outlast the window, so the third tap works
  // again.
  input().tapKey(Key::C);
  run(world, 0.6f);
  EXPECT_TRUE(movement->Crouching);
  EXPECT_FALSE(movement->Standing);
  input().tapKey(Key::C);
  run(world, 0.4f);
  EXPECT_TRUE(movement->Standing) << "a later press stands up again";
}

TEST_F(PlayerMovement, AnAirbornePlayerCannotCrouch) {
  build();
  play();
  // High enough that he is still in the air when Crouch() is called: at gravity 20, 0.1 s of
  // falling covers only about 0.1 m.
  lift(6.f);
  run(world, 0.1f);
  ASSERT_TRUE(movement->IsFloating);
  movement->Crouch();
  run(world, 0.4f);
  EXPECT_TRUE(movement->Standing);
  EXPECT_FALSE(movement->Crouching);
}

// One drop and what must follow it. The cases use three of the four combinations: a short drop
// sets neither flag, and a hurtful one pauses the player without playing the landing.
struct FallCase {
  float height;  // metres above the floor
  bool lands;    // the landing plays
  bool hurts;    // the fall-damage pause
};

TEST_F(PlayerMovement, AFallLandsOrHurtsByTheVerticalSpeedAtTouchdown) {
  // With gravity 20: 1 m meets the floor at about -6.3 m/s, 3 m at -11, 8 m at -18.
  const FallCase cases[] = {{1.f, false, false}, {3.f, true, false}, {8.f, false, true}};
  for (const FallCase& c : cases) {
    // A new world for each height, because Fell and the pause from one drop would spoil the next.
    // The fixture's own world stays unbuilt in this test.
    GameWorld g;
    g.build();
    run(g.world, 4.2f);
    const Vec3 p = g.player->transform().position() + Vec3(0.f, c.height, 0.f);
    g.player->get<CharacterController>()->teleport(p);
    g.player->transform().setPosition(p);
    bool landed = false;
    Animator& body = *g.movement->PlayerAnimations;
    for (int i = 0; i < 120; ++i) {
      g.world.step(kFrame);
      // Sampled after every frame, since the landing state may be over by the end of the 2 s.
      // Those 2 s cover the longest drop: from 8 m, sqrt(2 * 8 / 20) is about 0.9 s.
      landed |= body.isInState("Land");
    }
    SCOPED_TRACE("from " + std::to_string(c.height) + " m");
    EXPECT_EQ(landed, c.lands);
    EXPECT_EQ(g.movement->Fell, c.hurts);
    // For the 8 m drop this is read about 1.1 s after touchdown, well inside the pause.
    EXPECT_EQ(g.movement->CanMove, !c.hurts);
    if (!c.hurts) continue;
    run(g.world, 2.5f);  // the drop takes about 0.9 s, so this is 3.6 s after touchdown
    EXPECT_TRUE(g.movement->CanMove) << "the pause lasts 3.5 s";
    // On day 1 the hurt player limps.
    g.world.service<Input>().setKey(Key::W, true);
    run(g.world, 0.5f);
    // The limp is carried by the Day2 flag, which takes the place of Day1 although the day has not
    // changed.
    EXPECT_TRUE(body.getBool("Day2"));
    EXPECT_FALSE(body.getBool("Day1"));
  }
}

TEST_F(PlayerMovement, HoldingWWalksForwardAtTheRunSpeedWithFootstepsAndTheDayOneWalk) {
  build();
  play();
  const float z0 = player->transform().position().z;
  input().setKey(Key::W, true);
  run(world, 1.5f);
  const float walked = player->transform().position().z - z0;
  EXPECT_GT(walked, 5.f) << "5 m/s once the key axis is up";
  // 1.5 s at a full 5 m/s would be 7.5 m, so the upper bound leaves 0.1 m to spare. The lower
  // bound allows for the time the key axis takes to rise.
  EXPECT_LT(walked, 7.6f);
  EXPECT_TRUE(movement->IsMoving);
  EXPECT_NEAR(movement->Velocity, 5.f, 0.3f);
  EXPECT_TRUE(movement->FootSteps->isPlaying());
  EXPECT_TRUE(movement->PlayerAnimations->getBool("Day1"));
  EXPECT_FALSE(movement->PlayerAnimations->getBool("Idle"));

  input().setKey(Key::W, false);
  run(world, 0.8f);
  EXPECT_FALSE(movement->FootSteps->isPlaying());
  EXPECT_TRUE(movement->PlayerAnimations->getBool("Idle"));
}

TEST_F(PlayerMovement, OnDayFourTheWalkIsTheWearyOne) {
  build();
  // `days` is null until build() has run, and the day must be in place before the walk is chosen,
  // so it is set between build() and play().
  days->DaysCounter = 4.f;
  play();
  input().setKey(Key::W, true);
  run(world, 0.5f);
  EXPECT_TRUE(movement->PlayerAnimations->getBool("Day4"));
}

TEST_F(PlayerMovement, TheMouseTurnsTheViewOnlyWhileThePlayerMayLook) {
  build();
  play();
  const float before = yaw();
  input().moveMouse(Vec2(100.f, 0.f));
  run(world, 2.f * kFrame);
  const float turned = yaw() - before;
  EXPECT_GT(turned, 1.f) << "right on the mouse turns right";

  // Switches off looking alone; CanMove is left as it was.
  movement->CanSlide = false;
  const float held = yaw();
  input().moveMouse(Vec2(100.f, 0.f));
  run(world, 2.f * kFrame);
  EXPECT_FLOAT_EQ(yaw(), held);
  // The stored delta must be zero as well as the heading unchanged, or held-back motion could turn
  // the view once looking is allowed again.
  EXPECT_EQ(player->get<CameraLook>()->delta, Vec2(0.f)) << "the mouse adds nothing";
}

// Moves the mouse, or drags a finger, by `pixels` in even steps over half a second of frames at
// `hz`; returns the turn (yaw right, pitch) it gave.
Vec2 lookAt(bool touch, float hz, Vec2 pixels) {
  GameWorld g;
  // Only build() sees the touch profile. The flag is shared by the whole process, so it is back to
  // desktop before the first frame runs.
  DeviceProfile::current().desktop = !touch;
  g.build();
  DeviceProfile::current().desktop = true;
  // The opening freeze runs at the default 60 Hz in both cases; only the look itself is stepped at
  // `hz`.
  run(g.world, 4.2f);
  Input& in = g.world.service<Input>();
  CameraLook& look = *g.player->get<CameraLook>();
  const auto yaw = [&] {
    const Vec3 f = g.player->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  };
  const float yaw0 = yaw(), pitch0 = look.verticalRotation;
  // Half a second is 30 frames at 60 Hz and 72 at 144 Hz. 300 pixels are then 10 or about 4.17 a
  // frame, with the same total.
  const int frames = static_cast<int>(std::lround(hz / 2.f));
  const Vec2 step = pixels / static_cast<float>(frames);
  Vec2 finger(960.f, 300.f);
  if (touch) {
    in.touchDown(1, finger);
    // The press gets a frame to itself, so the first move is measured from a finger that is
    // already down.
    g.world.step(1.f / hz);
  }
  for (int i = 0; i < frames; ++i) {
    // A touch move takes the finger's absolute position, so the steps add up in `finger`; the
    // mouse call takes the step alone.
    if (touch) in.touchMove(1, finger += Vec2(step.x, -step.y));  // screen y runs down
    else in.moveMouse(Vec2(step.x, -step.y));
    g.world.step(1.f / hz);
  }
  if (touch) in.touchUp(1, finger);
  // Three more frames let any turn still pending reach the transform before it is read.
  for (int i = 0; i < 3; ++i) g.world.step(1.f / hz);
  return Vec2(yaw() - yaw0, look.verticalRotation - pitch0);
}

TEST(PlayerLook, APixelOfLookTurnsTheSameAtEveryFrameRate) {
  const Vec2 pixels(300.f, 60.f);
  for (bool touch : {false, true}) {
    SCOPED_TRACE(touch ? "touch drag" : "mouse");
    const Vec2 at60 = lookAt(touch, 60.f, pixels), at144 = lookAt(touch, 144.f, pixels);
    EXPECT_GT(at60.x, 1.f) << "right turns right";
    EXPECT_NEAR(at144.x, at60.x, 0.01f);
    EXPECT_NEAR(at144.y, at60.y, 0.01f);
    // Without this, the pitch comparison above would also pass if neither run had pitched at all.
    EXPECT_GT(std::abs(at60.y), 0.1f);
    if (!touch) {
      // The product is 25 degrees for 300 pixels. The touch drag has no fixed figure to meet; it
      // only has to agree with itself at both rates.
      EXPECT_NEAR(at60.x, 300.f * 0.1f * 50.f / 60.f, 0.01f) << "the mouse as tuned at 60 Hz: 1/12 degree a pixel";
    }
  }
}

TEST_F(PlayerMovement, InsideACheckpointVolumeThePlayerCountsAsInColAndCannotStand) {
  Object* cp = nullptr;
  build([&](World& w) {
    cp = &w.create("CP");
    // The volume spans z from 4.5 to 7.5, so the player at the origin is outside it. He crouches
    // there first and is then moved in.
    cp->transform().setPosition(Vec3(0.f, 1.f, 6.f));
    BoxCollider& b = cp->add<BoxCollider>();
    b.size = Vec3(3.f, 3.f, 3.f);
    b.isTrigger = true;
  });
  play();
  movement->Crouch();
  run(world, 0.4f);
  player->get<CharacterController>()->teleport(Vec3(0.f, 1.02f, 6.f));
  player->transform().setPosition(Vec3(0.f, 1.02f, 6.f));
  run(world, 0.1f);
  EXPECT_TRUE(movement->InCol);
  EXPECT_FALSE(standButton().interactable);
  movement->Stand();
  run(world, 0.4f);
  EXPECT_TRUE(movement->Crouching);

  player->get<CharacterController>()->teleport(Vec3(0.f, 1.02f, 0.f));
  player->transform().setPosition(Vec3(0.f, 1.02f, 0.f));
  run(world, 0.1f);
  EXPECT_FALSE(movement->InCol);
}

TEST_F(PlayerMovement, AFloorNamedMetalSPGivesMetalSteps) {
  build([](World& w) {
    Object& plate = w.create("MetalSP");
    // The plate's top is at 0.05 m, just above the floor's at 0, so it is what the player stands
    // on at the spawn. Nothing but its name marks it as metal.
    plate.transform().setPosition(Vec3(0.f, 0.f, 0.f));
    plate.add<BoxCollider>().size = Vec3(2.f, 0.1f, 2.f);
  });
  play();
  EXPECT_TRUE(movement->PlayerOnMetal);
}

TEST_F(PlayerMovement, ATouchDragTurnsTheViewUnlessItStartsOnTheControlsOrLookingIsOff) {
  DeviceProfile::current().desktop = false;
  build();
  DeviceProfile::current().desktop = true;
  play();
  // Press, move and release each get their own frame, and each call uses a new finger id, so no
  // drag continues an earlier one.
  const auto drag = [&](std::int64_t finger, Vec2 from, float dx) {
    input().touchDown(finger, from);
    world.step(kFrame);
    input().touchMove(finger, from + Vec2(dx, 0.f));
    world.step(kFrame);
    input().touchUp(finger, from + Vec2(dx, 0.f));
    run(world, 2.f * kFrame);
  };
  float before = yaw();
  drag(1, Vec2(960.f, 300.f), 200.f);
  EXPECT_GT(yaw() - before, 1.f) << "a drag to the right turns right";

  before = yaw();
  // The drag starts on the joystick and travels 200 pixels; the view must stay put because of
  // where the finger went down.
  drag(2, Vec2(260.f, 820.f), 200.f);  // on the joystick
  EXPECT_FLOAT_EQ(yaw(), before);

  movement->CanSlide = false;
  before = yaw();
  drag(3, Vec2(960.f, 300.f), 200.f);
  EXPECT_FLOAT_EQ(yaw(), before);
}

TEST_F(PlayerMovement, OnDaySixAPlayerWhoNeverFellKeepsTheWalkHeHad) {
  build();
  play();
  input().setKey(Key::W, true);
  run(world, 0.5f);
  ASSERT_TRUE(movement->PlayerAnimations->getBool("Day1"));
  days->DaysCounter = 6.f;
  run(world, 0.3f);
  EXPECT_TRUE(movement->PlayerAnimations->getBool("Day1"));
  // Set by hand, without a fall, to show that this flag alone changes the walk on day 6.
  movement->Fell = true;
  run(world, 0.1f);
  EXPECT_TRUE(movement->PlayerAnimations->getBool("Day2"));
}

// Counts the fade requests, which is how the test tells a second warning from the first; the other
// overrides do nothing.
class FakePuzzles : public Behaviour<FakePuzzles, PuzzlesModel> {
 public:
  void TextFadeOut() override { ++fades; }
  void ItemFellPopUp() override {}
  void EnterGasZone() override {}
  int fades = 0;
};

TEST_F(PlayerMovement, TheWarningVolumeWarnsOnceOnly) {
  Object* message = nullptr;
  FakePuzzles* puzzles = nullptr;
  build([&](World& w) {
    Object& trig = w.create("WarningTrig");
    trig.transform().setPosition(Vec3(0.f, 1.f, 6.f));
    BoxCollider& b = trig.add<BoxCollider>();
    b.size = Vec3(3.f);
    b.isTrigger = true;
    message = &w.create("WarnMessage");
    message->setActive(false);
    // GameController can be found here because GameWorld::build() creates it before it calls
    // `extra`.
    puzzles = &w.findPath("GameController")->add<FakePuzzles>();
    puzzles->WarnMessage = message;
  });
  play();
  // In, out and in again: the volume spans z from 4.5 to 7.5, so the player enters it twice and
  // only the first entry may warn.
  for (float z : {6.f, 0.f, 6.f}) {
    player->get<CharacterController>()->teleport(Vec3(0.f, 1.02f, z));
    player->transform().setPosition(Vec3(0.f, 1.02f, z));
    run(world, 0.1f);
  }
  EXPECT_TRUE(message->activeSelf());
  EXPECT_EQ(puzzles->fades, 1);
}

}  // namespace
}  // namespace lk
