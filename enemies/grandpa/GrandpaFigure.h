// Grandpa's figure: his builder stands it in his object, and the endings pose it in their sets.
#pragma once

#include "weapons/knockdown/KnockDownKit.h"

namespace lk {

class Object;
class World;

// His figure ("Grandpa", with limbs the clips turn) under `root`: a stooped old man holding a
// shotgun ("Torso/Shotgun", muzzle "Torso/Shotgun/Muzzle").
Object& buildGrandpaFigure(World& world, Object& root);

// His knocked-down body.
RagdollShape grandpaRagdoll();

}  // namespace lk
