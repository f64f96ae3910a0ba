// A stand-in for the interaction ray until the interaction component lands: it knows only the
// lockers. Aiming at an open locker door shows the interact button; a click (the button, or E
// on a desktop through MovementController) enters the locker. The interaction issue replaces
// this with the real dispatch and removes it from the scene builder.
#pragma once

#include "facility/InteractModel.h"
#include "platform/core/Handle.h"

namespace lk {

class LockerInteract : public Behaviour<LockerInteract, InteractModel> {
 public:
  static constexpr float kReach = 2.5f;  // metres

  void Update() override;
  void Click() override;
  void inspect(Inspector& in) override;

  ObjectRef Ray;   // the player's view
  ObjectRef Hand;  // the interact button
  unsigned layerMask = ~0u;

 private:
  ObjectRef aimed_;
};

}  // namespace lk
