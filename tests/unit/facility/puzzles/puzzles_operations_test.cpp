// The puzzle operations with and without their item, the live electricity, the train button
// and the panel lights, on the bare game controller.
#include <functional>

#include "tests/unit/facility/puzzles/facility_puzzles_fixture.h"

namespace lk::test {
namespace {

// Tries each puzzle step with and without its item, then covers the live electricity, the train
// button, the panel's colours and the gas. The first group runs from a table of OperationCase
// rows, each holding the step, its item, the message for a missing item and a check of the solved
// state. The other groups set the manager's flags directly, call one operation and read the
// result. Some results are there when the call returns, while others need a frame or some seconds
// to pass.
struct OperationCase {
  const char* name;
  void (PuzzlesManager::*op)();
  Item item;
  const char* missingMessage;
  std::function<bool(PuzzlesManager&)> solved;
  bool consumed;  // the item leaves the hand when placed
};

// Each check looks at the visible result and, in most rows, a flag too. The Tagkey serves two
// rows, the door's lock and the garage, and stays in hand after both, as do the wirecutters.
const OperationCase kOperations[] = {
    {"CheckHandle", &PuzzlesManager::CheckHandle, Item::Handwheel, "NeedHandwheelText",
     [](PuzzlesManager& p) { return p.HandwheelPlaced && p.PlacedHandle->activeSelf() && p.MetalDoor->isInState("Open") && p.HandlePlace->tag() == "Untagged"; },
     true},
    {"CheckSafe", &PuzzlesManager::CheckSafe, Item::Safekey, "NeedSafeKeyText",
     [](PuzzlesManager& p) { return p.SafeOpened && p.Safe->isInState("OpenSafe") && p.PlacedSafeKey->activeSelf() && p.Safe->object().tag() == "Untagged"; },
     true},
    {"CheckPanel", &PuzzlesManager::CheckPanel, Item::PanelKey, "NeedPanelKeyText",
     [](PuzzlesManager& p) { return p.PanelKeyPlaced && p.PlacedPanelKey->activeSelf() && p.CTRL_CRT->activeSelf() && p.PanelKeyPlace->tag() == "Untagged"; },
     true},
    {"CheckDoorLock", &PuzzlesManager::CheckDoorLock, Item::Tagkey, "NeedPadlockKeyText",
     [](PuzzlesManager& p) { return p.LockRemoved && !p.DoorLock->get<Rigidbody>()->isKinematic && p.DoorLock->tag() == "Untagged"; },
     false},
    {"OpenGarage", &PuzzlesManager::OpenGarage, Item::Tagkey, "NeedPadlockKeyText",
     [](PuzzlesManager& p) { return !p.GarageLock->get<Rigidbody>()->isKinematic && p.GarageDoorHandle->activeSelf(); },
     false},
    {"PlaceWheel", &PuzzlesManager::PlaceWheel, Item::AmbulanceWheel, "NeedCarWheelText",
     [](PuzzlesManager& p) { return p.CarWheelPlaced && p.PlacedCarWheel->activeSelf() && !p.CarWheelPlace->activeSelf(); },
     true},
    {"PlaceCosmicGun", &PuzzlesManager::PlaceCosmicGun, Item::CosmicGun, "CanBreakSomethingText",
     [](PuzzlesManager& p) { return p.PlacedCosmicGun->activeSelf() && p.BreakCosmicGunButton->activeSelf() && !p.CosmicGunPlace->activeSelf(); },
     true},
    {"PlaceValve", &PuzzlesManager::PlaceValve, Item::GasValve, "NeedGasValveText",
     [](PuzzlesManager& p) { return p.GasValve->object().activeSelf() && !p.ValvePlace->activeSelf(); },
     true},
    {"CheckElectricity", &PuzzlesManager::CheckElectricity, Item::Wirecutters, "NeedWirecuttersText",
     [](PuzzlesManager& p) { return p.DoorElectricityIsOff && !p.CuttedWire->activeSelf() && p.Sparks->activeSelf(); },
     false},
};

// Runs the test below once for each row of kOperations.
class PuzzleOperations : public PuzzlesFixture, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(PuzzleOperations, withTheItemTheStepIsSolvedAndWithoutItOnlyItsMessageShows) {
  const OperationCase& c = GetParam();
  build();
  frames(1);
  switchesOff();  // the electricity is no part of these cases
  // The door's electricity counts as off except in the wirecutters' row. That row's check reads
  // this flag, so setting it beforehand would hide whether the step did its work.
  pm->DoorElectricityIsOff = c.item == Item::Wirecutters ? false : true;

  // Without the item: nothing changes but the message.
  (pm->*c.op)();
  frames(1);
  // The check has to fail first; otherwise its success further down would prove nothing about the
  // item.
  EXPECT_FALSE(c.solved(*pm));
  EXPECT_EQ(showing(), std::vector<std::string>{c.missingMessage});
  EXPECT_TRUE(pm->Count);
  EXPECT_FALSE(shocking());

  // With it.
  pm->DeactivateAll();
  // The message of the first try was cleared just above, so an empty list below means that the
  // second try raised none.
  inventory->Take(c.item);
  (pm->*c.op)();
  frames(1);
  EXPECT_TRUE(c.solved(*pm));
  EXPECT_TRUE(showing().empty());
  // For the handwheel, consumed is true, so the inventory must no longer have it and its hand
  // object must be hidden. For the wirecutters both must still be there.
  EXPECT_EQ(inventory->has(c.item), !c.consumed);
  EXPECT_EQ(shown(inventory->handOf(c.item)), !c.consumed);
}

// The test's name comes from the row, so each name must be unique and made of letters, digits or
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Each, PuzzleOperations, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

using PuzzleElectricity = PuzzlesFixture;

TEST_F(PuzzleElectricity, theWireShocksWhileOneSwitchIsOnAndStaysIntact) {
  build();
  frames(1);
  inventory->Take(Item::Wirecutters);
  // Three of the four switches are off. The one still on is enough for a shock, and the wire stays
  // whole even with the wirecutters in hand.
  switchesOff(3);
  pm->CheckElectricity();
  EXPECT_TRUE(shocking());
  EXPECT_FALSE(pm->DoorElectricityIsOff);
  EXPECT_TRUE(shown(pm->CuttedWire));
  EXPECT_TRUE(shock->object().activeSelf());

  // This outlasts the first shock, which is over within 0.6 s, before the wire is tried again with
  // all four switches off.
  seconds(1.f);
  switchesOff(4);
  pm->CheckElectricity();
  EXPECT_TRUE(pm->DoorElectricityIsOff);
  EXPECT_FALSE(shock->object().activeSelf());  // no more shocks from the wire's volume
  EXPECT_EQ(pm->ElectricityBox->material()->shader().kind(), ShaderKind::Standard);
  EXPECT_TRUE(inventory->HasWirecutter);
}

TEST_F(PuzzleElectricity, aSwitchTurnedOffFlipsUpAndLeavesTheInteraction) {
  build();
  frames(1);
  Switch& s = *pm->Switch2;
  EXPECT_EQ(s.object().tag(), "Interactable");
  // Only the flag is set here; the switch changes its tag and its animation in the next frame.
  s.TurnedOff = true;
  frames(1);
  EXPECT_EQ(s.object().tag(), "Untagged");
  EXPECT_TRUE(s.object().get<Animator>()->isInState("HandleUp"));
}

TEST_F(PuzzleElectricity, theLiveMainDoorShocksAndSaysYouCantEscapeYet) {
  build();
  frames(1);
  inventory->Take(Item::Masterkey);
  // With the key in hand and these two done, the electricity is the only condition still unmet.
  pm->HandwheelPlaced = pm->LockRemoved = true;
  pm->CheckMainDoor();
  frames(1);
  EXPECT_TRUE(shocking());
  EXPECT_EQ(showing(), std::vector<std::string>{"CantEscapeYet"});
  EXPECT_FALSE(pm->Ending);
}

TEST_F(PuzzleElectricity, thePanelKeyIsPlacedOnALivePanelAndThenShocks) {
  build();
  frames(1);
  inventory->Take(Item::PanelKey);
  // The order matters to the player: the key is used up and placed although the panel is live, and
  // the shock comes in the same call.
  pm->CheckPanel();
  EXPECT_TRUE(pm->PanelKeyPlaced);
  EXPECT_FALSE(inventory->HasPanelKey);
  EXPECT_TRUE(shocking());
}

TEST_F(PuzzleElectricity, theShockFreezesTheTriggerAndComesBack) {
  build();
  frames(1);
  shock->StartShock();
  // The collider goes off within the call, so the trigger cannot fire again during a shock. It is
  // back, and the shock over, by 0.6 s.
  EXPECT_FALSE(shock->object().get<Collider>()->enabled());
  seconds(0.6f);
  EXPECT_FALSE(shocking());
  EXPECT_TRUE(shock->object().get<Collider>()->enabled());
}

TEST_F(PuzzleElectricity, thePlayerWalkingIntoLiveElectricityIsShockedOthersAreNot) {
  build();
  shock->object().transform().setPosition({0.f, 1.f, 0.f});
  shock->object().get<BoxCollider>()->size = Vec3(2.f);
  Object& crate = make("Crate");
  // The crate has the same kind of controller as the player and its move ends in the same place:
  // (3, 0, -5) + (-3, 0, 5) = (0, 0, 0). What separates the two cases is who walks in.
  crate.transform().setPosition({3.f, 0.f, -5.f});
  crate.add<CharacterController>().center = {0.f, 1.f, 0.f};
  Object& player = make("Player");
  player.transform().setPosition({0.f, 0.f, -5.f});
  player.add<CharacterController>().center = {0.f, 1.f, 0.f};
  frames(2);
  crate.get<CharacterController>()->move({-3.f, 0.f, 5.f});
  frames(2);
  EXPECT_FALSE(shocking());
  // The crate goes back first, so that it does not stand where the player is about to go.
  crate.get<CharacterController>()->move({3.f, 0.f, -5.f});
  player.get<CharacterController>()->move({0.f, 0.f, 5.f});
  frames(2);
  EXPECT_TRUE(shocking());
}

using TrainButton = PuzzlesFixture;

TEST_F(TrainButton, beforeItsConditionsItOnlyPressesAndSaysItDoesntWork) {
  build();
  frames(1);
  // Two of the three conditions hold. The button still plays its press, but it keeps its
  // Interactable tag, so it can be tried again later.
  pm->ControlRoomUnlocked = true;
  pm->PanelKeyPlaced = true;  // the electricity is still on
  pm->CheckPanelButton();
  frames(1);
  EXPECT_TRUE(pm->PanelButton->isInState("FinalButtonPress"));
  EXPECT_EQ(showing(), std::vector<std::string>{"DoesntworkText"});
  EXPECT_FALSE(pm->DeliveringTrain);
  EXPECT_FALSE(pm->TrainCoundown->enabled());
  EXPECT_EQ(pm->PanelButton->object().tag(), "Interactable");
}

TEST_F(TrainButton, afterItsConditionsItCallsTheTrainOnce) {
  build();
  frames(1);
  // With all three conditions met one press starts the countdown, and the button leaves the
  // interaction, so it cannot be pressed a second time.
  pm->ControlRoomUnlocked = pm->PanelKeyPlaced = pm->DoorElectricityIsOff = true;
  pm->CheckPanelButton();
  frames(1);
  EXPECT_TRUE(pm->DeliveringTrain);
  EXPECT_TRUE(pm->TrainCoundown->enabled());
  EXPECT_TRUE(shown(pm->Timer));
  EXPECT_TRUE(showing().empty());
  EXPECT_EQ(pm->PanelButton->object().tag(), "Untagged");
  // The countdown drew its arrival time when it started.
  EXPECT_GE(pm->TrainCoundown->countdownTime, 29.9f);
  EXPECT_LE(pm->TrainCoundown->countdownTime, 60.f);
  EXPECT_TRUE(pm->TrainCoundown->isCountingDown);
}

// Which of the two conditions hold, and the panel's look that should follow.
struct PanelCase {
  bool controlRoom, panelKey;
  Vec4 colour;
  bool extraLights;
};

class PanelColours : public PuzzlesFixture, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelColours, thePanelShowsHowManyOfItsTwoConditionsHold) {
  const PanelCase& c = GetParam();
  build();
  frames(1);
  pm->ControlRoomUnlocked = c.controlRoom;
  pm->PanelKeyPlaced = c.panelKey;
  // The colour is worked out from the flags in the next frame, so it has to be read after this.
  frames(1);
  const Vec4 got = pm->PanelMat->getColor("_EmissionColor");
  EXPECT_NEAR(got.r, c.colour.r, 1e-4f);
  EXPECT_NEAR(got.g, c.colour.g, 1e-4f);
  EXPECT_NEAR(got.b, c.colour.b, 1e-4f);
  EXPECT_TRUE(pm->PanelMat->isKeywordEnabled("_EMISSION"));
  // The panel's first material glows in every case; the other two light up only when both
  // conditions hold.
  EXPECT_EQ(pm->PanelMat2->isKeywordEnabled("_EMISSION"), c.extraLights);
  EXPECT_EQ(pm->PanelMat3->isKeywordEnabled("_EMISSION"), c.extraLights);
}

// One condition gives the same yellow whichever it is, about (1, 0.92, 0.02). None gives red and
// both give green.
INSTANTIATE_TEST_SUITE_P(Each, PanelColours,
                         ::testing::Values(PanelCase{false, false, {1.f, 0.f, 0.f, 1.f}, false},
                                           PanelCase{true, false, {1.f, 235.f / 255.f, 4.f / 255.f, 1.f}, false},
                                           PanelCase{false, true, {1.f, 235.f / 255.f, 4.f / 255.f, 1.f}, false},
                                           PanelCase{true, true, {0.f, 1.f, 0.f, 1.f}, true}));

using PuzzleGas = PuzzlesFixture;

TEST_F(PuzzleGas, turningTheValveOpensTheZoneSilencesTheHissAndClearsTheGas) {
  build();
  // The hiss is made here and handed to the manager before the first frame. It sits on one of the
  // gas objects, so that object must stay active while the sound fades.
  AudioSource& hiss = pm->Gas[0]->add<AudioSource>();
  hiss.playOnAwake = false;
  pm->GasSound = &hiss;
  frames(1);
  pm->EnableGas();
  // The valve is made active directly, in place of finding it and calling PlaceValve().
  pm->GasValve->object().setActive(true);
  pm->ShutDownGas();
  EXPECT_TRUE(pm->GasOff);
  EXPECT_TRUE(pm->GasValve->isInState("RotateValve"));
  EXPECT_FALSE(shown(pm->GasZoneEntrance));
  // The entrance opens at once, but the gas goes in step with time: at 2.9 s the hiss is silent
  // and the gas still visible, and by 3.1 s all of it is gone.
  seconds(2.9f);
  EXPECT_TRUE(shown(pm->Gas[2]));
  EXPECT_NEAR(hiss.volume, 0.f, 1e-4f);
  seconds(0.2f);
  for (const ObjectRef& g : pm->Gas) EXPECT_FALSE(shown(g));
}

}  // namespace
}  // namespace lk::test
