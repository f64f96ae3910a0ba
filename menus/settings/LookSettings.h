// Keeps the look settings of our own beyond the stored format: invert look and the mouse's
// sensitivity. The controls show the stored values when the scene starts; every change is
// felt at once and stored. The mouse's scale lives in the input, so it holds across scenes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class CameraLook;
class Slider;
class Toggle;

class LookSettings : public Behaviour<LookSettings> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;

  // The input's mouse scale for a sensitivity of 1 (axis units per pixel).
  static constexpr float kMouseAxisScale = 0.1f;

  Ref<Toggle> invertLook;
  Ref<Slider> mouseSensitivity;  // 0.2..3, 1 as tuned
  Ref<CameraLook> look;          // the game's player; none in the menu

 private:
  void apply();
};

}  // namespace lk
