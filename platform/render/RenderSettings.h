// Scene-wide look (fog, ambient light), the quality level, the target frame rate and the size
// of the screen the cameras project onto. Plain state: they work headless.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace lk {

class RenderSettings : public Service {
 public:
  explicit RenderSettings(World&) {}

  // The look every scene starts from: a scene sets its own, none keeps the last one's (the
  // menu's dim corridor must not darken the game).
  void resetLook() {
    fog = false;
    fogColor = kFogColor;
    fogStartDistance = 0.f;
    fogEndDistance = 300.f;
    ambientLight = kAmbientLight;
  }

  // Linear fog by distance from the eye: clear before `fogStartDistance`, solid `fogColor`
  // from `fogEndDistance` on (metres; a negative start thickens the fog right at the eye).
  bool fog = false;
  Vec4 fogColor = kFogColor;
  float fogStartDistance = 0.f;
  float fogEndDistance = 300.f;
  Vec4 ambientLight = kAmbientLight;  // sRGB, added to every lit surface

 private:
  static constexpr Vec4 kFogColor{0.02f, 0.022f, 0.025f, 1.f};
  static constexpr Vec4 kAmbientLight{0.05f, 0.055f, 0.065f, 1.f};
};

// The lit shader's colour curves (Shaders.h): an sRGB colour to linear light, and linear light
// to what the display shows (tone-mapped, sRGB). A screen that previews the scene's look (the
// brightness test pattern) draws through the same curve.
Vec3 srgbToLinear(const Vec3& srgb);
Vec3 linearToDisplay(const Vec3& linear);

// Quality 0 is the cheapest, 2 the best.
class QualitySettings : public Service {
 public:
  static constexpr int kLevels = 3;
  explicit QualitySettings(World&) {}

  int qualityLevel() const { return level_; }
  // Out-of-range levels are clamped.
  void setQualityLevel(int level);

  // What a level buys, read by the renderer.
  int pixelLightCount() const;     // lights per object, nearest first: 2 / 4 / 8
  bool normalDetail() const;       // surface relief from the pattern's normal map
  bool specular() const;           // the lights' highlights: from medium up
  float resolutionScale() const;   // of the window: 0.6 / 0.75 / 1
  int anisotropy() const;          // texture filtering: 1 / 1 / 8
  float textureLodBias() const;    // mip levels: 0 / -0.3 / 0

  // Frames per second the window aims for; <= 0 means as fast as vsync allows.
  int targetFrameRate = -1;
  int vSyncCount = 1;  // 0 off, 1 on

 private:
  int level_ = 2;
};

// The drawable size the cameras map onto, in pixels. Headless runs keep the UI's reference
// resolution so screen points stay meaningful.
class Screen : public Service {
 public:
  explicit Screen(World&) {}
  int width = 1920;
  int height = 1080;
};

}  // namespace lk
