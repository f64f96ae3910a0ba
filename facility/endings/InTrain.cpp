/*
 * Boarding has two steps: the trigger sets a flag that nothing here clears, and a delayed call
 * then moves the player object to the station marker.
 */
#include "facility/endings/InTrain.h"

#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/core/Transform.h"

namespace lk {

void InTrain::OnTriggerEnter(Collider& other) {
  if (other.object().tag() != "Player") return;
  PlayerInTrain = true;
  // The flag is already up during these 2 seconds, so whoever reads it can act before the player
  // is moved.
  invoke("TeleportPlayerFromEnding", 2.f, [this] { TeleportPlayerFromEnding(); });
}

void InTrain::TeleportPlayerFromEnding() {
  if (!Player || !StationPos) return;
  // The controller keeps its own body: move it, not just the transform.
  if (auto* body = Player->get<CharacterController>()) body->teleport(StationPos->transform().position());
  else Player->transform().setPosition(StationPos->transform().position());
  // The move above passes on a position alone, so the facing is set here for both branches.
  Player->transform().setRotation(StationPos->transform().rotation());
}

void InTrain::inspect(Inspector& in) {
  in.field("PlayerInTrain", PlayerInTrain);
  in.field("Player", Player);
  in.field("StationPos", StationPos);
  in.op("TeleportPlayerFromEnding", [this] { TeleportPlayerFromEnding(); });
}

}  // namespace lk
