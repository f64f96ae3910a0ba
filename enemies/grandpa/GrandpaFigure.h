// Grandpa's figure: his builder stands it in his object, and the endings pose it in their sets.
#pragma once

#include <string_view>

#include "platform/anim/AnimationClip.h"
#include "weapons/knockdown/KnockDownKit.h"

namespace lk {

class Object;
class World;

// His figure ("Grandpa", with limbs the clips turn) under `root`: a stooped old man holding a
// shotgun ("Torso/Shotgun", muzzle "Torso/Shotgun/Muzzle").
Object& buildGrandpaFigure(World& world, Object& root);
// His file's clip of that name (assets/figures/grandpa.glb); `fallback` when it is missing.
ClipPtr grandpaClip(World& world, std::string_view name, AnimationClip fallback);

// His knocked-down body.
RagdollShape grandpaRagdoll();

}  // namespace lk
