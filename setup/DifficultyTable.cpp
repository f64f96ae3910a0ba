/*
 * Holds one constant column of settings per difficulty, plus one for the Timed mode, and hands
 * them out by reference. The tables are built on first use and stay unchanged; an empty optional
 * in a column means that the scene's own value stays.
 */
#include "setup/DifficultyTable.h"

namespace lk {
namespace {

constexpr std::nullopt_t scene = std::nullopt;

std::array<bool, 5> ammo(bool g1, bool g2, bool g3, bool g4, bool g5) { return {g1, g2, g3, g4, g5}; }
std::array<bool, 4> syringes(bool g1, bool g2, bool g3, bool g4) { return {g1, g2, g3, g4}; }

// The rows follow the difficulty codes, because difficultyColumn() indexes by code: code 2 gives
// Hard, with chase speed 4 and ammunition groups 3 to 5 in place.
const std::array<DifficultyColumn, 6>& columns() {
  // Dorvah, Grandpa, Nosferatu, Pellira, Child chase speeds; ShootTime; Ysmera walk and drain;
  // Pellira drain; kill timer; damping; ammunition; syringes; locks.
  static const std::array<DifficultyColumn, 6> table = {{
      {2, 2, 2, 2, 2, 2, 0.3f, 1, 100, 120, 5, ammo(1, 1, 1, 1, 1), syringes(1, 1, 1, 1), false, false},      // Easy
      {3, 3, 3, 3, 3, 5, 0.5f, 1.5f, 150, 90, 7, ammo(0, 1, 1, 1, 1), syringes(0, 1, 1, 1), false, false},    // Normal
      {4, 4, 4, 4, 4, 10, 1, 1.7f, 170, 60, 4, ammo(0, 0, 1, 1, 1), syringes(0, 1, 1, 1), false, false},      // Hard
      {9, 9, 9, 9, 6, 20, 2, 2, 240, 30, 12, ammo(0, 0, 0, 1, 1), syringes(0, 0, 1, 1), true, false},         // Extreme
      {13, 13, 13, 13, 9, 30, 3, 3, 300, 15, 15, ammo(0, 0, 0, 0, 1), syringes(0, 0, 1, 1), true, true},      // Rovedor
      {scene, scene, 2, scene, 3, scene, 1.5f, 1, scene, 120, scene, ammo(0, 0, 0, 0, 0), scene, false, false},  // Practice
  }};
  return table;
}

}  // namespace

// The index is not range-checked, so the caller must keep the code within 0..5.
const DifficultyColumn& difficultyColumn(keys::Difficulty d) { return columns()[static_cast<std::size_t>(d)]; }

const DifficultyColumn& timedColumn() {
  static const DifficultyColumn timed{2,   2,   2,   2, 2, 2, 0.3f, 1, 100, 120, 5, ammo(0, 0, 0, 0, 0),
                                      syringes(0, 0, 0, 0), true, false};
  return timed;
}

}  // namespace lk
