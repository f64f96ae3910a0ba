/*
 * Refreshes Near each frame with one ray along the object's forward direction, checkDistance long.
 */
#include "player/WallChecker.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace lk {

void WallChecker::Update() {
  Near = world().service<PhysicsWorld>().raycast(transform().position(), transform().forward(), checkDistance,
                                                 wallLayer).has_value();
}

}  // namespace lk
