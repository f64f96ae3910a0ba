/*
 * Runs Pellira's frame as a fixed list of steps, most of them inherited from the shared brain,
 * with her own steps for opening her eyes, chasing and striking. Sight starts a chase, and a chase
 * at close range leads to a strike. CanAttack spaces the strikes by a delayed call, while
 * Attacking marks the frame in which a strike costs health. A strike the player could not survive
 * starts the capture instead.
 */
#include "enemies/pellira/YsmeraMomAI.h"

#include "effects/Fading.h"
#include "enemies/brain/EnemySight.h"
#include "facility/interaction/InteractModel.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "player/HealthbarManager.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"

namespace lk {

// The noise reach and the capture's animator flag are set after the base Start(), so they stand
// whatever it chose.
void YsmeraMomAI::Start() {
  EnemyBrainOf<PelliraModel>::Start();
  noiseNear = kNoiseReach;
  captureBool = "attack";
  if (DorvahVision) DorvahVision->object().setActive(false);  // blind until the second stage
}

// The order matters: distances are measured before the strike test compares them, and a chase
// clears walking and goitem before the patrol and noise steps run in the same frame.
void YsmeraMomAI::Update() {
  openEyesAtSecondStage();                         // 0
  if (!Attacking || stopped()) updateLocomotionAnimation();  // 1
  zoomCaptureCamera();                             // 2
  clampTimers();                                   // 3
  closedEyesGoToFirstPoint();                      // 4
  if (!Attacking) standOnArrival();                // 5
  updateCatchDistance();                           // 6
  facePlayer(false);                               // 7: whether or not the player looks at her
  steer();                                         // 8
  measureDistances();                              // 9
  decideChaseAndStrike();                          // 10
  patrolWalking();                                 // 11
  runToNoise();                                    // 12 (within 5)
  refillSpentChaseTimer();                         // 13
  // No tracking (14).
  runChaseTimer();                                 // 15
  drawDebug();
}

// Compares the squared speed, so the limit is a speed of about 0.00001. Without an agent she
// counts as stopped.
bool YsmeraMomAI::stopped() const {
  const Vec3 v = ai ? ai->velocity() : Vec3(0.f);
  return glm::dot(v, v) < 9.9999994e-11f;
}

// Check works as a latch: it stays set until the second stage is seen and is then cleared, so the
// eyes are switched on once and not every frame.
void YsmeraMomAI::openEyesAtSecondStage() {
  if (!Check || !Puzzles || !Puzzles->Stage2) return;
  if (DorvahVision) DorvahVision->object().setActive(true);
  Check = false;
}

// Also during an ending.
void YsmeraMomAI::closedEyesGoToFirstPoint() {
  if (DorvahVision && DorvahVision->Hiding && !chasing && Path[0]) dest = Path[0]->transform().position();
}

// Sight starts the chase, but losing sight does not end it here: chasing stays set until other
// code clears it.
void YsmeraMomAI::decideChaseAndStrike() {
  if (eyesSee()) chasing = true;
  if (isFree()) IdleChasing = arrived();
  if (!chasing) {
    IdleChasing = false;
    // The limit is tested before the addition, so the timer may end a fraction of a frame above
    // 10.
    if (chasetime < 10.f) chasetime += world().time().deltaTime;
    setHead(false);
    return;
  }
  steerTowardPlayer();
  setHead(true);
  // Switched on only while she sees the player, but not off when she loses him; RandomVoice() and
  // onReset() do that.
  if (eyesSee() && Voice1) Voice1->setActive(true);
  walking = false;
  goitem = false;
  setSpeed(chaseSpeed);
  chaseRoutine();
  // Both the remaining way and the straight distance must be short. A missing Days or Player does
  // not block the strike.
  const bool canStrike = remaining <= 3.f && aiDistance <= catchDistance && eyesSee() && !(Days && Days->InProgress) &&
                         CanAttack && !Stunning && !ResetingAI && !(Player && Player->InCol) &&
                         (!Player || Player->PlayerCanGetHit);
  if (canStrike) {
    strike();
  } else {
    Attacking = false;
    if (aiAnim) aiAnim->setBool("attack", false);
  }
}

// One frame long: the next chase frame finds CanAttack false and clears Attacking, so the health
// bar takes HealthDecreaseRate once.
void YsmeraMomAI::strike() {
  CanAttack = false;
  invoke("Attack", kStrikeEvery, [this] { Attack(); });
  Attacking = true;
  if (aiAnim) aiAnim->play("Attack", 0, 0.f);
  if (FadeScript) {
    FadeScript->FadeInYsmeraMomBloodScreen();
    FadeScript->FadeInLowHealthBloodScreen();
  }
  if (Audio && Sound) Audio->playOneShot(Sound);
  // Compares the health before this strike: at a rate of 25, a player with 25 left is captured,
  // while one with 26 is struck and keeps 1.
  if (Health && Health->PlayerHealth <= HealthDecreaseRate) {
    startCapture();
    Attacking = false;  // this strike takes no health
  }
}

void YsmeraMomAI::Attack() { CanAttack = true; }

// If she is chasing and sees the player, the next frame switches the voice on again.
void YsmeraMomAI::RandomVoice() {
  if (Voice1) Voice1->setActive(false);
}

// Makes her ready to strike at once, without waiting out the rest of the delay.
void YsmeraMomAI::onReset() {
  InJumpscare = false;
  CanAttack = true;
  Attacking = false;
  if (Voice1) Voice1->setActive(false);
}

void YsmeraMomAI::playCaptureSound() {
  if (AudioSource* a = JumpscareCam ? JumpscareCam->get<AudioSource>() : nullptr) a->play();
}

// The vision and the two positions are fields of the shared brain, listed here under her own
// labels.
void YsmeraMomAI::inspect(Inspector& in) {
  inspectBrain(in);
  in.field("Attacking", Attacking);
  in.field("HealthDecreaseRate", HealthDecreaseRate);
  in.field("YsmeraMomVision", DorvahVision);
  in.field("YsmeraMomDoorPos", DorvahDoorPos);
  in.field("YsmeraMomTrainPos", DorvahTrainPos);
  in.field("Check", Check);
  in.field("CanAttack", CanAttack);
  in.field("Health", Health);
  in.field("FadeScript", FadeScript);
  in.field("Voice1", Voice1);
  in.field("Animation", Animation);
  in.op("Attack", [this] { Attack(); });
}

}  // namespace lk
