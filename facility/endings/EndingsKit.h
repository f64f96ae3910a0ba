// The endings' sets and shots, scene content for the puzzle manager's cutscenes: the train's
// car and the shot of it leaving, the door escape's shot of the main door rising on the night,
// and the ambulance ending's road away from the facility. Creates and wires; no behaviour.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace lk {

class Object;
class PuzzlesManager;
class Transform;
class World;

// Builds the car around the train's floor (in the train's frame, at the platform); returns
// the direction from the car towards the platform, found from the platform's doors.
Vec3 buildTrainCar(World& world, Object& train, const std::vector<Object*>& platformDoors);
// "TrainEscapeCam", inactive: a camera on the platform's far end watching the car pull out.
Object& buildTrainEscapeShot(World& world, const Transform& train, const Vec3& platform);
// "DoorEscapeCam", inactive, with its music: switching it on raises the main door.
Object& buildDoorEscapeShot(World& world, Object* mainDoor);
// The ambulance ending's set, ambulance, camera, watchers, words and timeline, wired into `pm`.
void buildAmbulanceEnding(World& world, PuzzlesManager& pm);

// The ambulance's driver's seat, a hiding place like the lockers: the driver's door
// ("LockerDoorOpen", on the cab's left flank) gets the player in and out, and the view from the
// seat is "AmbulanceCam", moved into the ambulance so that it drives off with it. Call before
// buildGameController(), which wires every hiding place to the player and the enemies.
void buildAmbulanceSeat(World& world);
// What the seat shows (`UnhideButton`): `StartButton` (W on a desktop) and the way out. Wired
// into `pm` and the seat; call from buildPuzzles().
void buildAmbulanceControls(World& world, PuzzlesManager& pm);

}  // namespace lk
