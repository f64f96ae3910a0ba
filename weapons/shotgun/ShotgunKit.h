// Scene building for the shotgun: `Shotgun` on the game controller, its muzzle under the
// player's view, the held model's clips and sounds, the two-shell display, the effects it makes,
// and the shoot button's press.
#pragma once

#include <string>

namespace lk {

class Object;
class World;

// A short-lived muzzle flash template (inactive) named `name`.
Object& buildMuzzleFlashTemplate(World& world, const std::string& name);

// Call after the interaction (the held models and the HUD), the game controller and the
// knock-down are built.
void buildShotgun(World& world);

}  // namespace lk
