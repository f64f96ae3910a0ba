/*
 * Holds the fixed names of each item kind and finds the kind for an object's name. The table's row
 * order must match the Item enum, because itemInfo() uses the enum value as an index.
 */
#include "facility/interaction/Items.h"

namespace lk {

// Built on the first call and shared from then on, so the returned reference stays valid for the
// rest of the program. The names are views of string literals and need no owner.
const std::array<ItemInfo, kItemCount>& itemTable() {
  static const std::array<ItemInfo, kItemCount> table{{
      {Item::Shotgun, "ShotgunParent", "ShotgunParent(Clone)", "Shotgun", "ShotgunHand"},
      {Item::Tagkey, "Tagkey", "Tagkey(Clone)", "Padlock Key", "TagkeyHand"},
      {Item::RemoteControl, "RemoteControl", "RemoteControl(Clone)", "Remote Control", "RemoteControlHand"},
      {Item::SecurityKey, "SecurityKey", "SecurityKey(Clone)", "Security Key", "SecurityKeyHand"},
      {Item::GasValve, "GasValve", "GasValve(Clone)", "Gas Valve", "ValveHand"},
      {Item::Redkey, "Redkey", "Redkey(Clone)", "Red Key", "RedkeyHand"},
      {Item::PanelKey, "PanelKey", "PanelKey(Clone)", "Panel Key", "PanelkeyHand"},
      {Item::Bluekey, "Bluekey", "Bluekey(Clone)", "Blue Key", "BluekeyHand"},
      {Item::Safekey, "Safekey", "Safekey(Clone)", "Safe Key", "SafekeyHand"},
      {Item::Masterkey, "Masterkey", "Masterkey(Clone)", "Master Key", "MasterkeyHand"},
      {Item::Handwheel, "Handwheel", "Handwheel(Clone)", "Handwheel", "HandwheelHand"},
      {Item::Wirecutters, "Wirecutters", "Wirecutters(Clone)", "Wirecutters", "WirecutterHand"},
      {Item::Crowbar, "Crowbar", "Crowbar(Clone)", "Crowbar", "CrowbarHand"},
      {Item::AmbulanceKey, "AmbulanceKey", "AmbulanceKey(Clone)", "Ambulance Key", "AmbulanceKeyHand"},
      {Item::AmbulanceWheel, "AmbulanceWheel", "AmbulanceWheel(Clone)", "Ambulance Wheel", "AmbulanceWheelHand"},
      {Item::SryingeGun, "SryingeGun", "SryingeGun(Clone)", "Syringe Gun", "SryingegunHand"},
      {Item::CosmicGun, "CosmicGun", "CosmicGun(Clone)", "Cosmic Gun", "CosmicGunHand"},
  }};
  return table;
}

// Compares whole names, row by row: "Crowbar" and "Crowbar(Clone)" both give Item::Crowbar, while
// "GasValveWheel" is not taken for GasValve. Hand model names are not tested, and an unknown or
// empty name gives nullopt.
std::optional<Item> itemByObjectName(std::string_view name) {
  for (const ItemInfo& info : itemTable())
    if (name == info.objectName || name == info.cloneName) return info.kind;
  return std::nullopt;
}

}  // namespace lk
