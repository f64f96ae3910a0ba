// Shows the loaded syringe on the held gun: the first two children of its object (the syringe
// and its needle) are drawn while one is loaded, hidden once it is fired.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class SyringeGun;

class SyringeCheck : public Behaviour<SyringeCheck> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  Ref<SyringeGun> gun;  // the game controller's, found when the scene starts
};

}  // namespace lk
