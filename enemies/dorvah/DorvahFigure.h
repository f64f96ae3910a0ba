// The Dorvah enemy's figure: her builder stands it in her object, and the endings pose it in
// their sets.
#pragma once

#include <string_view>

#include "platform/anim/AnimationClip.h"
#include "weapons/knockdown/KnockDownKit.h"

namespace lk {

class Object;
class World;

// Her figure ("Dorvah", from assets/figures/dorvah.glb, with the bones the clips turn) under
// `root`; when `root` carries her DorvahAI, her eyes' material is handed to it.
Object& buildDorvahFigure(World& world, Object& root);
// Her file's clip of that name; `fallback` when the file or the clip is missing.
ClipPtr dorvahClip(World& world, std::string_view name, AnimationClip fallback);

// Her knocked-down body: the figure's parts as a ragdoll.
RagdollShape dorvahRagdoll();

}  // namespace lk
