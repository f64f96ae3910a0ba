/*
 * Hangs the chase music below GameController and gives it the looping sources that
 * ChaseMusic::Update() fades each frame. The hunters are found by path and the managers as
 * components of GameController, so they have to exist before this runs. What is not found stays
 * null, and ChaseMusic tests each reference before it uses it. The player's MovementController
 * receives a pointer back to the finished music.
 */
#include "enemies/music/ChaseMusicBuilder.h"

#include "enemies/brain/EnemyModel.h"
#include "enemies/music/ChaseMusic.h"
#include "facility/interaction/InteractModel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "weapons/KnockDownModel.h"

namespace lk {
namespace {

EnemyModel* hunter(World& world, const char* name) {
  Object* o = world.findPath(name);
  return o ? o->get<EnemyModel>() : nullptr;
}

// Starts silent, because the volume belongs to ChaseMusic::fade() from the first frame on.
AudioSource& track(Object& o, const char* clip) {
  AudioSource& s = o.add<AudioSource>(ClipLibrary::shared().clip(clip));
  s.loop = true;
  s.volume = 0.f;
  s.playOnAwake = false;
  return s;
}

}  // namespace

void buildChaseMusic(World& world) {
  World::BuildScope build(world);
  Object* gc = world.findPath("GameController");
  if (!gc) {
    logWarning("buildChaseMusic: no GameController; build the game controller first");
    return;
  }
  Object& root = world.create("ChaseMusic", gc);
  // This source has to sit on the same object as ChaseMusic, whose Start() fetches the chase track
  // from there.
  track(root, "MusicChase");
  ChaseMusic& music = root.add<ChaseMusic>();
  Object& layer = world.create("ChaseLayer", &root);
  // The layer runs all along, heard only while the Dorvah enemy or Grandpa chases.
  music.Audio = &track(layer, "MusicChaseLayer");
  music.Audio->playOnAwake = true;
  // The pulse that lives while anyone hunts the player.
  Object& see = world.create("SeeSound", &root);
  AudioSource& beat = see.add<AudioSource>(ClipLibrary::shared().clip("Heartbeat"));
  beat.loop = true;
  beat.volume = 0.6f;
  see.setActive(false);
  music.SeeSound = see;
  // At 0.5 per second a frame of 0.02 s closes 1% of the gap to the target volume.
  music.musicFadeSpeed = 0.5f;

  music.Dorvah = hunter(world, "DorvahParent");
  music.Grandpa = hunter(world, "GrandpaParent");
  music.YsmeraMom = hunter(world, "YsmeraMomParent");
  music.Nosferatu = hunter(world, "NosParent");
  music.Days = gc->get<DaysManager>();
  music.KillEnemies = gc->get<KnockDownModel>();
  music.Puzzles = gc->get<PuzzlesModel>();
  if (LoadPrefs* setup = gc->get<LoadPrefs>()) {
    music.LoadPlayerData = setup;
    // The bed begins at its resting volume, so a calm start has nothing to fade.
    if (AudioSource* bed = setup->GameMusic ? setup->GameMusic->get<AudioSource>() : nullptr) {
      bed->volume = ChaseMusic::kBackgroundRest;
      music.BackgroundMusic = bed;
    }
  }
  if (Object* player = world.findPath("Player"))
    if (auto* m = player->get<MovementController>()) m->Chase = &music;
}

}  // namespace lk
