/*
 * Starts a named clip on another object's Animation when this component is enabled, and logs a
 * warning if that clip cannot be played.
 */
#include "effects/PlayOnEnable.h"

#include "platform/anim/Animation.h"
#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace lk {

void PlayOnEnable::OnEnable() {
  if (!Target) return;
  if (!Target->play(Clip)) logWarning("PlayOnEnable: ", Target->object().name(), " has no clip ", Clip);
}

void PlayOnEnable::inspect(Inspector& in) {
  in.field("Target", Target);
  in.field("Clip", Clip);
}

}  // namespace lk
