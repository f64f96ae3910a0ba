#include "enemies/child/Child.h"

#include <algorithm>

#include "effects/Fading.h"
#include "enemies/brain/EnemyEyes.h"
#include "facility/interaction/InteractModel.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/FollowTransform.h"
#include "player/HealthbarManager.h"
#include "player/LookAtTarget.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "weapons/knockdown/KillDorvah.h"

namespace lk {
namespace {

constexpr float kTouching = 1.f;   // metres: this close starts a chase, seen or not
constexpr float kTurnReach = 2.f;  // metres: it turns to face the player this close
constexpr float kBiteReach = 3.f;  // metres of path left for a bite
constexpr float kFar = 1e6f;       // the distance kept for the points it does not have

}  // namespace

ChildVision* Child::vision() const { return dynamic_cast<ChildVision*>(DorvahVision.get()); }

// Down, or being knocked down this frame: either way it never gets up again.
bool Child::dead() const { return Kill && (Kill->BabyDead || Kill->KillBabyNow); }

// Its builder wires what the shared start would look up, and it draws nothing: it has no
// voices to choose between, so the game's other draws stay as they were without it.
void Child::Start() {}

void Child::triggers(const char* on) {
  if (!aiAnim) return;
  for (const char* t : {"sprint", "walk", "idle"})
    if (on && std::string_view(t) == on) aiAnim->setTrigger(t);
    else aiAnim->resetTrigger(t);
}

void Child::Update() {
  guardArea();               // 1
  standWhenArrived();        // 2
  startChaseWhenTouching();  // 3
  updateCatchDistance();     // 4
  turnToPlayer();            // 5
  steer();                   // 6
  measure();                 // 7
  decide();                  // 8
  patrol();                  // 9
  runTimer();                // 10
  lieDown();                 // 11
  drawDebug();
}

// Its eyes open only while the player is inside its area; outside it the chase is dropped at
// once and, when calm, it waits at its first point. A player hiding in one of its area's
// lockers stays hidden from it, as from every enemy.
void Child::guardArea() {
  if (InSafeArea) {
    if (DorvahVision) DorvahVision->Hiding = Player && !Player->PlayerCanGetHit;
    chasetime = std::min(chasetime, 10.f);
    return;
  }
  if (DorvahVision) {
    DorvahVision->Visible = false;
    DorvahVision->Hiding = true;
  }
  chasetime = 1.f;
  if (!chasing && Path[0]) dest = Path[0]->transform().position();
}

void Child::standWhenArrived() {
  if (Stunning || ResetingAI || Attacking || !arrived()) return;
  setSpeed(0.f);
  triggers("idle");
}

// Nor does a dead one: it lies there.
void Child::startChaseWhenTouching() {
  if (aiDistance <= kTouching && !dead()) chasing = true;
}

void Child::turnToPlayer() {
  if (!LookAt) return;
  const ChildVision* eyes = vision();
  const bool on = aiDistance <= kTurnReach && !(Player && Player->InCol) && !(DorvahVision && DorvahVision->Hiding) &&
                  !(eyes && eyes->GoBlind) && !(Kill && Kill->BabyDead);
  LookAt->setEnabled(on);
}

void Child::measure() {
  const Vec3 me = transform().position();
  if (Player) aiDistance = glm::length(playerPosition() - me);
  for (std::size_t i = 0; i < PathDest.size(); ++i)
    PathDest[i] = i < static_cast<std::size_t>(kPoints) && Path[i] ? glm::length(Path[i]->transform().position() - me) : kFar;
}

void Child::decide() {
  if (eyesSee()) chasing = true;
  if (chasing) {
    chase();
    return;
  }
  IdleChasing = false;
  if (chasetime < kCalmTimer) chasetime += world().time().deltaTime;
  if (chasetime >= kCalmTimer) chasetime = kCalmTimer;
}

// No reachability test, no head, no catch: straight at the player, and a bite when in reach.
void Child::chase() {
  if (!Stunning && !ResetingAI) IdleChasing = arrived();
  if (dead() || Stunning) return;
  if (eyesSee() && Voice1) Voice1->setActive(true);
  walking = false;
  if (!ResetingAI && !ending()) dest = playerPosition();
  setSpeed(chaseSpeed);
  chaseRoutine();
  if (!ResetingAI && ai && ai->remainingDistance() >= ai->stoppingDistance && !Attacking) triggers("sprint");
  const bool capturing = Days && Days->InProgress;
  if (remaining <= kBiteReach && aiDistance <= catchDistance && eyesSee() && !capturing && CanAttack && !Stunning &&
      CanBite)
    startSequence("ChildAttack", ChildAttack());
  else
    Attacking = false;
}

void Child::patrol() {
  if (!walking) return;
  triggers("walk");
  patrolWalking();
  if (!walking) triggers("idle");  // arrived: the pause begins
}

void Child::runTimer() {
  if (chasetime <= 1.f) chasetime = kCalmTimer;
  const float dt = world().time().deltaTime;
  chasetime += eyesSee() ? dt : -dt;
}

// The knock-down: it lies still, its eyes shut for good.
void Child::lieDown() {
  if (!dead()) return;
  if (aiAnim) aiAnim->setBool("Stun", true);
  walking = false;
  if (DorvahVision) {
    DorvahVision->setEnabled(false);
    DorvahVision->Visible = false;
  }
  walkSpeed = chaseSpeed = catchDistance = 0.f;
}

// Path1 -> Path2 -> Path3 -> Path1; from anywhere else, Path1.
void Child::choosePatrol() {
  const auto at = [this](int i) { return Path[static_cast<std::size_t>(i)] ? Path[static_cast<std::size_t>(i)]->transform().position() : dest; };
  if (PathDest[0] >= kNear && PathDest[1] >= kNear && PathDest[2] >= kNear) dest = at(0);
  for (int i = 0; i < kPoints; ++i)
    if (PathDest[static_cast<std::size_t>(i)] <= kNear) {
      dest = at((i + 1) % kPoints);
      break;
    }
}

Sequence Child::ChildAttack() {
  ChildVision* eyes = vision();
  if ((Kill && Kill->BabyDead) || (DorvahVision && DorvahVision->Hiding)) co_return;
  Biten = true;
  if (Player) Player->Fell = true;
  if (InventoryManager) InventoryManager->Drop();
  CanAttack = false;
  Attacking = true;
  if (aiAnim) aiAnim->play("Child_Attack", 0, 0.f);
  triggers(nullptr);
  if (Player) Player->CanMove = Player->CanSlide = false;
  invoke("Attack", kBiteRest, [this] { Attack(); });
  triggers(nullptr);
  if (FadeScript) {
    FadeScript->FadeInYsmeraChildBloodScreen();
    FadeScript->FadeInLowHealthBloodScreen();
  }
  if (Audio && Sound) Audio->playOneShot(Sound);
  if (Health && Health->PlayerHealth <= kFatalHealth) {
    Attacking = false;
    if (Player) Player->CanMove = Player->CanSlide = false;
    if (JumpscareCamHolder) {
      if (FollowTransform* f = JumpscareCamHolder->get<FollowTransform>()) f->setEnabled(false);
      if (Rigidbody* rb = JumpscareCamHolder->get<Rigidbody>()) rb->isKinematic = false;
    }
    if (JumpscareCam) {
      if (Animator* a = JumpscareCam->get<Animator>()) a->play("PlayerJumpscare");
      if (Camera* cam = JumpscareCam->get<Camera>()) cam->setEnabled(true);
    }
    co_await wait(0.5f);
    if (Days) Days->NextDay();
  }
  if (Animation)
    if (Animator* body = Animation->get<Animator>()) body->play("FallDamage");
  co_await wait(kFallSeconds);
  if (eyes) eyes->GoBlind = true;
  if (DorvahVision) DorvahVision->Visible = false;
  if (SpawnLocation) dest = SpawnLocation->transform().position();
  setSpeed(walkSpeed);
  walking = true;
  chasing = false;
  if (Days && Days->InProgress) {
    Biten = false;
    co_return;
  }
  if (Player) Player->CanMove = Player->CanSlide = true;
  if (aiAnim) aiAnim->setTrigger("idle");
  co_await wait(0.1f);
  walking = true;
  co_await wait(1.f);
  if (eyes) eyes->GoBlind = false;
  Biten = false;
}

void Child::Attack() { CanAttack = true; }

void Child::RandomVoice() {
  if (Voice1) Voice1->setActive(false);
}

void Child::onReset() {
  CanAttack = true;
  if (ChildVision* eyes = vision()) eyes->GoBlind = false;
  Attacking = false;
  Stunning = false;
  if (Voice1) Voice1->setActive(false);
  // Nothing else puts its capture view back after a fatal bite.
  if (JumpscareCamHolder) {
    if (Rigidbody* rb = JumpscareCamHolder->get<Rigidbody>()) rb->isKinematic = true;
    if (Object* rest = object().child("ChildJumpscareCamHolderTrans"))
      JumpscareCamHolder->transform().setPositionAndRotation(rest->transform().position(), rest->transform().rotation());
  }
  if (JumpscareCam)
    if (Camera* cam = JumpscareCam->get<Camera>()) cam->setEnabled(false);
}

void Child::onReseting() {
  if (aiAnim) aiAnim->setBool("Attack", false);
}

void Child::OnTriggerEnter(Collider& other) {
  EnemyBrainOf<ChildModel>::OnTriggerEnter(other);
  if (other.object().tag() == "Player") CanBite = true;
}

void Child::OnTriggerExit(Collider& other) {
  if (other.object().tag() == "Player") CanBite = false;
}

void Child::inspect(Inspector& in) {
  inspectBrain(in);
  in.field("Biten", Biten);
  in.field("InSafeArea", InSafeArea);
  in.field("CanBite", CanBite);
  in.field("CanAttack", CanAttack);
  in.field("Attacking", Attacking);
  in.field("Kill", Kill);
  in.field("FadeScript", FadeScript);
  in.field("InventoryManager", InventoryManager);
  in.field("Health", Health);
  in.field("LookAt", LookAt);
  in.field("Hitbox", Hitbox);
  in.field("Animation", Animation);
  in.field("Voice1", Voice1);
  in.op("Attack", [this] { Attack(); });
}

}  // namespace lk
