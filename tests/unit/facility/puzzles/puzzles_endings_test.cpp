// The escapes: the door escape through its test switch, the end of the game without the
// ghost, the secret ending and the second stage with her, the skip, the train's countdown,
// boarding and the ambulance.
#include "tests/unit/facility/puzzles/facility_puzzles_fixture.h"
#include "platform/core/Inspector.h"
#include "facility/endings/TempDoorEnding.h"
#include "facility/endings/TempTrain.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"

namespace lk::test {
namespace {

// Plays the ways out of the facility by stepping game time and checking, at chosen moments, which
// objects are active and which flags are set. build() gives the puzzle manager inactive scene
// objects, so a later shown() proves that a sequence turned them on. Preferences go in before
// build(), because they choose the variant of an ending. The later groups drive the train's
// countdown, the fades of the ending scenery and the choice of enemies in the ambulance scene.
struct PuzzleEndings : PuzzlesFixture {
  void build() {
    // Scene 0 gets a loader that only raises menuLoaded, so a test can see the return to the menu
    // without building one.
    world.registerScene(0, [this](World&) { menuLoaded = true; });
    PuzzlesFixture::build();
    World::BuildScope scope(world);
    pm->TempCam = make("TempCam", false);
    pm->NosSecretEnd = make("NosSecretEnd", false);
    pm->YsmeraSecretEnd = make("YsmeraSecretEnd", false);
    pm->SecretEndingCamera = make("SecretEndingCamera", false);
    pm->DoorEnding = make("DoorEnding", false);
    pm->TempDoorEnding = make("TempDoorEnding");
    pm->SkipButton = make("SkipButton", false);
  }
  // What a scenario's poke does.
  void poke(const char* field) {
    // The switch is set by its field name, with the value as text. A failed write leaves only
    // poke(), so the test that called it is marked as failed but runs on.
    std::string error;
    ASSERT_TRUE(writeField(*pm, field, "true", error)) << error;
  }
  bool menuLoaded = false;
};

TEST_F(PuzzleEndings, withoutTheGhostTheDoorEscapeEndsTheGameInTheMenu) {
  // With 1 stored here the escape ends in the menu. The next test leaves the key unset and gets
  // the secret ending instead.
  prefs.setInt("Ysmera", 1);
  build();
  frames(1);
  poke("EscapeByDoor");
  frames(1);
  EXPECT_FALSE(pm->EscapeByDoor);
  EXPECT_TRUE(pm->Ending);
  EXPECT_TRUE(pm->DoorEnd);
  EXPECT_TRUE(inventory->HasMasterKey);
  EXPECT_FALSE(shocking());  // the switch turned the electricity off first
  seconds(2.1f);
  EXPECT_TRUE(shown(pm->DoorEscapeCam));
  EXPECT_FALSE(pm->CanSkipCutscene);  // nothing follows to skip to
  // 2.1 + 7 = 9.1 s into the escape the end text is up but the menu is not loaded yet; that
  // follows by 9.1 + 3.1 = 12.2 s.
  seconds(7.f);
  EXPECT_TRUE(pm->ReduceDoorSound);
  EXPECT_TRUE(shown(pm->TheEndText));
  EXPECT_FALSE(menuLoaded);
  seconds(3.1f);
  EXPECT_TRUE(menuLoaded);
}

TEST_F(PuzzleEndings, withTheGhostTheDoorEscapeLeadsThroughTheSecretEndingIntoTheSecondStage) {
  build();
  frames(1);
  inventory->Take(Item::Masterkey);
  // These flags are set directly instead of playing the puzzles. Together with the key in hand
  // they let CheckMainDoor() start the escape.
  pm->DoorElectricityIsOff = pm->HandwheelPlaced = pm->LockRemoved = true;
  pm->CheckMainDoor();
  seconds(2.1f);
  EXPECT_TRUE(pm->CanSkipCutscene);
  frames(1);
  EXPECT_TRUE(shown(pm->SkipButton));
  seconds(9.f);  // 11 s: the item is dropped and the secret ending starts
  EXPECT_FALSE(inventory->HasMasterKey);
  EXPECT_TRUE(pm->isSequenceRunning("SecretEnding"));
  seconds(2.1f);
  EXPECT_TRUE(shown(pm->NosSecretEnd));
  // The escape has now run for about 2.1 + 9 + 2.1 + 16 = 29.2 s. By here the scenery of the
  // second stage is in place, but Ending still holds.
  seconds(16.f);  // the secret ending's last scene
  EXPECT_TRUE(shown(pm->NoEscapeDoor));
  EXPECT_EQ(pm->MainDoor->tag(), "Untagged");
  EXPECT_TRUE(shown(pm->TempDoorEnding));
  EXPECT_FALSE(pm->CanSkipCutscene);
  EXPECT_TRUE(pm->Ending);
  // Ending drops by about 53.3 s and Stage2 rises within the next 5.1 s, so for a while neither
  // flag is set.
  seconds(24.1f);  // the hand-over
  EXPECT_FALSE(pm->Ending);
  EXPECT_FALSE(pm->Stage2);
  seconds(5.1f);
  EXPECT_TRUE(pm->Stage2);
  EXPECT_TRUE(shown(pm->Gas[0]));
  EXPECT_FALSE(menuLoaded);
}

TEST_F(PuzzleEndings, skippingStopsTheCutsceneAndSetsUpTheSecondStage) {
  build();
  frames(1);
  poke("EscapeByDoor");
  seconds(3.f);
  ASSERT_TRUE(pm->CanSkipCutscene);
  // The skip comes 3 s in, while GoToEnding is still running, so the sequence has to be stopped as
  // well as its result set up.
  pm->SkipSecretEnding();
  frames(1);
  EXPECT_FALSE(pm->isSequenceRunning("GoToEnding"));
  EXPECT_TRUE(shown(pm->TempCam));
  EXPECT_FALSE(shown(pm->SkipButton));
  seconds(5.1f);
  // After a skip Stage2 rises while Ending still holds, the reverse of the cutscene played to its
  // end. Ending is gone by 5.1 + 4 = 9.1 s.
  EXPECT_TRUE(pm->Stage2);
  EXPECT_TRUE(pm->Ending);
  seconds(4.f);
  EXPECT_FALSE(pm->Ending);
  EXPECT_FALSE(shown(pm->TempCam));
  // This reaches about 3 + 5.1 + 4 + 20 = 32 s after the switch. The secret ending would have
  // started by about 11 s, so a sequence left running would have shown itself.
  seconds(20.f);  // nothing of the abandoned cutscene comes back
  EXPECT_FALSE(shown(pm->TheEndText));
  EXPECT_FALSE(pm->isSequenceRunning("SecretEnding"));
  EXPECT_FALSE(menuLoaded);
}

TEST_F(PuzzleEndings, theAmbulanceNeedsItsFourConditions) {
  build();
  frames(1);
  pm->CheckAmbulance();
  frames(1);
  EXPECT_EQ(showing(), std::vector<std::string>{"CantEscapeYet"});
  EXPECT_FALSE(pm->AmbulanceEnd);
  inventory->Take(Item::AmbulanceKey);
  // The four conditions are the key in the inventory and these three flags. No frame is needed:
  // the flags of the ending are set within the call.
  pm->CarWheelPlaced = pm->GarageOpened = pm->CosmicGunBroken = true;
  pm->CheckAmbulance();
  EXPECT_TRUE(pm->AmbulanceEnd);
  EXPECT_TRUE(pm->Ending);
}

TEST_F(PuzzleEndings, theAmbulanceTestSwitchStartsTheAmbulanceEndingScene) {
  prefs.setInt("DorvahGrandpa", 1);
  build();
  // The scene's objects are put in after build() but before the first frame and before the switch
  // is thrown.
  pm->AmbulanceCam = make("AmbulanceCam", false);
  pm->AmbulanceEnding_Canvas = make("AmbulanceEnding_Canvas", false);
  pm->Dorvah_AmbulanceEnding = make("Dorvah_AmbulanceEnding", false);
  pm->Grandpa_AmbulanceEnding = make("Grandpa_AmbulanceEnding", false);
  frames(1);
  poke("EscapeByAmbulance");
  frames(1);
  EXPECT_TRUE(pm->AmbulanceEnd);
  EXPECT_TRUE(shown(pm->AmbulanceCam));
  // The camera shot gives way to the canvas within 2.4 s, and the enemies are chosen by then. A
  // stored 1 shows Dorvah alone.
  seconds(2.4f);
  EXPECT_FALSE(shown(pm->AmbulanceCam));
  EXPECT_TRUE(shown(pm->AmbulanceEnding_Canvas));
  EXPECT_TRUE(shown(pm->Dorvah_AmbulanceEnding));
  EXPECT_FALSE(shown(pm->Grandpa_AmbulanceEnding));
}

using TrainCountdown = PuzzlesFixture;

TEST_F(TrainCountdown, theTimerShowsWholeMinutesAndSeconds) {
  // Fractions are cut off, not rounded: 75.6 s is one minute and 15.6 s and reads 01:15, and 59.99
  // s does not jump to 01:00.
  EXPECT_EQ(Countdown::format(75.6f), "01:15");
  EXPECT_EQ(Countdown::format(0.f), "00:00");
  EXPECT_EQ(Countdown::format(59.99f), "00:59");
}

TEST_F(TrainCountdown, theTrainArrivesWaitsAMinuteAndLeavesWithoutThePlayer) {
  build();
  Countdown& c = *pm->TrainCoundown;
  c.Train = &addPuzzleAnimator(make("Train"), {"Away", "TrainComing", "TrainLeaving"});
  c.TrainDoors1 = &addPuzzleAnimator(make("TrainDoors1"), {"Close", "Open"});
  c.TrainDoors2 = &addPuzzleAnimator(make("TrainDoors2"), {"Close", "Open"});
  c.ColliderTrain = make("ColliderTrain");
  c.timerText = &make("TimerText").add<Text>();
  frames(1);
  // The countdown is switched on only after its train, doors and text are filled in, and it has
  // drawn its time by the end of the next frame.
  c.setEnabled(true);
  frames(1);
  const float arrival = c.countdownTime;
  ASSERT_GE(arrival, 29.9f);
  // The arrival time varies, so the waits are measured from the value read above. With 30 s, this
  // stops at 19 s with 11 s left and the train still away; 2 s more leaves 9 s and the train is
  // coming.
  seconds(arrival - 11.f);
  EXPECT_TRUE(c.Train->isInState("Away"));
  seconds(2.f);
  EXPECT_TRUE(c.Train->isInState("TrainComing"));
  // From 9 s left this runs to about 1 s past zero, when the train has arrived and its doors are
  // open.
  seconds(10.f);
  EXPECT_TRUE(c.TrainArrived);
  EXPECT_TRUE(c.TrainDoors1->isInState("Open"));
  EXPECT_FALSE(shown(c.ColliderTrain));
  EXPECT_TRUE(c.trainLeavingCountdown);
  // Now about 62 s past zero, beyond the minute's wait. The doors shut and ColliderTrain, off
  // while the train stood open, is back.
  seconds(61.f);
  EXPECT_TRUE(c.Train->isInState("TrainLeaving"));
  EXPECT_TRUE(c.TrainDoors2->isInState("Close"));
  EXPECT_TRUE(shown(c.ColliderTrain));
  EXPECT_EQ(c.timerText->text, "00:00");
}

TEST_F(TrainCountdown, boardingStartsTheTrainEscape) {
  prefs.setInt("Ysmera", 1);
  build();
  InTrain& in = make("InTrain").add<InTrain>();
  pm->TrainCheck = &in;
  pm->Timeline = make("Timeline", false);
  pm->TrainEscapeCam = make("TrainEscapeCam", false);
  frames(1);
  // Boarding is imitated by raising the flag. It is taken back within the next frame, so one
  // boarding starts one escape.
  in.PlayerInTrain = true;
  frames(1);
  EXPECT_FALSE(in.PlayerInTrain);
  EXPECT_TRUE(pm->Ending);
  seconds(0.4f);
  EXPECT_TRUE(pm->TrainEnd);
  seconds(0.6f);
  EXPECT_TRUE(shown(pm->Timeline));
  EXPECT_TRUE(shown(pm->TrainEscapeCam));
}

}  // namespace
}  // namespace lk::test

namespace lk::test {
namespace {

using EndingScenery = PuzzlesFixture;

TEST_F(EndingScenery, theStoppedTrainBlacksOutClearsAndLetsItsCameraGo) {
  Object& canvas = make("Canvas");
  CanvasGroup& black = canvas.add<CanvasGroup>(0.f);
  Object& cam = make("TrainCam");
  TempTrain& t = make("TrainScene").add<TempTrain>();
  t.BlackScreen = &black;
  t.TrainCam = cam;
  t.TrainAnim = &addPuzzleAnimator(make("Train"), {"Run"});
  frames(1);
  t.StopTrain();
  EXPECT_FALSE(t.TrainAnim->enabled());
  // The screen is black by 4 s and clear again by 6.1 s, and by then the camera is off too.
  seconds(4.f);
  EXPECT_NEAR(black.alpha, 1.f, 0.02f);
  seconds(2.1f);
  EXPECT_NEAR(black.alpha, 0.f, 0.02f);
  EXPECT_FALSE(cam.activeSelf());
}

TEST_F(EndingScenery, theDoorEndingSceneryClearsItsBlackScreenWhenItAppears) {
  Object& canvas = make("Canvas");
  CanvasGroup& black = canvas.add<CanvasGroup>(1.f);
  // The scenery starts inactive, so the frame below passes without it. The clearing from alpha 1
  // is timed from setActive(true).
  Object& scenery = make("TempDoorEnding", false);
  scenery.add<TempDoorEnding>().BlackScreen = &black;
  frames(1);
  scenery.setActive(true);
  seconds(2.1f);
  EXPECT_NEAR(black.alpha, 0.f, 0.02f);
  // The same screen is used again: black by 1.1 s after the call, then clear by 8.1 s without a
  // second call.
  scenery.get<TempDoorEnding>()->FadeInBlackScreen();
  seconds(1.1f);
  EXPECT_NEAR(black.alpha, 1.f, 0.02f);
  seconds(7.f);
  EXPECT_NEAR(black.alpha, 0.f, 0.02f);
}

}  // namespace
}  // namespace lk::test

namespace lk::test {
namespace {

// One set of stored choices, followed by the enemies that should be visible in the scene.
struct WatcherCase {
  int pair, difficulty, pellira;  // "DorvahGrandpa", "DiffData", "YsmeraMom"
  bool dorvah, grandpa, ysmeraMom;
};

class AmbulanceWatchers : public PuzzlesFixture, public ::testing::WithParamInterface<WatcherCase> {};

TEST_P(AmbulanceWatchers, theEnemiesInTheAmbulanceEndingFollowTheStoredChoice) {
  const WatcherCase& c = GetParam();
  prefs.setInt("DorvahGrandpa", c.pair);
  prefs.setInt("DiffData", c.difficulty);
  prefs.setInt("YsmeraMom", c.pellira);
  build();
  pm->Dorvah_AmbulanceEnding = make("Dorvah_AmbulanceEnding", false);
  pm->Grandpa_AmbulanceEnding = make("Grandpa_AmbulanceEnding", false);
  pm->YsmeraMom_AmbulanceEnding = make("YsmeraMom_AmbulanceEnding", false);
  frames(1);
  // The scene is called directly, without the drive before it. The three objects start inactive,
  // so those that are shown were turned on by this call.
  pm->AmbulanceEndingScene();
  EXPECT_EQ(shown(pm->Dorvah_AmbulanceEnding), c.dorvah);
  EXPECT_EQ(shown(pm->Grandpa_AmbulanceEnding), c.grandpa);
  EXPECT_EQ(shown(pm->YsmeraMom_AmbulanceEnding), c.ysmeraMom);
}

// In these rows pair 0 shows both Dorvah and Grandpa, 1 only Dorvah and 2 only Grandpa, while
// YsmeraMom appears where the third value is 0. The last row has pair 0 again, but with difficulty
// 5 nobody is shown.
INSTANTIATE_TEST_SUITE_P(Each, AmbulanceWatchers,
                         ::testing::Values(WatcherCase{0, 1, 0, true, true, true},
                                           WatcherCase{1, 1, 1, true, false, false},
                                           WatcherCase{2, 3, 0, false, true, true},
                                           WatcherCase{0, 5, 1, false, false, false}));

}  // namespace
}  // namespace lk::test
