/*
 * Start settles the arrangement and the key's holder once, and Update then only follows the
 * inventory. They share timed_, which Start sets before anything else and which keeps Update from
 * touching the keys in a Timed game. Start reads Practice and GrandpaExist a single time, so a
 * later change to either is not picked up here.
 */
#include "menus/presets/PresetsManager.h"

#include <string>

#include "facility/interaction/Inventory.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "setup/LoadPrefs.h"
#include "setup/StoredKeys.h"

namespace lk {

// Takes the preset's number and not its index: 3 activates Presets[2] and deactivates the others.
void PresetsManager::activateOnly(int preset) {
  for (int i = 0; i < 5; ++i)
    if (Presets[i]) Presets[i]->setActive(i + 1 == preset);
}

void PresetsManager::Start() {
  timed_ = keys::TimedMode.get() != 0;
  if (timed_) {  // 1
    for (ObjectRef& p : Presets)
      if (p) p->setActive(false);
    if (PadlockKeyGrandpa) PadlockKeyGrandpa->setActive(false);
    if (PadlockKeyPractice) PadlockKeyPractice->setActive(false);
    return;
  }
  // Without a tester a stored fixed preset is cleared, so that step 3 sees 0 and takes the next
  // turn.
  if (keys::Preset.get() != 0 && keys::Tester.get() == 0) keys::Preset.set(0);  // 2
  if (keys::Preset.get() == 0) {                                                 // 3
    const int turn = keys::Presets.get();
    // The counter holds the index of the next preset: at 4 it shows Preset5 and stores 0, so the
    // following game shows Preset1.
    if (turn >= 0 && turn <= 4) {
      activateOnly(turn + 1);
      keys::Presets.set((turn + 1) % 5);
    }
  }
  if (keys::Tester.get() == 1)                                                   // 4
    if (int fixed = keys::Preset.get(); fixed >= 1 && fixed <= 5) activateOnly(fixed);
  // 5. The key goes to Grandpa only if his figure has somewhere to carry it: a key that is
  // neither on him nor at its place would leave the game without a way out.
  bool onGrandpa = PlayerData && !PlayerData->Practice && PlayerData->GrandpaExist;
  if (onGrandpa && !PadlockKeyGrandpa) {
    logWarning("PresetsManager: Grandpa carries no padlock key in this scene; it stays at its place");
    onGrandpa = false;
  }
  if (PadlockKeyPractice) PadlockKeyPractice->setActive(!onGrandpa);
  if (PadlockKeyGrandpa) PadlockKeyGrandpa->setActive(onGrandpa);
  GrandpaHasTheKey = onGrandpa;
}

void PresetsManager::Update() {
  if (timed_) return;
  if (InventoryManager && InventoryManager->HasTagkey) {
    GrandpaHasTheKey = false;
    PlayerTookTheKey = true;
  }
  if (PadlockKeyGrandpa) PadlockKeyGrandpa->setActive(GrandpaHasTheKey && !PlayerTookTheKey);
}

void PresetsManager::inspect(Inspector& in) {
  for (int i = 0; i < 5; ++i) in.field("Preset" + std::to_string(i + 1), Presets[i]);
  in.field("PadlockKeyPractice", PadlockKeyPractice);
  in.field("PadlockKeyGrandpa", PadlockKeyGrandpa);
  in.field("PlayerData", PlayerData);
  in.field("InventoryManager", InventoryManager);
  in.field("GrandpaHasTheKey", GrandpaHasTheKey);
  in.field("PlayerTookTheKey", PlayerTookTheKey);
}

}  // namespace lk
