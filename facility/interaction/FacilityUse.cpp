/*
 * Wires the facility for play in two passes. buildFacilityUse fits the doors and items, hangs a
 * hand and a drop point under the player's camera, gathers the interface objects into a rig and
 * ties the parts that buildInteraction returns to the player. linkFacilityUse needs the game
 * controller to carry its DaysManager and KnockDownModel already, and hands them on to the doors
 * and the inventory.
 */
#include "facility/interaction/FacilityUse.h"

#include <string>

#include "facility/doors/DoorBase.h"
#include "facility/doors/DoorsKit.h"
#include "facility/interaction/InteractionKit.h"
#include "facility/interaction/Interact.h"
#include "facility/interaction/Inventory.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "player/Hold.h"
#include "player/MovementController.h"
#include "player/WallChecker.h"
#include "setup/DaysManager.h"
#include "weapons/KnockDownModel.h"

namespace lk {
namespace {

// The button's press and release go to the player's Hold component.
void holdable(Object& button, Interact& interact, MovementController* player, bool trap) {
  Hold& hold = button.add<Hold>();
  hold.Trap = trap;
  hold.InteractionScript = &interact;
  hold.PlayerScript = player;
  if (trap) hold.FillBar = interact.FillBar;
  Button* b = button.get<Button>();
  if (!b) return;
  // The handlers capture a handle and test it at each event, since the Button may still fire when
  // the Hold is gone.
  b->onPointerDown.add([ref = Ref<Hold>(&hold)] {
    if (ref) ref->OnPointerDown();
  });
  b->onPointerUp.add([ref = Ref<Hold>(&hold)] {
    if (ref) ref->OnPointerUp();
  });
}

// The door component sits on the holder's first child, not on the holder: number 5 looks up
// "Door5" and takes its child 0. Null when the holder is missing or has no children.
DoorBase* doorNumber(World& world, int number) {
  Object* holder = world.findPath("Door" + std::to_string(number));
  if (!holder || holder->transform().childCount() == 0) return nullptr;
  return holder->transform().child(0)->object().get<DoorBase>();
}

}  // namespace

void buildFacilityUse(World& world) {
  World::BuildScope scope(world);
  fitFacilityDoors(world);
  fitFacilityItems(world);

  Object* controller = world.find("GameController");
  if (!controller) controller = &world.create("GameController");
  Object* player = world.findPath("Player");
  Object* view = player ? player->child("MainCamera") : nullptr;
  // The doors and items are already fitted by now, so a scene without the camera keeps those and
  // lacks only the interaction.
  if (!view) {
    logWarning("buildFacilityUse: no Player with a MainCamera; the interaction is left out");
    return;
  }
  Object& hands = world.create("Hands", view);
  hands.transform().setLocalPosition(Vec3(0.28f, -0.3f, 0.5f));
  // A dropped copy starts here and is thrown along its forward: the way the player looks.
  Object& dropPos = world.create("DropPoint", view);
  dropPos.transform().setLocalPosition(Vec3(0.f, -0.35f, 0.6f));

  // The labels, bars and ring fade with the player's controls; the touch buttons are theirs.
  Object* controls = world.findPath("PlayerControls/Controls");
  // Without the player's controls a canvas made here carries the labels; the touch lookups below
  // then find nothing, as they lie under the same path.
  Object* canvas = controls;
  if (!canvas) {
    canvas = &world.create("InteractCanvas");
    canvas->add<Canvas>().sortOrder = 1;
  }
  Object& hud = world.create("Interaction", canvas);
  hud.add<RectTransform>(RectTransform::stretch());
  InteractionRig rig;
  rig.controller = controller;
  rig.canvas = &hud;
  rig.view = view;
  rig.hand = &hands;
  rig.dropPos = &dropPos;
  rig.handButton = world.findPath("PlayerControls/Controls/TouchControls/Hand");
  rig.dropButton = world.findPath("PlayerControls/Controls/TouchControls/DropButton");
  rig.touch = world.findPath("PlayerControls/Controls/TouchControls");
  Interaction parts = buildInteraction(world, rig);
  // All layers but the player's own and the triggers', so that neither stops the ray short of what
  // lies behind it.
  parts.interact->layerMask = ~Layers::mask({"Player", "trig"});
  fitFacilityInteractables(world, *parts.interact);

  auto* mover = player->get<MovementController>();
  parts.interact->Player = mover;
  for (const ObjectRef* button : {&parts.interact->HoldToMove, &parts.interact->HoldToMove2})
    if (*button) holdable(**button, *parts.interact, mover, false);
  if (parts.interact->HoldToRemove) holdable(*parts.interact->HoldToRemove, *parts.interact, mover, true);
  parts.inventory->WallCheck = view->get<WallChecker>();
}

void linkFacilityUse(World& world) {
  Object* controller = world.find("GameController");
  if (!controller) return;
  auto* days = controller->get<DaysManager>();
  DoorLinks links;
  links.days = days;
  links.kill = controller->get<KnockDownModel>();
  links.dorvah = world.findPath("DorvahParent");
  links.grandpa = world.findPath("GrandpaParent");
  links.pellira = world.findPath("YsmeraMomParent");
  links.nosferatu = world.findPath("NosParent");
  linkDoors(world, links);
  // Slot i takes door i + 1, so Doors[0] is "Door1". A missing door leaves its slot null.
  if (days)
    for (int i = 0; i < DaysManager::kDoors; ++i) days->Doors[static_cast<std::size_t>(i)] = doorNumber(world, i + 1);
  if (auto* inventory = controller->get<Inventory>()) inventory->Days = days;
}

}  // namespace lk
