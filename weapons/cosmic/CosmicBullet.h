// The cosmic gun's projectile: it bursts into the explosion where it first strikes, and a
// shot that meets nothing is gone after 5 s.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class CosmicBullet : public Behaviour<CosmicBullet> {
 public:
  static constexpr float kLifetime = 5.f;  // seconds

  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;
  void inspect(Inspector& in) override;

  ObjectRef CosmicExplosion;     // the explosion template
  bool TempSceneBullet = false;  // a cutscene's: never timed out

 private:
  bool burst_ = false;
};

}  // namespace lk
