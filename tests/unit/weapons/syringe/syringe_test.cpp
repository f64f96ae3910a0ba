// The syringe gun on a small range: the stun at once and the knock-down a moment later for each
// enemy, the Child killed at once, the broken syringe at whatever was hit and nothing after a
// miss, no shot during a capture, a capture that does not stop a knock-down on its way, and the
// reload only into an empty gun. The loaded syringe shows on the held model.
#include <gtest/gtest.h>

#include <string>

#include "enemies/brain/EnemyModel.h"
#include "facility/interaction/Inventory.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneKit.h"
#include "setup/DaysManager.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"
#include "weapons/knockdown/KillDorvah.h"
#include "weapons/syringe/SyringeCheck.h"
#include "weapons/syringe/SyringeGun.h"

namespace lk {
namespace {

// An enemy that only says whether it was stunned.
class StunCounter : public Behaviour<StunCounter, EnemyModel> {
 public:
  void ResetAI() override {}
  // Sets the flag and counts the call, so a test can tell one stun from two, which the flag alone
  // could not show.
  void StunEnemy() override {
    Stunning = true;
    ++stuns;
  }
  void inspect(Inspector& in) override { inspectModel(in); }
  int stuns = 0;
};

struct SyringeRange : ::testing::Test {
  SyringeRange() {
    Log::setEcho(false);
    // Hands out the address of a member, so the destructor has to take it back or the pointer
    // would outlive the fixture. It comes before any component that may read a stored key.
    Prefs::setCurrent(&prefs);
    keys::installKeyTypes();
    World::BuildScope scope(world);
    Object& gc = world.create("GameController");
    days = &gc.add<DaysManager>();
    kill = &gc.add<KillDorvah>();
    // Far longer than any test here, so no enemy comes back between the shot and the last check.
    kill->DorvahTimer = kill->GrandpaTimer = kill->YsmeraMomTimer = kill->NosTimer = 100.f;  // they stay down
    inventory = &gc.add<Inventory>();
    inventory->HasSryingegun = true;
    Object& muzzle = world.create("Muzzle");  // looks down +Z from the origin
    muzzle.transform().setPosition(Vec3(0.f, 1.f, 0.f));
    template_ = &world.create("Broken");
    template_->setActive(false);
    gun = &gc.add<SyringeGun>();
    // No spread, so each shot goes straight down the muzzle's line and hits or misses the same way
    // each run.
    gun->spread = 0.f;
    gun->range = 30.f;
    // Tests that fire twice either wait 1.1 s or call ResetShot() to end this pause at once.
    gun->timeBetweenShooting = 1.f;
    gun->attackPoint = muzzle;
    gun->BrokenSyringe = template_;
    gun->KillDorvahScript = kill;
    gun->Days = days;
    gun->InventoryCheck = inventory;
  }
  ~SyringeRange() override {
    Prefs::setCurrent(nullptr);
    Log::setEcho(true);
  }

  // The tagged box is a child and the StunCounter sits on its parent, so the hit object is not the
  // enemy itself. A test must also put the returned enemy into the gun's matching slot.
  StunCounter& enemy(const std::string& tag, float z) {
    Object& o = world.create("Enemy");
    o.transform().setPosition(Vec3(0.f, 1.f, z));
    Object& box = world.create("Hitbox", &o);
    box.setTag(tag);
    box.add<BoxCollider>().size = Vec3(1.f, 2.f, 0.5f);
    return o.add<StunCounter>();
  }
  // The lk:: is needed: inside the class, plain run would find this member and not the free
  // function.
  void run(float seconds) { lk::run(world, seconds); }
  int broken() const {
    int n = 0;
    for (Object* o : world.objects())
      if (o->name() == "Broken(Clone)" && o->activeInHierarchy()) ++n;
    return n;
  }

  // Declared before world, so it is constructed first and destroyed last.
  Prefs prefs;
  World world;
  DaysManager* days = nullptr;
  KillDorvah* kill = nullptr;
  Inventory* inventory = nullptr;
  Object* template_ = nullptr;
  SyringeGun* gun = nullptr;
};

// Each case ties a tag to the gun's slot for that enemy, the flag its knock-down sets, and the
// delay between stun and fall.
TEST_F(SyringeRange, AHitStunsAtOnceAndKnocksTheEnemyDownTheStunsLengthLater) {
  struct Case {
    const char* tag;
    Ref<EnemyModel> SyringeGun::*slot;
    bool KnockDownModel::*down;
    float seconds;
  };
  for (const Case c : {Case{"dorvah", &SyringeGun::Dorvah, &KnockDownModel::DorvahDead, 1.22f},
                       Case{"granpa", &SyringeGun::Grandpa, &KnockDownModel::GrandpaDead, 1.22f},
                       Case{"pellira", &SyringeGun::Pellira, &KnockDownModel::YsmeraMomDead, 1.1f},
                       Case{"nosferatu", &SyringeGun::Nos, &KnockDownModel::NosDead, 1.1f}}) {
    SCOPED_TRACE(c.tag);
    StunCounter& e = enemy(c.tag, 8.f);
    (*gun).*c.slot = &e;
    run(0.05f);
    // Makes the gun ready and loaded whatever the pass before left behind.
    gun->ResetShot();
    gun->bulletsLeft = 1;
    // Syringes broken in earlier passes may still lie there, so the check is for one more than
    // this.
    const int before = broken();
    gun->Shoot();
    EXPECT_EQ(e.stuns, 1) << "stunned at once";
    EXPECT_EQ(broken(), before + 1) << "the syringe broke on it";
    EXPECT_EQ(gun->bulletsLeft, 0);
    // Brackets the delay by 0.05 s on each side. For 1.22 s the flag must be false at 1.17 s and
    // true at 1.27 s.
    run(c.seconds - 0.05f);
    EXPECT_FALSE((*kill).*c.down) << "still only stunned";
    run(0.1f);
    EXPECT_TRUE((*kill).*c.down) << "knocked down";
    // The next enemy stands on the same spot, so this one must be gone before the shot.
    world.destroy(e.object());
    run(0.05f);
  }
}

TEST_F(SyringeRange, ASyringeKillsTheChildAtOnceAndHitsAnAlreadyDeadChildLikeAWall) {
  StunCounter& child = enemy("baby", 8.f);
  gun->Baby = &child;
  run(0.05f);
  gun->Shoot();
  EXPECT_EQ(child.stuns, 1);
  // Two frames are far less than the 1.1 s or more that the other enemies stay stunned before they
  // fall.
  run(2.f * kFrame);
  EXPECT_TRUE(kill->BabyDead) << "dead at once";
  // Only two frames have passed and the gun is empty, so it needs both calls before it can fire
  // again.
  gun->ResetShot();
  gun->Reload();
  gun->Shoot();
  EXPECT_EQ(child.stuns, 1) << "a dead Child is not stunned again";
  // One from each shot, so the first hit leaves a broken syringe too.
  EXPECT_EQ(broken(), 2) << "but the syringe still breaks on it";
}

TEST_F(SyringeRange, AWallTakesTheSyringeAndLeavesItBrokenAMissLeavesNothing) {
  Object& wall = world.create("Wall");
  wall.transform().setPosition(Vec3(0.f, 1.f, 6.f));
  wall.add<BoxCollider>().size = Vec3(3.f, 3.f, 0.2f);
  run(0.05f);
  gun->Shoot();
  EXPECT_EQ(broken(), 1);
  EXPECT_EQ(gun->bulletsLeft, 0);
  world.destroy(wall);
  // Outlasts the pause of 1 s and lets the world drop the wall, so the next shot has nothing in
  // front of it.
  run(1.1f);
  gun->Reload();
  gun->Shoot();
  EXPECT_EQ(gun->bulletsLeft, 0) << "the miss used the shot";
  // The one still counted is from the wall.
  EXPECT_EQ(broken(), 1) << "and left nothing";
}

TEST_F(SyringeRange, NoShotDuringACaptureButACaptureDoesNotStopAKnockDownOnItsWay) {
  StunCounter& e = enemy("dorvah", 8.f);
  gun->Dorvah = &e;
  run(0.05f);
  days->InProgress = true;
  gun->Shoot();
  // The refused shot costs no syringe and starts no pause, since the next call fires without a
  // step between.
  EXPECT_EQ(gun->bulletsLeft, 1);
  EXPECT_EQ(e.stuns, 0);
  days->InProgress = false;
  gun->Shoot();
  EXPECT_EQ(e.stuns, 1);
  days->InProgress = true;  // a capture begins during the stun
  // Longer than Dorvah's delay of 1.22 s, with the capture running all the while.
  run(1.3f);
  EXPECT_TRUE(kill->DorvahDead);
}

TEST_F(SyringeRange, ASyringeReloadsOnlyAnEmptyGun) {
  // Pairs of the syringes before and after: an empty gun goes from 0 to 1, and a loaded one stays
  // at 1.
  for (const auto& [left, after] : {std::pair{0, 1}, std::pair{1, 1}}) {
    SCOPED_TRACE(left);
    gun->bulletsLeft = left;
    gun->Reload();
    EXPECT_EQ(gun->bulletsLeft, after);
  }
}

TEST_F(SyringeRange, TheHeldGunShowsItsSyringeOnlyWhileOneIsLoaded) {
  Object& model = world.create("SryingegunHand");
  Object& loaded = world.create("LoadedSyringe", &model);
  // The order of creation matters, because SyringeCheck goes by the position of the children and
  // not by their names.
  Object& syringe = addBox(world, &loaded, "Syringe", Vec3(0.f), Vec3(0.1f), MaterialKind::Plain);
  Object& needle = addBox(world, &loaded, "Needle", Vec3(0.f), Vec3(0.1f), MaterialKind::Plain);
  Object& third = addBox(world, &loaded, "Other", Vec3(0.f), Vec3(0.1f), MaterialKind::Plain);
  // It is given no gun here and has to find the count by itself.
  loaded.add<SyringeCheck>();
  run(0.05f);
  // Reads the renderer's switch, as the parts are hidden by not being drawn.
  const auto drawn = [](Object& o) { return o.get<MeshRenderer>()->enabled(); };
  EXPECT_TRUE(drawn(syringe) && drawn(needle));
  gun->Shoot();
  run(2.f * kFrame);
  EXPECT_FALSE(drawn(syringe));
  EXPECT_FALSE(drawn(needle));
  EXPECT_TRUE(drawn(third)) << "only the first two children are the syringe";
  // Set directly, without Reload(), so the model is shown to follow the count and not the act of
  // reloading.
  gun->bulletsLeft = 1;
  run(2.f * kFrame);
  EXPECT_TRUE(drawn(syringe) && drawn(needle));
}

}  // namespace
}  // namespace lk
