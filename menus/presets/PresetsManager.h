// Picks the facility's arrangement when the game scene starts: the five presets take turns
// from game to game (a counter in the store), or a tester's fixed one; none in the Timed mode.
// Also decides who has the padlock key: Grandpa when he takes part outside Practice and his
// figure has the key on it, otherwise it lies at its place; once the player has held it,
// Grandpa's stays hidden.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Inventory;
class LoadPrefs;

class PresetsManager : public Behaviour<PresetsManager> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  std::array<ObjectRef, 5> Presets;  // Preset1..Preset5
  ObjectRef PadlockKeyPractice;      // the key at its fixed place
  ObjectRef PadlockKeyGrandpa;       // the key shown on Grandpa
  Ref<LoadPrefs> PlayerData;
  Ref<Inventory> InventoryManager;
  bool GrandpaHasTheKey = false;
  bool PlayerTookTheKey = false;  // never cleared in a game

 private:
  void activateOnly(int preset);  // 1..5
  bool timed_ = false;
};

}  // namespace lk
