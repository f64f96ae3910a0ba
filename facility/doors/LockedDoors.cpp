/*
 * Settles one try at a key-locked door: an unwired door only logs a warning, a held key opens it
 * for good, and a missing key ends in the puzzle manager's text fade.
 */
#include "facility/doors/LockedDoors.h"

#include "facility/doors/DoorManager.h"
#include "facility/interaction/InteractModel.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/physics/Rigidbody.h"

namespace lk {

void CheckLockedDoor(PuzzlesModel& puzzles, const LockedDoor& lock, AudioSource* audio,
                     std::string_view lockedSound) {
  if (!lock.door) {
    logWarning("A locked door is not wired to the puzzle manager");
    return;
  }
  if (lock.hasKey) {
    if (lock.padlock)
      if (auto* body = lock.padlock->get<Rigidbody>()) body->isKinematic = false;
    // Set before CheckDoor, so whatever that call reaches already finds the flag true.
    if (lock.opened) *lock.opened = true;
    lock.door->CheckDoor();
    lock.door->object().setName("DoorParent");
    return;
  }
  // Time 0 starts the shake over on each refused try.
  if (auto* a = lock.door->object().get<Animator>()) a->play("Locked", 0, 0.f);
  if (audio) audio->playOneShot(ClipLibrary::shared().clip(lockedSound));
  if (lock.message) lock.message->setActive(true);
  puzzles.TextFadeOut();
}

}  // namespace lk
