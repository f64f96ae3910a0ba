// Scene-building helpers for what this folder owns: doors (with their animations, sounds,
// colliders and obstacles), the 17 items as lying objects, as drop templates and as held
// models, the ammunition, and the interaction's on-screen parts. The facility builder calls
// these; they create and wire, they hold no behaviour.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "facility/Items.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace lk {

class DoorBase;
class DoorManager;
class DoubleDoorManager;
class Interact;
class Inventory;
class KnockDownModel;
class Object;
class World;
class Component;

struct Pose {
  Vec3 position{0.f};
  Quat rotation{1.f, 0.f, 0.f, 0.f};
};

// Plain doors open with a click; the other three need their key (the puzzle manager's check).
enum class SingleDoorKind { Plain, Red, Blue, Security };

inline constexpr float kDoorWidth = 1.f;    // metres, one leaf
inline constexpr float kDoorHeight = 2.1f;  // metres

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
// Gives every lying item of the facility its model in place of the builder's stand-in box;
// returns how many.
int fitFacilityItems(World& world);

// Animations for the facility's "BrokenLocker" (slides aside), "MovingChair" (folds flat),
// "BoxOpen" boxes (the lid comes off) and "CabinetDoor"s (swing on their hinge, with Cabinet),
// and the locker and chair wired into `interact`. Returns how many objects it fitted.
int fitFacilityInteractables(World& world, Interact& interact);

// The trigger an enemy carries so that doors know it walked into them.
Object& addDoorActivator(World& world, Object& enemy);

// What every door is told about the rest of the game.
struct DoorLinks {
  Ref<Component> days;  // DaysManager
  Ref<KnockDownModel> kill;
  ObjectRef dorvah, grandpa, pellira, nosferatu;
};
// Wires every door in the world.
void linkDoors(World& world, const DoorLinks& links);
// True for door objects and leaves: the navmesh leaves them out (obstacles carve instead).
bool isDoorPart(const Object& o);

// The item's model (what it looks like lying: origin at the bottom centre, long side along X)
// as children of `root`, for props that show an item put in its place. Returns the box the ray
// aims at (centre, size).
std::pair<Vec3, Vec3> addItemModel(World& world, Object& root, Item kind);

// A lying item: named as the item table says, tagged "Interactable", with a collider for the ray.
Object& buildItem(World& world, Item kind, const Pose& pose, Object* parent = nullptr);
// The 17 drop templates under an inactive "ItemTemplates" root: each falls (rigid body),
// is thrown (Addforce), makes noise (HearThis) and sounds when it lands. Wired into `inventory`.
Object& buildItemTemplates(World& world, Inventory& inventory);
// The 17 held models under `hand`, all hidden; wired into `inventory`.
void buildHeldModels(World& world, Object& hand, Inventory& inventory);
// A shell pack ("Ammo") or a syringe dart ("Syringe").
Object& buildAmmo(World& world, bool shells, const Pose& pose, Object* parent = nullptr);
// A noise: a template of a small falling body that alerts the enemies where it lands, sounds
// `clip` (none when empty) and is gone `lifetime` seconds after it was made.
Object& buildNoiseTemplate(World& world, const std::string& name, const std::string& clip, float lifetime);

// Everything the interaction needs that is not another subsystem's: Interact and Inventory on
// the controller, the on-screen parts, the drop templates, the held models and the flush's
// noise. The ray sees every layer but "trig", so trigger volumes never stop the aim. Left to
// the caller: Interact's Player, Puzzles, TimedModeController, weapon, keypad and control-room
// references, Inventory's WallCheck and Days.
struct InteractionRig {
  Object* controller = nullptr;  // "GameController"
  Object* canvas = nullptr;      // the HUD's canvas
  Object* view = nullptr;        // the interaction ray: the player's camera
  Object* hand = nullptr;        // where held models hang
  Object* dropPos = nullptr;     // where a dropped copy appears
  // The player's own interact and drop buttons, when its controls have them; made otherwise.
  Object* handButton = nullptr;
  Object* dropButton = nullptr;
  // Where buttons only a touch screen uses go (the player's touch controls, hidden on a
  // desktop, where the mouse uses the remote and fires); the HUD's canvas when null.
  Object* touch = nullptr;
};
struct Interaction {
  Interact* interact = nullptr;
  Inventory* inventory = nullptr;
};
Interaction buildInteraction(World& world, const InteractionRig& rig);

// The aiming ring, the interact button (unless `interact.Hand` is set), the drop button (unless
// `inventory.DropButton` is), the remote's use button, the 18 labels, the two
// hold-to-move buttons and bars, and the weapons' fire buttons and shell display (their
// listeners are the weapons'), under `canvas`; the bear trap's bar and hold button (the "Hold F"
// prompt on a desktop) on a canvas of their own. Wired into both. The hold buttons need the
// player's Hold component for their press and release.
void buildInteractHud(World& world, Object& canvas, Interact& interact, Inventory& inventory,
                      Object* touch = nullptr);

}  // namespace lk
