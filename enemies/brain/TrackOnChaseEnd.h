// Scene binding of a hunter's CanTrack(): when a chase ends on its own (the player got away,
// not a capture, a stun or a reset), the hunter goes to look where the player was last.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class EnemyModel;

class TrackOnChaseEnd : public Behaviour<TrackOnChaseEnd> {
 public:
  void LateUpdate() override;
  void inspect(Inspector& in) override;

  Ref<EnemyModel> Enemy;  // the hunter whose CanTrack() this calls

 private:
  bool wasChasing_ = false;
};

}  // namespace lk
