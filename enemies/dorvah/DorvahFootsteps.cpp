#include "enemies/dorvah/DorvahFootsteps.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

void DorvahFootsteps::step() {
  AudioSource* audio = object().get<AudioSource>();
  if (!audio || footstepDorvah.empty()) return;
  const int pick = world().random().range(0, static_cast<int>(footstepDorvah.size()));
  audio->playOneShot(footstepDorvah[static_cast<std::size_t>(pick)]);
}

void DorvahFootsteps::inspect(Inspector& in) {
  in.op("step", [this] { step(); });
}

}  // namespace lk
