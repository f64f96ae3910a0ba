#include "platform/render/RenderSettings.h"

#include <algorithm>

namespace lk {

void QualitySettings::setQualityLevel(int level) { level_ = std::clamp(level, 0, kLevels - 1); }

int QualitySettings::pixelLightCount() const {
  static constexpr int kCount[kLevels] = {2, 4, 8};
  return kCount[level_];
}

bool QualitySettings::normalDetail() const { return level_ >= 1; }

float QualitySettings::resolutionScale() const {
  static constexpr float kScale[kLevels] = {0.6f, 0.85f, 1.f};
  return kScale[level_];
}

int QualitySettings::anisotropy() const {
  static constexpr int kAniso[kLevels] = {1, 2, 8};
  return kAniso[level_];
}

}  // namespace lk
