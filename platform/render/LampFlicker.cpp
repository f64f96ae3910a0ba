#include "platform/render/LampFlicker.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"

namespace lk {

void LampFlicker::Start() {
  light_ = Ref<Light>();  // a copy's own light, not its original's
  Vec3 p = transform().position();
  state_ = static_cast<std::uint32_t>(p.x * 73.f + p.y * 199.f + p.z * 331.f) | 1u;
}

float LampFlicker::next(float lo, float hi) {
  state_ = state_ * 1664525u + 1013904223u;
  return lo + (hi - lo) * static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

void LampFlicker::Update() {
  // A fixture holds one light: found again only when it went away or out of the hierarchy.
  Light* l = light_.get();
  if (!l || !l->object().activeInHierarchy()) light_ = l = object().getInChildren<Light>();
  if (!l) return;
  if (base_ == 0.f) base_ = l->intensity;
  timer_ -= world().time().deltaTime;
  if (timer_ <= 0.f) {
    on_ = !on_ || next(0.f, 1.f) < 0.5f;
    timer_ = on_ ? next(0.3f, 2.5f) : next(0.04f, 0.15f);
  }
  l->intensity = on_ ? base_ : base_ * 0.08f;
}

}  // namespace lk
