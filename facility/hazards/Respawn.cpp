#include "facility/hazards/Respawn.h"

#include <cmath>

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

namespace {
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const Quat& q) { return std::isfinite(q.w) && finite(Vec3(q.x, q.y, q.z)); }
}  // namespace

void Respawn::Update() {
  // A position gone NaN or infinite (from anywhere) is as far out of the level as a fall.
  const Vec3 at = transform().position();
  const bool out = !finite(at) || (MaxPos && at.y < MaxPos->transform().position().y);
  // Every frame out starts another: the first ones overlap while the object still falls.
  if (out) startSequence("SlowDown", SlowDown());
}

Sequence Respawn::SlowDown() {
  co_await wait(kSettle);
  if (object().name() != "Player") {
    if (auto* body = object().get<Rigidbody>())
      body->setVelocity(finite(body->velocity()) ? body->velocity() * kBrake : Vec3(0.f));
    if (puzzles_) puzzles_->ItemFellPopUp();
  }
  if (RespawnPos) {
    const Vec3 to = RespawnPos->transform().position();
    if (!finite(transform().rotation())) transform().setRotation(RespawnPos->transform().rotation());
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
