#include "facility/puzzles/Switch.h"

#include "platform/anim/Animator.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "setup/StoredKeys.h"

namespace lk {

void Switch::Start() {
  // A Timed-mode game starts with the electricity already off.
  if (keys::TimedMode.get() == 1) TurnedOff = true;
}

void Switch::Update() {
  if (!TurnedOff) return;
  if (auto* anim = object().get<Animator>()) anim->play("HandleUp");
  object().setTag("Untagged");
}

void Switch::inspect(Inspector& in) { in.field("TurnedOff", TurnedOff); }

}  // namespace lk
