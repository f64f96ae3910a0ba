/*
 * Decides each frame whether an enemy sees its target and leaves the answer in Visible. Start
 * fills the references the scene left empty; after that Update runs See, which reads one
 * sight-line result and lets a capture or a knock-down overrule it. Members differ in the
 * knock-down or blindness they report, and the last one copies the answer to a field of its own.
 */
#include "enemies/brain/EnemyEyes.h"

#include "enemies/brain/SightLine.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "weapons/KnockDownModel.h"

namespace lk {

void EnemyEyes::Start() {
  cam = object().get<Camera>();
  // Not wired by the scene: the game controller carries both.
  if (Object* gc = (!Days || !KillEnemies) ? world().find("GameController") : nullptr) {
    if (!Days) Days = gc->get<DaysManager>();
    if (!KillEnemies) KillEnemies = gc->get<KnockDownModel>();
  }
  if (!myTransform) myTransform = ObjectRef(&object());
  // Without a Player, movement_ stays null and See uses the standing range.
  if (Player) movement_ = Player->get<MovementController>();
}

void EnemyEyes::Update() { See(); }

bool EnemyEyes::captureInProgress() const { return Days && Days->InProgress; }

void EnemyEyes::See() {
  // A crouching player is seen from farther away, not nearer (about 54.8 m against 44.7 m).
  const bool standing = !movement_ || movement_->Standing;
  seeRange = standing ? 2000.f : 3000.f;
  if (!target || !myTransform) return;
  const SightLine line = testSightLine(world(), cam.get(), *myTransform, *target, LayerMask, seeRange, !Visible);
  switch (line.result) {
    case SightLine::NoHit:
    case SightLine::TargetBeyond:
      break;  // keeps the last answer
    case SightLine::OtherTag:
      Visible = false;
      break;
    case SightLine::TargetInRange:
      Visible = line.inView && !captureInProgress() && !knockedDown() && !Hiding && !blind();
      break;
  }
  // Needed because the cases that keep the last answer could carry an old true into a capture or a
  // knock-down.
  if (captureInProgress() || knockedDown()) Visible = false;
}

void EnemyEyes::inspectEyes(Inspector& in) {
  inspectSight(in);
  in.field("seeRange", seeRange);
  in.field("cam", cam);
  in.field("Days", Days);
  in.field("KillEnemies", KillEnemies);
  in.field("myTransform", myTransform);
  in.field("target", target);
  in.field("Player", Player);
}

// A missing KillEnemies counts as not knocked down, so the eyes stay open; the three below do the
// same.
bool DorvahEyes::knockedDown() const { return KillEnemies && KillEnemies->DorvahDead; }
bool GrandpaEyes::knockedDown() const { return KillEnemies && KillEnemies->GrandpaDead; }
bool NosEyes::knockedDown() const { return KillEnemies && KillEnemies->NosDead; }
bool YsmeraMomVision::knockedDown() const { return KillEnemies && KillEnemies->YsmeraMomDead; }

void ChildVision::inspect(Inspector& in) {
  inspectEyes(in);
  in.field("GoBlind", GoBlind);
}

void YsmeraRaycast::Update() {
  // See must come first, or detected would lag a frame behind Visible.
  See();
  detected = Visible;
}

void YsmeraRaycast::inspect(Inspector& in) {
  inspectEyes(in);
  in.field("detected", detected);
}

}  // namespace lk
