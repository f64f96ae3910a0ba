/*
 * Ties each item kind to its flag, template and hand model through one table, so taking, consuming
 * and dropping reach the right fields from an Item alone. A click on the drop button runs Drop(),
 * which applies the wall test, hides the button and calls Check(). Check() asks held() for the
 * first flag set and passes that item to dropOne(), which hides its model and controls, spawns the
 * copy and clears the flag. The flags are the record of what is held; the models and buttons only
 * follow them, so each change has to update both.
 */
#include "facility/interaction/Inventory.h"

#include <array>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "player/WallChecker.h"
#include "setup/DaysManager.h"

namespace lk {
namespace {

// Pointers to members name a field of the class, not of one object, so a single constant table
// serves every Inventory; `this->*` supplies the object.
struct Slot {
  bool Inventory::*flag;
  ObjectRef Inventory::*prefab;
  ObjectRef Inventory::*hand;
};

// In the item table's order.
const std::array<Slot, kItemCount> kSlots{{
    {&Inventory::HasShotgun, &Inventory::ShotgunPrefab, &Inventory::ShotgunHand},
    {&Inventory::HasTagkey, &Inventory::TagkeyPrefab, &Inventory::TagkeyHand},
    {&Inventory::HasRemoteControl, &Inventory::RemoteControlPrefab, &Inventory::RemoteControlHand},
    {&Inventory::HasSecurityKey, &Inventory::SecurityKeyPrefab, &Inventory::SecurityKeyHand},
    {&Inventory::HasValve, &Inventory::ValvePrefab, &Inventory::ValveHand},
    {&Inventory::HasRedKey, &Inventory::RedkeyPrefab, &Inventory::RedkeyHand},
    {&Inventory::HasPanelKey, &Inventory::PanelkeyPrefab, &Inventory::PanelkeyHand},
    {&Inventory::HasBlueKey, &Inventory::BluekeyPrefab, &Inventory::BluekeyHand},
    {&Inventory::HasSafeKey, &Inventory::SafekeyPrefab, &Inventory::SafekeyHand},
    {&Inventory::HasMasterKey, &Inventory::MasterkeyPrefab, &Inventory::MasterkeyHand},
    {&Inventory::HasHandwheel, &Inventory::HandwheelPrefab, &Inventory::HandwheelHand},
    {&Inventory::HasWirecutter, &Inventory::WirecutterPrefab, &Inventory::WirecutterHand},
    {&Inventory::HasCrowbar, &Inventory::CrowbarPrefab, &Inventory::CrowbarHand},
    {&Inventory::HasAmbulanceKey, &Inventory::AmbulanceKeyPrefab, &Inventory::AmbulanceKeyHand},
    {&Inventory::HasAmbulanceWheel, &Inventory::AmbulanceWheelPrefab, &Inventory::AmbulanceWheelHand},
    {&Inventory::HasSryingegun, &Inventory::SryingegunPrefab, &Inventory::SryingegunHand},
    {&Inventory::HasCosmicGun, &Inventory::CosmicGunPrefab, &Inventory::CosmicGunHand},
}};

// Which flag a drop looks at first: weapons before keys.
constexpr std::array<Item, kItemCount> kDropOrder{
    Item::Shotgun,   Item::SryingeGun, Item::Tagkey,      Item::GasValve,     Item::RemoteControl,
    Item::SecurityKey, Item::Redkey,   Item::PanelKey,    Item::Bluekey,      Item::Safekey,
    Item::Masterkey, Item::Handwheel,  Item::Wirecutters, Item::Crowbar,      Item::AmbulanceKey,
    Item::AmbulanceWheel, Item::CosmicGun,
};

// The enum value is the row number, so kSlots has to follow the order of Item exactly:
// Item::GasValve is 4 and lands on the HasValve row. A kind moved in one and not in the other
// would flip another item's flag.
const Slot& slot(Item item) { return kSlots[static_cast<std::size_t>(item)]; }

// Empty references are skipped, so callers can pass a button or model that was never assigned.
void show(const ObjectRef& o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

bool& Inventory::has(Item item) { return this->*slot(item).flag; }
ObjectRef& Inventory::prefabOf(Item item) { return this->*slot(item).prefab; }
ObjectRef& Inventory::handOf(Item item) { return this->*slot(item).hand; }

// Walks kDropOrder, not the enum, so the answer with several flags set depends on that list: with
// HasCrowbar and HasTagkey both true it returns Tagkey. Empty when no flag is set.
std::optional<Item> Inventory::held() const {
  for (Item item : kDropOrder)
    if (has(item)) return item;
  return std::nullopt;
}

void Inventory::Start() {
  // A second Start() must not add a second listener, or one click would drop twice. The flag is
  // set only once a Button was found, so a call that came too early can be repeated.
  if (dropListening_ || !DropButton) return;
  if (auto* button = DropButton->get<Button>()) {
    // The listener holds a Ref and tests it on each click, because the button may outlive this
    // inventory; a bare `this` would then dangle.
    button->onClick.add([ref = Ref<Inventory>(this)] {
      if (ref) ref->Drop();
    });
    dropListening_ = true;
  }
}

void Inventory::Check() {
  if (auto item = held()) dropOne(*item);
}

// Undoes what the item put on screen, then leaves its copy in the world. The shotgun has two
// extras to hide, its shoot button and the ammo slots; the remote control has the use button.
void Inventory::dropOne(Item item) {
  if (item == Item::Shotgun) show(ShootButton, false);
  if (item == Item::SryingeGun) show(ShootButtonSryinge, false);
  if (item == Item::CosmicGun) show(ShootButtonCosmicGun, false);
  show(handOf(item), false);
  if (item == Item::RemoteControl) show(UseButton, false);
  if (const ObjectRef& prefab = prefabOf(item)) {
    // Without a DropPos the copy appears at the inventory's own position and rotation.
    const Transform* at = DropPos ? &DropPos->transform() : &transform();
    world().instantiate(*prefab, at->position(), at->rotation());
  }
  // Cleared whether or not there was a template: an item with none leaves the hand and no copy
  // appears.
  has(item) = false;
  if (item == Item::Shotgun) show(AmmoSlots, false);
}

void Inventory::Drop() {
  // A near wall blocks the drop only while Days is unset or not InProgress. Returning before
  // anything is hidden keeps the item, its model and the button as they were, so the player can
  // try again elsewhere.
  if (WallCheck && WallCheck->Near && !(Days && Days->InProgress)) return;
  show(DropButton, false);
  Check();
}

// Adds to the flags without clearing others, so the hand should be empty first; otherwise two
// flags are set and held() reports whichever comes earlier in kDropOrder.
void Inventory::Take(Item item) {
  has(item) = true;
  show(handOf(item), true);
}

// Works on the item named by the caller, not on held()'s pick, so the flag cleared is the one for
// the item that was used.
void Inventory::Consume(Item item) {
  has(item) = false;
  show(handOf(item), false);
  show(DropButton, false);
}

// The strings are lookup keys as well as labels: a LinkedField finds its bool by comparing these
// names and reads its fallback when none matches, so a renamed string breaks such a reader without
// an error.
void Inventory::inspect(Inspector& in) {
  in.field("HasSecurityKey", HasSecurityKey);
  in.field("HasValve", HasValve);
  in.field("HasCosmicGun", HasCosmicGun);
  in.field("HasShotgun", HasShotgun);
  in.field("HasTagkey", HasTagkey);
  in.field("HasCrowbar", HasCrowbar);
  in.field("HasRemoteControl", HasRemoteControl);
  in.field("HasBlueKey", HasBlueKey);
  in.field("HasRedKey", HasRedKey);
  in.field("HasPanelKey", HasPanelKey);
  in.field("HasSafeKey", HasSafeKey);
  in.field("HasMasterKey", HasMasterKey);
  in.field("HasWirecutter", HasWirecutter);
  in.field("HasHandwheel", HasHandwheel);
  in.field("HasSryingegun", HasSryingegun);
  in.field("HasAmbulanceKey", HasAmbulanceKey);
  in.field("HasAmbulanceWheel", HasAmbulanceWheel);
  in.field("SecurityKeyPrefab", SecurityKeyPrefab);
  in.field("ValvePrefab", ValvePrefab);
  in.field("CosmicGunPrefab", CosmicGunPrefab);
  in.field("ShotgunPrefab", ShotgunPrefab);
  in.field("CrowbarPrefab", CrowbarPrefab);
  in.field("AmbulanceKeyPrefab", AmbulanceKeyPrefab);
  in.field("AmbulanceWheelPrefab", AmbulanceWheelPrefab);
  in.field("TagkeyPrefab", TagkeyPrefab);
  in.field("RemoteControlPrefab", RemoteControlPrefab);
  in.field("BluekeyPrefab", BluekeyPrefab);
  in.field("RedkeyPrefab", RedkeyPrefab);
  in.field("PanelkeyPrefab", PanelkeyPrefab);
  in.field("SafekeyPrefab", SafekeyPrefab);
  in.field("MasterkeyPrefab", MasterkeyPrefab);
  in.field("HandwheelPrefab", HandwheelPrefab);
  in.field("WirecutterPrefab", WirecutterPrefab);
  in.field("SryingegunPrefab", SryingegunPrefab);
  in.field("SecurityKeyHand", SecurityKeyHand);
  in.field("ValveHand", ValveHand);
  in.field("CrowbarHand", CrowbarHand);
  in.field("CosmicGunHand", CosmicGunHand);
  in.field("ShotgunHand", ShotgunHand);
  in.field("TagkeyHand", TagkeyHand);
  in.field("RemoteControlHand", RemoteControlHand);
  in.field("RedkeyHand", RedkeyHand);
  in.field("PanelkeyHand", PanelkeyHand);
  in.field("BluekeyHand", BluekeyHand);
  in.field("SafekeyHand", SafekeyHand);
  in.field("MasterkeyHand", MasterkeyHand);
  in.field("HandwheelHand", HandwheelHand);
  in.field("WirecutterHand", WirecutterHand);
  in.field("SryingegunHand", SryingegunHand);
  in.field("AmbulanceKeyHand", AmbulanceKeyHand);
  in.field("AmbulanceWheelHand", AmbulanceWheelHand);
  in.field("DropButton", DropButton);
  in.field("ShootButton", ShootButton);
  in.field("ShootButtonSryinge", ShootButtonSryinge);
  in.field("ShootButtonCosmicGun", ShootButtonCosmicGun);
  in.field("AmmoSlots", AmmoSlots);
  in.field("UseButton", UseButton);
  in.field("DropPos", DropPos);
  in.field("WallCheck", WallCheck);
  in.field("Days", Days);
  in.op("Check", [this] { Check(); });
  in.op("Drop", [this] { Drop(); });
}

}  // namespace lk
