// The fifteen store items in store order: name, picture, price and the look each one gives
// when bought and switched on. Every item is cosmetic: it changes what the player sees or
// hears, never what the hunters see, hear or do.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "setup/StoredKeys.h"

namespace lk::store {

enum class Look {
  TorchColour,  // the torch's light takes `colour`
  TorchBeam,    // the torch's cone is `amount` degrees wide, the same light spread over it
  Footsteps,    // the player's steps sound of metal everywhere
  MenuTint,     // the menu's shade over the corridor takes `colour`
  Film,         // a tint of `colour` over the game's picture
};

struct Item {
  std::string_view name;
  float price;  // coins
  Look look;
  Vec4 colour;        // the picture's colour, and the look's where it has one
  float amount = 0.f;  // TorchBeam: degrees
};

inline constexpr int kItemCount = keys::kStoreItems;

const std::array<Item, kItemCount>& items();

// Bought and switched on, as the preference store holds it now. Any index outside the list
// answers false.
bool switchedOn(int index);
// The first switched-on item of a look, in store order; -1 when none is. Two items of one
// look (two torch colours) cannot both show: the first wins.
int firstSwitchedOn(Look look);

// A balance or a price as a whole number with thousands separators: 1500 shows as 1,500.
std::string wholeCoins(float coins);

}  // namespace lk::store
