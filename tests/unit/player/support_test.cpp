// The small body-support components on tiny physics scenes: pushing, collision filtering, the
// wall check, turning toward a target, following, the speed override and the hold button.
#include <gtest/gtest.h>

#include "effects/Fading.h"
#include "facility/interaction/InteractModel.h"
#include "platform/anim/Animator.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "player/FollowTransform.h"
#include "player/Hold.h"
#include "player/IgnoreCollision.h"
#include "player/LookAtTarget.h"
#include "player/Push.h"
#include "player/PushObjects.h"
#include "player/SpeedManager.h"
#include "player/WallChecker.h"
#include "tests/unit/player/player_fixtures.h"

namespace lk {
namespace {

using namespace player_test;

// Puts one support component at a time into a nearly empty world, steps a few frames and reads the
// effect on a body, a transform or a flag. The physics tests share three helpers: a fixed box, a
// crate made from that box plus a rigid body, and a bare player who can push. They let the scene
// run briefly, then call move() on the controller directly, since no movement controller steers
// him. Other tests set the component's references by hand, because no builder runs here to link
// them.
Object& solid(World& w, const char* name, Vec3 at, Vec3 size) {
  Object& o = w.create(name);
  o.transform().setPosition(at);
  o.add<BoxCollider>().size = size;
  return o;
}

// Pointers into the world that made the player; they are good only while that world and the object
// live.
struct Walker {
  Object* object;
  CharacterController* cc;
};

Walker walker(World& w, Vec3 at) {
  Object& p = w.create("Player");
  p.setTag("Player");
  p.transform().setPosition(at);
  CharacterController& cc = p.add<CharacterController>();
  cc.radius = 0.4f;
  // The component under test in the pushing cases: the controller does the moving, and this one
  // turns its hits into a shove.
  p.add<PushObjects>();
  return {&p, &cc};
}

Rigidbody& crate(World& w, Vec3 at) {
  Object& c = solid(w, "Crate", at, Vec3(1.f));
  Rigidbody& rb = c.add<Rigidbody>();
  rb.mass = 5.f;
  return rb;
}

TEST(PlayerSupport, WalkingIntoACrateShovesItAlongTheGround) {
  World w;
  solid(w, "Floor", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 1.f, 20.f));
  Walker p = walker(w, Vec3(0.f, 1.05f, 0.f));
  // The crate's near face is at z = 0.7 and the player's front at 0.4, so a move of 0.5 m closes
  // the 0.3 m gap and runs into it.
  Rigidbody& box = crate(w, Vec3(0.f, 0.5f, 1.2f));
  run(w, 0.2f);
  p.cc->move(Vec3(0.f, 0.f, 0.5f));
  // Read straight after move(), with no step between, so the speed is what the hit itself gave,
  // before friction can slow the crate.
  EXPECT_NEAR(box.velocity().z, 2.f, 0.3f) << "direction z × pushPower 2";
  EXPECT_NEAR(box.velocity().y, 0.f, 0.3f);
}

TEST(PlayerSupport, LandingOnACrateDoesNotPushIt) {
  World w;
  solid(w, "Floor", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 1.f, 20.f));
  Rigidbody& box = crate(w, Vec3(0.f, 0.5f, 0.f));
  Walker p = walker(w, Vec3(0.f, 2.2f, 0.f));
  run(w, 0.2f);
  p.cc->move(Vec3(0.25f, -0.6f, 0.f));  // down and a little sideways
  // Only the speed across the ground is measured, because the weight from above may still move the
  // crate vertically. The 0.25 m sideways part of the move must not turn into a shove.
  EXPECT_LT(glm::length(Vec2(box.velocity().x, box.velocity().z)), 0.05f);
}

TEST(PlayerSupport, ItemsAndKinematicBodiesAreNotPushed) {
  World w;
  solid(w, "Floor", Vec3(0.f, -0.5f, 0.f), Vec3(20.f, 1.f, 20.f));
  Walker p = walker(w, Vec3(0.f, 1.05f, 0.f));
  Rigidbody& item = crate(w, Vec3(0.f, 0.5f, 1.2f));
  // The tag is the one difference from the shoving test above, with the same places and the same
  // move, so it alone accounts for the crate staying still.
  item.object().setTag("Interactable");
  run(w, 0.2f);
  p.cc->move(Vec3(0.f, 0.f, 0.5f));
  EXPECT_LT(std::abs(item.velocity().z), 0.05f);
}

TEST(PlayerSupport, APushableFallsTheFirstTimeThePlayerStepsInOnly) {
  World w;
  Object& lamp = w.create("HangingLamp");
  lamp.transform().setPosition(Vec3(0.f, 1.f, 0.f));
  BoxCollider& zone = lamp.add<BoxCollider>();
  zone.size = Vec3(2.f);
  zone.isTrigger = true;
  Rigidbody& rb = lamp.add<Rigidbody>();
  // Kinematic keeps the lamp hanging; the fall shows as this flag being cleared.
  rb.isKinematic = true;
  Push& push = lamp.add<Push>();
  push.SoundOnPush = true;
  Walker p = walker(w, Vec3(5.f, 1.05f, 0.f));
  run(w, 0.1f);
  // The zone reaches from x = -1 to 1, so this move from 5 to 0 ends inside it, and the opposite
  // move leaves it again.
  p.cc->move(Vec3(-5.f, 0.f, 0.f));
  run(w, 0.1f);
  EXPECT_FALSE(rb.isKinematic);
  // Put back by hand so that a second release would show; the flag must survive the next entry.
  rb.isKinematic = true;  // as if put back
  p.cc->move(Vec3(5.f, 0.f, 0.f));
  run(w, 0.1f);
  p.cc->move(Vec3(-5.f, 0.f, 0.f));
  run(w, 0.1f);
  EXPECT_TRUE(rb.isKinematic) << "once only";
  run(w, 7.f);
  // Looked up by path, because the references to the lamp are no longer valid once it is gone.
  // About 7.3 s have passed since the first entry.
  EXPECT_EQ(w.findPath("HangingLamp"), nullptr) << "with a sound, gone after 7 s";
}

TEST(PlayerSupport, IgnoreCollisionSkipsDoorsAndPlanksAndWarnsOfMissingNames) {
  World w;
  Log::setEcho(false);
  // Empties the log first, so the message checked at the end can only come from this test.
  Log::clear();
  Object& gun = solid(w, "Shotgun", Vec3(0.f), Vec3(1.f));
  Object& key = solid(w, "Redkey", Vec3(3.f, 0.f, 0.f), Vec3(0.5f));
  key.setTag("Interactable");
  Object& door = solid(w, "DoorParent", Vec3(6.f, 0.f, 0.f), Vec3(1.f));
  // The door carries the same tag as the key, so its name is what keeps it solid to the gun.
  door.setTag("Interactable");
  Object& table = solid(w, "Table", Vec3(9.f, 0.f, 0.f), Vec3(1.f));
  IgnoreCollision& ic = gun.add<IgnoreCollision>();
  // The table has no tag and is ignored only because it is listed here. A listed name that matches
  // nothing is reported and does not stop the others.
  ic.specificObjectNames = {"Table", "Nowhere"};
  run(w, kFrame);
  PhysicsWorld& physics = w.service<PhysicsWorld>();
  Collider& mine = *gun.get<Collider>();
  EXPECT_TRUE(physics.isIgnoring(mine, *key.get<Collider>()));
  EXPECT_FALSE(physics.isIgnoring(mine, *door.get<Collider>()));
  EXPECT_TRUE(physics.isIgnoring(mine, *table.get<Collider>()));
  EXPECT_TRUE(Log::contains("Object with name 'Nowhere' not found in the scene."));
  Log::setEcho(true);
}

TEST(PlayerSupport, TheWallCheckerSeesAWallWithinHalfAMetre) {
  World w;
  // The wall's near face is at z = 1.9. From z = 1 the eye is 0.9 m away and sees nothing; from
  // 1.5 it is 0.4 m away, inside the half metre.
  solid(w, "Wall", Vec3(0.f, 1.f, 2.f), Vec3(4.f, 2.f, 0.2f));
  Object& eye = w.create("Eye");
  WallChecker& check = eye.add<WallChecker>();
  eye.transform().setPosition(Vec3(0.f, 1.f, 1.f));
  w.step(kFrame);
  EXPECT_FALSE(check.Near);
  eye.transform().setPosition(Vec3(0.f, 1.f, 1.5f));
  w.step(kFrame);
  EXPECT_TRUE(check.Near);
}

TEST(PlayerSupport, LookAtTargetTurnsAboutTheVerticalOnlyAndEasesIn) {
  World w;
  Object& target = w.create("Target");
  target.transform().setPosition(Vec3(5.f, 3.f, 0.f));  // to the right and above
  Object& head = w.create("Head");
  LookAtTarget& look = head.add<LookAtTarget>();
  look.cam = target;
  look.damping = 5.f;
  w.step(kFrame);
  const Vec3 early = head.transform().forward();
  EXPECT_GT(early.x, 0.f);
  // After one frame the head has begun to turn but is far from the full 90 degrees, at which x
  // would be 1.
  EXPECT_LT(early.x, 0.5f) << "eased, not snapped";
  run(w, 3.f);
  const Vec3 f = head.transform().forward();
  EXPECT_NEAR(f.x, 1.f, 1e-3f);
  // The target is 3 m up and 5 m across, so aiming straight at it would give y of about 0.51; zero
  // shows that the height is dropped.
  EXPECT_NEAR(f.y, 0.f, 1e-4f) << "no pitch";
}

TEST(PlayerSupport, FollowTransformKeepsToItsTargetAndTurnsOnlyWhenAsked) {
  World w;
  Object& target = w.create("Target");
  target.transform().setPositionAndRotation(Vec3(1.f, 2.f, 3.f), eulerDegrees(0.f, 90.f, 0.f));
  Object& follower = w.create("Follower");
  FollowTransform& f = follower.add<FollowTransform>();
  f.Target = target;
  w.step(kFrame);
  EXPECT_EQ(follower.transform().position(), Vec3(1.f, 2.f, 3.f));
  // The target faces +x, yet the follower still faces +z: position is copied from the first frame,
  // while the turn waits for RotationFollow.
  EXPECT_NEAR(follower.transform().forward().z, 1.f, 1e-5f);
  f.RotationFollow = true;
  w.step(kFrame);
  EXPECT_NEAR(follower.transform().forward().x, 1.f, 1e-5f);
}

TEST(PlayerSupport, ThePlayerSlowsToTwoUnderPellirasBloodOrTheGhostsAttackAndWalksAtFiveOtherwise) {
  World w;
  CanvasGroup& blood = w.create("Blood").add<CanvasGroup>(0.f);
  Fading& fading = w.create("Fader").add<Fading>();
  fading.Ending = true;
  fading.YsmeraMomBloodScreen = &blood;
  Object& p = w.create("Player");
  MovementController& m = p.add<MovementController>();
  // Disabled, the controller is just a holder for the speeds that SpeedManager writes.
  m.setEnabled(false);  // only its speeds matter here
  Animator& body = w.create("Body", &p).add<Animator>();
  m.PlayerAnimations = &body;
  FakeGhost& ghost = w.create("Ghost").add<FakeGhost>();
  SpeedManager& s = w.create("Speed").add<SpeedManager>();
  s.Player = &m;
  s.Fade = &fading;
  s.Ysmera = &ghost;

  w.step(kFrame);
  EXPECT_EQ(m.RunSpeed, 5.f);
  EXPECT_EQ(body.speed, 1.f);
  ghost.Attacking = true;
  w.step(kFrame);
  EXPECT_EQ(m.WalkSpeed, 2.f);
  // The ghost's attack slows the walking but leaves the body animation at full speed; the blood
  // screen below slows both.
  EXPECT_EQ(body.speed, 1.f);
  // Ended before the blood is raised, so the second slowdown has a single cause.
  ghost.Attacking = false;
  blood.alpha = 0.7f;
  w.step(kFrame);
  EXPECT_EQ(m.RunSpeed, 2.f);
  EXPECT_FLOAT_EQ(body.speed, 0.2f);
}

// Supplies the flags and object references that Hold reads and writes; a click does nothing.
class FakeInteract : public Behaviour<FakeInteract, InteractModel> {
 public:
  void Click() override {}
};

TEST(PlayerSupport, TheTrapHoldButtonFillsOnlyWhileATrapIsAimedAt) {
  World w;
  FakeInteract& interact = w.create("GameController").add<FakeInteract>();
  Image& bar = w.create("FillBar").add<Image>();
  // Starts part full so that the refused press can be seen to empty it.
  bar.fillAmount = 0.6f;
  Hold& hold = w.create("HoldToRemove").add<Hold>();
  hold.Trap = true;
  hold.InteractionScript = &interact;
  hold.FillBar = &bar;
  hold.OnPointerDown();
  EXPECT_FALSE(hold.PressButton);
  EXPECT_EQ(bar.fillAmount, 0.f);
  interact.SeeTrap = true;
  hold.OnPointerDown();
  w.step(kFrame);
  EXPECT_TRUE(hold.PressButton);
  // No OnPointerUp() follows: the press has to end by itself on the next frame, when the trap is
  // out of sight.
  interact.SeeTrap = false;
  w.step(kFrame);
  EXPECT_FALSE(hold.PressButton) << "looking away lets go";
}

TEST(PlayerSupport, TheObstacleHoldButtonHoldsWhicheverObstacleIsOffered) {
  World w;
  FakeInteract& interact = w.create("GameController").add<FakeInteract>();
  Object& first = w.create("HoldToMove");
  Object& second = w.create("HoldToMove2");
  // With the second prompt inactive only the first is on offer, so the press must set isHolding
  // and leave isHolding2 alone.
  second.setActive(false);
  interact.HoldToMove = first;
  interact.HoldToMove2 = second;
  Hold& hold = w.create("Hold").add<Hold>();
  hold.InteractionScript = &interact;
  hold.OnPointerDown();
  EXPECT_TRUE(interact.isHolding);
  EXPECT_FALSE(interact.isHolding2);
  // The press and the release both take effect inside the calls; no frame is stepped in this test.
  hold.OnPointerUp();
  EXPECT_FALSE(interact.isHolding);
}

}  // namespace
}  // namespace lk
