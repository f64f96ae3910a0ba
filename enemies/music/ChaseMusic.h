// The game's music by the state of the hunt (`ChaseMusic`): the background bed, the chase
// track restarted from its beginning at each chase, and a second chase layer while the Dorvah
// enemy or Grandpa chases; plus a sound object that lives while anyone chases. Every change
// is an exponential approach toward a target, so the layers cross-fade.
#pragma once

#include "enemies/music/ChaseMusicModel.h"
#include "platform/core/Handle.h"

namespace lk {

class AudioSource;
class DaysManager;
class EnemyModel;
class KnockDownModel;
class LoadPrefs;
class PuzzlesModel;

class ChaseMusic : public Behaviour<ChaseMusic, ChaseMusicModel> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // One frame of a fade toward `target` at `rate` per second: never overshoots.
  static float approach(float volume, float target, float rate, float dt);

  static constexpr float kBackgroundRest = 0.3f;  // the background's resting volume

  // Only these four count as chasing (not the Child, not the ghost).
  Ref<EnemyModel> Dorvah, Grandpa, YsmeraMom, Nosferatu;
  Ref<DaysManager> Days;
  Ref<KnockDownModel> KillEnemies;
  Ref<LoadPrefs> LoadPlayerData;
  Ref<PuzzlesModel> Puzzles;
  Ref<AudioSource> BackgroundMusic;
  Ref<AudioSource> Audio;  // the second chase layer
  ObjectRef SeeSound;
  float musicFadeSpeed = 0.5f;  // per second
  bool Play = true;             // the chase track starts from its beginning at the next chase

 private:
  bool chasing(const Ref<EnemyModel>& e) const;
  bool allDown() const;
  void fade(AudioSource* source, float target, float rate);
  void startChaseTrack();

  Ref<AudioSource> chase_;  // the chase track, on this object
  float dt_ = 0.f;
};

}  // namespace lk
