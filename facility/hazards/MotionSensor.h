// A motion sensor of the Timed mode: the player walking through its volume sets it beeping
// and blinking, and half a second later a noise goes off at `NoisePos` for the enemies.
// Sensors that share one light material blink together.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Material;

class MotionSensor : public Behaviour<MotionSensor> {
 public:
  void OnTriggerEnter(Collider& other) override;
  void inspect(Inspector& in) override;

  // Starts "PlayerPassed"; a second pass while it blinks overlaps the first.
  void StartPlayerPassed();
  Sequence PlayerPassed();

  static constexpr float kBlink = 0.5f;  // seconds between light changes

  std::shared_ptr<Material> SensorMat;  // the light's material, "_EMISSION" lights it
  ObjectRef NoiseObject;                // noise template
  ObjectRef NoisePos;                   // where the noise appears

 private:
  void light(bool on) const;
};

}  // namespace lk
