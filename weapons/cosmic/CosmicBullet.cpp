/*
 * Start books the shot's own destruction unless it belongs to a cutscene, and a contact brings the
 * end forward, leaving a copy of the explosion in its place; burst_ limits that to one copy.
 */
#include "weapons/cosmic/CosmicBullet.h"

#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

void CosmicBullet::Start() {
  if (!TempSceneBullet) world().destroy(object(), kLifetime);
}

void CosmicBullet::OnCollisionEnter(const Collision&) {
  if (burst_) return;  // a second contact in the same step
  burst_ = true;
  if (CosmicExplosion) world().instantiate(*CosmicExplosion, transform().position(), transform().rotation());
  world().destroy(object());
}

void CosmicBullet::inspect(Inspector& in) {
  in.field("CosmicExplosion", CosmicExplosion);
  in.field("TempSceneBullet", TempSceneBullet);
}

}  // namespace lk
