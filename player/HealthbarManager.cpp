/*
 * Uses the slider itself as the store of health: Update reads its value, takes off the drains,
 * adds the regeneration and writes the result back once. PlayerHealth is a copy taken before this
 * frame's changes.
 */
#include "player/HealthbarManager.h"

#include "enemies/brain/EnemyModel.h"
#include "enemies/brain/EnemySight.h"
#include "enemies/ysmera/YsmeraModel.h"
#include "facility/interaction/InteractModel.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"

namespace lk {

void HealthbarManager::Start() { puzzles_ = object().get<PuzzlesModel>(); }

void HealthbarManager::Update() {
  if (!HealthBar) return;
  // Hides the bar's object only; the sums below still run during an ending.
  if (puzzles_) HealthBar->object().setActive(!puzzles_->Ending);
  PlayerHealth = HealthBar->value();
  // At 120 Hz this is 0.5, so two updates together take one full per-frame amount.
  const float frames = world().time().deltaTime * kReferenceRate;
  float value = HealthBar->value();
  const bool ghostAttacking = Ysmera && Ysmera->Attacking;
  if (ghostAttacking) value -= Ysmera->healthDecreaseRate * frames;
  if (YsmeraMom && YsmeraMom->Attacking) value -= YsmeraMom->HealthDecreaseRate * frames;
  // Being seen by her is enough to hold back the regeneration, even when she is not attacking.
  const EnemySight* pelliraEyes = YsmeraMom ? YsmeraMom->sight() : nullptr;
  const bool pelliraSees = pelliraEyes && pelliraEyes->Visible;
  // The regeneration runs at the ghost's drain rate.
  if (!ghostAttacking && !pelliraSees && Ysmera) value += Ysmera->healthDecreaseRate * frames;
  HealthBar->setValue(value);
}

void HealthbarManager::inspect(Inspector& in) {
  in.field("Ysmera", Ysmera);
  in.field("YsmeraMom", YsmeraMom);
  in.field("HealthBar", HealthBar);
  in.field("PlayerHealth", PlayerHealth);
}

}  // namespace lk
