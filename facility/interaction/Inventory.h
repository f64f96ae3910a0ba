// The one item in hand: a flag per item kind, the held model in the player's hand, and the
// drop that puts the item back into the world as a copy of its template.
#pragma once

#include <optional>

#include "facility/interaction/InteractModel.h"
#include "facility/interaction/Items.h"
#include "platform/core/Handle.h"

namespace lk {

class DaysManager;
class WallChecker;

class Inventory : public Behaviour<Inventory, InventoryModel> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;

  // Drops the held item: only the first flag set, in the drop order, is handled.
  void Check();
  // The drop button, Q / Space, a capture, the Child, the endings: drops unless the wall
  // checker says a wall is too close, which a capture overrides.
  void Drop() override;

  // Pick-up's last step: the flag set and the held model shown.
  void Take(Item item);
  // A puzzle placed the item: flag cleared, held model and drop button hidden, no copy.
  void Consume(Item item);
  std::optional<Item> held() const;

  bool& has(Item item);
  bool has(Item item) const { return const_cast<Inventory*>(this)->has(item); }
  ObjectRef& prefabOf(Item item);
  ObjectRef& handOf(Item item);

  bool HasSecurityKey = false, HasValve = false, HasCosmicGun = false, HasShotgun = false,
       HasTagkey = false, HasCrowbar = false, HasRemoteControl = false, HasBlueKey = false,
       HasRedKey = false, HasPanelKey = false, HasSafeKey = false, HasMasterKey = false,
       HasWirecutter = false, HasHandwheel = false, HasSryingegun = false,
       HasAmbulanceKey = false, HasAmbulanceWheel = false;

  // Templates copied on a drop (inactive trees).
  ObjectRef SecurityKeyPrefab, ValvePrefab, CosmicGunPrefab, ShotgunPrefab, CrowbarPrefab,
      AmbulanceKeyPrefab, AmbulanceWheelPrefab, TagkeyPrefab, RemoteControlPrefab, BluekeyPrefab,
      RedkeyPrefab, PanelkeyPrefab, SafekeyPrefab, MasterkeyPrefab, HandwheelPrefab,
      WirecutterPrefab, SryingegunPrefab;
  // Held models in the player's hand.
  ObjectRef SecurityKeyHand, ValveHand, CrowbarHand, CosmicGunHand, ShotgunHand, TagkeyHand,
      RemoteControlHand, RedkeyHand, PanelkeyHand, BluekeyHand, SafekeyHand, MasterkeyHand,
      HandwheelHand, WirecutterHand, SryingegunHand, AmbulanceKeyHand, AmbulanceWheelHand;

  ObjectRef DropButton, ShootButton, ShootButtonSryinge, ShootButtonCosmicGun, AmmoSlots, UseButton;
  ObjectRef DropPos;         // where a dropped copy appears (position and rotation)
  Ref<WallChecker> WallCheck;
  Ref<DaysManager> Days;

 private:
  void dropOne(Item item);

  bool dropListening_ = false;
};

}  // namespace lk
