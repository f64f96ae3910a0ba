// The Dorvah enemy: the shared hunter with all of its steps, plus what is hers alone: the bear
// traps she lays every 122 s, her six voices and the tracking of the last known position.
#pragma once

#include <array>
#include <memory>

#include "enemies/brain/EnemyBrain.h"
#include "platform/render/Material.h"

namespace lk {

class DorvahAI : public Behaviour<DorvahAI, EnemyBrain> {
 public:
  static constexpr float kTrapSeconds = 120.f;  // from the start of a trap loop to its trap

  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // Activates the voice of `number` (0, 1: Voice1; 2..5: Voice2..5; 6, 7: Voice6), the others off.
  void RandomVoice() override;

  std::array<ObjectRef, 6> Voice;  // Voice1..Voice6: the objects carry the sound
  ObjectRef BearTrap;              // the trap template
  ObjectRef DorvahTrapPos;         // where a trap is laid
  AudioClipPtr Trap;               // the trap-laying sound
  // Held for the scene; nothing reads them.
  ObjectRef Animation;
  std::shared_ptr<Material> DorvahEyesMat;
  Vec4 EyesBefore{1.f}, EyesAfter{1.f};

 protected:
  void onReset() override;

 private:
  Sequence LoopEvents();
};

}  // namespace lk
