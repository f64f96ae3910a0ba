// The enemy's footsteps: the walk and run clips call step() on their footfalls.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace lk {

class DorvahFootsteps : public Behaviour<DorvahFootsteps> {
 public:
  void inspect(Inspector& in) override;
  // One clip of footstepDorvah at random, once, on this object's audio source.
  void step();

  std::vector<AudioClipPtr> footstepDorvah;
};

}  // namespace lk
