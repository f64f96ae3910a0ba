// Scene 0: the dim corridor behind the menu and the main menu's panels over it.
#pragma once

namespace lk {

class World;

void buildMenuScene(World& world);

}  // namespace lk
