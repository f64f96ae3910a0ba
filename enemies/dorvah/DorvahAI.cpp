/*
 * Runs Dorvah's frame as a fixed list of steps taken from the shared brain, and adds her voices
 * and trap laying. Start launches the trap loop beside the frame updates; it waits, lays a trap if
 * the game allows it, and starts itself again.
 */
#include "enemies/dorvah/DorvahAI.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "setup/DaysManager.h"
#include "setup/StoredKeys.h"

namespace lk {

void DorvahAI::Start() {
  EnemyBrain::Start();
  startSequence("LoopEvents", LoopEvents());
}

void DorvahAI::Update() {
  updateLocomotionAnimation();  // 1
  zoomCaptureCamera();          // 2
  clampTimers();                // 3
  closedEyesGoToFirstPoint();   // 4
  standOnArrival();             // 5
  updateCatchDistance();        // 6
  facePlayer();                 // 7
  steer();                      // 8
  measureDistances();           // 9
  decideChase();                // 10
  patrolWalking();              // 11
  runToNoise();                 // 12
  refillSpentChaseTimer();      // 13
  trackLastPosition();          // 14
  runChaseTimer();              // 15
  drawDebug();
}

// A chase leaves the voices as they are. Otherwise `number` is cut to an integer and clamped to an
// index: 4 gives 3 (Voice4), 7 gives 5 (Voice6). Empty slots are skipped.
void DorvahAI::RandomVoice() {
  if (chasing) return;
  const int n = static_cast<int>(number);
  const int on = n <= 1 ? 0 : (n >= 6 ? 5 : n - 1);
  for (int i = 0; i < static_cast<int>(Voice.size()); ++i)
    if (ObjectRef& v = Voice[static_cast<std::size_t>(i)]) v->setActive(i == on);
}

void DorvahAI::onReset() {
  // Voice4..Voice6 keep what they were doing.
  for (int i = 0; i < 3; ++i)
    if (ObjectRef& v = Voice[static_cast<std::size_t>(i)]) v->setActive(false);
}

// A bear trap every 122 s, for the whole game; none in the Timed mode or during a capture.
Sequence DorvahAI::LoopEvents() {
  // The conditions are read only after the wait, so a blocked trap is dropped, not postponed: the
  // chances come at 120 s, 242 s, 364 s.
  co_await wait(kTrapSeconds);
  // Without a DaysManager no capture can be seen, so only the mode counts.
  if (!(Days && Days->InProgress) && keys::TimedMode.get() == 0) {
    if (Audio && Trap) Audio->playOneShot(Trap);
    if (BearTrap && DorvahTrapPos) {
      const Transform& at = DorvahTrapPos->transform();
      world().instantiate(*BearTrap, at.position(), at.rotation());
    }
  }
  co_await wait(1.f);
  co_await wait(1.f);
  // Starts the next round as a new sequence under the same name; this one then ends.
  startSequence("LoopEvents", LoopEvents());
}

void DorvahAI::inspect(Inspector& in) {
  inspectBrain(in);
  for (std::size_t i = 0; i < Voice.size(); ++i) in.field("Voice" + std::to_string(i + 1), Voice[i]);
  in.field("BearTrap", BearTrap);
  in.field("DorvahTrapPos", DorvahTrapPos);
  in.field("Animation", Animation);
}

}  // namespace lk
