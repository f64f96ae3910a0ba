#include "enemies/music/ChaseMusic.h"

#include <algorithm>

#include "enemies/brain/EnemyModel.h"
#include "facility/interaction/InteractModel.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "weapons/KnockDownModel.h"

namespace lk {
namespace {

// Silent within a frame or two.
constexpr float kDrop = 99.f;
// The background's slow return while a capture plays.
constexpr float kCaptureReturn = 0.2f;

}  // namespace

float ChaseMusic::approach(float volume, float target, float rate, float dt) {
  return volume + (target - volume) * std::clamp(dt * rate, 0.f, 1.f);
}

void ChaseMusic::Start() {
  chase_ = object().get<AudioSource>();
  Play = true;
}

bool ChaseMusic::chasing(const Ref<EnemyModel>& e) const { return e && e->chasing; }

bool ChaseMusic::allDown() const {
  return KillEnemies && KillEnemies->DorvahDead && KillEnemies->GrandpaDead && KillEnemies->YsmeraMomDead &&
         KillEnemies->NosDead;
}

void ChaseMusic::fade(AudioSource* source, float target, float rate) {
  if (source) source->volume = approach(source->volume, target, rate, dt_);
}

void ChaseMusic::startChaseTrack() {
  // The layer restarts with it, so that the two stay in step.
  for (AudioSource* s : {chase_.get(), Audio.get()})
    if (s && s->isActiveAndEnabled()) s->play();
}

void ChaseMusic::Update() {
  dt_ = world().time().deltaTime;
  const bool chase = chasing(Dorvah) || chasing(Grandpa) || chasing(YsmeraMom) || chasing(Nosferatu);
  const bool over = (Days && Days->DaysCounter > 5.f) || (Puzzles && Puzzles->Ending);

  // 1: the pull toward silence of the Timed mode, the game over and an escape.
  if (FadeOutAll || over) {
    fade(Audio.get(), 0.f, musicFadeSpeed);
    fade(BackgroundMusic.get(), 0.f, musicFadeSpeed * 2.f);
  }
  // 2: the game over and an escape silence the chase and leave it so.
  if (over) {
    fade(chase_.get(), 0.f, kDrop);
    return;
  }
  // 3
  bool calm = true;
  if (LoadPlayerData && LoadPlayerData->Music) {
    calm = allDown();
    // A chasing flag left set on a downed enemy starts no chase track (step 4 would silence
    // it again each frame, restarting it from its first frame over and over).
    if (chase && !calm) {
      if (Play) startChaseTrack();
      Play = false;
      fade(chase_.get(), 1.f, musicFadeSpeed);
      fade(BackgroundMusic.get(), 0.f, musicFadeSpeed);
    } else {
      Play = true;
      fade(chase_.get(), 0.f, musicFadeSpeed);
      fade(BackgroundMusic.get(), kBackgroundRest, musicFadeSpeed * 2.f);
    }
    if (Days && Days->InProgress) {
      Play = true;
      fade(chase_.get(), 0.f, kDrop);
      fade(Audio.get(), 0.f, kDrop);
      fade(BackgroundMusic.get(), kBackgroundRest, kCaptureReturn);
    }
  }
  // 4
  if (calm) {
    Play = true;
    fade(chase_.get(), 0.f, musicFadeSpeed);
    fade(BackgroundMusic.get(), kBackgroundRest, musicFadeSpeed * 2.f);
  }
  // 5
  fade(Audio.get(), chasing(Dorvah) || chasing(Grandpa) ? 1.f : 0.f, musicFadeSpeed);
  // 6
  if (SeeSound && SeeSound->activeSelf() != chase) SeeSound->setActive(chase);
}

void ChaseMusic::inspect(Inspector& in) {
  in.field("Dorvah", Dorvah);
  in.field("Grandpa", Grandpa);
  in.field("YsmeraMom", YsmeraMom);
  in.field("Nosferatu", Nosferatu);
  in.field("Days", Days);
  in.field("KillEnemies", KillEnemies);
  in.field("LoadPlayerData", LoadPlayerData);
  in.field("Puzzles", Puzzles);
  in.field("BackgroundMusic", BackgroundMusic);
  in.field("Audio", Audio);
  in.field("SeeSound", SeeSound);
  in.field("musicFadeSpeed", musicFadeSpeed);
  in.field("Play", Play);
  in.field("FadeOutAll", FadeOutAll);
}

}  // namespace lk
