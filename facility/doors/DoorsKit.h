// Scene-building helpers for the doors: single and double doors with their animations, sounds,
// colliders and obstacles, the facility's 22 doors fitted for the day cycle, and the trigger
// an enemy carries to open them. They create and wire, they hold no behaviour.
#pragma once

#include <array>
#include <string>

#include "facility/plan/Pose.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace lk {

class Component;
class DaysManager;
class DoorBase;
class DoorManager;
class DoubleDoorManager;
class KnockDownModel;
class Object;
class World;

// Plain doors open with a click; the other three need their key (the puzzle manager's check).
enum class SingleDoorKind { Plain, Red, Blue, Security };

inline constexpr float kDoorWidth = 1.f;    // metres, one leaf
inline constexpr float kDoorHeight = 2.1f;  // metres
// An open leaf's local yaw, degrees: short of the wall, so the open leaf can be aimed at. The
// leaf spanning -X swings the other way.
inline constexpr float kDoorOpenAngle = 85.f;

struct SingleDoor {
  Object* frame = nullptr;   // at the pose: the hinge is its origin, the leaf spans its +X
  DoorManager* door = nullptr;
  Object* padlock = nullptr;  // "BlueLock" / "SecurityLock" (a kinematic body) on those doors
};
// `frameName` names the frame object; the door object itself is named by its kind
// ("DoorParent", "RedDoorParent", ...). `startsOpen` is scene data.
SingleDoor buildSingleDoor(World& world, Object* parent, std::string frameName, const Pose& pose,
                           SingleDoorKind kind, bool startsOpen = false);
// Centred on the pose, two leaves of kDoorWidth each along the pose's X axis.
DoubleDoorManager& buildDoubleDoor(World& world, Object* parent, std::string name, const Pose& pose,
                                   bool startsOpen = false);

// The door components, animations and sound on a bare door the facility builder made: a leaf
// hinged at its object's origin spanning +X (single), or a parent of the two leaves
// "DoorParentDouble1" (+X) and "DoorParentDouble2" (-X).
DoorManager& fitSingleDoor(Object& door, bool startsOpen = false);
DoubleDoorManager& fitDoubleDoor(Object& door, bool startsOpen = false);
// Fits the facility's Door1..Door22 (holders named "DoorK" with the door as first child), in
// the day cycle's order; missing ones are logged and left null. All start shut.
inline constexpr int kFacilityDoors = 22;
std::array<DoorBase*, kFacilityDoors> fitFacilityDoors(World& world);
// The trigger an enemy carries so that doors know it walked into them.
Object& addDoorActivator(World& world, Object& enemy);

// What every door is told about the rest of the game.
struct DoorLinks {
  Ref<DaysManager> days;
  Ref<KnockDownModel> kill;
  ObjectRef dorvah, grandpa, pellira, nosferatu;
};
// Wires every door in the world.
void linkDoors(World& world, const DoorLinks& links);
// True for door objects and leaves: the navmesh leaves them out (obstacles carve instead).
bool isDoorPart(const Object& o);

}  // namespace lk
