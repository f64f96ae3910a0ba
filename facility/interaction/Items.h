// The 17 kinds of item the player can carry, one at a time. The order is the item table's:
// it is also the order in which the interaction ray tests the items' names.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace lk {

enum class Item {
  Shotgun, Tagkey, RemoteControl, SecurityKey, GasValve, Redkey, PanelKey, Bluekey, Safekey,
  Masterkey, Handwheel, Wirecutters, Crowbar, AmbulanceKey, AmbulanceWheel, SryingeGun, CosmicGun,
};
inline constexpr int kItemCount = 17;

struct ItemInfo {
  Item kind;
  std::string_view objectName;  // a lying item; its dropped copies add "(Clone)"
  std::string_view cloneName;
  std::string_view label;       // what its name label says
  std::string_view heldName;    // the held model's object (the inventory field's name)
};

const std::array<ItemInfo, kItemCount>& itemTable();
inline const ItemInfo& itemInfo(Item item) { return itemTable()[static_cast<int>(item)]; }
// The item an aimed object's name stands for, under either of its two names.
std::optional<Item> itemByObjectName(std::string_view name);

}  // namespace lk
