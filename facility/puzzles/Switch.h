// One of the four electricity switches ("handler"): the ray turns it off, it flips up and is
// out of the interaction for good. The puzzle manager reads TurnedOff before the wire is cut.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class Switch : public Behaviour<Switch> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  bool TurnedOff = false;
};

}  // namespace lk
