/*
 * Runs a timed push: a click starts it, Update advances the timer and the bar each frame, and it
 * ends at holdTime or with an earlier OnButtonUp. isHolding gates all three, so another press
 * during a push doesn't restart the timer.
 */
#include "facility/doors/BlockwayLocker.h"

#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

namespace lk {

void BlockwayLocker::Start() {
  // Without a button listening_ stays false, so a later call can still subscribe.
  if (listening_ || !actionButton) return;
  actionButton->onClick.add([ref = Ref<BlockwayLocker>(this)] {
    if (ref) ref->OnButtonDown();
  });
  listening_ = true;
}

void BlockwayLocker::setMoving(bool moving) {
  if (!locker) return;
  if (auto* a = locker->get<Animator>()) a->setBool("IsMoving", moving);
}

void BlockwayLocker::OnButtonDown() {
  if (isHolding) return;
  isHolding = true;
  timer = 0.f;
  setMoving(true);
}

void BlockwayLocker::OnButtonUp() {
  // A finished push has already cleared isHolding, so a release after it returns here and doesn't
  // empty the bar.
  if (!isHolding) return;
  isHolding = false;
  setMoving(false);
  if (progressBar) progressBar->fillAmount = 0.f;
}

void BlockwayLocker::Update() {
  if (!isHolding) return;
  timer += world().time().deltaTime;
  if (progressBar) progressBar->fillAmount = timer / holdTime;
  if (timer >= holdTime) {
    setMoving(false);
    isHolding = false;  // the bar stays full
  }
}

void BlockwayLocker::inspect(Inspector& in) {
  in.field("locker", locker);
  in.field("progressBar", progressBar);
  in.field("actionButton", actionButton);
  in.field("holdTime", holdTime);
  in.op("OnButtonDown", [this] { OnButtonDown(); });
  in.op("OnButtonUp", [this] { OnButtonUp(); });
}

}  // namespace lk
