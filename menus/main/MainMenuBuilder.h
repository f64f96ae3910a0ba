// The menu scene's panels and their wiring: main, mode choice, game options, Timed tips,
// store, settings and loading, each fading in and out; the black screen and loading text;
// MainMenu, Links and the ghost note beside them; the menu music over the backdrop.
#pragma once

namespace lk {

class World;
struct MenuFigures;

void buildMainMenu(World& world, const MenuFigures& figures);

}  // namespace lk
