// Pellira's figure: her builder stands it in her object; the knock-down lies it down.
#pragma once

#include "weapons/knockdown/KnockDownKit.h"

namespace lk {

class Object;
class World;

// Her figure ("Pellira", from assets/figures/pellira.glb, with the bones the clips turn: LegL, LegR, Torso, Torso/ArmL, Torso/ArmR,
// Torso/Head) under `root`: a woman in a torn gown with long hair over her face.
Object& buildPelliraFigure(World& world, Object& root);

// Her knocked-down body.
RagdollShape pelliraRagdoll();

}  // namespace lk
