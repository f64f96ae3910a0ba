// A failing fluorescent tube: mostly on, now and then a burst of dropouts. Put it on a lamp
// fixture; it drives the first Light below it. It keeps its own random numbers so that lamps
// never change what the game's generator deals out.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Light;

class LampFlicker : public Behaviour<LampFlicker> {
 public:
  void Start() override;
  void Update() override;

 private:
  float next(float lo, float hi);
  Ref<Light> light_;
  float base_ = 0.f;
  float timer_ = 0.f;
  bool on_ = true;
  std::uint32_t state_ = 1;
};

}  // namespace lk
