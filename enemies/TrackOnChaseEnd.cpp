/*
 * When a chase ends without a capture, stun or reset, it sets the enemy tracking the player's last
 * position.
 */
#include "enemies/TrackOnChaseEnd.h"

#include "enemies/EnemyBrain.h"

namespace lk {

void TrackOnChaseEnd::LateUpdate() {
  if (!Enemy) return;
  const EnemyBrain& e = *Enemy;
  if (wasChasing_ && !e.chasing && !e.InJumpscare && !e.Stunning && !e.ResetingAI) Enemy->CanTrack();
  wasChasing_ = e.chasing;
}

void TrackOnChaseEnd::inspect(Inspector& in) { in.field("Enemy", Enemy); }

}  // namespace lk
