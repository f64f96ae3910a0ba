// The senses: the enemies' eyes and the player-sees components, on a long empty floor with the
// real player on it.
#include <gtest/gtest.h>

#include "enemies/brain/EnemyEyes.h"
#include "enemies/brain/PlayerSees.h"
#include "enemies/brain/SightLine.h"
#include "tests/unit/enemies/enemies_fixtures.h"
#include "platform/render/Camera.h"

namespace lk::enemies_test {
namespace {

// Eyes 1.7 m up at the origin looking along +Z; the player standing `distance` ahead.
template <typename Eyes>
struct SightRoom {
  SightRoom() {
    Log::setEcho(false);
    // Set before anything is built, so the whole build works with this room's own preferences.
    Prefs::setCurrent(&prefs);
    keys::installKeyTypes();
    {
      World::BuildScope scope(world);
      Object& floor = world.create("Floor");
      floor.transform().setPosition(Vec3(0.f, -0.5f, 30.f));
      // The box is 1 m thick and centred at -0.5, so its top lies at y = 0. It reaches from z =
      // -10 to 70, which holds the farthest stand of 56 m.
      floor.add<BoxCollider>().size = Vec3(20.f, 1.f, 80.f);
      Object& gc = world.create("GameController");
      days = &gc.add<DaysManager>();
      kill = &gc.add<TestKnockDown>();
      Object& eye = world.create("Eye");
      eye.transform().setPosition(Vec3(0.f, 1.7f, 0.f));
      Camera& cam = eye.add<Camera>();
      cam.fieldOfView = 75.f;
      cam.farClipPlane = 100.f;
      // The camera is there for its view, which the sight test needs; it does not have to be
      // enabled for that.
      cam.setEnabled(false);
      eyes = &eye.add<Eyes>();
      eyes->LayerMask = ~Layers::mask({"trig"});
      eyes->Days = days;
      eyes->KillEnemies = kill;
    }
    // Spawned 10 m ahead and turned by 180 degrees, so the player looks back toward the eyes.
    player = &buildPlayer(world, PlayerSpawn{Vec3(0.f, 0.f, 10.f), 180.f});
    movement = player->get<MovementController>();
    eyes->target = player;
    eyes->Player = player;
    world.step(kFrame);
  }
  ~SightRoom() {
    // The destructor's body runs before the members go, so the global pointer is cleared while
    // prefs still exists.
    Prefs::setCurrent(nullptr);
    Log::setEcho(true);
  }
  // Sets the body's centre, half a height above the floor plus a 2 cm gap. No step follows in
  // see(), so a spot beyond the floor's edge works as well.
  void standAt(float z, float x = 0.f) { player->transform().setPosition(Vec3(x, kPlayerHalfHeight + 0.02f, z)); }
  // Visible is both input and result: See() may leave it as it was, so each check has to say what
  // the last answer had been.
  bool see(bool before) {
    eyes->Visible = before;
    eyes->See();
    return eyes->Visible;
  }

  Prefs prefs;
  // Declared after prefs and therefore destroyed before it.
  World world;
  DaysManager* days = nullptr;
  TestKnockDown* kill = nullptr;
  Eyes* eyes = nullptr;
  Object* player = nullptr;
  MovementController* movement = nullptr;
};

TEST(EnemyEyes, APlayerInPlainViewAndRangeIsSeen) {
  SightRoom<DorvahEyes> r;
  r.standAt(10.f);
  // The earlier answer is mostly set to the opposite of the expected one, so a See() that did
  // nothing would fail.
  EXPECT_TRUE(r.see(false));
  r.standAt(-10.f);
  EXPECT_FALSE(r.see(true)) << "behind the eyes";
  // 30 m to the side at 10 m ahead is about 72 degrees off the line of sight.
  r.standAt(10.f, 30.f);
  EXPECT_FALSE(r.see(true)) << "far off to the side, outside the view";
}

TEST(EnemyEyes, ABlockedLineHidesThePlayerAtOnce) {
  SightRoom<DorvahEyes> r;
  r.standAt(10.f);
  Object& crate = r.world.create("Crate");
  crate.transform().setPosition(Vec3(0.f, 1.f, 5.f));
  // Centred at height 1 and 3 m tall, the crate covers y from -0.5 to 2.5 and so crosses the line
  // halfway to the player.
  crate.add<BoxCollider>().size = Vec3(2.f, 3.f, 0.5f);
  EXPECT_FALSE(r.see(true));
  crate.setTag("Player");  // what the line meets is compared by tag only
  EXPECT_TRUE(r.see(false));
}

TEST(EnemyEyes, ALineThatMeetsNothingKeepsTheLastAnswer) {
  SightRoom<DorvahEyes> r;
  r.standAt(10.f);
  r.eyes->LayerMask = Layers::mask({"trig"});  // the player is not on it
  // Both earlier answers are tried, since a fixed result would pass one of them.
  EXPECT_TRUE(r.see(true));
  EXPECT_FALSE(r.see(false));
}

TEST(EnemyEyes, RangeDependsOnPosture) {
  struct Case {
    const char* what;
    float z;
    bool standing, before, seen;
  };
  // Squared ranges 2000 standing and 3000 crouching; 50 m is 2500 and a little.
  const Case cases[] = {
      {"standing at 40 m", 40.f, true, false, true},
      {"standing at 50 m is not newly seen", 50.f, true, false, false},
      {"standing at 50 m stays seen", 50.f, true, true, true},
      {"crouching at 50 m is seen", 50.f, false, false, true},
      {"crouching at 56 m is not newly seen", 56.f, false, false, false},
  };
  SightRoom<DorvahEyes> r;
  // Ahead along z, 40 m gives 1600 and is in both ranges, 50 m gives 2500 and is in the crouching
  // one only, and 56 m gives 3136 and is in neither. Past the range the last answer stays, which
  // is why 50 m standing appears with both.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.standAt(c.z);
    r.movement->Standing = c.standing;
    EXPECT_EQ(r.see(c.before), c.seen);
    // seeRange holds the squared distance and is chosen anew from the posture at each look.
    EXPECT_EQ(r.eyes->seeRange, c.standing ? 2000.f : 3000.f);
  }
}

TEST(EnemyEyes, ClosedEyesAKnockDownOrACaptureSeeNothing) {
  SightRoom<DorvahEyes> r;
  r.standAt(10.f);
  r.eyes->Hiding = true;
  EXPECT_FALSE(r.see(false));
  EXPECT_FALSE(r.see(true)) << "a sighting in range goes out too";
  r.eyes->Hiding = false;
  r.kill->DorvahDead = true;
  EXPECT_FALSE(r.see(true));
  // Cleared again, so that the capture alone has to blind the eyes.
  r.kill->DorvahDead = false;
  r.days->InProgress = true;
  EXPECT_FALSE(r.see(true));
  r.eyes->LayerMask = 0u;  // even when the line meets nothing
  // With an empty mask the line meets nothing, which would otherwise keep the old answer; being
  // blinded comes first.
  EXPECT_FALSE(r.see(true));
}

TEST(EnemyEyes, EachMemberIsBlindedByItsOwnKnockDown) {
  SightRoom<GrandpaEyes> grandpa;
  grandpa.standAt(10.f);
  // Another member's knock-down must leave these eyes seeing.
  grandpa.kill->DorvahDead = true;
  EXPECT_TRUE(grandpa.see(false));
  grandpa.kill->GrandpaDead = true;
  EXPECT_FALSE(grandpa.see(true));

  SightRoom<ChildVision> child;
  child.standAt(10.f);
  child.kill->DorvahDead = child.kill->GrandpaDead = child.kill->BabyDead = true;
  EXPECT_TRUE(child.see(false)) << "never by a knock-down";
  child.eyes->GoBlind = true;
  EXPECT_FALSE(child.see(false));

  SightRoom<YsmeraRaycast> ghost;
  ghost.standAt(10.f);
  // This one is driven by the world's step instead of a call to See(), and its answer is in
  // detected.
  ghost.world.step(kFrame);
  EXPECT_TRUE(ghost.eyes->detected);
  ghost.days->InProgress = true;
  ghost.world.step(kFrame);
  EXPECT_FALSE(ghost.eyes->detected);
}

TEST(PlayerSees, ThePlayerSeesAnEnemyInViewWithin31Metres) {
  SightRoom<DorvahEyes> r;
  // The player's camera looks back along -Z at a pillar tagged like an enemy's body.
  Object* cam = r.player->child("MainCamera");
  ASSERT_NE(cam, nullptr);
  PlayerSeeDorvah& sees = cam->add<PlayerSeeDorvah>();
  Object& body = r.world.create("Body");
  body.setTag("dorvah");
  body.add<BoxCollider>().size = Vec3(0.5f, 2.f, 0.5f);
  sees.target = body;
  sees.Days = r.days;
  // The camera sits on the player, so the player's own layer is left out for the line to reach the
  // pillar.
  sees.LayerMask = ~Layers::mask({"Player", "trig"});
  r.world.step(kFrame);
  // The player stays at z = 10 looking toward -Z, so z = 0 is 10 m ahead, 20 is behind and -30 is
  // 40 m ahead.
  const auto seesAt = [&](float z, bool before) {
    body.transform().setPosition(Vec3(0.f, 1.f, z));
    sees.Visible = before;
    sees.See();
    return sees.Visible;
  };
  EXPECT_TRUE(seesAt(0.f, false));
  EXPECT_FALSE(seesAt(20.f, true)) << "behind the player";
  EXPECT_FALSE(seesAt(-30.f, false)) << "40 m away is not newly seen";
  EXPECT_TRUE(seesAt(-30.f, true)) << "and a sighting beyond the range is kept";
  r.days->InProgress = true;
  EXPECT_FALSE(seesAt(0.f, true));
}

// Asked only for a target in view, the test casts no line for one out of view (NoHit, as if
// nothing were met); for one in view it answers as the full test does.
TEST(SightLine, OnlyInViewAnswersAsTheFullTestForATargetInView) {
  SightRoom<DorvahEyes> r;
  Object& eye = *r.world.find("Eye");
  const Camera* cam = eye.get<Camera>();
  Object& crate = r.world.create("Crate");
  // 40 m wide, so it also blocks the slanting line to x = 30, which passes x = 15 at the halfway
  // point where the crate stands.
  crate.add<BoxCollider>().size = Vec3(40.f, 3.f, 0.5f);
  struct Case {
    const char* what;
    float z, x;
    bool blocked;
  };
  const Case cases[] = {
      {"in view, clear", 10.f, 0.f, false},     {"in view, blocked", 10.f, 0.f, true},
      {"behind, clear", -10.f, 0.f, false},     {"behind, blocked", -10.f, 0.f, true},
      {"to the side, blocked", 10.f, 30.f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.standAt(c.z, c.x);
    // A clear case sinks the crate to y = -20 rather than removing it, so one crate serves all the
    // cases.
    crate.transform().setPosition(Vec3(0.f, c.blocked ? 1.f : -20.f, c.z / 2.f));
    const SightLine full = testSightLine(r.world, cam, eye, *r.player, r.eyes->LayerMask, 2000.f);
    const SightLine lazy = testSightLine(r.world, cam, eye, *r.player, r.eyes->LayerMask, 2000.f, true);
    EXPECT_EQ(lazy.inView, full.inView);
    // The full test finds the target even behind the eyes, because view and line are reported
    // apart. The farthest stand has a squared distance of about 1000, well within the 2000 passed
    // in.
    EXPECT_EQ(full.result, c.blocked ? SightLine::OtherTag : SightLine::TargetInRange);
    EXPECT_EQ(lazy.result, full.inView ? full.result : SightLine::NoHit);
  }
}

}  // namespace
}  // namespace lk::enemies_test
