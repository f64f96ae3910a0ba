// The locked doors, clicked with and without their keys.
#include "tests/unit/facility/interaction/facility_interact_fixture.h"

namespace lk::test {
namespace {

using LockedDoors = FacilityFixture;

// One row per locked kind: the name its door carries while locked and the key that opens it. The
// tests loop over these rows within a single fixture, so each pass has to remove its door, message
// or key before the next one begins.
struct LockCase {
  SingleDoorKind kind;
  const char* name;
  Item key;
};

constexpr LockCase kLocks[] = {
    {SingleDoorKind::Red, "RedDoorParent", Item::Redkey},
    {SingleDoorKind::Blue, "BlueDoorParent", Item::Bluekey},
    {SingleDoorKind::Security, "SecurityDoorParent", Item::SecurityKey},
};

struct Wired {
  SingleDoor door;
  ObjectRef message;
  // Points at a flag inside the fixture's puzzles, so it is valid only as long as the fixture.
  bool* opened;
};

// Puts a locked door across the view, 1.5 m ahead, and hands it to the puzzles field for its kind.
// A later call for the same kind replaces that door. The red case registers no separate lock
// object.
Wired lockedDoorAhead(FacilityFixture& f, const LockCase& c) {
  Wired w;
  w.door = buildSingleDoor(f.world, nullptr, "Door", {Vec3(-0.5f, 0.f, 1.5f), Quat(1.f, 0.f, 0.f, 0.f)}, c.kind);
  FakePuzzles& p = *f.puzzles;
  switch (c.kind) {
    case SingleDoorKind::Red: p.RedDoor = w.door.door; w.message = p.NeedRedText; w.opened = &p.RedDoorOpened; break;
    case SingleDoorKind::Blue:
      p.BlueDoor = w.door.door; p.BlueLock = w.door.padlock; w.message = p.NeedBlueText; w.opened = &p.BlueDoorOpened;
      break;
    default:
      p.SecurityDoor = w.door.door; p.SecurityLock = w.door.padlock; w.message = p.NeedKeyText;
      w.opened = &p.SecurityLockRemoved;
      break;
  }
  return w;
}

TEST_F(LockedDoors, WithoutItsKeyALockedDoorShakesAndSaysWhatIsMissing) {
  build();
  for (const LockCase& c : kLocks) {
    SCOPED_TRACE(c.name);
    Wired w = lockedDoorAhead(*this, c);
    Object& door = w.door.door->object();
    // The puzzles object is shared by all rows, so the fade count and sound of the previous row
    // are cleared before this click.
    puzzles->fadeOuts = 0;
    puzzles->Audio->stop();
    settle();
    click();
    EXPECT_TRUE(door.get<Animator>()->isInState("Locked"));
    EXPECT_TRUE(puzzles->Audio->isPlaying()) << "the locked sound";
    EXPECT_TRUE(shown(w.message));
    EXPECT_EQ(puzzles->fadeOuts, 1);
    // Open reads backwards: true means shut, false means open or swinging open.
    EXPECT_TRUE(w.door.door->Open) << "still shut";
    EXPECT_FALSE(*w.opened);
    EXPECT_EQ(door.name(), c.name);
    if (w.door.padlock) {
      EXPECT_TRUE(w.door.padlock->get<Rigidbody>()->isKinematic) << "the padlock stays";
    }
    w.message->setActive(false);
    // The next door is built on the same spot, so this one must be gone before the ray is cast
    // again.
    world.destroy(*w.door.frame);
    frames(1);
  }
}

TEST_F(LockedDoors, WithItsKeyALockedDoorOpensAndBecomesAPlainDoor) {
  build();
  for (const LockCase& c : kLocks) {
    SCOPED_TRACE(c.name);
    Wired w = lockedDoorAhead(*this, c);
    Object& door = w.door.door->object();
    inventory->Take(c.key);
    settle();
    click();
    EXPECT_TRUE(*w.opened);
    EXPECT_FALSE(w.door.door->Open) << "swinging open";
    EXPECT_EQ(door.name(), "DoorParent");
    EXPECT_TRUE(inventory->has(c.key)) << "the key stays in the hand";
    EXPECT_FALSE(shown(w.message));
    if (w.door.padlock) {
      EXPECT_FALSE(w.door.padlock->get<Rigidbody>()->isKinematic) << "the padlock drops";
    }
    // has() gives a reference, so this takes the key away and the next row has to open with its
    // own.
    inventory->has(c.key) = false;
    world.destroy(*w.door.frame);
    frames(1);
  }
}

TEST_F(LockedDoors, AnOpenedLockedDoorIsClickedLikeAPlainDoorAfterwards) {
  build();
  Wired w = lockedDoorAhead(*this, kLocks[0]);
  inventory->Take(Item::Redkey);
  settle();
  click();
  // Without the key, the second click can succeed only if the door has really stopped being a red
  // door.
  inventory->HasRedKey = false;
  seconds(1.7f);
  w.door.door->CloseDoor();
  // Outlasts the two seconds a shut keeps the collider off; before that the door could not be
  // aimed at.
  seconds(2.1f);
  ASSERT_TRUE(interact->Interacting);
  click();
  EXPECT_FALSE(w.door.door->Open) << "no key needed any more";
  // Still one call, from the first click: the second never reached the red lock's check.
  EXPECT_EQ(puzzles->count("CheckRedDoor"), 1);
}

}  // namespace
}  // namespace lk::test
