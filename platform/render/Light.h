// Point and spot lights: the ceiling lamps and the player's torch. Lights fall off smoothly to
// zero at `range`; a spot also fades towards the edge of its cone.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lk {

enum class LightType { Point, Spot };

class Light : public Behaviour<Light> {
 public:
  Light() = default;
  explicit Light(LightType t) : type(t) {}

  void inspect(Inspector& in) override;
  void OnEnable() override;
  void OnDisable() override;

  LightType type = LightType::Point;
  Vec4 color{1.f};        // sRGB
  float intensity = 1.f;  // >= 0
  float range = 10.f;     // metres, > 0
  float spotAngle = 30.f; // degrees, the whole cone
};

}  // namespace lk
