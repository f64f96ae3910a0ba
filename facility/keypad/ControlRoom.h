// The control room's lock ("RemoteLock"): the remote control opens it from no more than 7 m
// away; once unlocked its door is a plain door for the rest of the game and the train panel
// counts the control room as done. A Timed-mode game starts with it open.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class DoorManager;
class Inventory;
class Material;
class PuzzlesManager;

class ControlRoom : public Behaviour<ControlRoom> {
 public:
  static constexpr float kReach = 7.f;  // metres from the lock

  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // The remote's use (the use button, the left mouse button, a click on the lock).
  void CheckControlRoom();

  bool CanClick = false;
  bool Enough = false;
  float DistanceToPlayer = 0.f;  // metres, every frame
  Ref<Inventory> InventoryManager;
  Ref<PuzzlesManager> Puzzles;
  Ref<DoorManager> ControlRoomDoor;
  std::shared_ptr<Material> RemoteMaterial;
  ObjectRef Player;
  std::string CorrectSound = "CorrectChime", UseSound = "ButtonClick";

 private:
  void unlock(bool withSound);
};

}  // namespace lk
