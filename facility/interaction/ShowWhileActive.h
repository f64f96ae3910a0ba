// A prompt that stands in for hidden controls: its Text shows while any of `Targets` is
// active itself (a desktop's "Hold E" while the touch screen's HOLD button would be up).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class ShowWhileActive : public Behaviour<ShowWhileActive> {
 public:
  void LateUpdate() override;
  void inspect(Inspector& in) override;

  std::vector<ObjectRef> Targets;
};

}  // namespace lk
