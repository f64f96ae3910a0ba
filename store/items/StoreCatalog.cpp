/*
 * Holds the fixed list of items, answers which of them are in effect, and formats coin amounts.
 * Ownership and switches are read from the preference store on each call, so a change shows at the
 * next question.
 */
#include "store/items/StoreCatalog.h"

#include <cmath>

namespace lk::store {

// The order is tied to saved data: position i is stored as "Item{i+1}Bought" and "ItemToggle{i}".
// Moving or inserting an entry would give buyers a different item, so new ones belong at the end,
// with kStoreItems raised to match.
const std::array<Item, kItemCount>& items() {
  // Cheap enough that a first Practice escape (500 coins) buys something.
  static const std::array<Item, kItemCount> kItems{{
      {"Red Torch", 500.f, Look::TorchColour, Vec4(1.f, 0.3125f, 0.25f, 1.f)},
      {"Ice Torch", 750.f, Look::TorchColour, Vec4(0.62f, 0.82f, 1.f, 1.f)},
      {"Moss Torch", 1000.f, Look::TorchColour, Vec4(0.55f, 1.f, 0.5f, 1.f)},
      {"Amber Torch", 1000.f, Look::TorchColour, Vec4(1.f, 0.7f, 0.3f, 1.f)},
      {"Violet Torch", 1500.f, Look::TorchColour, Vec4(0.78f, 0.55f, 1.f, 1.f)},
      {"Wide Beam", 2000.f, Look::TorchBeam, Vec4(0.95f, 0.93f, 0.8f, 1.f), 62.f},
      {"Narrow Beam", 1000.f, Look::TorchBeam, Vec4(0.95f, 0.93f, 0.8f, 1.f), 30.f},
      {"Iron Boots", 1500.f, Look::Footsteps, Vec4(0.62f, 0.64f, 0.68f, 1.f)},
      {"Blood Menu", 500.f, Look::MenuTint, Vec4(0.35f, 0.02f, 0.02f, 0.8f)},
      {"Moonlit Menu", 750.f, Look::MenuTint, Vec4(0.02f, 0.06f, 0.2f, 0.8f)},
      {"Ember Menu", 1000.f, Look::MenuTint, Vec4(0.28f, 0.12f, 0.f, 0.8f)},
      {"Sepia Film", 2500.f, Look::Film, Vec4(0.55f, 0.38f, 0.16f, 0.3f)},
      {"Cold Film", 2500.f, Look::Film, Vec4(0.1f, 0.3f, 0.55f, 0.3f)},
      {"Toxic Film", 3500.f, Look::Film, Vec4(0.25f, 0.55f, 0.05f, 0.3f)},
      {"Noir Film", 5000.f, Look::Film, Vec4(0.08f, 0.08f, 0.09f, 0.4f)},
  }};
  return kItems;
}

bool switchedOn(int index) {
  if (index < 0 || index >= kItemCount) return false;
  // Both values must be exactly 1; a missing key reads as 0 and counts as off.
  return keys::ItemBought(index + 1) == 1 && keys::ItemToggle(index) == 1;
}

int firstSwitchedOn(Look look) {
  for (int i = 0; i < kItemCount; ++i)
    if (items()[i].look == look && switchedOn(i)) return i;
  return -1;
}

std::string wholeCoins(float coins) {
  const double rounded = std::round(static_cast<double>(coins));
  // The sign is taken off first so that grouping counts digits only. -0.3 rounds to negative zero,
  // which is not below 0, and shows as 0.
  const std::string digits = std::to_string(static_cast<long long>(std::fabs(rounded)));
  std::string out = rounded < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: in 1500 that is before the 5.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace lk::store
