// The game setup: every column of the difficulty table and the Timed branch, the fresh-device
// defaults, the enemy pair rules, sensitivity, quality, fog, music and the animation speed-up.
#include <gtest/gtest.h>

#include <array>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Controls.h"
#include "player/LookAtTarget.h"
#include "tests/unit/player/player_fixtures.h"

namespace lk {
namespace {

using namespace player_test;

// No column of the table uses 7.5, so a field still holding it was left alone. The value is exact
// in binary, which lets the tests compare with plain equality.
constexpr float S = 7.5f;  // every value the scene holds before the setup runs

// A world with all the objects the setup switches or tunes. It isn't a gtest fixture itself: the
// fixtures below inherit it beside the gtest class, and the looping tests create one per case so
// that no state carries over.
struct SetupScene : GameWorld {
  std::array<Object*, 5> dorvahGone{}, grandpaGone{}, pelliraGone{}, nosGone{}, ammo{};
  std::array<Object*, 4> syringes{};
  Object *extremeLocks = nullptr, *rovedorLocks = nullptr, *allAmmos = nullptr, *sensors = nullptr, *cosmic = nullptr;
  LookAtTarget* grandpaTurn = nullptr;

  // The scene's own pattern for the groups the table may leave alone.
  static constexpr std::array<bool, 5> kAmmoScene{true, false, true, false, true};
  // On and off alternate, so a setup that forced all groups one way would be noticed whichever way
  // it was.
  static constexpr std::array<bool, 4> kSyringeScene{false, true, false, true};

  void buildScene() {
    // Objects are created inside the build and wired to the setup after it, but before the first
    // frame.
    build([this](World& w) {
      allAmmos = &w.create("AllAmmos");
      for (std::size_t i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        dorvahGone[i] = &w.create("DorvahGone" + n);
        grandpaGone[i] = &w.create("GrandpaGone" + n);
        pelliraGone[i] = &w.create("PelliraGone" + n);
        nosGone[i] = &w.create("NosGone" + n);
        // The groups hang under AllAmmos, which is switched separately. Tests read activeSelf, so
        // a parent turned off doesn't change what a group reports.
        ammo[i] = &w.create("AmmoGroup" + n, allAmmos);
        ammo[i]->setActive(kAmmoScene[i]);
      }
      for (std::size_t i = 0; i < 4; ++i) {
        syringes[i] = &w.create("SyringesGroup" + std::to_string(i));
        syringes[i]->setActive(kSyringeScene[i]);
      }
      extremeLocks = &w.create("ExtremeLocks");
      rovedorLocks = &w.create("RovedorLocks");
      // The extreme locks start on and these start off, so between them the table proves both a
      // switch-off (Easy) and a switch-on (Rovedor).
      rovedorLocks->setActive(false);
      sensors = &w.create("MotionSensors");
      cosmic = &w.create("CosmicGun");
      grandpaTurn = &w.create("GrandpaLookAtPlayer").add<LookAtTarget>();
    });
    // The marker value goes in before the setup runs; written afterwards, it would wipe out the
    // results.
    for (EnemyModel* e : std::initializer_list<EnemyModel*>{enemies.dorvah, enemies.grandpa, enemies.nos,
                                                            enemies.pellira, enemies.child})
      e->chaseSpeed = S;
    enemies.grandpa->ShootTime = S;
    enemies.ghost->walkSpeed = S;
    enemies.ghost->healthDecreaseRate = S;
    enemies.pellira->HealthDecreaseRate = S;
    knockDown->DefaultKillTimer = S;
    grandpaTurn->damping = S;
    for (std::size_t i = 0; i < 5; ++i) {
      setup->DorvahGone[i] = dorvahGone[i];
      setup->GrandpaGone[i] = grandpaGone[i];
      setup->PelliraGone[i] = pelliraGone[i];
      setup->NosGone[i] = nosGone[i];
      setup->AmmoGroups[i] = ammo[i];
    }
    for (std::size_t i = 0; i < 4; ++i) setup->SyringesGroups[i] = syringes[i];
    setup->ExtremeLocks = extremeLocks;
    setup->RovedorLocks = rovedorLocks;
    setup->AllAmmos = allAmmos;
    setup->MotionSensors = sensors;
    setup->CosmicGun = cosmic;
    setup->GrandpaLookAtPlayer = grandpaTurn;
    // Everything above must be wired by now, and keys must be stored before buildScene is called,
    // since this frame is the one that reads them.
    world.step(kFrame);  // the setup runs as the scene starts
  }
};

// One column of the table. Group cells: 1 on, 0 off, -1 the scene's own state. `gone`: the
// difficulty whose four gone objects are on, -1 none, 5 Practice's rule.
struct Column {
  // Used as the test's name suffix too, so it must be unique and made of letters and digits.
  const char* name;
  int diff;  // -1: the Timed mode
  float dorvah, grandpa, nos, pellira, child, shootTime, ghostWalk, ghostDrain, pelliraDrain, killTimer, damping;
  std::array<int, 5> ammo;
  std::array<int, 4> syringes;
  bool extremeLocks, rovedorLocks;
  int gone;
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Column& c) { return os << c.name; }

// An S cell says the setup must not touch that field, as for Dorvah's speed in Practice. The Timed
// row repeats Easy's speeds and timers but takes away all ammunition and syringes and turns the
// extreme locks on.
const Column kColumns[] = {
    {"Easy", 0, 2, 2, 2, 2, 2, 2, 0.3f, 1, 100, 120, 5, {1, 1, 1, 1, 1}, {1, 1, 1, 1}, false, false, 0},
    {"Normal", 1, 3, 3, 3, 3, 3, 5, 0.5f, 1.5f, 150, 90, 7, {0, 1, 1, 1, 1}, {0, 1, 1, 1}, false, false, 1},
    {"Hard", 2, 4, 4, 4, 4, 4, 10, 1, 1.7f, 170, 60, 4, {0, 0, 1, 1, 1}, {0, 1, 1, 1}, false, false, 2},
    {"Extreme", 3, 9, 9, 9, 9, 6, 20, 2, 2, 240, 30, 12, {0, 0, 0, 1, 1}, {0, 0, 1, 1}, true, false, 3},
    {"Rovedor", 4, 13, 13, 13, 13, 9, 30, 3, 3, 300, 15, 15, {0, 0, 0, 0, 1}, {0, 0, 1, 1}, true, true, 4},
    {"Practice", 5, S, S, 2, S, 3, S, 1.5f, 1, S, 120, S, {0, 0, 0, 0, 0}, {-1, -1, -1, -1}, false, false, 5},
    {"Timed", -1, 2, 2, 2, 2, 2, 2, 0.3f, 1, 100, 120, 5, {0, 0, 0, 0, 0}, {0, 0, 0, 0}, true, false, -1},
};

// One test body runs once for each column, and each run gets its own scene.
struct DifficultyColumns : ::testing::TestWithParam<Column>, SetupScene {};

TEST_P(DifficultyColumns, TheDifficultySetsItsColumn) {
  const Column& c = GetParam();
  if (c.diff < 0) {
    keys::TimedMode.set(1);
    // If the code were used by mistake, the chase speeds would come out as 13 instead of 2.
    keys::DiffData.set(4);  // ignored: the Timed mode has its own column
  } else {
    keys::DiffData.set(c.diff);
  }
  buildScene();

  EXPECT_EQ(enemies.dorvah->chaseSpeed, c.dorvah);
  EXPECT_EQ(enemies.grandpa->chaseSpeed, c.grandpa);
  EXPECT_EQ(enemies.nos->chaseSpeed, c.nos);
  EXPECT_EQ(enemies.pellira->chaseSpeed, c.pellira);
  EXPECT_EQ(enemies.child->chaseSpeed, c.child);
  EXPECT_EQ(enemies.grandpa->ShootTime, c.shootTime);
  EXPECT_EQ(enemies.ghost->walkSpeed, c.ghostWalk);
  EXPECT_EQ(enemies.ghost->healthDecreaseRate, c.ghostDrain);
  EXPECT_EQ(enemies.pellira->HealthDecreaseRate, c.pelliraDrain);
  EXPECT_EQ(knockDown->DefaultKillTimer, c.killTimer);
  EXPECT_EQ(grandpaTurn->damping, c.damping);
  // A negative cell falls back to the pattern the scene was built with, so "left alone" is checked
  // as strictly as on or off.
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(ammo[i]->activeSelf(), c.ammo[i] < 0 ? kAmmoScene[i] : c.ammo[i] == 1) << "ammunition group " << i + 1;
  // Practice is the row that needs the fallback here: its four -1 cells expect off, on, off, on.
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(syringes[i]->activeSelf(), c.syringes[i] < 0 ? kSyringeScene[i] : c.syringes[i] == 1)
        << "syringe group " << i + 1;
  EXPECT_EQ(extremeLocks->activeSelf(), c.extremeLocks);
  EXPECT_EQ(rovedorLocks->activeSelf(), c.rovedorLocks);
  for (std::size_t i = 0; i < 5; ++i) {
    // The index is the difficulty. For Hard, gone is 2, so object 2 is on and the other four are
    // off; for Timed, -1 matches no index and all five are off.
    const bool own = static_cast<int>(i) == c.gone;
    // 5 lies past the last index, so it can't be mistaken for an object's own number.
    if (c.gone == 5) {  // Practice: only Nosferatu's Easy notice; the others untouched
      EXPECT_EQ(nosGone[i]->activeSelf(), i == 0);
      EXPECT_TRUE(dorvahGone[i]->activeSelf());
      EXPECT_TRUE(pelliraGone[i]->activeSelf());
      continue;
    }
    EXPECT_EQ(dorvahGone[i]->activeSelf(), own) << i;
    EXPECT_EQ(grandpaGone[i]->activeSelf(), own) << i;
    EXPECT_EQ(pelliraGone[i]->activeSelf(), own) << i;
    EXPECT_EQ(nosGone[i]->activeSelf(), own) << i;
  }
  // The order must follow the difficulty codes 0 to 5, since the loop compares position with code;
  // Rovedor's 4 lands on the Impossible flag. In the Timed mode the code is -1, so all six must be
  // false.
  const bool flags[] = {setup->Easy, setup->Normal, setup->Hard, setup->Extreme, setup->Impossible, setup->Practice};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(flags[i], i == c.diff) << "difficulty flag " << i;
  EXPECT_EQ(setup->TimedMode, c.diff < 0);
  // The sensors are created active, so every row but Timed proves that the setup turns them off.
  EXPECT_EQ(sensors->activeSelf(), c.diff < 0);
}

INSTANTIATE_TEST_SUITE_P(SetupLoadPrefs, DifficultyColumns, ::testing::ValuesIn(kColumns),
                         [](const auto& info) { return std::string(info.param.name); });

// The same scene without parameters, for tests that store their own keys and then build.
struct SetupLoadPrefs : ::testing::Test, SetupScene {};

// No key is stored here, so what is checked is each setting's default.
TEST_F(SetupLoadPrefs, AFreshDeviceStartsAnEasyNormalGameWithEveryEnemyMusicOnNoFogAndHighQuality) {
  buildScene();
  EXPECT_TRUE(setup->Easy);
  EXPECT_FALSE(setup->TimedMode);
  EXPECT_TRUE(setup->DorvahExist && setup->GrandpaExist && setup->YsmeraExist && setup->YsmeraMomExist &&
              setup->YsmeraChildExist);
  for (const char* name : {"DorvahParent", "GrandpaParent", "NosParent", "YsmeraMomParent", "Child"})
    EXPECT_TRUE(world.findPath(name)->activeSelf()) << name;
  EXPECT_TRUE(setup->Music);
  EXPECT_TRUE(setup->MusicToggle->isOn());
  EXPECT_FALSE(setup->Darker);
  EXPECT_FALSE(world.service<RenderSettings>().fog);
  EXPECT_TRUE(setup->HighQuality);
  // Level 2 belongs to stored code 0; the codes run against the levels.
  EXPECT_EQ(world.service<QualitySettings>().qualityLevel(), 2);
  EXPECT_FALSE(setup->Developer || setup->Tester);
  EXPECT_FALSE(world.findPath("Overlays/FPSText")->activeSelf());
  EXPECT_TRUE(allAmmos->activeSelf());
}

TEST_F(SetupLoadPrefs, TheTimedModeBringsEveryEnemyAndWakesNosferatuButTakesGrandpasGun) {
  keys::TimedMode.set(1);
  // This code alone would leave Grandpa out, and the next key would leave out Ysmera. Both are
  // stored to show that the mode overrides them.
  keys::DorvahGrandpa.set(1);
  keys::Ysmera.setOn(false);
  Object* gun = nullptr;
  // The plain build is used because the gun and Grandpa's two flags must be in place before the
  // first frame, which buildScene would already have run.
  build([&](World& w) { gun = &w.create("GrandpasGun"); });
  enemies.grandpa->GrandpaShotgun = gun;
  enemies.grandpa->CanShoot = enemies.grandpa->GrandpaHasShotgun = true;
  world.step(kFrame);
  EXPECT_TRUE(setup->DorvahExist && setup->GrandpaExist && setup->YsmeraExist && setup->YsmeraMomExist &&
              setup->YsmeraChildExist);
  EXPECT_TRUE(enemies.nos->Alive);
  EXPECT_EQ(enemies.nos->resets, 1);
  EXPECT_FALSE(enemies.grandpa->CanShoot || enemies.grandpa->GrandpaHasShotgun);
  EXPECT_FALSE(gun->activeSelf());
  EXPECT_FALSE(world.findPath("Overlays/DaysText/Day1Text")->activeSelf());
  // Other modes apply the kill timer one second in, so the wait has to pass that moment before a
  // zero means anything.
  run(world, 1.5f);
  EXPECT_EQ(knockDown->DorvahTimer, 0.f) << "no kill timer is applied in the Timed mode";
}

// The stored pair and difficulty codes, then which of the two enemies should be present.
struct PairCase {
  int pair, diff;
  bool dorvah, grandpa;
};

TEST(SetupLoadPrefsCases, TheEnemyPairCodeDecidesDorvahAndGrandpaExceptInPractice) {
  // Code 0 brings both, 1 Dorvah and 2 Grandpa, while 7 stands for a code outside that range and
  // brings neither. The last two rows repeat 0 and 1 in Practice, where the pair no longer counts.
  const PairCase cases[] = {{0, 1, true, true}, {1, 1, true, false}, {2, 1, false, true},
                            {7, 1, false, false}, {0, 5, false, false}, {1, 5, false, false}};
  for (const PairCase& c : cases) {
    SetupScene f;
    // Keys are written to this scene's own preferences, passed by name, before the build reads
    // them.
    keys::DorvahGrandpa.set(c.pair, f.prefs);
    keys::DiffData.set(c.diff, f.prefs);
    f.buildScene();
    SCOPED_TRACE("pair " + std::to_string(c.pair) + " difficulty " + std::to_string(c.diff));
    EXPECT_EQ(f.setup->DorvahExist, c.dorvah);
    EXPECT_EQ(f.setup->GrandpaExist, c.grandpa);
    EXPECT_EQ(f.world.findPath("DorvahParent")->activeSelf(), c.dorvah);
    EXPECT_EQ(f.world.findPath("GrandpaParent")->activeSelf(), c.grandpa);
    EXPECT_EQ(f.allAmmos->activeSelf(), c.grandpa) << "the ammunition lies about only for Grandpa";
  }
}

// Her object stays active while the setup's flag says she is absent, so code that needs to know
// whether she plays must ask the flag and not the object.
TEST_F(SetupLoadPrefs, PracticeLeavesPelliraStandingButCountsHerAbsent) {
  keys::DiffData.set(5);
  buildScene();
  EXPECT_TRUE(world.findPath("YsmeraMomParent")->activeSelf());
  EXPECT_FALSE(setup->YsmeraMomExist);
  EXPECT_TRUE(world.findPath("NosParent")->activeSelf());
}

TEST_F(SetupLoadPrefs, AStoredSensitivityBelowATenthCountsAsUnsetAndTheSceneValueIsStoredBack) {
  keys::Sensitvity.set(0.05f);
  buildScene();
  // 3 is the value the slider starts with in the scene. Since 0.05 is under the 0.1 limit, it is
  // dropped and the stored key is overwritten.
  EXPECT_FLOAT_EQ(setup->SensitivitySlider->value(), 3.f);
  EXPECT_FLOAT_EQ(keys::Sensitvity.get(), 3.f);
}

TEST_F(SetupLoadPrefs, AStoredSensitivityIsAppliedToTheSliderAndTheMouse) {
  keys::Sensitvity.set(0.6f);
  buildScene();
  EXPECT_FLOAT_EQ(setup->SensitivitySlider->value(), 0.6f);
  // The mouse gets the slider value times 50/3, so 0.6 becomes 10.
  EXPECT_FLOAT_EQ(movement->mouseSensitivity().x, 0.6f * 50.f / 3.f);
}

TEST(SetupLoadPrefsCases, TheQualityCodeSetsTheRenderingLevelTheOtherWayRound) {
  // Indexed by the stored code: 0 gives level 2, 1 gives 1 and 2 gives 0, that is, 2 minus the
  // code.
  const int levels[] = {2, 1, 0};
  for (int code = 0; code < 3; ++code) {
    SetupScene f;
    keys::Quality.set(code, f.prefs);
    f.buildScene();
    EXPECT_EQ(f.world.service<QualitySettings>().qualityLevel(), levels[code]) << "code " << code;
  }
}

TEST_F(SetupLoadPrefs, TheDarkerLookTurnsOnTheCloseFog) {
  keys::Darker.set(1);
  buildScene();
  const RenderSettings& r = world.service<RenderSettings>();
  EXPECT_TRUE(r.fog);
  // The fog starts 3 units behind the camera and is full at 10 in front. Rising evenly over those
  // 13 units, it would already be at 3/13, about 23%, at the camera itself.
  EXPECT_EQ(r.fogStartDistance, -3.f);
  EXPECT_EQ(r.fogEndDistance, 10.f);
}

TEST_F(SetupLoadPrefs, TheMusicSettingIsStoredInvertedAndSwitchesTheMusicANextFrame) {
  // A stored 1 means off, the opposite of the toggle, so turning the toggle on must store 0.
  keys::Music.set(1);  // off
  buildScene();
  AudioSource* music = world.findPath("GameController/GameMusic")->get<AudioSource>();
  EXPECT_FALSE(setup->MusicToggle->isOn());
  setup->MusicToggle->setIsOn(true);
  // The first frame stores the new setting and the second brings it to the source. Checking the
  // source after one frame pins down that order.
  world.step(kFrame);
  EXPECT_EQ(keys::Music.get(), 0);
  EXPECT_FALSE(music->enabled()) << "the source follows the previous frame's setting";
  world.step(kFrame);
  EXPECT_TRUE(music->enabled());
}

TEST_F(SetupLoadPrefs, TheKillTimerReachesTheRunningTimersOneSecondIn) {
  keys::DiffData.set(2);
  buildScene();
  // Starts after the single frame buildScene has run, so 0.9 s stays short of the full second and
  // the next 0.2 s passes it.
  run(world, 0.9f);
  EXPECT_EQ(knockDown->GrandpaTimer, 0.f);
  run(world, 0.2f);
  // 60 is Hard's kill timer in the table, and all four timers receive the same value.
  EXPECT_EQ(knockDown->DorvahTimer, 60.f);
  EXPECT_EQ(knockDown->GrandpaTimer, 60.f);
  EXPECT_EQ(knockDown->YsmeraMomTimer, 60.f);
  EXPECT_EQ(knockDown->NosTimer, 60.f);
}

// The animation speeds expected at one difficulty while both enemies hunt.
struct SpeedUpCase {
  int diff;
  float idleChasingGrandpa;  // a chasing Grandpa standing at the end of his path
  float chasingDorvah;
};

TEST(SetupLoadPrefsCases, HuntingEnemiesAnimateFasterFromHardOnButNotDuringACapture) {
  // Hard separates the two: Dorvah, chasing, doubles his speed while Grandpa, waiting at the end
  // of his path, stays at 1. From Extreme on both speed up alike, to 2.5 and then 3.
  const SpeedUpCase cases[] = {{0, 1.f, 1.f}, {2, 1.f, 2.f}, {3, 2.5f, 2.5f}, {4, 3.f, 3.f}};
  for (const SpeedUpCase& c : cases) {
    SetupScene f;
    keys::DiffData.set(c.diff, f.prefs);
    Animator& g = f.world.create("GrandpaBody").add<Animator>();
    Animator& d = f.world.create("DorvahBody").add<Animator>();
    f.buildScene();
    // The animators are wired after the build, so the frame stepped below is the first in which
    // the setup can change their speed.
    f.setup->GrandpaAnim = &g;
    f.setup->DorvahAnim = &d;
    f.enemies.grandpa->chasing = f.enemies.grandpa->IdleChasing = true;
    f.enemies.dorvah->chasing = true;
    f.world.step(kFrame);
    SCOPED_TRACE("difficulty " + std::to_string(c.diff));
    EXPECT_EQ(g.speed, c.idleChasingGrandpa);
    EXPECT_EQ(d.speed, c.chasingDorvah);
    // On Easy the speed is 1 both calm and chasing, so the capture steps below would prove
    // nothing.
    if (c.diff < 2) continue;
    // The order matters: a calm frame first brings the speed down to 1 with the capture already
    // on. Then the chase resumes, and on Hard a speed still at 1 instead of 2 shows that the
    // capture holds back the speed-up.
    f.enemies.dorvah->chasing = false;
    f.days->InProgress = true;
    f.world.step(kFrame);
    EXPECT_EQ(d.speed, 1.f) << "calm enemies slow down even during a capture";
    f.enemies.dorvah->chasing = true;
    f.world.step(kFrame);
    EXPECT_EQ(d.speed, 1.f) << "during a capture the speed stays as it was";
  }
}

}  // namespace
}  // namespace lk
