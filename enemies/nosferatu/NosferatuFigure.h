// Nosferatu's figure: his builder stands it in his object; the knock-down lies it down.
#pragma once

#include "weapons/knockdown/KnockDownKit.h"

namespace lk {

class Object;
class World;

// His figure ("Nosferatu", from assets/figures/nosferatu.glb, with the bones the clips turn: LegL, LegR, Torso, Torso/ArmL,
// Torso/ArmR, Torso/Head) under `root`: tall, gaunt and clawed.
Object& buildNosferatuFigure(World& world, Object& root);

// His knocked-down body.
RagdollShape nosferatuRagdoll();

}  // namespace lk
