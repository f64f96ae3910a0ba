#include "enemies/dorvah/DorvahFootsteps.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

void DorvahFootsteps::step() {
  AudioSource* audio = object().get<AudioSource>();
  if (!audio || footstepDorvah.empty()) return;
  // One clip is no choice: nothing is drawn from the game's one generator for it.
  const int count = static_cast<int>(footstepDorvah.size());
  const int pick = count == 1 ? 0 : world().random().range(0, count);
  audio->playOneShot(footstepDorvah[static_cast<std::size_t>(pick)]);
}

void DorvahFootsteps::inspect(Inspector& in) {
  in.op("step", [this] { step(); });
}

}  // namespace lk
