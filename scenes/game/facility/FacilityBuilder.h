// Turns a FacilityPlan into scene objects: "Facility/Floor1/..." with the names, tags, layers
// and transforms the game's components look for, and the triangles the navmesh is built from.
#pragma once

#include "platform/core/World.h"
#include "scenes/game/facility/FacilityPlan.h"

namespace lk {

// Creates the hierarchy (inside a build scope of its own):
//   Facility/FloorN/Structure/{Floor|MetalSP|Wall|Ceiling|DoorFrame}   the static boxes
//   Facility/FloorN/Doors/DoorK/{DoorParent|RedDoorParent|...}         K = 1..22 as numbered
//   Facility/FloorN/Doors/{KeypadDoor|MetalDoor|GarageDoor|SecretGate}
//   Facility/FloorN/Lockers/LockerK/{LockerDoorOpen, LockerCamera, OutLockPos}
//   Facility/FloorN/Lamps/Lamp
//   Facility/FloorN/<group>/<name> and Facility/<group>/<name>        the placements
// Preset1 is left active and Preset2..5, ExtremeLocks and RovedorLocks inactive: the presets
// and the game setup switch them when the scene starts.
void buildFacility(World& world, const FacilityPlan& plan);

// The walkable and blocking geometry of the whole building, for the navmesh.
WalkGeometry facilityWalkGeometry(const FacilityPlan& plan);

}  // namespace lk
