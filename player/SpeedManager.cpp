/*
 * Rewrites the player's speeds every frame from two conditions, so a value set elsewhere lasts
 * only until the next Update.
 */
#include "player/SpeedManager.h"

#include "effects/Fading.h"
#include "enemies/brain/EnemyModel.h"
#include "enemies/ysmera/YsmeraModel.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Layout.h"
#include "player/MovementController.h"

namespace lk {

void SpeedManager::Update() {
  if (!Player) return;
  MovementController& p = *Player;
  const bool bleeding = Fade && Fade->YsmeraMomBloodScreen && Fade->YsmeraMomBloodScreen->alpha > 0.6f;
  float speed = 5.f, animSpeed = 1.f;
  // The blood screen wins over a strike: with both, animation runs at 0.2, while a strike alone
  // leaves it at 1.
  if (bleeding) {
    speed = 2.f;
    animSpeed = 0.2f;
  } else if (Ysmera && Ysmera->Attacking) {
    speed = 2.f;
  }
  p.WalkSpeed = speed;
  p.RunSpeed = speed;
  if (p.PlayerAnimations) p.PlayerAnimations->speed = animSpeed;
}

void SpeedManager::inspect(Inspector& in) {
  in.field("Player", Player);
  in.field("Ysmera", Ysmera);
  in.field("Pellira", Pellira);
  in.field("Fade", Fade);
}

}  // namespace lk
