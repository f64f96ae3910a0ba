// The Timed mode on a bare game controller: the countdown and its loss, the generator's
// breakdowns and repairs, the fog, the speed ramp, the waypoint's placement, and a normal
// game where none of it runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "enemies/brain/EnemyModel.h"
#include "enemies/music/ChaseMusicModel.h"
#include "enemies/ysmera/YsmeraModel.h"
#include "facility/hazards/ElectricShock.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Graphics.h"
#include "setup/DaysManager.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"
#include "timed/manager/GeneratorWaypoint.h"
#include "timed/manager/TimedModeManager.h"
#include "tests/unit/test_prefs.h"

namespace lk {
namespace {

// Runs the Timed mode manager on a hand-built controller with placeholder parts and minimal
// enemies, and checks its state after set stretches of game time. The fixture's build stores the
// mode key, creates and wires the parts, and the manager starts with the first step. Tests then
// move time on, sometimes overwriting the remaining time or calling the breakdown and repair
// directly. Stepping is in whole frames of 1/60 s, so checks on time keep a small margin around
// each threshold.
class Hunter : public Behaviour<Hunter, EnemyModel> {
 public:
  void ResetAI() override {}
  void inspect(Inspector& in) override { inspectModel(in); }
};
class Pellira : public Behaviour<Pellira, PelliraModel> {
 public:
  void ResetAI() override {}
  void inspect(Inspector& in) override { inspectPellira(in); }
};
class Ghost : public Behaviour<Ghost, YsmeraModel> {
 public:
  void ResetAI() override {}
  void inspect(Inspector& in) override { inspectYsmera(in); }
};
class Music : public Behaviour<Music, ChaseMusicModel> {};

struct TimedFixture : ::testing::Test {
  TimedFixture() {
    Log::setEcho(false);
    // Scene 0 stands in for the menu. Its builder counts the loads, which is how the tests see the
    // game return there.
    world.registerScene(0, [this](World& w) {
      ++menuLoads;
      w.create("MenuRoot");
    });
  }
  ~TimedFixture() override {
    Log::setEcho(true);
  }

  void build(bool timed, float countdown = 600.f) {
    // The key is stored before the manager exists, so it is already in place when the manager
    // starts.
    keys::TimedMode.set(timed ? 1 : 0);
    World::BuildScope scope(world);
    Object& gc = world.create("GameController");
    days = &gc.add<DaysManager>();
    tm = &gc.add<TimedModeManager>();
    tm->timeRemaining = countdown;
    tm->timerText = &world.create("TimerText").add<Text>("", 40.f);
    // Each reference gets an object of its own, so switching one part cannot affect another. They
    // all start active: a part later found inactive was hidden by the manager, not by this setup.
    for (ObjectRef* o : {&tm->Screen, &tm->TimedModeScreen, &tm->VideoScreen, &tm->FixGeneratorScreens,
                         &tm->GeneratorLocation, &tm->Repaired, &tm->HeadToExitText, &tm->EscapeTrigger,
                         &tm->MainDoorIndicator, &tm->FinalChaos, &tm->TimedModeEndScreen})
      *o = world.create("Part");
    tm->EscapeTrigger->setName("EscapeTrigger");
    // The end screen is the exception and starts hidden, so that its appearance after the loss can
    // be observed.
    tm->TimedModeEndScreen->setActive(false);
    Object& button = world.create("FixGeneratorButton");
    // With playOnAwake off, a playing hum can only have been started by the manager.
    button.add<AudioSource>(ClipLibrary::shared().clip("GeneratorHum")).playOnAwake = false;
    tm->FixButton = button;
    tm->ButtonMaterial = Material::make(SurfacePattern::None);
    tm->Chase = &world.create("Music").add<Music>();
    ElectricityTrigger& shock = world.create("LiveWire").add<ElectricityTrigger>();
    shock.Days = days;
    tm->ShockScript = &shock;
    dorvah = &world.create("DorvahParent").add<Hunter>();
    pellira = &world.create("YsmeraMomParent").add<Pellira>();
    ghost = &world.create("YsmeraParent").add<Ghost>();
    // Stands for the speed the setup chose. The walking speed keeps the model's own default, which
    // the normal game's test expects to be 1.5.
    dorvah->chaseSpeed = pellira->chaseSpeed = 2.f;
    tm->Dorvah = dorvah->object();
    tm->YsmeraMom = pellira->object();
    tm->Ysmera = ghost->object();
  }

  const std::string& shown() const { return tm->timerText->text; }
  float fog() { return world.service<RenderSettings>().fogEndDistance; }

  // Declared before the world and so destroyed after it: the preferences stay current while the
  // world is torn down.
  TestPrefs prefs;
  World world;
  int menuLoads = 0;
  DaysManager* days = nullptr;
  TimedModeManager* tm = nullptr;
  Hunter* dorvah = nullptr;
  Pellira* pellira = nullptr;
  Ghost* ghost = nullptr;
};

TEST_F(TimedFixture, TheCountdownShowsMinutesAndSecondsAndNeverGoesBelowZero) {
  // The extra frame is used up by the single step, leaving 75.6 s. That shows as 01:15 because the
  // fraction is cut off, not rounded up to 16.
  build(true, 75.6f + kFrame);
  run(world, kFrame);
  EXPECT_EQ(shown(), "01:15");
  tm->timeRemaining = 2.f;
  run(world, 3.f);
  // An exact comparison: the countdown is held at zero, not left slightly below it by the last
  // step.
  EXPECT_EQ(tm->timeRemaining, 0.f);
  EXPECT_EQ(shown(), "00:00");
}

TEST_F(TimedFixture, RunningOutShocksThePlayerOnceShowsTheEndScreenAfterFiveSecondsAndTheMenuAfterTen) {
  build(true, 1.f);
  run(world, 1.f + kFrame);
  run(world, 1.f);
  EXPECT_EQ(days->DaysCounter, 2.f) << "the shock hands over to the day cycle once";
  EXPECT_TRUE(tm->Chase->FadeOutAll);
  // Time runs out about one second in. This stretch ends some 4.5 s after that, the next at 5.1 s
  // and the last at 10.1 s, so each check falls just beside the 5 s or 10 s mark.
  run(world, 3.5f);
  EXPECT_FALSE(tm->TimedModeEndScreen->activeSelf());
  EXPECT_EQ(days->DaysCounter, 2.f);
  run(world, 0.6f);
  EXPECT_TRUE(tm->TimedModeEndScreen->activeSelf());
  EXPECT_EQ(menuLoads, 0);
  run(world, 5.f);
  EXPECT_EQ(menuLoads, 1);
}

TEST_F(TimedFixture, TheLastTwoMinutesOpenTheExitAndTurnTheCountdownRed) {
  build(true, 121.f);
  run(world, 0.5f);
  EXPECT_FALSE(tm->TenMinsDone);
  EXPECT_FALSE(tm->EscapeTrigger->activeSelf());
  // The first stretch leaves 120.5 s and this one 119.9 s, on either side of the two-minute mark.
  // TenMinsDone is the flag for that mark, whatever its name suggests.
  run(world, 0.6f);
  EXPECT_TRUE(tm->TenMinsDone);
  for (const ObjectRef* o : {&tm->EscapeTrigger, &tm->HeadToExitText, &tm->MainDoorIndicator, &tm->FinalChaos})
    EXPECT_TRUE((*o)->activeSelf());
  EXPECT_EQ(tm->timerText->color, Vec4(1.f, 0.f, 0.f, 1.f));
  EXPECT_TRUE(tm->Chase->FadeOutAll);
}

TEST_F(TimedFixture, TheEndPhaseIsLoggedOnceNotOnEveryFrameOfIt) {
  build(true, 121.f);
  Log::clear();
  // Three seconds from 121 s give about two seconds of end phase, over a hundred frames in which
  // the line could repeat.
  run(world, 3.f);
  ASSERT_TRUE(tm->TenMinsDone);
  const auto& lines = Log::lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const LogLine& l) { return l.text.find("Timer has ended!") != std::string::npos; }),
            1);
}

// The rule is read at the repair: a repair with 130 s or more left breaks again 90 to 180 s
// later, one with less is final.
TEST_F(TimedFixture, ARepairWithAtLeast130SecondsLeftBreaksAgainWithLessStaysFixed) {
  struct Case {
    float left;
    bool breaksAgain;
  };
  for (Case c : {Case{130.f, true}, Case{500.f, true}, Case{129.9f, false}}) {
    SCOPED_TRACE(c.left);
    // Loading the menu scene first replaces the previous case's objects, so build starts again
    // with a new controller and new parts.
    world.loadScene(0);
    run(world, kFrame);
    build(true, 1000.f);
    run(world, kFrame);
    tm->GeneratorBroken();
    EXPECT_FALSE(tm->GeneratorFixed);
    EXPECT_EQ(tm->FixButton->tag(), "TimedInteractable");
    // The time left is set just before the repair, because that is the moment at which the manager
    // decides whether another breakdown follows.
    tm->timeRemaining = c.left;
    tm->RepairGenerator();
    tm->timeRemaining = 1000.f;  // keep the countdown out of the way
    EXPECT_TRUE(tm->GeneratorFixed);
    EXPECT_EQ(tm->FixButton->tag(), "Untagged");
    EXPECT_TRUE(tm->FixButton->get<AudioSource>()->isPlaying());
    // One second more than the longest wait of 180 s. A generator still fixed after this had no
    // breakdown pending, including the wait drawn at the start.
    run(world, 181.f);
    EXPECT_EQ(!tm->GeneratorFixed, c.breaksAgain);
    if (c.breaksAgain) {
      EXPECT_GE(tm->randomWaitTime, 90.f);
      EXPECT_LE(tm->randomWaitTime, 180.f);
    }
  }
}

TEST_F(TimedFixture, TheGeneratorBreaksOnItsOwnAndFreezesTheCountdownUntilItIsRepaired) {
  build(true);
  run(world, kFrame);
  // The wait is drawn when the manager starts, so it can only be read after the first frame. The
  // checks then fall 0.1 s before and 0.1 s after it.
  const float wait = tm->randomWaitTime;
  ASSERT_GE(wait, 90.f);
  run(world, wait - 0.1f);
  EXPECT_TRUE(tm->GeneratorFixed);
  run(world, 0.2f);
  EXPECT_FALSE(tm->GeneratorFixed);
  EXPECT_TRUE(tm->PauseTimer());
  EXPECT_TRUE(tm->GeneratorLocation->activeSelf());
  EXPECT_TRUE(tm->FixGeneratorScreens->activeSelf());
  EXPECT_FALSE(tm->TimedModeScreen->activeSelf());
  EXPECT_FALSE(tm->FixButton->get<AudioSource>()->isPlaying());
  EXPECT_EQ(tm->ButtonMaterial->color(), Vec4(1.f, 0.f, 0.f, 1.f));
  const float frozen = tm->timeRemaining;
  run(world, 30.f);
  EXPECT_EQ(tm->timeRemaining, frozen);
  tm->RepairGenerator();
  EXPECT_FALSE(tm->Chase->FadeOutAll);
  EXPECT_FALSE(tm->GeneratorLocation->activeSelf());
  EXPECT_TRUE(tm->Repaired->activeSelf());
  run(world, 1.f);
  // The countdown resumes from the frozen value without catching up the 30 s. The tolerance of
  // 0.02 s is a little more than one frame.
  EXPECT_NEAR(tm->timeRemaining, frozen - 1.f, 0.02f);
}

TEST_F(TimedFixture, ABreakdownInTheEndPhaseFreezesTheCountdownWithTheExitOpen) {
  // 100 s is already below the two-minute mark, so the end phase opens at once and the breakdown
  // falls inside it.
  build(true, 100.f);
  run(world, 1.f);
  ASSERT_TRUE(tm->EscapeTrigger->activeSelf());
  tm->GeneratorBroken();
  const float frozen = tm->timeRemaining;
  const std::string text = shown();
  run(world, 20.f);
  EXPECT_EQ(tm->timeRemaining, frozen);
  EXPECT_EQ(shown(), text);
  EXPECT_TRUE(tm->EscapeTrigger->activeSelf());
  EXPECT_EQ(tm->GeneratorTimerText.get(), nullptr);  // none wired here: nothing to copy to
  tm->RepairGenerator();
  run(world, 2.f);
  EXPECT_NEAR(tm->timeRemaining, frozen - 2.f, 0.02f);
  EXPECT_TRUE(tm->EscapeTrigger->activeSelf());
}

TEST_F(TimedFixture, TheFogClosesFrom50To7In9StepsOver360Seconds) {
  build(true, 5000.f);
  run(world, kFrame);
  EXPECT_FLOAT_EQ(fog(), 50.f);
  // The fog closes by 50 - 7 = 43 over nine steps, about 4.78 each. The cases trace the rhythm: a
  // step moves for 10 s and then holds for 30 s, so 5 s is half a step, 10.2 s and 39.9 s are both
  // one step, and 45 s is one and a half. Nine rounds of 40 s make the 360 s.
  const float step = 43.f / 9.f;
  struct Case {
    float at, end;
  };
  float now = kFrame;
  for (Case c : {Case{5.f, 50.f - step / 2.f}, Case{10.2f, 50.f - step}, Case{39.9f, 50.f - step},
                 Case{45.f, 50.f - 1.5f * step}, Case{199.5f, 50.f - 5.f * step}, Case{360.f, 7.f},
                 Case{600.f, 7.f}}) {
    // The table holds times since the start, so only the difference from the previous case is run.
    run(world, c.at - now);
    now = c.at;
    EXPECT_NEAR(fog(), c.end, 0.05f) << "at " << c.at << " s";
  }
}

TEST_F(TimedFixture, TheEnemiesSpeedUpEveryMinuteFromTheSetupsValues) {
  build(true, 5000.f);
  run(world, 59.f);
  EXPECT_EQ(dorvah->chaseSpeed, 2.f) << "the setup's speed holds for the first minute";
  struct Case {
    float at, walk, chase, ghostWalk, ghostDrain, pelliraDrain;
  };
  float now = 59.f;
  // Each row is read half a second after a full minute. The first change leaves the chase speed at
  // 2 and raises only the other values; after that each minute adds 0.3 to walking, 0.5 to
  // chasing, 0.7 to the ghost's walking, 0.3 to its drain and 30 to Pellira's.
  for (Case c : {Case{60.5f, 1.8f, 2.f, 1.f, 1.3f, 130.f}, Case{120.5f, 2.1f, 2.5f, 1.7f, 1.6f, 160.f},
                 Case{180.5f, 2.4f, 3.f, 2.4f, 1.9f, 190.f}}) {
    SCOPED_TRACE(c.at);
    run(world, c.at - now);
    now = c.at;
    for (EnemyModel* e : {static_cast<EnemyModel*>(dorvah), static_cast<EnemyModel*>(pellira)}) {
      EXPECT_NEAR(e->walkSpeed, c.walk, 1e-4f);
      EXPECT_NEAR(e->chaseSpeed, c.chase, 1e-4f);
    }
    EXPECT_NEAR(ghost->walkSpeed, c.ghostWalk, 1e-4f);
    EXPECT_NEAR(ghost->healthDecreaseRate, c.ghostDrain, 1e-4f);
    EXPECT_NEAR(pellira->HealthDecreaseRate, c.pelliraDrain, 1e-3f);
  }
}

TEST_F(TimedFixture, ANormalGameRunsNoCountdownFogOrRampAndTheGeneratorCountsAsWorking) {
  // 90 is neither the 50 the fog starts from nor the 7 it ends at, so any write by the manager
  // would show.
  world.service<RenderSettings>().fogEndDistance = 90.f;
  build(false, 600.f);
  run(world, 400.f);
  EXPECT_TRUE(tm->GeneratorFixed);
  EXPECT_FALSE(tm->timedMode());
  EXPECT_EQ(tm->timeRemaining, 600.f);
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(fog(), 90.f);
  EXPECT_EQ(dorvah->chaseSpeed, 2.f);
  EXPECT_EQ(dorvah->walkSpeed, 1.5f);
  // Even without the mode, the manager sets the button to its working state and hides its screens;
  // only the timed processes stay off.
  EXPECT_EQ(tm->ButtonMaterial->color(), Vec4(0.f, 1.f, 0.f, 1.f));
  EXPECT_EQ(tm->FixButton->tag(), "Untagged");
  EXPECT_FALSE(tm->Screen->activeSelf());
  EXPECT_FALSE(tm->EscapeTrigger->activeSelf());
  EXPECT_EQ(menuLoads, 0);
}

// Screen of 1920 x 1080 reference pixels, marker 80 x 60 (half 40 x 30); y comes back from the
// top.
TEST(GeneratorWaypointPlace, InFrontItFollowsTheTargetBehindItSticksToTheEdgeTheTargetIsOn) {
  const Vec2 screen(1920.f, 1080.f), half(40.f, 30.f);
  struct Case {
    Vec3 viewport;
    bool behind;
    Vec2 expected;
  };
  // In front, (0.25, 0.75) gives x = 0.25 * 1920 = 480 and y = (1 - 0.75) * 1080 = 270. Outside
  // the screen the centre stops half a marker from the edge: 1920 - 40 = 1880 and 1080 - 30 =
  // 1050. Behind the camera x goes to the edge opposite the projected side, while y is not
  // mirrored: 2 lies above the top and stops at 30.
  for (Case c : {Case{{0.5f, 0.5f, 5.f}, false, {960.f, 540.f}},
                 Case{{0.25f, 0.75f, 5.f}, false, {480.f, 270.f}},
                 Case{{1.4f, -0.2f, 5.f}, false, {1880.f, 1050.f}},   // off to the right and below
                 Case{{0.3f, 0.5f, -5.f}, true, {1880.f, 540.f}},     // mirrored left: it is on the right
                 Case{{0.7f, 0.5f, -5.f}, true, {40.f, 540.f}},
                 Case{{-3.f, 2.f, -5.f}, true, {1880.f, 30.f}}}) {
    const Vec2 p = GeneratorWaypoint::place(c.viewport, screen, half, c.behind);
    EXPECT_NEAR(p.x, c.expected.x, 0.01f) << c.viewport.x << "," << c.viewport.y;
    EXPECT_NEAR(p.y, c.expected.y, 0.01f) << c.viewport.x << "," << c.viewport.y;
  }
  // Distances are cut down to whole metres, so 12.97 reads 12m and anything under one metre reads
  // 0m.
  EXPECT_EQ(GeneratorWaypoint::distanceText(12.97f), "12m");
  EXPECT_EQ(GeneratorWaypoint::distanceText(0.4f), "0m");
}

}  // namespace
}  // namespace lk
