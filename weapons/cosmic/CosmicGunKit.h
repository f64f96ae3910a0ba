// Scene building for the cosmic gun: `CosmicGunManager` on the game controller, its muzzle under
// the player's view, the coils' clips on the held model, the projectile and the explosion with
// its flash, light and blast, and the fire button's press.
#pragma once

namespace lk {

class Object;
class World;

// The explosion template (inactive): its volume, flash, light and blast.
Object& buildCosmicExplosion(World& world);

// Call after the interaction (the held models and the HUD), the game controller, the
// knock-down and the enemies are built.
void buildCosmicGun(World& world);

}  // namespace lk
