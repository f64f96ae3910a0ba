// The chase music on a bare controller: when the chase track starts, how a capture, the music
// switch, the enemies being down, the game over and an escape move the three layers.
#include <gtest/gtest.h>

#include "enemies/brain/EnemyModel.h"
#include "enemies/music/ChaseMusic.h"
#include "facility/interaction/InteractModel.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"
#include "weapons/KnockDownModel.h"

namespace lk {
namespace {

// Sets flags on stub models, steps the world and reads back how ChaseMusic moved its volumes, its
// see sound and Play. The stubs override their models' hooks with empty bodies, so a test decides
// by hand who is chasing, who is down and whether the player escaped. ChaseFixture wires them into
// one ChaseMusic with three sources: the chase track, the layer and the background. A flag acts
// only in the frames run after it is written, so the tests alternate writes with runs. Play works
// as a latch: it drops when the chase track starts and comes back when the chase ends.
class Hunter : public Behaviour<Hunter, EnemyModel> {
 public:
  void ResetAI() override {}
  void inspect(Inspector& in) override { inspectModel(in); }
};
class Kill : public Behaviour<Kill, KnockDownModel> {
 public:
  void inspect(Inspector& in) override { inspectKnockDown(in); }
};
class Puzzles : public Behaviour<Puzzles, PuzzlesModel> {
 public:
  void TextFadeOut() override {}
  void ItemFellPopUp() override {}
  void EnterGasZone() override {}
  void inspect(Inspector& in) override { inspectPuzzles(in); }
};

struct ChaseFixture : ::testing::Test {
  ChaseFixture() {
    Log::setEcho(false);
    Prefs::setCurrent(&prefs);
    keys::installKeyTypes();
    // The scope stays open until the constructor ends, so the sources and every field below are
    // filled in before it closes and before a test runs its first frame.
    World::BuildScope scope(world);
    // The day cycle and the setup only hold state here: their object never wakes.
    Object& held = world.create("Held");
    held.setActive(false);
    days = &held.add<DaysManager>();
    setup = &held.add<LoadPrefs>();
    setup->Music = true;
    Object& gc = world.create("GameController");
    kill = &gc.add<Kill>();
    puzzles = &gc.add<Puzzles>();
    for (Hunter** h : {&dorvah, &grandpa, &pellira, &nos}) *h = &world.create("Hunter").add<Hunter>();
    Object& root = world.create("ChaseMusic");
    // This source shares its object with ChaseMusic and is handed to none of its fields, unlike
    // the layer and the background. It must not play on awake, because the first fixture test
    // expects silence until a chase begins.
    chase = &source(root, false);
    music = &root.add<ChaseMusic>();
    music->Audio = &source(world.create("Layer"), true);
    music->BackgroundMusic = &source(world.create("Background"), true);
    // This overrides the 0 that source() sets. 0.3 is the resting level that the tests expect the
    // background to leave and return to.
    music->BackgroundMusic->volume = 0.3f;
    music->SeeSound = world.create("SeeSound");
    music->SeeSound->setActive(false);
    music->musicFadeSpeed = 0.5f;
    music->Dorvah = dorvah;
    music->Grandpa = grandpa;
    music->YsmeraMom = pellira;
    music->Nosferatu = nos;
    music->Days = days;
    music->KillEnemies = kill;
    music->LoadPlayerData = setup;
    music->Puzzles = puzzles;
  }
  ~ChaseFixture() override {
    // The current Prefs is a global pointer to a member of this fixture, so it is cleared before
    // that member is destroyed.
    Prefs::setCurrent(nullptr);
    Log::setEcho(true);
  }
  static AudioSource& source(Object& o, bool playing) {
    AudioSource& s = o.add<AudioSource>(ClipLibrary::shared().clip("GeneratorHum"));
    s.loop = true;
    s.volume = 0.f;
    s.playOnAwake = playing;
    return s;
  }
  float layer() const { return music->Audio->volume; }
  float background() const { return music->BackgroundMusic->volume; }
  bool seeSound() const { return music->SeeSound->activeSelf(); }

  Prefs prefs;
  World world;
  DaysManager* days = nullptr;
  LoadPrefs* setup = nullptr;
  Kill* kill = nullptr;
  Puzzles* puzzles = nullptr;
  Hunter *dorvah = nullptr, *grandpa = nullptr, *pellira = nullptr, *nos = nullptr;
  AudioSource* chase = nullptr;
  ChaseMusic* music = nullptr;
};

TEST(ChaseMusicFade, AFadeApproachesItsTargetAndNeverOvershoots) {
  struct Case {
    float from, to, rate, dt, expected;
  };
  // The step is rate times dt, cut off at the target. 0.5 over 1/60 s moves 1/120, and 0.5 over 1
  // s takes 1 down to 0.5. 99 over 1/60 s would move 1.65 where only 0.8 is left, so the result is
  // exactly 1.
  for (Case c : {Case{0.f, 1.f, 0.5f, 1.f / 60.f, 1.f / 120.f}, Case{1.f, 0.f, 0.5f, 1.f, 0.5f},
                 Case{0.2f, 1.f, 99.f, 1.f / 60.f, 1.f}, Case{0.f, 0.3f, 10.f, 1.f, 0.3f}})
    EXPECT_NEAR(ChaseMusic::approach(c.from, c.to, c.rate, c.dt), c.expected, 1e-5f);
}

TEST_F(ChaseFixture, TheChaseTrackStartsFromItsBeginningOncePerChase) {
  run(world, 0.5f);
  EXPECT_FALSE(chase->isPlaying());
  dorvah->chasing = true;
  run(world, kFrame);
  EXPECT_TRUE(chase->isPlaying());
  EXPECT_FALSE(music->Play);
  // Moving the playhead makes a restart visible: a track started again from 0 could reach only
  // about 0.3 in the next 0.3 s, below the 0.5 checked.
  chase->setTime(0.5f);
  run(world, 0.3f);
  EXPECT_GE(chase->time(), 0.5f) << "a chase lasting many frames starts it only once";
  run(world, 1.7f);
  EXPECT_GT(chase->volume, 0.5f);
  EXPECT_LT(background(), 0.15f);
  EXPECT_TRUE(seeSound());

  dorvah->chasing = false;
  run(world, kFrame);
  EXPECT_TRUE(music->Play);
  EXPECT_FALSE(seeSound());
  // Another enemy begins the second chase, after one frame in which nobody chased. That single
  // frame is enough to raise Play again.
  nos->chasing = true;
  run(world, kFrame);
  EXPECT_LT(chase->time(), 0.1f) << "the next chase starts it from its beginning";
}

TEST_F(ChaseFixture, ACaptureDropsTheChaseLayersAtOnceWhileTheBackgroundReturnsSlowly) {
  dorvah->chasing = true;
  run(world, 5.f);
  ASSERT_GT(layer(), 0.8f);
  ASSERT_LT(background(), 0.05f);
  // Dorvah goes on chasing, so the drop comes from the capture alone. Two frames are far too short
  // for a fade at musicFadeSpeed to bring the layer down from above 0.8.
  days->InProgress = true;
  run(world, 2.f * kFrame);
  EXPECT_LT(chase->volume, 0.02f);
  EXPECT_LT(layer(), 0.02f);
  run(world, 1.f);
  EXPECT_GT(background(), 0.02f);
  EXPECT_LT(background(), 0.1f) << "back toward 0.3 at 0.2 per second, not at the normal rate";
  EXPECT_TRUE(music->Play);
}

TEST_F(ChaseFixture, WithTheMusicOffTheLayerAndSeeSoundStillFollowTheChase) {
  setup->Music = false;
  // Starting from 0 shows that the background climbs to its 0.3 during a chase when the music is
  // off, instead of being held down.
  music->BackgroundMusic->volume = 0.f;
  grandpa->chasing = true;
  run(world, 5.f);
  EXPECT_FALSE(chase->isPlaying());
  EXPECT_EQ(chase->volume, 0.f);
  EXPECT_GT(layer(), 0.8f);
  EXPECT_TRUE(seeSound());
  EXPECT_NEAR(background(), 0.3f, 0.01f);
  grandpa->chasing = false;
  pellira->chasing = true;  // not one of the layer's two
  run(world, 8.f);
  EXPECT_LT(layer(), 0.05f);
  EXPECT_TRUE(seeSound());
}

TEST_F(ChaseFixture, WithAllFourDownALeftoverChaseGivesNoChaseTrackButTheLayerReacts) {
  kill->DorvahDead = kill->GrandpaDead = kill->YsmeraMomDead = kill->NosDead = true;
  dorvah->chasing = true;
  run(world, 5.f);
  EXPECT_LT(chase->volume, 0.01f);
  EXPECT_FALSE(chase->isPlaying());
  EXPECT_GT(layer(), 0.8f);
  EXPECT_TRUE(seeSound());
  EXPECT_TRUE(music->Play);
}

TEST_F(ChaseFixture, TheGameOverAndAnEscapeSilenceAllThreeAndNothingRestartsThem) {
  // Both passes share one world, so the second must first recover from the silence of the first.
  // The day and Ending are put back, and 5 s of chase must lift the track above 0.5 again.
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "game over" : "escape");
    days->DaysCounter = 1.f;
    puzzles->Ending = false;
    dorvah->chasing = true;
    run(world, 5.f);
    ASSERT_GT(chase->volume, 0.5f);
    if (which == 0) days->DaysCounter = 6.f;
    else puzzles->Ending = true;
    // One frame without a chase, then a new one: the sequence that restarts the track in ordinary
    // play.
    dorvah->chasing = false;
    run(world, kFrame);
    dorvah->chasing = true;
    run(world, 20.f);
    EXPECT_LT(chase->volume, 0.001f);
    EXPECT_LT(layer(), 0.001f);
    EXPECT_LT(background(), 0.001f);
    EXPECT_FALSE(music->Play) << "the chase track was not started again";
  }
}

TEST_F(ChaseFixture, FadeOutAllLeavesTheChaseTrackRisingAndTheBackgroundBetweenSilenceAndRest) {
  music->FadeOutAll = true;
  // In 30 s a single fade either way would have finished, so a level between the two bounds means
  // the background settles short of both ends.
  run(world, 30.f);
  EXPECT_GT(background(), 0.02f);
  EXPECT_LT(background(), 0.28f);
  nos->chasing = true;
  run(world, 5.f);
  EXPECT_GT(chase->volume, 0.8f);
}

}  // namespace
}  // namespace lk
