// The throw of a dropped copy: once, when the copy starts, its rigid body is pushed along the
// drop point's forward. A capture drops the item with the gentler `Defpower`.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class Addforce : public Behaviour<Addforce> {
 public:
  void Start() override;
  void inspect(Inspector& in) override {
    in.field("Maxpower", Maxpower);
    in.field("Defpower", Defpower);
    in.field("power", power);
  }

  float Maxpower = 200.f;  // newtons, no capture in progress
  float Defpower = 60.f;   // newtons, during a capture (scene value)
  float power = 0.f;       // the force used

};

}  // namespace lk
