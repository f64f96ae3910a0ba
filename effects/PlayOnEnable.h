// Cutscene glue: when its object comes alive (a cutscene camera switched on), another object's
// clip starts - the main door rising in the door escape's shot.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Animation;

class PlayOnEnable : public Behaviour<PlayOnEnable> {
 public:
  void OnEnable() override;
  void inspect(Inspector& in) override;

  Ref<Animation> Target;
  std::string Clip;
};

}  // namespace lk
