#include "platform/render/RenderSettings.h"

#include <algorithm>

namespace lk {

Vec3 srgbToLinear(const Vec3& srgb) { return glm::pow(glm::max(srgb, Vec3(0.f)), Vec3(2.2f)); }

Vec3 linearToDisplay(const Vec3& linear) {
  const Vec3 x = linear;
  const Vec3 t = glm::clamp((x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f), Vec3(0.f), Vec3(1.f));
  return glm::pow(t, Vec3(1.f / 2.2f));
}

void QualitySettings::setQualityLevel(int level) { level_ = std::clamp(level, 0, kLevels - 1); }

int QualitySettings::pixelLightCount() const {
  static constexpr int kCount[kLevels] = {2, 4, 8};
  return kCount[level_];
}

bool QualitySettings::normalDetail() const { return level_ >= 1; }

bool QualitySettings::specular() const { return level_ >= 1; }

// Medium draws a little over half the window's pixels: the software renderer's time is mostly
// its pixels, and the stretch onto the window softens the far floor only slightly.
float QualitySettings::resolutionScale() const {
  static constexpr float kScale[kLevels] = {0.6f, 0.75f, 1.f};
  return kScale[level_];
}

// The software renderer pays about as much for two anisotropic taps as for all the rest of a
// pixel; medium samples once, a little sharper, and keeps the floor's detail nearly as well.
int QualitySettings::anisotropy() const {
  static constexpr int kAniso[kLevels] = {1, 1, 8};
  return kAniso[level_];
}

float QualitySettings::textureLodBias() const {
  static constexpr float kBias[kLevels] = {0.f, -0.3f, 0.f};
  return kBias[level_];
}

}  // namespace lk
