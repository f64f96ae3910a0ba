// The menu's background scene: a dim facility corridor with failing lamps, the drifting
// camera, and the enemies' figures that the options screen shows when they take part.
#pragma once

#include "platform/core/Object.h"

namespace lk {

class World;

struct MenuFigures {
  Object* Dorvah = nullptr;
  Object* Grandpa = nullptr;
  Object* Ysmera = nullptr;
  Object* YsmeraMom = nullptr;
  Object* YsmeraChild = nullptr;
  Object* Trans[3] = {};  // the ghost's three places
};

MenuFigures buildMenuBackdrop(World& world);

}  // namespace lk
