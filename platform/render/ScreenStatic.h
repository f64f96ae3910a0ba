// A full-screen static over the 3D view: snow, rolling scan lines and a picture that tears and
// loses its colour, all growing with `alpha` (0 nothing, 0.9 the picture is nearly gone). The
// renderer's last pass draws the strongest one active, its snow tinted by `tint`. Plain state:
// it works headless, where nothing draws it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderRegistry.h"

namespace lk {

class ScreenStatic : public Behaviour<ScreenStatic> {
 public:
  void inspect(Inspector& in) override {
    in.field("tint", tint);
    in.field("alpha", alpha);
  }
  void OnEnable() override { registerLive(this); }
  void OnDisable() override { unregisterLive(this); }

  Vec3 tint{0.8f, 0.82f, 0.85f};  // sRGB
  float alpha = 0.f;              // 0..1
};

}  // namespace lk
