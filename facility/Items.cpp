/*
 * Ties each item kind to its object's name, the name its clones carry and a readable title in one
 * fixed table, which the lookup scans to turn an object's name back into a kind.
 */
#include "facility/Items.h"

namespace lk {

// Built on the first call and kept until the program ends, so references into it stay valid. A
// surplus row fails to compile, but a missing one does not.
const std::array<ItemInfo, kItemCount>& itemTable() {
  static const std::array<ItemInfo, kItemCount> table{{
      {Item::Shotgun, "ShotgunParent", "ShotgunParent(Clone)", "Shotgun"},
      {Item::Tagkey, "Tagkey", "Tagkey(Clone)", "Padlock Key"},
      {Item::RemoteControl, "RemoteControl", "RemoteControl(Clone)", "Remote Control"},
      {Item::SecurityKey, "SecurityKey", "SecurityKey(Clone)", "Security Key"},
      {Item::GasValve, "GasValve", "GasValve(Clone)", "Gas Valve"},
      {Item::Redkey, "Redkey", "Redkey(Clone)", "Red Key"},
      {Item::PanelKey, "PanelKey", "PanelKey(Clone)", "Panel Key"},
      {Item::Bluekey, "Bluekey", "Bluekey(Clone)", "Blue Key"},
      {Item::Safekey, "Safekey", "Safekey(Clone)", "Safe Key"},
      {Item::Masterkey, "Masterkey", "Masterkey(Clone)", "Master Key"},
      {Item::Handwheel, "Handwheel", "Handwheel(Clone)", "Handwheel"},
      {Item::Wirecutters, "Wirecutters", "Wirecutters(Clone)", "Wirecutters"},
      {Item::Crowbar, "Crowbar", "Crowbar(Clone)", "Crowbar"},
      {Item::AmbulanceKey, "AmbulanceKey", "AmbulanceKey(Clone)", "Ambulance Key"},
      {Item::AmbulanceWheel, "AmbulanceWheel", "AmbulanceWheel(Clone)", "Ambulance Wheel"},
      {Item::SryingeGun, "SryingeGun", "SryingeGun(Clone)", "Syringe Gun"},
      {Item::CosmicGun, "CosmicGun", "CosmicGun(Clone)", "Cosmic Gun"},
  }};
  return table;
}

// Matches the whole name, case included: "Redkey(Clone)" gives Item::Redkey, while "RedKey" gives
// nothing. The first matching row wins, so names must stay unique across rows.
std::optional<Item> itemByObjectName(std::string_view name) {
  for (const ItemInfo& info : itemTable())
    if (name == info.objectName || name == info.cloneName) return info.kind;
  // Objects that are not items end here, so callers must test the result before using it.
  return std::nullopt;
}

}  // namespace lk
