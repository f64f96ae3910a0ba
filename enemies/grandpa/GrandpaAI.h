// Grandpa: the shared hunter without the tracking and the traps, plus his shotgun: he charges
// a shot while he chases and fires it from 7 to 40 m of path, dances and laughs at his third
// point while Nosferatu sleeps, and picks his shotgun up again where it was dropped.
#pragma once

#include <array>
#include <memory>

#include "enemies/brain/EnemyBrain.h"
#include "platform/render/Material.h"

namespace lk {

class KnockDownModel;
class LookAtTarget;

class GrandpaAI : public Behaviour<GrandpaAI, EnemyBrainOf<GrandpaModel>> {
 public:
  static constexpr float kShotNear = 7.f, kShotFar = 40.f;  // metres of path
  static constexpr float kCatchPath = 2.f;                 // metres of path: he catches closer than the others
  static constexpr float kChargePerSecond = 7.f;           // x ShootTime

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;  // the planks, his dropped shotgun
  void inspect(Inspector& in) override;

  // Activates the voice of `number` (0, 1: Voice1; 2: Voice2; 3: Voice3), the others off.
  void RandomVoice() override;

  bool Dancing = false;
  float randomvoice = 0.f;  // the chase-sound draw, 0..3
  Ref<NosferatuModel> Nos;  // reads Alive
  Ref<KnockDownModel> KillEnemies;  // while he is down, the gun he just dropped stays on the floor
  Ref<LookAtTarget> LookAtPlayer;  // turns him toward the player while he aims
  ObjectRef Laugh;                  // its object is active while he dances
  std::array<ObjectRef, 3> Voice;       // Voice1..Voice3
  std::array<ObjectRef, 3> ChaseSound;  // ChaseSound1..ChaseSound3
  // Held for the scene; nothing reads them.
  ObjectRef Animation;
  std::shared_ptr<Material> GrandpaEyesMat;
  Vec4 EyesBefore{1.f}, EyesAfter{1.f};

 protected:
  void onReset() override;
  void onReseting() override;
  void onStopChase() override;
  bool holdsPose() const override { return Shooting || Dancing; }
  bool patrolFrom(int nearPoint) override;

 private:
  static float randomQuarter(World& world);  // 0..3
  void laughWhileDancing();
  void decideChaseWithShotgun();
  void chaseWithShotgun();
  void patrolWalkingQuietly();
  void runToNoiseQuietly();
  void showHitbox();
  void chooseOne(std::array<ObjectRef, 3>& sounds, float draw);
  Sequence GrandpaShoot();
  Sequence Dance();
};

}  // namespace lk
