// What each difficulty (and the Timed mode) sets in a game: chase speeds, timers, which item
// groups and locks are in place. `std::nullopt` keeps what the scene holds.
#pragma once

#include <array>
#include <optional>

#include "setup/StoredKeys.h"

namespace lk {

struct DifficultyColumn {
  std::optional<float> dorvahChaseSpeed, grandpaChaseSpeed, nosChaseSpeed, pelliraChaseSpeed, childChaseSpeed;
  std::optional<float> grandpaShootTime;
  std::optional<float> ysmeraWalkSpeed, ysmeraHealthDecreaseRate;
  std::optional<float> pelliraHealthDecreaseRate;
  std::optional<float> defaultKillTimer;  // seconds a knocked-down enemy stays away
  std::optional<float> grandpaDamping;    // how fast Grandpa turns toward the player
  // Item groups in place (index 0 = group 1); nullopt: the scene decides.
  std::optional<std::array<bool, 5>> ammoGroups;
  std::optional<std::array<bool, 4>> syringeGroups;
  bool extremeLocks = false;
  bool rovedorLocks = false;
};

// The column of a difficulty code (0..5).
const DifficultyColumn& difficultyColumn(keys::Difficulty d);
// The Timed mode's column.
const DifficultyColumn& timedColumn();

}  // namespace lk
