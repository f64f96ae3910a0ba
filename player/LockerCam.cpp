/*
 * Click sets a flag that expires by itself, and Update casts the ray every frame while that flag
 * waits. The first frame that finds the closed door uses the click up, so one click leaves the
 * locker once.
 */
#include "player/LockerCam.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/LockersManager.h"

namespace lk {

// Runs once, so layerMask must name the layers to skip before Start.
void LockerCam::Start() { layerMask = ~layerMask; }

void LockerCam::Click() {
  Clicked = true;
  invoke("Unclick", 0.1f, [this] { Clicked = false; });
}

void LockerCam::Update() {
  if (!Ray) return;
  const Transform& from = Ray->transform();
  auto hit = world().service<PhysicsWorld>().raycast(from.position(), from.forward(), kReach, layerMask);
  if (!hit || !hit->object || !Clicked) return;
  Object& door = *hit->object;
  // LockersManager renames the door in Hide and UnHide, so the name tells whether the locker is
  // occupied.
  if (!door.compareTag("Interactable") || door.name() != "LockerDoorClose") return;
  Clicked = false;
  if (LockersManager* locker = door.get<LockersManager>()) locker->FadeLocker();
}

void LockerCam::inspect(Inspector& in) {
  in.field("Ray", Ray);
  in.field("Clicked", Clicked);
  in.op("Click", [this] { Click(); });
}

}  // namespace lk
