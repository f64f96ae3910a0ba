/*
 * Keeps a light on the live list while it is enabled, and edits its colour as RGB so alpha
 * survives.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderRegistry.h"

namespace lk {

void Light::OnEnable() { registerLive(this); }
void Light::OnDisable() { unregisterLive(this); }

void Light::inspect(Inspector& in) {
  in.field("intensity", intensity);
  in.field("range", range);
  in.field("spotAngle", spotAngle);
  Vec3 rgb(color);
  in.field("color", rgb);
  color = Vec4(rgb, color.a);
}

}  // namespace lk
