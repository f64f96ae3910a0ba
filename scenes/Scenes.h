// The game's two scenes: 0 the menu, 1 the game.
#pragma once

namespace lk {

class World;

inline constexpr int kMenuScene = 0;
inline constexpr int kGameScene = 1;

void registerScenes(World& world);
void buildMenuScene(World& world);
void buildGameScene(World& world);

}  // namespace lk
