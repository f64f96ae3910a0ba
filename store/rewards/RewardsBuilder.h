// The completion reward on the game scene's "GameController", wired to its puzzle manager and
// game setup. Runs after both are built.
#pragma once

namespace lk {

class World;

void buildRewards(World& world);

}  // namespace lk
