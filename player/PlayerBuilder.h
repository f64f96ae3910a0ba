// Scene building for the player: the "Player" object with its controller, look, camera, body
// animator, footsteps and on-screen controls, and the lockers it hides in.
#pragma once

#include "platform/core/Math.h"

namespace lk {

class World;
class Object;

// Whether this device is a desktop (keyboard and mouse) or plays with the touch controls. The
// application sets it once at start-up (`--touch` on a desktop, always on a phone).
struct DeviceProfile {
  bool desktop = true;
  static DeviceProfile& current();
};

struct PlayerSpawn {
  Vec3 feet{0.f};          // a point on the floor where the player stands
  float yawDegrees = 0.f;  // the way the player faces (0 looks along +Z)
};

// Player geometry: the origin is the capsule's centre, this far above the feet.
inline constexpr float kPlayerHalfHeight = 1.f;

// Creates "Player" (tag "Player") at the spawn. The game controller (buildGameController) wires
// the day cycle and the overlays to it afterwards. Also makes `walkto` drive this controller.
Object& buildPlayer(World& world, const PlayerSpawn& spawn);

// A locker standing against a wall at `floorPoint` (floor level), its door facing `yawDegrees`
// (a stand-alone one, for small scenes; the facility builds its own).
Object& buildLocker(World& world, Object* parent, const Vec3& floorPoint, float yawDegrees);

// Makes a locker usable: `locker` has the children "LockerDoorOpen" (tagged "Interactable", with
// a collider), "LockerCamera" and "OutLockPos". The door gets LockersManager and its sound, the
// camera its view and LockerCam, and OutLockPos is put where the player waits in front of the
// door. The game controller wires the player and the overlays to every locker.
void adoptLocker(World& world, Object& locker);

}  // namespace lk
