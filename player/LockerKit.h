// Scene building for the lockers the player hides in: a stand-alone locker, and the parts that
// make any locker (the facility's, the ambulance's seat) usable.
#pragma once

#include "platform/core/Math.h"

namespace lk {

class World;
class Object;

// A locker standing against a wall at `floorPoint` (floor level), its door facing `yawDegrees`
// (a stand-alone one, for small scenes; the facility builds its own).
Object& buildLocker(World& world, Object* parent, const Vec3& floorPoint, float yawDegrees);

// Makes a locker usable: `locker` has the children "LockerDoorOpen" (tagged "Interactable", with
// a collider), "LockerCamera" and "OutLockPos". The door gets LockersManager and its sound, the
// camera its view and LockerCam, and OutLockPos is put where the player waits in front of the
// door. The game controller wires the player and the overlays to every locker.
void adoptLocker(World& world, Object& locker);

}  // namespace lk
