// The three locked doors' checks (`CheckRedDoor`, `CheckBlueDoor`, `CheckSecurityDoor` of the
// puzzle manager), written once: with the key the padlock drops, the door opens and is a plain
// door from then on; without it the door shakes, the locked sound plays and the door's
// message shows. The key stays in the hand either way.
//
//   void PuzzlesManager::CheckBlueDoor() {
//     CheckLockedDoor(*this, {BlueDoor.get(), InventoryManager->HasBlueKey, &BlueDoorOpened,
//                             BlueLock.get(), NeedBlueText.get()}, Audio.get(), LockedDoorSound);
//   }
#pragma once

#include <string_view>

namespace lk {

class AudioSource;
class DoorManager;
class Object;
class PuzzlesModel;

struct LockedDoor {
  DoorManager* door = nullptr;
  bool hasKey = false;
  bool* opened = nullptr;     // RedDoorOpened, BlueDoorOpened or SecurityLockRemoved
  Object* padlock = nullptr;  // BlueLock or SecurityLock (its rigid body drops); none on the red door
  Object* message = nullptr;  // NeedRedText, NeedBlueText or NeedKeyText
};

void CheckLockedDoor(PuzzlesModel& puzzles, const LockedDoor& lock, AudioSource* audio,
                     std::string_view lockedSound);

}  // namespace lk
