/*
 * Drives the alpha of the object's own CanvasGroup: Awake looks it up, showing tweens it from 0 to
 * 1, and Deactivate tweens it down again.
 */
#include "effects/StartFade.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

namespace lk {

void StartFade::Awake() {
  group_ = object().get<CanvasGroup>();
  if (!group_) logWarning("StartFade on ", object().path(), " has no CanvasGroup to fade");
}

void StartFade::OnEnable() { show(); }

void StartFade::Start() {
  object().setActive(true);
  show();
}

void StartFade::show() {
  CanvasGroup* g = group_.get();
  if (!g) return;
  g->alpha = 0.f;
  // Deactivate switched this off; without it a reopened panel would stay non-interactable.
  g->interactable = true;
  world().service<Tween>().fadeAlpha(*g, 1.f, Duration);
}

void StartFade::Deactivate() {
  CanvasGroup* g = group_.get();
  if (!g) return;
  g->interactable = false;
  // The callback holds a handle and tests it, because the object may be gone when the fade ends.
  ObjectRef self = object();
  world().service<Tween>().fadeAlpha(*g, 0.f, Duration, [self] {
    if (self) self->setActive(false);
  });
}

void StartFade::inspect(Inspector& in) {
  in.field("Duration", Duration);
  in.op("Deactivate", [this] { Deactivate(); });
}

}  // namespace lk
