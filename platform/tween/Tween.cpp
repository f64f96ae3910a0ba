#include "platform/tween/Tween.h"

#include <algorithm>

namespace lk {

Tween::Tween(World& world) : world_(world) {
  world_.addStageHook(Stage::Tween, [this](float dt) { update(dt, world_.time().unscaledDeltaTime); });
}

void Tween::fadeAlpha(CanvasGroup& group, float to, float seconds, std::function<void()> onComplete) {
  start(group, to, seconds, std::move(onComplete), false);
}

void Tween::fadeAlphaUnscaled(CanvasGroup& group, float to, float seconds, std::function<void()> onComplete) {
  start(group, to, seconds, std::move(onComplete), true);
}

void Tween::start(CanvasGroup& group, float to, float seconds, std::function<void()> onComplete, bool unscaled) {
  // The same fade asked for again (the controls' fade-in is asked for every frame) keeps its
  // clock, or it would creep toward the target and never arrive.
  for (Fade& f : fades_)
    if (f.group.get() == &group && f.to == to && f.seconds == seconds && f.unscaled == unscaled) {
      f.onComplete = std::move(onComplete);
      return;
    }
  cancel(group);
  fades_.push_back({Ref<CanvasGroup>(&group), group.alpha, to, seconds, 0.f, unscaled, std::move(onComplete)});
}

void Tween::cancel(CanvasGroup& group) {
  std::erase_if(fades_, [&group](const Fade& f) { return !f.group || f.group.get() == &group; });
}

bool Tween::isFading(const CanvasGroup& group) const {
  return std::any_of(fades_.begin(), fades_.end(), [&group](const Fade& f) { return f.group.get() == &group; });
}

void Tween::update(float scaledDt, float unscaledDt) {
  // Completion calls may start new fades, so they run after this pass over the list.
  std::vector<std::function<void()>> done;
  std::erase_if(fades_, [&](Fade& f) {
    CanvasGroup* g = f.group.get();
    if (!g) return true;
    f.elapsed += f.unscaled ? unscaledDt : scaledDt;
    float t = f.seconds > 0.f ? std::min(f.elapsed / f.seconds, 1.f) : 1.f;
    g->alpha = f.from + (f.to - f.from) * t;
    if (t < 1.f) return false;
    if (f.onComplete) done.push_back(std::move(f.onComplete));
    return true;
  });
  for (auto& fn : done) fn();
}

}  // namespace lk
