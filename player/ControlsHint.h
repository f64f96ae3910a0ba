// The line of controls at the foot of a desktop's screen: the keys, or the pad's buttons while
// a pad is plugged in.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Text;

class ControlsHint : public Behaviour<ControlsHint> {
 public:
  void Update() override;
  void inspect(Inspector& in) override;

  Ref<Text> Label;
  std::string Keys = "WASD move   Shift jump   C crouch   E use   Q drop";
  std::string Pad = "Left stick move   LB jump   B crouch   A use   X drop   RT fire";
};

}  // namespace lk
