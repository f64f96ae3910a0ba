// Scene 0 for now: a title screen whose Play button fades to black and loads the game.
#pragma once

namespace lk {

class World;

void buildMenuScene(World& world);

}  // namespace lk
