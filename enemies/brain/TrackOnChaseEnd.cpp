/*
 * Compares `chasing` with its value from the previous LateUpdate, so CanTrack() is called once as
 * a chase ends, not on every calm frame.
 */
#include "enemies/brain/TrackOnChaseEnd.h"

#include "enemies/brain/EnemyModel.h"
#include "platform/core/Inspector.h"

namespace lk {

void TrackOnChaseEnd::LateUpdate() {
  if (!Enemy) return;
  EnemyModel& e = *Enemy;
  if (wasChasing_ && !e.chasing && !e.InJumpscare && !e.Stunning && !e.ResetingAI) e.CanTrack();
  wasChasing_ = e.chasing;
}

void TrackOnChaseEnd::inspect(Inspector& in) { in.field("Enemy", Enemy); }

}  // namespace lk
