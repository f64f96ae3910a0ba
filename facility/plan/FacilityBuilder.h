// Turns a FacilityPlan into scene objects: "Facility/Floor1/..." with the names, tags, layers
// and transforms the game's components look for, their colliders, meshes and ceiling lamps,
// and the navmesh built from the static geometry.
#pragma once

#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "facility/plan/FacilityPlan.h"

namespace lk {

struct FacilityBuildOptions {
  bool colliders = true;  // boxes for the structure, props and trigger volumes
  bool visuals = true;    // meshes, materials and ceiling lamps
  bool navMesh = true;    // build the navmesh from the structure when the facility is built
  NavBuildSettings nav;   // agent size and the build cache
};

// Creates the hierarchy (inside a build scope of its own):
//   Facility/FloorN/Structure/{Floor|MetalSP|Wall|Ceiling|DoorFrame}   static boxes
//   Facility/FloorN/Doors/DoorK/{DoorParent|RedDoorParent|...}         K = 1..19 single doors
//   Facility/FloorN/Doors/DoorK/DoubleDoorParent/DoorParentDouble1|2   K = 20..22
//   Facility/FloorN/Doors/{KeypadDoor|MetalDoor|GarageDoor|SecretGate}
//   Facility/FloorN/Lockers/LockerK/{LockerDoorOpen, LockerCamera, OutLockPos}
//   Facility/FloorN/Lamps/Lamp (with its "Light")
//   Facility/FloorN/<group>/<name> and Facility/<group>/<name>        the placements
//   Facility/FloorN/Furniture/<Room>/<Kind>                          static furniture
// Door leaves hinge at their object's origin (the animations swing them) and carry a
// NavMeshObstacle that starts disabled, for the door component to switch. The keypad door,
// metal door, garage door and secret gate carve their obstacle while they stand shut; whoever
// opens them disables it. Preset1 is left active and Preset2..5, ExtremeLocks and
// RovedorLocks inactive: the presets and the game setup switch them when the scene starts.
void buildFacility(World& world, const FacilityPlan& plan, const FacilityBuildOptions& options = {});
// Builds the navmesh of the facility, its tiles split along every footprint the scene's
// obstacles will carve (NavMeshObstacle::addRestFootprints): a scene that adds obstacles after
// the facility (the elevator's doors) builds it once they stand.
void buildFacilityNavMesh(World& world, const FacilityPlan& plan, const NavBuildSettings& settings = {});

// The static geometry (floors, walls, ceilings, frames, the track's pit) and the furniture's
// solid boxes as navmesh input: doors, props and volumes are not in it.
NavInput facilityNavInput(const FacilityPlan& plan);

}  // namespace lk
