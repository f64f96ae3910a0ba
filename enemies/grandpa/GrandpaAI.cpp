/*
 * Steers Grandpa frame by frame: Update runs the brain's shared steps in a fixed order and works
 * his own dance, laugh and shotgun chase in between. While he sees the player or is still chasing,
 * Power climbs to 100 and sets CanShoot, after which the GrandpaShoot sequence can raise the
 * animator's Shooting bool. The clip's events, handled in GrandpaShootAnim, set the Shooting
 * member and later empty Power, so frame code and clip share those two fields. Dancing links the
 * Dance sequence to Update in the same way.
 */
#include "enemies/grandpa/GrandpaAI.h"

#include <string>

#include "enemies/brain/EnemySight.h"
#include "platform/anim/Animator.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "player/LookAtTarget.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "weapons/KnockDownModel.h"

namespace lk {

namespace {
constexpr float kNoiseReach = 5.f;  // metres: he stops farther from a noise than the others
constexpr float kDanceSeconds = 5.f;
}  // namespace

float GrandpaAI::randomQuarter(World& world) { return static_cast<float>(world.random().range(0, 4)); }

void GrandpaAI::Start() {
  EnemyBrainOf<GrandpaModel>::Start();
  noiseNear = kNoiseReach;
  if (Path[4]) dest = Path[4]->transform().position();
  randomvoice = randomQuarter(world());
  number = randomQuarter(world());
}

void GrandpaAI::Update() {
  updateLocomotionAnimation();   // 1 (not idle while he aims or dances)
  zoomCaptureCamera();           // 2
  clampTimers();                 // 3
  closedEyesGoToFirstPoint();    // 4
  laughWhileDancing();
  if (!Shooting) standOnArrival();  // 5
  updateCatchDistance();         // 6
  facePlayer();                  // 7
  steer();                       // 8
  measureDistances();            // 9
  // Comes before GrandpaHasShotgun is refreshed below, so the shot test works with the value from
  // the previous Update.
  decideChaseWithShotgun();      // 10
  showHitbox();
  patrolWalkingQuietly();        // 11
  runToNoiseQuietly();           // 12
  refillSpentChaseTimer();       // 13
  // No tracking (14).
  GrandpaHasShotgun = GrandpaShotgun && GrandpaShotgun->activeInHierarchy();
  runChaseTimer();               // 15
  drawDebug();
}

void GrandpaAI::laughWhileDancing() {
  if (Dancing && Laugh) Laugh->setActive(true);
  // Later steps of the same Update can lower this bool again while Dancing is still true; the last
  // write wins, so walking, going to a noise or chasing overrides the dance.
  if (aiAnim) aiAnim->setBool("dance", Dancing);
}

// Losing sight does not end a chase: chasing stays set and the routine goes on until it is cleared
// elsewhere. A half-filled charge is dropped here only when he neither sees nor chases.
void GrandpaAI::decideChaseWithShotgun() {
  if (eyesSee()) {
    chasing = true;
    chaseWithShotgun();
  } else if (chasing) {
    chaseWithShotgun();
  } else {
    IdleChasing = false;
    if (chasetime < 10.f) chasetime += world().time().deltaTime;
    setHead(false);
    Power = 0.f;
  }
}

void GrandpaAI::chaseWithShotgun() {
  steerTowardPlayer();  // 1
  number = randomQuarter(world());  // 2
  setHead(true);
  if (aiAnim) aiAnim->setBool("dance", false);
  goitem = false;
  // randomvoice is drawn in Start and when a chase stops, not here, so one chase keeps one sound.
  // The number redrawn above serves RandomVoice, which does nothing while he is chasing.
  if (eyesSee()) chooseOne(ChaseSound, randomvoice);  // 3
  walking = false;  // 4
  chaseRoutine();
  // 5
  if (Stunning || ResetingAI || Shooting || ending()) {
    IdleChasing = false;
  } else if (arrived()) {
    setSpeed(0.f);
    IdleChasing = true;
  } else {
    IdleChasing = false;
  }
  const bool capturing = Days && Days->InProgress;
  const bool inCover = Player && Player->InCol;
  // 6: a new shot sequence on every such frame, until DisbleShoot empties the charge.
  if (remaining >= kShotNear && remaining <= kShotFar && aiDistance >= catchDistance && eyesSee() && !capturing &&
      CanShoot && GrandpaHasShotgun && !inCover)
    startSequence("GrandpaShoot", GrandpaShoot());
  // 7
  if (remaining <= kCatchPath && aiDistance <= catchDistance && eyesSee() && !capturing && !Stunning && !ResetingAI &&
      !inCover && (!Player || Player->PlayerCanGetHit))
    startCapture();
  setSpeed(Shooting ? 0.f : chaseSpeed);  // 8
  // 9
  if (Power >= 100.f) {
    // Power that fills up in the other branch is noticed here a frame later, and by the shot test
    // above a frame after that. With a ShootTime of 2 the gain is 14 a second, so a full charge
    // takes about 7.1 seconds.
    CanShoot = true;
    Power = 100.f;
  } else {
    Power += ShootTime * kChargePerSecond * world().time().deltaTime;
    CanShoot = false;
  }
}

void GrandpaAI::showHitbox() {
  if (PlayerHitbox) PlayerHitbox->setActive(eyesSee() && Shooting);
}

void GrandpaAI::patrolWalkingQuietly() {
  if (walking) {
    if (Laugh) Laugh->setActive(false);
    if (aiAnim) aiAnim->setBool("dance", false);
  }
  patrolWalking();
}

void GrandpaAI::runToNoiseQuietly() {
  if (goitem && aiAnim) aiAnim->setBool("dance", false);
  runToNoise();
}

// Four draws share three slots: 0 and 1 both give index 0, 2 gives 1 and 3 gives 2, so half of the
// draws land on the first sound. Empty slots are skipped.
void GrandpaAI::chooseOne(std::array<ObjectRef, 3>& sounds, float draw) {
  const int n = static_cast<int>(draw);
  const int on = n <= 1 ? 0 : n - 1;
  for (int i = 0; i < 3; ++i)
    if (ObjectRef& s = sounds[static_cast<std::size_t>(i)]) s->setActive(i == on);
}

void GrandpaAI::RandomVoice() {
  if (!chasing) chooseOne(Voice, number);
}

// At his third point he dances while Nosferatu sleeps; while Nosferatu is up he goes on to the first.
bool GrandpaAI::patrolFrom(int nearPoint) {
  // Only point 3 is handled here and answered with true. An unset Nos counts as asleep, so he
  // dances.
  if (nearPoint != 3) return false;
  if (Nos && Nos->Alive) {
    if (Path[0]) dest = Path[0]->transform().position();
  } else {
    startSequence("Dance", Dance());
  }
  return true;
}

Sequence GrandpaAI::Dance() {
  Dancing = true;
  setSpeed(0.f);
  co_await wait(kDanceSeconds);
  Dancing = false;
  co_await wait(1.f);
  if (Path[5]) dest = Path[5]->transform().position();
}

Sequence GrandpaAI::GrandpaShoot() {
  if (aiAnim) aiAnim->setBool("Shooting", true);
  if (LookAtPlayer) LookAtPlayer->setEnabled(true);
  co_await wait(1.f);
  if (LookAtPlayer) LookAtPlayer->setEnabled(false);
  co_await wait(0.43f);
  if (aiAnim) aiAnim->setBool("Shooting", false);
  co_await wait(2.f);
}

void GrandpaAI::onStopChase() { randomvoice = randomQuarter(world()); }

void GrandpaAI::onReset() {
  if (Laugh) Laugh->setActive(false);
  if (PlayerHitbox) PlayerHitbox->setActive(false);
  if (LookAtPlayer) LookAtPlayer->setEnabled(false);
  Dancing = false;
  for (auto* sounds : {&Voice, &ChaseSound})
    for (ObjectRef& s : *sounds)
      if (s) s->setActive(false);
}

void GrandpaAI::onReseting() {
  walking = true;
  if (aiAnim) aiAnim->setBool("dance", false);
  // Cleared here as well as by the clip's event, so that a shot cut short before DisbleShoot does
  // not leave him in the Shooting state.
  Shooting = CanShoot = false;
  Power = 0.f;
}

void GrandpaAI::OnTriggerEnter(Collider& other) {
  EnemyBrainOf<GrandpaModel>::OnTriggerEnter(other);
  // The name has to match exactly, so renaming the dropped gun's object would stop him from
  // picking it up.
  Object& o = other.object();
  // Dropped at his hand as he falls, inside his volume for the moment before he goes.
  if (o.name() != "ShotgunParent(Clone)" || (KillEnemies && KillEnemies->GrandpaDead)) return;
  if (GrandpaShotgun) GrandpaShotgun->setActive(true);
  world().destroy(o);
}

void GrandpaAI::inspect(Inspector& in) {
  inspectBrain(in);
  in.field("GrandpaVision", DorvahVision);
  in.field("GrandpaDoorPos", DorvahDoorPos);
  in.field("GrandpaTrainPos", DorvahTrainPos);
  inspectGrandpaFields(in);
  in.field("Dancing", Dancing);
  in.field("randomvoice", randomvoice);
  in.field("Nos", Nos);
  in.field("KillEnemies", KillEnemies);
  in.field("LookAtPlayer", LookAtPlayer);
  in.field("Laugh", Laugh);
  for (std::size_t i = 0; i < Voice.size(); ++i) in.field("Voice" + std::to_string(i + 1), Voice[i]);
  for (std::size_t i = 0; i < ChaseSound.size(); ++i) in.field("ChaseSound" + std::to_string(i + 1), ChaseSound[i]);
  in.field("Animation", Animation);
}

}  // namespace lk
