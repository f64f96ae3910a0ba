// Doors: the toggle and shut sequences, their collider windows, and clicking through them.
#include "tests/unit/facility/interaction/facility_interact_fixture.h"

namespace lk::test {
namespace {

using DoorSequences = FacilityFixture;

// A door across the view 1.5 m ahead: hinge at x -0.5, the leaf spanning the ray.
SingleDoor doorAhead(FacilityFixture& f, SingleDoorKind kind = SingleDoorKind::Plain, bool startsOpen = false) {
  SingleDoor d = buildSingleDoor(f.world, nullptr, "Door1", {Vec3(-0.5f, 0.f, 1.5f), Quat(1.f, 0.f, 0.f, 0.f)},
                                 kind, startsOpen);
  d.door->Days = f.days;
  d.door->Kill = f.kill;
  return d;
}

bool colliderOn(const Object& o) { return o.get<Collider>()->enabled(); }

TEST_F(DoorSequences, AClickOpensTheDoorAndTheColliderIsOffForTheSwing) {
  build();
  SingleDoor d = doorAhead(*this);
  Object& door = d.door->object();
  frames(1);
  ASSERT_TRUE(interact->Interacting) << "the shut door is aimed at";
  click();
  EXPECT_FALSE(d.door->Open);
  EXPECT_TRUE(door.get<Animator>()->isInState("Open"));
  EXPECT_TRUE(door.get<AudioSource>()->isPlaying()) << "the open sound";
  EXPECT_FALSE(colliderOn(door));

  seconds(0.3f);  // the leaf still crosses the view, but clicks pass through it
  EXPECT_FALSE(interact->Interacting);
  interact->Click();
  frames(1);
  EXPECT_FALSE(d.door->Open) << "a click during the swing changes nothing";

  seconds(1.2f);  // 1.5 s after the click
  EXPECT_FALSE(colliderOn(door));
  seconds(0.15f);
  EXPECT_TRUE(colliderOn(door)) << "back after 1.6 s";
}

TEST_F(DoorSequences, ClosingPlaysTheCloseSoundAfterSevenTenths) {
  build();
  SingleDoor d = doorAhead(*this, SingleDoorKind::Plain, true);
  Object& door = d.door->object();
  frames(1);
  d.door->CheckDoor();
  EXPECT_TRUE(d.door->Open);
  EXPECT_TRUE(door.get<Animator>()->isInState("Close"));
  seconds(0.65f);
  EXPECT_FALSE(door.get<AudioSource>()->isPlaying());
  seconds(0.1f);
  EXPECT_TRUE(door.get<AudioSource>()->isPlaying());
}

TEST_F(DoorSequences, TheShutSequenceForcesTheDoorShutAndTakesTheColliderForTwoSeconds) {
  build();
  SingleDoor d = doorAhead(*this, SingleDoorKind::Plain, true);
  Object& door = d.door->object();
  door.setName("DoorParent");
  frames(1);
  Door& seam = *d.door;  // as the day cycle holds it
  seam.CloseDoor();
  EXPECT_TRUE(d.door->Open);
  EXPECT_TRUE(door.get<Animator>()->isInState("Close"));
  EXPECT_FALSE(colliderOn(door));
  seconds(1.95f);
  EXPECT_FALSE(colliderOn(door));
  seconds(0.1f);
  EXPECT_TRUE(colliderOn(door));
  EXPECT_FALSE(door.get<AudioSource>()->isPlaying()) << "a shut is silent";

  // Shutting a shut door leaves it shut and still takes the collider away.
  const Quat shut = door.transform().localRotation();
  seam.CloseDoor();
  seconds(1.f);
  EXPECT_FALSE(colliderOn(door));
  EXPECT_NEAR(glm::dot(door.transform().localRotation(), shut), 1.f, 1e-4f) << "it does not swing";
  seconds(1.05f);
  EXPECT_TRUE(colliderOn(door));
}

TEST_F(DoorSequences, AShutDuringAToggleLetsEachSequenceRestoreTheColliderAtItsOwnEnd) {
  build();
  SingleDoor d = doorAhead(*this);
  Object& door = d.door->object();
  frames(1);
  d.door->CheckDoor();
  seconds(1.f);
  d.door->CloseDoor();
  EXPECT_TRUE(d.door->Open);
  seconds(0.65f);  // 1.65 s: the toggle's wait is over
  EXPECT_TRUE(colliderOn(door));
  seconds(1.5f);
  EXPECT_TRUE(colliderOn(door));
}

TEST_F(DoorSequences, ADoubleDoorTogglesAndShutsBothLeaves) {
  build();
  DoubleDoorManager& dd = buildDoubleDoor(world, nullptr, "DoubleDoor", {Vec3(0.f, 0.f, 1.5f), Quat(1.f, 0.f, 0.f, 0.f)});
  dd.Days = days;
  Object& left = *dd.Door1;
  Object& right = *dd.Door2;
  // Aim at the right leaf: the click goes to the parent's door.
  player->transform().setPosition({0.5f, 0.f, 0.f});
  frames(1);
  ASSERT_TRUE(interact->Interacting);
  click();
  EXPECT_FALSE(dd.Open);
  EXPECT_FALSE(colliderOn(left));
  EXPECT_FALSE(colliderOn(right));
  seconds(1.45f);
  EXPECT_FALSE(colliderOn(left));
  seconds(0.1f);
  EXPECT_TRUE(colliderOn(left) && colliderOn(right)) << "1.5 s";
  EXPECT_EQ(left.name(), "DoorParentDouble1") << "a double door keeps its names";

  dd.CloseDoor();
  EXPECT_TRUE(dd.Open);
  seconds(1.05f);
  EXPECT_FALSE(colliderOn(right));
  seconds(0.1f);
  EXPECT_TRUE(colliderOn(left) && colliderOn(right)) << "1.1 s";
}

TEST_F(DoorSequences, ObstaclesCarveOnlyWhileTheDoorStandsOpen) {
  build();
  SingleDoor d = doorAhead(*this);
  Object& door = d.door->object();
  frames(1);
  EXPECT_FALSE(door.get<NavMeshObstacle>()->enabled());
  d.door->CheckDoor();
  frames(1);
  EXPECT_TRUE(door.get<NavMeshObstacle>()->enabled());
}

TEST_F(DoorSequences, TheTimedModesStartOpensADoorForGood) {
  build();
  SingleDoor d = doorAhead(*this);
  Object& door = d.door->object();
  frames(1);
  // What the day cycle does to each of its doors in a Timed-mode game.
  Door& seam = *d.door;
  seam.Cooldown();
  door.setTag("Untagged");
  EXPECT_FALSE(d.door->Open);
  seconds(2.f);
  door.transform().setLocalRotation(Quat(1.f, 0.f, 0.f, 0.f));  // even across the view ...
  door.get<Animator>()->setEnabled(false);
  frames(1);
  EXPECT_FALSE(interact->Interacting) << "... it cannot be clicked";
}

}  // namespace
}  // namespace lk::test
