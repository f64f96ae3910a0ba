#include "enemies/nosferatu/NosferatuAI.h"

#include "enemies/brain/EnemySight.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "player/FollowTransform.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "setup/StoredKeys.h"

namespace lk {

void NosferatuAI::Start() {
  EnemyBrainOf<NosferatuModel>::Start();
  // The Timed mode's setup woke him already; a normal game keeps him asleep.
  if (keys::TimedMode.get() != 0) startSequence("Loop", Loop());
  else Alive = false;
}

void NosferatuAI::Update() {
  if (!Alive) return;
  facePlayer();                 // once more: he turns twice as fast
  updateLocomotionAnimation();  // 1
  zoomCaptureCamera();          // 2
  clampTimers();                // 3
  closedEyesGoToFirstPoint();   // 4
  standOnArrival();             // 5
  updateCatchDistance();        // 6
  facePlayer();                 // 7
  steer();                      // 8
  measureDistances();           // 9 (PathPlayerPos to PlayerTracker)
  decideChaseSeeing();          // 10
  patrolWalking();              // 11
  runToNoise();                 // 12
  refillSpentChaseTimer();      // 13
  trackTheTracker();            // 14
  runChaseTimer();              // 15
  drawDebug();
}

void NosferatuAI::EnableNos() {
  Alive = true;
  ResetAI();
}

void NosferatuAI::decideChaseSeeing() {
  if (eyesSee()) {
    chasing = true;
    chaseWithoutDetector();
  } else if (chasing) {
    chaseWithoutDetector();
  } else {
    IdleChasing = false;
    if (chasetime < 10.f) chasetime += world().time().deltaTime;
    if (SeeSound) SeeSound->setActive(false);
    setHead(false);
  }
}

// The family's chase step, but the tracker is left where it is and so is `dest`: the tracking's
// end hands the marker back to the player.
void NosferatuAI::chaseWithoutDetector() {
  if (eyesSee() && SeeSound) SeeSound->setActive(true);
  chaseAndCatch();
}

// A noise only pauses the tracking; it goes on once the noise is given up.
void NosferatuAI::trackTheTracker() {
  const bool trackedLastFrame = trackedLastFrame_;
  trackedLastFrame_ = false;
  if (!DetectPlayerLocation || goitem || chasing || !isFree()) return;
  trackedLastFrame_ = true;
  setSpeed(walkSpeed);
  walking = false;
  if (PlayerDetector) PlayerDetector->setEnabled(false);
  if (PlayerLastLocation) dest = PlayerLastLocation->transform().position();
  // Not cancelled when the tracking ends sooner: when it fires it ends whatever is going on.
  if (!trackedLastFrame) invoke("EndOfTrack", kTrackSeconds, [this] { EndOfTrack(); });
  if (PathPlayerPos <= kNear) EndOfTrack();
}

void NosferatuAI::RandomVoice() {
  if (chasing) return;
  const int n = static_cast<int>(number);
  const bool first = n == 0 || n == 1 || n == 3 || n == 5;
  if (Voice1) Voice1->setActive(first);
  if (Voice2) Voice2->setActive(!first);
}

void NosferatuAI::onReset() {
  if (Voice1) Voice1->setActive(false);
  if (Voice2) Voice2->setActive(false);
}

// The Timed mode tells him where the player is at 60 s and then every 120 s.
Sequence NosferatuAI::Loop() {
  co_await wait(kTipSeconds);
  if (!chasing) DetectPlayerLocation = true;
  co_await wait(kTipSeconds);
  startSequence("Loop", Loop());
}

void NosferatuAI::inspect(Inspector& in) {
  inspectBrain(in);
  in.field("Alive", Alive);
  in.op("EnableNos", [this] { EnableNos(); });
  in.field("PlayerTracker", PlayerLastLocation);
  in.field("NosEyes", DorvahVision);
  in.field("Voice1", Voice1);
  in.field("Voice2", Voice2);
  in.field("SeeSound", SeeSound);
  in.field("Animation", Animation);
}

}  // namespace lk
