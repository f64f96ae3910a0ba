/*
 * Adds the presets component to the game controller and fills its references in two passes,
 * because one of them exists only once the enemies are built. buildPresets must run first:
 * linkPresets looks up the component it added, and without it warns and changes nothing.
 */
#include "menus/presets/PresetsBuilder.h"

#include <string>

#include "facility/interaction/Inventory.h"
#include "menus/presets/PresetsManager.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "setup/LoadPrefs.h"

namespace lk {

void buildPresets(World& world) {
  Object* gc = world.findPath("GameController");
  if (!gc) {
    logWarning("buildPresets: no GameController; build the game controller first");
    return;
  }
  PresetsManager& pm = gc->add<PresetsManager>();
  // The index is one less than the number in the name: Presets[0] is Facility/Preset1.
  for (int i = 0; i < 5; ++i) pm.Presets[i] = world.findPath("Facility/Preset" + std::to_string(i + 1));
  pm.PadlockKeyPractice = world.findPath("Facility/PadlockKeyPractice");
  pm.PlayerData = gc->get<LoadPrefs>();
  pm.InventoryManager = gc->get<Inventory>();
}

void linkPresets(World& world) {
  Object* gc = world.findPath("GameController");
  PresetsManager* pm = gc ? gc->get<PresetsManager>() : nullptr;
  if (!pm) {
    logWarning("linkPresets: no PresetsManager; build the presets first");
    return;
  }
  // Grandpa's builder names the key on his figure.
  pm->PadlockKeyGrandpa = world.findPath("PadlockKeyGrandpa");
}

}  // namespace lk
