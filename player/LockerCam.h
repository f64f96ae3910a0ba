// The view from inside a locker: the on-screen use button clicks, and a click while the ray
// points at the closed locker door leaves the locker.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class LockerCam : public Behaviour<LockerCam> {
 public:
  static constexpr float kReach = 4.f;  // metres

  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // A click that stays pending for 0.1 s.
  void Click();

  ObjectRef Ray;            // its forward is the pointing direction
  unsigned layerMask = 256;  // inverted at start: every layer but 8
  bool Clicked = false;
};

}  // namespace lk
