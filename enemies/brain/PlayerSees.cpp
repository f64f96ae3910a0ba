/*
 * Runs the shared sight test each frame and keeps its answer in `Visible`, which holds its last
 * value when the test settles nothing.
 */
#include "enemies/brain/PlayerSees.h"

#include "enemies/brain/SightLine.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "setup/DaysManager.h"

namespace lk {

void PlayerSees::Start() {
  seeRange = 1000.f;
  cam = object().get<Camera>();
  if (!myTransform) myTransform = ObjectRef(&object());
}

void PlayerSees::Update() { See(); }

void PlayerSees::See() {
  if (!target || !myTransform) return;
  // While `Visible` is false, an enemy out of view cannot change it, so the cast is skipped. Once
  // true, the cast must run even out of view, or nothing would clear it.
  const SightLine line = testSightLine(world(), cam.get(), *myTransform, *target, LayerMask, seeRange, !Visible);
  if (line.result == SightLine::OtherTag) Visible = false;
  if (line.result == SightLine::TargetInRange) Visible = line.inView && !(Days && Days->InProgress);
}

void PlayerSees::inspectSees(Inspector& in) {
  in.field("Visible", Visible);
  in.field("seeRange", seeRange);
  in.field("cam", cam);
  in.field("Days", Days);
  in.field("myTransform", myTransform);
  in.field("target", target);
}

}  // namespace lk
