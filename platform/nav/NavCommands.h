// Scenario commands that place and walk the player: goto, face, walkto.
#pragma once

#include <functional>

#include "platform/core/Math.h"

namespace lk {

class Object;

// How `walkto` moves the player's body by a world-space step each frame. The player's
// controller installs itself here; by default the transform is moved.
using WalkMover = std::function<void(Object& body, Vec3 delta)>;
// An empty mover restores the default.
void setWalkMover(WalkMover mover);

void registerNavCommands();

}  // namespace lk
