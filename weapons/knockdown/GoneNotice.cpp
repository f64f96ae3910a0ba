/*
 * Both calls fade the group's alpha through the world's Tween service over fadeSeconds, towards 1
 * to show and towards 0 to hide, and do nothing when no Group is set.
 */
#include "weapons/knockdown/GoneNotice.h"

#include "platform/core/Inspector.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Layout.h"

namespace lk {

void GoneNotice::ShowNotice() {
  if (Group) world().service<Tween>().fadeAlpha(*Group, 1.f, fadeSeconds);
}

void GoneNotice::HideNotice() {
  if (Group) world().service<Tween>().fadeAlpha(*Group, 0.f, fadeSeconds);
}

void GoneNotice::inspect(Inspector& in) {
  in.field("Group", Group);
  in.field("fadeSeconds", fadeSeconds);
  in.op("ShowNotice", [this] { ShowNotice(); });
  in.op("HideNotice", [this] { HideNotice(); });
}

}  // namespace lk
