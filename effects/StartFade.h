// Fades a panel in whenever it is shown and out before hiding it; the menus put it on every
// panel they switch.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Layout.h"

namespace lk {

class StartFade : public Behaviour<StartFade> {
 public:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void inspect(Inspector& in) override;

  // Non-interactable at once, faded out over Duration, then the object is deactivated.
  void Deactivate();

  float Duration = 0.5f;  // seconds

 private:
  void show();
  Ref<CanvasGroup> group_;
};

}  // namespace lk
