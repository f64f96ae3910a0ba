// An enemy's eyes as others see them: whether the player is seen, and the closed-eyes flag
// that hiding places (and knock-downs) set so that the eyes never report the player.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class EnemySight : public Component {
 public:
  bool Visible = false;
  bool Hiding = false;

 protected:
  void inspectSight(Inspector& in) {
    in.field("Visible", Visible);
    in.field("Hiding", Hiding);
  }
};

}  // namespace lk
