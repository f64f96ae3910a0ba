// The message pop-ups: one at a time by priority, on one shared timer.
#include <functional>

#include "tests/unit/facility/puzzles/facility_puzzles_fixture.h"

namespace lk::test {
namespace {

using PuzzleMessages = PuzzlesFixture;

// Checks which message is on screen after a puzzle step is tried, and what state a new game starts
// in. A call raises a message, a frame settles which one shows, and showing() lists the names of
// the visible ones. Count is true while the shared timer runs and false once the fade begins. The
// start-up tests compare a normal game with a timed one, whose preference is stored before
// build().
TEST_F(PuzzleMessages, aMessageShowsForThreeSecondsThenFadesAndGoes) {
  build();
  frames(1);
  pm->CheckSafe();  // no safe key
  seconds(2.9f);
  EXPECT_EQ(showing(), std::vector<std::string>{"NeedSafeKeyText"});
  EXPECT_TRUE(pm->Count);
  seconds(0.2f);
  EXPECT_FALSE(pm->Count);  // fading
  EXPECT_EQ(showing(), std::vector<std::string>{"NeedSafeKeyText"});
  seconds(0.5f);
  EXPECT_TRUE(showing().empty());
  EXPECT_FLOAT_EQ(pm->TextTimer, 3.f);
}

TEST_F(PuzzleMessages, aLaterMessageReplacesTheEarlierAndLeavesWhenTheFirstWasDue) {
  build();
  frames(1);
  pm->CheckSafe();  // NeedSafeKeyText, lower in the table
  seconds(1.f);
  pm->CheckHandle();  // NeedHandwheelText, higher
  frames(1);
  EXPECT_EQ(showing(), std::vector<std::string>{"NeedHandwheelText"});
  // The second message does not restart the timer. Raised at 1 s, it would last until 4 s on its
  // own, but it goes with the first one's time and is gone by 3.6 s.
  seconds(1.8f);  // 2.8 s after the first
  EXPECT_EQ(showing(), std::vector<std::string>{"NeedHandwheelText"});
  EXPECT_TRUE(pm->Count);
  seconds(0.8f);  // 3.6 s: faded and gone, not 3 s after the second
  EXPECT_TRUE(showing().empty());
}

TEST_F(PuzzleMessages, aHigherEarlierMessageStaysWhenALowerOneComes) {
  build();
  frames(1);
  inventory->Take(Item::Masterkey);
  // With the electricity off but the handwheel and the lock not dealt with, the door answers with
  // its message and the escape does not start.
  pm->DoorElectricityIsOff = true;
  pm->CheckMainDoor();  // CantEscapeYet, 8th
  seconds(0.5f);
  pm->PlaceWheel();  // NeedCarWheelText, 18th
  frames(1);
  EXPECT_EQ(showing(), std::vector<std::string>{"CantEscapeYet"});
}

TEST_F(PuzzleMessages, aNewMessageWhileFadingShowsAgainUntilItsOwnTimeRunsOut) {
  build();
  frames(1);
  pm->CheckSafe();
  seconds(3.2f);  // fading
  pm->CheckHandle();
  // The second message came at 3.2 s, so this is 3.7 s, past the end of the first fade. The checks
  // that follow fall 2.8 s and 3.8 s after the second message, either side of its own end.
  seconds(0.5f);  // the first fade's NoText found a message showing
  EXPECT_EQ(showing(), std::vector<std::string>{"NeedHandwheelText"});
  seconds(2.3f);
  EXPECT_EQ(showing(), std::vector<std::string>{"NeedHandwheelText"});
  seconds(1.f);
  EXPECT_TRUE(showing().empty());
}

TEST_F(PuzzleMessages, thePopUpsOfOtherComponentsShowTheirMessage) {
  build();
  frames(1);
  PuzzlesManager& p = *pm;
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&p] { p.ItemFellPopUp(); }, "ItemFellText"},
      {[&p] { p.SomethingInsidePopUp(); }, "SomethingInsideText"},
      {[&p] { p.EnterGasZone(); }, "GasZoneWarning"},
  };
  for (const auto& c : cases) {
    // Each case starts with no message up, since one left over with a higher priority would hide
    // the next.
    p.DeactivateAll();
    c.first();
    frames(1);
    EXPECT_EQ(showing(), std::vector<std::string>{c.second});
  }
}

using PuzzleStartUp = PuzzlesFixture;

TEST_F(PuzzleStartUp, aNormalGameStartsWithEverythingToDo) {
  build();
  frames(1);
  EXPECT_FALSE(pm->Stage2);
  EXPECT_FALSE(pm->DoorElectricityIsOff);
  EXPECT_FALSE(shown(pm->NoEscapeDoor));
  EXPECT_FALSE(shown(pm->Gas[0]));
  EXPECT_TRUE(shown(pm->GasZoneEntrance));
  EXPECT_FALSE(shown(pm->PlacedCarWheel));
  EXPECT_FALSE(shown(pm->GarageDoorHandle));
  EXPECT_FALSE(shown(pm->ElevatorTriggers));  // the chair still blocks the elevator
  // The two lights start in opposite colours: in a normal game the indicator is green and the
  // panel red, in a timed game the other way round.
  const Vec4 indicator = pm->TimedModeIndicator->getColor("_EmissionColor");
  EXPECT_EQ(indicator, Vec4(0.f, 1.f, 0.f, 1.f));
  EXPECT_EQ(pm->PanelMat->getColor("_EmissionColor"), Vec4(1.f, 0.f, 0.f, 1.f));
  // Moving the chair is only a flag here; the triggers follow it in the next frame.
  pm->ChairMoved = true;
  frames(1);
  EXPECT_TRUE(shown(pm->ElevatorTriggers));
}

TEST_F(PuzzleStartUp, aTimedGameStartsWithMostOfTheFacilitySolved) {
  prefs.setInt("TimedMode", 1);
  build();
  frames(1);
  EXPECT_TRUE(pm->Stage2);
  EXPECT_TRUE(pm->ChairMoved);
  EXPECT_TRUE(pm->MetalDoor->isInState("Open"));
  EXPECT_TRUE(pm->SecretGateAnim->isInState("SecretGate"));
  // The list holds pointers to the manager's references, so a failure can print the name of the
  // object that is still there.
  for (const ObjectRef* gone : {&pm->BlueLock, &pm->SecurityLock, &pm->DoorLock, &pm->PlankGroup1, &pm->NosRagdoll,
                                &pm->CuttedWire, &pm->DoorSparks, &pm->PanelSparks})
    EXPECT_FALSE(shown(*gone)) << (*gone)->name();
  EXPECT_TRUE(shown(pm->PlacedHandle));
  EXPECT_TRUE(pm->DoorElectricityIsOff);
  EXPECT_TRUE(shown(pm->Sparks));
  for (const ObjectRef& g : pm->Gas) EXPECT_TRUE(shown(g));
  EXPECT_TRUE(shown(pm->NoEscapeDoor));
  EXPECT_TRUE(shown(pm->CTRL_CRT));
  EXPECT_EQ(pm->TimedModeIndicator->getColor("_EmissionColor"), Vec4(1.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(pm->PanelMat->getColor("_EmissionColor"), Vec4(0.f, 1.f, 0.f, 1.f));
  // The shock trigger is off from the start, which goes with the electricity counting as already
  // cut.
  EXPECT_FALSE(shock->object().get<Collider>()->enabled());
  EXPECT_TRUE(pm->Switch1->TurnedOff);
  // The elevator waits for the generator.
  EXPECT_FALSE(shown(pm->ElevatorTriggers));
  EXPECT_FALSE(shown(pm->ElevatorPowerSigns));
}

}  // namespace
}  // namespace lk::test
