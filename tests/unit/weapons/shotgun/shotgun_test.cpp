// The shotgun on a small range: what a shot meets, its cooldown, the last shell and "Empty",
// no shot during a capture, and a plank knocked loose without a noise.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "facility/interaction/Inventory.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "setup/DaysManager.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"
#include "weapons/knockdown/KillDorvah.h"
#include "weapons/shotgun/Shotgun.h"
#include "tests/unit/test_prefs.h"

namespace lk {
namespace {

// The controller gets states but no transitions, so nothing in it leads from one state to another
// by itself. The clips carry just a name.
std::shared_ptr<const AnimatorController> gunStates() {
  AnimatorController c;
  for (const char* s : {"Idle", "Shoot", "Load", "Empty"}) c.state(s, AnimationClip(s));
  return std::make_shared<const AnimatorController>(std::move(c));
}

struct Range : ::testing::Test {
  Range() {
    Log::setEcho(false);
    World::BuildScope scope(world);
    Object& gc = world.create("GameController");
    days = &gc.add<DaysManager>();
    kill = &gc.add<KillDorvah>();
    inventory = &gc.add<Inventory>();
    inventory->HasShotgun = true;
    Object& gunModel = world.create("ShotgunHand");
    gunAnim = &gunModel.add<Animator>();
    gunAnim->setController(gunStates());
    Object& muzzle = world.create("Muzzle");  // looks down +Z from the origin
    muzzle.transform().setPosition(Vec3(0.f, 1.f, 0.f));
    // Inactive templates. A shot makes copies whose names end in "(Clone)", so count() can tell
    // them from these.
    for (const char* n : {"Noise", "PushCol", "Flash"}) {
      Object& t = world.create(n);
      t.setActive(false);
      templates[n] = &t;
    }
    gun = &gc.add<Shotgun>();
    // Two shells let one magazine show both a shot that loads the next shell and one that ends
    // empty.
    gun->magazineSize = 2;
    gun->bulletsShot = 1;
    gun->range = 40.f;
    gun->attackPoint = muzzle;
    gun->Gun = gunModel;
    gun->Noise = templates["Noise"];
    gun->PushCol = templates["PushCol"];
    gun->muzzleFlash = templates["Flash"];
    gun->KillDorvahScript = kill;
    gun->Days = days;
    gun->InventoryScript = inventory;
  }
  ~Range() override {
    Log::setEcho(true);
  }

  Object& target(const std::string& name, const std::string& tag, float z) {
    Object& o = world.create(name);
    o.setTag(tag);
    // On the muzzle's line at the same height, so a straight shot meets the box whatever its
    // distance within range.
    o.transform().setPosition(Vec3(0.f, 1.f, z));
    o.add<BoxCollider>().size = Vec3(1.f, 2.f, 0.5f);
    return o;
  }
  void run(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) world.step(kFrame);
  }
  int count(const std::string& name) const {
    int n = 0;
    for (Object* o : world.objects())
      if (o->name() == name && o->activeInHierarchy()) ++n;
    return n;
  }
  // Layer 0 is the one layer the tests look at.
  std::string gunState() const { return gunAnim->currentState(0); }

  TestPrefs prefs;
  World world;
  DaysManager* days = nullptr;
  KillDorvah* kill = nullptr;
  Inventory* inventory = nullptr;
  Animator* gunAnim = nullptr;
  Shotgun* gun = nullptr;
  std::map<std::string, Object*> templates;
};

// Each case pairs a tag with a pointer to the request flag it should raise. The flags are read
// before another step, because KillDorvah takes requests as the world steps.
TEST_F(Range, EachHitTagRaisesItsEnemysKnockDownWithANoiseAndAPush) {
  struct Case {
    const char* tag;
    bool KillDorvah::*request;
  };
  for (const Case c : {Case{"dorvah", &KillDorvah::KillDorvahNow}, Case{"granpa", &KillDorvah::KillGrandpaNow},
                       Case{"pellira", &KillDorvah::KillYsmeraMomNow}, Case{"nosferatu", &KillDorvah::KillNosNow},
                       Case{"baby", &KillDorvah::KillBabyNow}}) {
    SCOPED_TRACE(c.tag);
    Object& t = target("Enemy", c.tag, 10.f);
    run(0.05f);
    // Five shots need more than the two shells of one magazine, so each pass refills it.
    gun->bulletsLeft = 2;
    // Noises from earlier passes may still be there, so the check compares with this count. Push
    // copies are destroyed in each pass, and exactly one is expected.
    const int noises = count("Noise(Clone)");
    gun->Shoot();
    EXPECT_TRUE(kill->*c.request);
    EXPECT_EQ(count("Noise(Clone)"), noises + 1);
    EXPECT_EQ(count("PushCol(Clone)"), 1);
    // Lowered by hand before the next step, so that KillDorvah does not act on it and the next
    // pass starts clean.
    kill->*c.request = false;
    world.destroy(t);
    for (Object* o : world.objects())
      if (o->name() == "PushCol(Clone)") world.destroy(*o);
    run(1.1f);  // past the cooldown
  }
}

// Follows one magazine: 2 to 1 at the first shot, refused at once and again at 0.9 s, then 1 to 0
// at 1.1 s.
TEST_F(Range, AfterAShotTheGunWaitsASecondAndTheLastShellEndsEmpty) {
  run(0.05f);
  EXPECT_EQ(gun->bulletsLeft, 2);
  gun->Shoot();
  EXPECT_EQ(gun->bulletsLeft, 1);
  // A shell is left, so the gun goes on to "Load". The last shot stays in "Shoot" and turns to
  // "Empty" between 0.25 s and 0.35 s.
  EXPECT_EQ(gunState(), "Load");
  gun->Shoot();  // cooling down
  EXPECT_EQ(gun->bulletsLeft, 1);
  run(0.9f);
  gun->Shoot();
  EXPECT_EQ(gun->bulletsLeft, 1);
  run(0.2f);
  EXPECT_TRUE(gun->readyToShoot);
  gun->Shoot();
  EXPECT_EQ(gun->bulletsLeft, 0);
  EXPECT_EQ(gunState(), "Shoot");
  run(0.25f);
  EXPECT_EQ(gunState(), "Shoot");
  run(0.1f);
  EXPECT_EQ(gunState(), "Empty");
  // The fixture sets no Slot1, so a null one passes as well as a hidden one.
  EXPECT_FALSE(gun->Slot1 && gun->Slot1->activeSelf());
  // Waits out the cooldown, so that the empty magazine alone is what stops the next shot.
  run(1.f);
  const int flashes = count("Flash(Clone)");
  gun->Shoot();  // no shells: nothing
  EXPECT_EQ(count("Flash(Clone)"), flashes);
  // From 0 the three calls give 1, 2 and 2.
  gun->Reload();
  gun->Reload();
  gun->Reload();  // never above two
  EXPECT_EQ(gun->bulletsLeft, 2);
}

TEST_F(Range, NothingHappensDuringACaptureOrWithoutTheGunInHand) {
  target("Enemy", "dorvah", 10.f);
  run(0.05f);
  for (bool capture : {true, false}) {
    SCOPED_TRACE(capture ? "during a capture" : "not held");
    // Each pass leaves one reason to refuse. In the first the gun is held and a capture runs; in
    // the second there is no capture but also no gun.
    days->InProgress = capture;
    inventory->HasShotgun = capture;  // held only during the capture
    gun->Shoot();
    EXPECT_FALSE(kill->KillDorvahNow);
    EXPECT_EQ(gun->bulletsLeft, 2);
    EXPECT_EQ(count("Flash(Clone)"), 0) << "not even the flash";
  }
}

TEST_F(Range, APlankFallsLooseWithoutANoise) {
  Object& plank = target("Plank", "Interactable", 6.f);
  Rigidbody& rb = plank.add<Rigidbody>();
  // Must start kinematic, or the check after the shot would pass without the shot doing anything.
  rb.isKinematic = true;
  run(0.05f);
  gun->Shoot();
  // No step runs after Shoot(), so the plank is released within the call itself.
  EXPECT_FALSE(rb.isKinematic);
  EXPECT_EQ(plank.tag(), "Untagged");
  EXPECT_EQ(count("Noise(Clone)"), 0);
  EXPECT_EQ(count("PushCol(Clone)"), 0);
}

}  // namespace
}  // namespace lk
