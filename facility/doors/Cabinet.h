// A cabinet door ("CabinetDoor") that opens once: afterwards the ray ignores it.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace lk {

class Cabinet : public Behaviour<Cabinet> {
 public:
  void inspect(Inspector& in) override { in.op("Open", [this] { Open(); }); }

  void Open() {
    if (auto* a = object().get<Animator>()) a->play("Open");
    object().setTag("Untagged");
  }
};

}  // namespace lk
