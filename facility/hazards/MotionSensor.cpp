/*
 * A player entering the volume starts a timed sequence that flashes the light by switching the
 * material's emission keyword, beeps once and drops a noise object at the marker.
 */
#include "facility/hazards/MotionSensor.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"

namespace lk {

void MotionSensor::OnTriggerEnter(Collider& other) {
  if (other.object().tag() == "Player") StartPlayerPassed();
}

void MotionSensor::StartPlayerPassed() { startSequence("PlayerPassed", PlayerPassed()); }

void MotionSensor::light(bool on) const {
  if (!SensorMat) return;
  if (on) SensorMat->enableKeyword("_EMISSION");
  else SensorMat->disableKeyword("_EMISSION");
}

Sequence MotionSensor::PlayerPassed() {
  light(true);
  if (auto* audio = object().get<AudioSource>()) audio->play();
  co_await wait(kBlink);
  // The noise appears at 0.5 s, at the end of the first flash, and needs both the template and the
  // marker.
  if (NoiseObject && NoisePos)
    world().instantiate(*NoiseObject, NoisePos->transform().position(), NoisePos->transform().rotation());
  light(false);
  // Three flashes in all.
  for (int i = 0; i < 2; ++i) {
    // With the first flash from 0 to 0.5 s, the loop lights the sensor from 1.0 to 1.5 s and from
    // 2.0 to 2.5 s.
    co_await wait(kBlink);
    light(true);
    co_await wait(kBlink);
    light(false);
  }
}

void MotionSensor::inspect(Inspector& in) {
  in.field("NoiseObject", NoiseObject);
  in.field("NoisePos", NoisePos);
  in.op("PlayerPassed", [this] { StartPlayerPassed(); });
}

}  // namespace lk
