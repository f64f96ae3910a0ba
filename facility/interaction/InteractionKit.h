// Scene-building helpers for the interaction: the 17 items as lying objects, as drop templates
// and as held models, the ammunition, the facility's movable obstacles, and the interaction's
// on-screen parts. The facility builder calls these; they create and wire, they hold no
// behaviour.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "facility/interaction/Items.h"
#include "facility/plan/Pose.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace lk {

class Interact;
class Inventory;
class Object;
class World;
class Component;

// A "Plank" knocked loose (by the crowbar, an enemy walking into it or a shot): it falls, is no
// longer "Interactable", and none of its colliders stops `player` (null: no player to spare).
void knockPlankLoose(Object& plank, Object* player);

// Gives every lying item of the facility its model in place of the builder's stand-in box;
// returns how many.
int fitFacilityItems(World& world);

// Animations for the facility's "BrokenLocker" (slides aside), "MovingChair" (folds flat),
// "BoxOpen" boxes (the lid comes off) and "CabinetDoor"s (swing on their hinge, with Cabinet),
// and the locker and chair wired into `interact`. Returns how many objects it fitted.
int fitFacilityInteractables(World& world, Interact& interact);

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
