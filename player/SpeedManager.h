// Slows the player while under attack: to 2 while Pellira's blood screen is up (and the body
// animates at a fifth of its speed) or while the ghost strikes; otherwise 5.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Fading;
class MovementController;
class PelliraModel;
class YsmeraModel;

class SpeedManager : public Behaviour<SpeedManager> {
 public:
  void Update() override;
  void inspect(Inspector& in) override;

  Ref<MovementController> Player;
  Ref<YsmeraModel> Ysmera;
  Ref<PelliraModel> Pellira;  // held for the scene, not read
  Ref<Fading> Fade;
};

}  // namespace lk
