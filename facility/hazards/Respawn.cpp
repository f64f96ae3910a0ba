#include "facility/hazards/Respawn.h"

#include "facility/interaction/InteractModel.h"
#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"

namespace lk {

void Respawn::Start() {
  MaxPos = world().find("MaxPos");
  RespawnPos = world().find("RespawnPos");
  GameController = world().find("GameController");
  if (GameController) puzzles_ = GameController->get<PuzzlesModel>();
  if (!MaxPos || !RespawnPos) logWarning("Respawn: no MaxPos or RespawnPos, ", object().name(), " is not kept");
}

void Respawn::Update() {
  // Every frame below starts another: the first ones overlap while the object still falls.
  if (MaxPos && transform().position().y < MaxPos->transform().position().y) startSequence("SlowDown", SlowDown());
}

Sequence Respawn::SlowDown() {
  co_await wait(kSettle);
  if (object().name() != "Player") {
    if (auto* body = object().get<Rigidbody>()) body->setVelocity(body->velocity() * kBrake);
    if (puzzles_) puzzles_->ItemFellPopUp();
  }
  if (RespawnPos) {
    const Vec3 to = RespawnPos->transform().position();
    // The player's capsule is its own body: move that, not just the transform.
    if (auto* capsule = object().get<CharacterController>()) capsule->teleport(to);
    else transform().setPosition(to);
  }
  co_await wait(kCooldown);
}

void Respawn::inspect(Inspector& in) {
  in.field("MaxPos", MaxPos);
  in.field("RespawnPos", RespawnPos);
  in.field("GameController", GameController);
}

}  // namespace lk
