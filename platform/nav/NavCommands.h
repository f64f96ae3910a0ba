// Scenario commands that place and walk the player: goto, face, walkto.
#pragma once

#include <functional>

#include "platform/core/Math.h"

namespace lk {

class Object;
class World;

// How `walkto` moves the player's body by a world-space step each frame. The player's
// controller installs itself here; by default the transform is moved.
using WalkMover = std::function<void(Object& body, Vec3 delta)>;
// An empty mover restores the default.
void setWalkMover(WalkMover mover);

// How `goto` and `face` tip the player's view by a pitch in degrees (positive looks down). A
// look component that owns the pitch installs itself and returns true when it took the pitch;
// otherwise the "MainCamera" child turns.
using LookPitcher = std::function<bool(Object& player, float pitchDownDegrees)>;
void setLookPitcher(LookPitcher pitcher);

void registerNavCommands();

// Moves the player's body as `walkto` does, by the installed mover (a replay's walk).
void walkBodyBy(World& world, Vec3 delta);

}  // namespace lk
