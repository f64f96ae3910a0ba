/*
 * Entering the trigger starts a sequence that moves the player a little each frame from where they
 * stood to the target, and ends exactly on it. Both end points are read once at the start, so a
 * target that moves meanwhile is not followed.
 */
#include "facility/hazards/Teleport.h"

#include <algorithm>

#include "facility/interaction/InteractModel.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"

namespace lk {

void Teleport::OnTriggerEnter(Collider& other) {
  if (other.object().tag() == "Player") startSequence("SmoothTeleportPlayer", SmoothTeleportPlayer(&other.object()));
}

void Teleport::place(Object& player, const Vec3& at) {
  // The player's capsule is its own body: move that, not just the transform.
  if (auto* capsule = player.get<CharacterController>()) capsule->teleport(at);
  else player.transform().setPosition(at);
}

Sequence Teleport::SmoothTeleportPlayer(ObjectRef player) {
  if (!player || !teleportTarget) co_return;
  const Vec3 start = player->transform().position();
  const Vec3 end = teleportTarget->transform().position();
  float elapsed = 0.f;
  if (!DontShowText && Puzzles) Puzzles->EnterGasZone();
  while (elapsed < teleportDuration) {
    elapsed += world().time().deltaTime;
    const float t = std::clamp(elapsed / teleportDuration, 0.f, 1.f);
    // Slow at both ends: a quarter of the time gives 0.0625 * 2.5 = 0.156 of the way, half gives
    // 0.5.
    const float eased = t * t * (3.f - 2.f * t);
    if (!player) co_return;
    place(*player, glm::mix(start, end, eased));
    co_await nextFrame();
  }
  // With a duration of 0 the loop is skipped and this line alone makes the move.
  if (player) place(*player, end);
}

void Teleport::inspect(Inspector& in) {
  in.field("teleportTarget", teleportTarget);
  in.field("teleportDuration", teleportDuration);
  in.field("Puzzles", Puzzles);
  in.field("DontShowText", DontShowText);
}

}  // namespace lk
