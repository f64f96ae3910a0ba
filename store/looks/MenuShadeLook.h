// The menu's shade over the corridor in the colour of a bought, switched-on menu item. It
// follows the switches while the menu runs, so the store shows the look as it is chosen.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lk {

class MenuShadeLook : public Behaviour<MenuShadeLook> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  int TintItem = -1;  // the item whose colour the shade shows; -1 the plain shade

 private:
  Vec4 plain_{0.f, 0.f, 0.f, 0.8f};  // the shade as the menu built it
};

}  // namespace lk
