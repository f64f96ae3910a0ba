// Scene building for the syringe gun: `SyringeGun` on the game controller, its muzzle on the
// player's line of sight, the held model's shot clip, sounds and loaded syringe (`SyringeCheck`),
// the broken syringe a shot leaves, and the FIRE button's press.
#pragma once

namespace lk {

class World;

// Call after the interaction (the held models and the HUD), the game controller and the
// knock-down are built.
void buildSyringeGun(World& world);

}  // namespace lk
