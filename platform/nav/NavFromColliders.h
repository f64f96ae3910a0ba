// The navmesh's input gathered from the scene's static colliders: boxes and meshes that are
// not triggers and do not move (no Rigidbody, not a character controller).
#pragma once

#include "platform/nav/NavMesh.h"

namespace lk {

class World;

// `layerMask` picks the layers that count as ground and walls; objects for which `skip`
// returns true (door leaves, which obstacles carve instead) are left out.
NavInput navInputFromColliders(World& world, unsigned layerMask = 0xffffffffu,
                               const std::function<bool(const Object&)>& skip = {});

}  // namespace lk
