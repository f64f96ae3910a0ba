// Fades of a UI group's alpha over time, with an optional call when a fade completes.
//
// One fade per group: a new fade on a group replaces the one running (whose completion call is
// then dropped) and starts from the group's alpha as it is now, so a fade requested every frame
// simply keeps heading for the value requested last. Asking again for the fade that is running
// (same target and duration) keeps its clock and takes the new completion call. Fades run on scaled time unless asked
// otherwise (the pause menu runs the game at 0.01, and a fade there would take a hundred times
// longer).
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/World.h"
#include "platform/ui/Layout.h"

namespace lk {

class Tween : public Service {
 public:
  explicit Tween(World& world);

  // `seconds` <= 0 sets the alpha at the next Tween stage and completes there.
  void fadeAlpha(CanvasGroup& group, float to, float seconds, std::function<void()> onComplete = {});
  void fadeAlphaUnscaled(CanvasGroup& group, float to, float seconds, std::function<void()> onComplete = {});
  // Stops the group's fade where it is, without its completion call.
  void cancel(CanvasGroup& group);
  bool isFading(const CanvasGroup& group) const;
  std::size_t activeCount() const { return fades_.size(); }

  // One step of every fade; the world calls it on Stage::Tween.
  void update(float scaledDt, float unscaledDt);

 private:
  struct Fade {
    Ref<CanvasGroup> group;
    float from, to, seconds, elapsed = 0.f;
    bool unscaled;
    std::function<void()> onComplete;
  };
  void start(CanvasGroup& group, float to, float seconds, std::function<void()> onComplete, bool unscaled);

  World& world_;
  std::vector<Fade> fades_;
};

}  // namespace lk
