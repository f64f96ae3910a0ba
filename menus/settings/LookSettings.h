// Keeps the look settings of our own beyond the stored format: invert look, the mouse's
// sensitivity and the field of view. The controls show the stored values when the scene starts; every change is
// felt at once and stored. The mouse's scale lives in the input, so it holds across scenes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Camera;
class CameraLook;
class Slider;
class Toggle;

class LookSettings : public Behaviour<LookSettings> {
 public:
  void Start() override;
  // After the game's own changes of the view (the wake-up resets it), so the setting holds.
  void LateUpdate() override;
  void inspect(Inspector& in) override;

  // The input's mouse scale for a sensitivity of 1 (axis units per pixel).
  static constexpr float kMouseAxisScale = 0.1f;

  Ref<Toggle> invertLook;
  Ref<Slider> mouseSensitivity;  // 0.2..3, 1 as tuned
  Ref<Slider> fieldOfView;       // degrees
  Ref<CameraLook> look;          // the game's player; none in the menu
  Ref<Camera> view;              // the player's camera; none in the menu

 private:
  void apply();
  float fov_ = 65.f;  // degrees, the stored field of view
};

}  // namespace lk
