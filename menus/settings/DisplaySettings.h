// Keeps the display settings of our own: a cap on the frame rate, waiting for the display
// (vsync), full screen and the window's size (asked of the window once the player chose them),
// and the brightness: the scene's ambient light scaled, previewed on a test pattern whose left
// mark is a wall lit by the ambient light alone. Without a cap the scene's own target frame rate holds. The controls show the stored values when the scene starts; a change applies at once
// and is stored. The window's loop reads both every frame.
#pragma once

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace lk {

class Dropdown;
class Image;
class Slider;
class Toggle;

class DisplaySettings : public Behaviour<DisplaySettings> {
 public:
  void Start() override;
  // The look and the frame rate outlive the scene (they are the engine's): the scene's own
  // come back, so the next scene starts from its own and not from a scaled one.
  void OnDestroy() override;
  void inspect(Inspector& in) override;

  Ref<Dropdown> frameRateCap;  // options in the order of keys::kFrameRateCaps
  Ref<Toggle> vSync;
  Ref<Toggle> fullScreen;
  Ref<Dropdown> resolution;  // options in the order of keys::kResolutions
  Ref<Slider> brightness;
  std::array<Ref<Image>, 3> patternMarks;  // left to right, ever more light on the same wall

 private:
  void apply();
  void applyWindow();
  void applyBrightness();
  int sceneFrameRate_ = -1;  // the scene's own target, kept while no cap is chosen
  bool started_ = false;
  Vec4 sceneAmbient_{0.f};   // the scene's own ambient light, at brightness 1
};

}  // namespace lk
