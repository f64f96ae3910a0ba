// Short-lived objects (noises, sparks of a moment): gone `Timer` seconds after they start.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class DestroyTarget : public Behaviour<DestroyTarget> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;

  float Timer = 3.f;  // seconds
};

}  // namespace lk
