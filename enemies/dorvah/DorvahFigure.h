// The Dorvah enemy's figure: her builder stands it in her object, and the endings pose it in
// their sets.
#pragma once

#include "weapons/knockdown/KnockDownKit.h"

namespace lk {

class Object;
class World;

// Her figure ("Dorvah", with limbs the clips turn) under `root`; when `root` carries her
// DorvahAI, her eyes' material is handed to it.
Object& buildDorvahFigure(World& world, Object& root);

// Her knocked-down body: the figure's parts as a ragdoll.
RagdollShape dorvahRagdoll();

}  // namespace lk
