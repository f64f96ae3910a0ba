// The control room's lock and the remote control.
#include "facility/keypad/ControlRoom.h"
#include "tests/unit/facility/puzzles/facility_puzzles_fixture.h"

namespace lk::test {
namespace {

// Tests what opens the control room's lock: the item held, the player's distance and the timed
// mode. build() fills in lock, player and room, which are null until then, and links the
// ControlRoom to the inherited inventory and puzzle manager. Stored preferences have to be set
// before build(). Each test lets a frame pass before it clicks or reads the state.
struct ControlRoomLock : PuzzlesFixture {
  void build() {
    PuzzlesFixture::build();
    World::BuildScope scope(world);
    lock = &make("RemoteLock");
    lock->setTag("Interactable");
    room = &lock->add<ControlRoom>();
    lock->add<AudioSource>().playOnAwake = false;
    room->RemoteMaterial = std::make_shared<Material>();
    room->InventoryManager = inventory;
    room->Puzzles = pm;
    player = &make("Player");
    room->Player = *player;
  }
  Object* lock = nullptr;
  Object* player = nullptr;
  ControlRoom* room = nullptr;
};

TEST_F(ControlRoomLock, withoutTheRemoteTheLockOnlySaysWhatItNeeds) {
  build();
  frames(1);
  EXPECT_EQ(room->RemoteMaterial->color(), Vec4(1.f, 0.f, 0.f, 1.f));
  room->CheckControlRoom();
  frames(1);
  EXPECT_EQ(showing(), std::vector<std::string>{"NeedRemoteText"});
  EXPECT_FALSE(room->Enough);
  EXPECT_FALSE(pm->ControlRoomUnlocked);
}

TEST_F(ControlRoomLock, theRemoteOnlyClicksFromFarAndUnlocksCloser) {
  build();
  inventory->Take(Item::RemoteControl);
  // At z 7.5 the click changes nothing and at z 6.5 it unlocks, so the limit lies between the two.
  // The frame after each move comes before the click, and CanClick is still false after the far
  // one.
  player->transform().setPosition({0.f, 0.f, 7.5f});
  frames(1);
  room->CheckControlRoom();
  EXPECT_FALSE(room->Enough);
  EXPECT_FALSE(room->CanClick);
  player->transform().setPosition({0.f, 0.f, 6.5f});
  frames(1);
  room->CheckControlRoom();
  EXPECT_TRUE(room->Enough);
  EXPECT_TRUE(pm->ControlRoomUnlocked);
  EXPECT_EQ(lock->tag(), "Untagged");
  EXPECT_EQ(room->RemoteMaterial->color(), Vec4(0.f, 1.f, 0.f, 1.f));
  EXPECT_TRUE(inventory->HasRemoteControl);
}

TEST_F(ControlRoomLock, aTimedGameStartsWithTheControlRoomOpen) {
  prefs.setInt("TimedMode", 1);
  build();
  frames(1);
  EXPECT_TRUE(room->Enough);
  EXPECT_TRUE(pm->ControlRoomUnlocked);
}

}  // namespace
}  // namespace lk::test
