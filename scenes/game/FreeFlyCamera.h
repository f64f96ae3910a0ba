// A free first-person camera for looking round the facility before the player arrives:
// WASD to move, Q / E down and up, Shift faster, the mouse (or a touch drag) to look.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class FreeFlyCamera : public Behaviour<FreeFlyCamera> {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  float speed = 3.f;        // metres per second
  float fastFactor = 3.f;   // with Shift held
  float lookSpeed = 12.f;   // degrees per axis unit
  float yaw = 0.f;          // degrees
  float pitch = 0.f;        // degrees, within +-85
};

}  // namespace lk
