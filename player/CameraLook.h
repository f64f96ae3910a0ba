// Turns the view: touch drags (and, through MovementController, the mouse) gathered in `delta`
// pitch the camera about its local x axis and turn the player about its up axis, once all the
// frame's updates have added their share.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace lk {

class MovementController;

class CameraLook : public Behaviour<CameraLook> {
 public:
  enum TouchDetectMode { FirstTouch = 0, LastTouch = 1, All = 2 };

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void inspect(Inspector& in) override;

  // 0 gives All, 1 LastTouch, 2 FirstTouch; other values are ignored.
  void SetMode(int value);
  void Sensitivity_X(float value) { sensitivity.x = value; }
  void Sensitivity_Y(float value) { sensitivity.y = value; }
  // The invert look setting, while the game runs.
  void SetInvertY(bool on) {
    invertY = on;
    invertFactorY_ = on ? -1.f : 1.f;
  }

  float m_BottomClamp = 90.f;  // degrees
  float m_TopClamp = 90.f;     // degrees
  bool invertX = false, invertY = false;
  int touchLimit = 10;
  Vec2 sensitivity{1.f, 1.f};  // degrees a pixel of look turns, times 60 (tuned on the 60 Hz frame)
  int touchDetectMode = FirstTouch;
  float horizontalRotation = 0.f;  // degrees, this frame's turn
  float verticalRotation = 0.f;    // degrees, the camera's pitch (positive looks down)
  std::vector<std::string> trackedTouches;  // finger ids as decimal strings
  ObjectRef camera;
  Vec2 delta{0.f};  // look input gathered this frame (x right, y up)

 private:
  bool passesFilter(const std::string& id) const;
  void removeTracked(const std::string& id);

  float invertFactorX_ = 1.f, invertFactorY_ = 1.f;
  Ref<MovementController> player_;
};

}  // namespace lk
