/*
 * Guards a door that the remote control opens once. Update() keeps the distance to the player
 * current, CheckControlRoom() decides whether a use counts, and unlock() makes the lasting change.
 * Enough marks the lock as done, so later uses return at once.
 */
#include "facility/keypad/ControlRoom.h"

#include "facility/doors/DoorManager.h"
#include "facility/interaction/Inventory.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "setup/StoredKeys.h"

namespace lk {

void ControlRoom::Start() {
  if (RemoteMaterial) RemoteMaterial->setColor(Vec4(1.f, 0.f, 0.f, 1.f));
  // Unlocks without the chime, since no one used the remote.
  if (keys::TimedMode.get() == 1) unlock(false);
}

void ControlRoom::Update() {
  if (Player) DistanceToPlayer = glm::distance(Player->transform().position(), transform().position());
  CanClick = DistanceToPlayer <= kReach;
}

void ControlRoom::CheckControlRoom() {
  if (Enough) return;
  if (!InventoryManager || !InventoryManager->HasRemoteControl) {
    if (Puzzles) {
      Puzzles->TextFadeOut();
      if (Puzzles->NeedRemoteText) Puzzles->NeedRemoteText->setActive(true);
    }
    return;
  }
  AudioSource* audio = object().get<AudioSource>();
  // Sounds before the distance test, so the remote clicks even when it is out of reach.
  if (audio) audio->playOneShot(ClipLibrary::shared().clip(UseSound));
  // Measured again here so that the decision does not rest on the last Update(). Exactly 7 m still
  // counts.
  if (Player) DistanceToPlayer = glm::distance(Player->transform().position(), transform().position());
  if (DistanceToPlayer > kReach) return;
  unlock(true);
}

void ControlRoom::unlock(bool withSound) {
  Enough = true;
  if (withSound)
    if (auto* audio = object().get<AudioSource>()) audio->playOneShot(ClipLibrary::shared().clip(CorrectSound));
  if (RemoteMaterial) RemoteMaterial->setColor(Vec4(0.f, 1.f, 0.f, 1.f));
  if (Puzzles) Puzzles->ControlRoomUnlocked = true;
  // The lock gives up its tag and the door takes "Interactable", so aiming and clicking move from
  // one to the other.
  object().setTag("Untagged");
  if (ControlRoomDoor) {
    ControlRoomDoor->object().setTag("Interactable");
    ControlRoomDoor->setEnabled(true);
    ControlRoomDoor->Cooldown();
  }
}

void ControlRoom::inspect(Inspector& in) {
  in.field("CanClick", CanClick);
  in.field("Enough", Enough);
  in.field("DistanceToPlayer", DistanceToPlayer);
  in.field("InventoryManager", InventoryManager);
  in.field("Puzzles", Puzzles);
  in.field("ControlRoomDoor", ControlRoomDoor);
  in.field("Player", Player);
  in.op("CheckControlRoom", [this] { CheckControlRoom(); });
}

}  // namespace lk
