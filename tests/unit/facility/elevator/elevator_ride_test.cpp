// Three cabins for the elevator tests: the real elevator on a player with a (dormant) movement
// controller, its panel of real buttons, the doors, indicators, spots and item collectors, and
// the real puzzle manager behind the call buttons.


#include <string>

#include "facility/elevator/Elevator.h"
#include "facility/elevator/ElevatorItemsHolder.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"
#include "player/MovementController.h"
#include "tests/unit/facility/puzzles/facility_puzzles_fixture.h"
#include "timed/manager/TimedModeManager.h"

namespace lk::test {

// Builds a three-floor elevator on top of the puzzles fixture and drives it as a player would.
// Tests step into a cabin, press panel buttons by name or use the puzzle manager's call buttons,
// then let time pass and compare positions, doors, labels and flags. Floors count from 1 in the
// helpers, while the arrays behind them count from 0. Trigger events are handed over directly, so
// a test decides exactly when a player or an item enters. buildElevator has to run before any
// other helper that touches the elevator.
struct ElevatorFixture : PuzzlesFixture {
  // Cabin k stands 5 m above cabin k-1; its rider spot is inside, its cancel spot 4 m south.
  static Vec3 riderSpot(int k) { return Vec3(0.f, 1.f + 5.f * static_cast<float>(k - 1), 0.f); }
  // For cabin 2 the rider spot is (0, 6, 0) and the cancel spot (0, 6, 4), so a cancel changes z
  // but not the height.
  static Vec3 cancelSpot(int k) { return riderSpot(k) + Vec3(0.f, 0.f, 4.f); }

  void buildElevator() {
    // Some tests search the log, so lines left by an earlier test must not satisfy them.
    Log::clear();
    build();
    World::BuildScope scope(world);
    player = &make("Player");
    player->setTag("Player");
    mover = &player->add<MovementController>();
    mover->setEnabled(false);  // its rules are not under test; the elevator writes its flags
    // All three start true, so a test that finds one false knows the elevator cleared it.
    mover->CanMove = mover->CanSlide = mover->PlayerCanGetHit = true;
    e = &player->add<Elevator>();
    e->Player = mover;
    e->Puzzles = pm;
    // The link runs both ways: the call buttons go through the puzzle manager to reach the
    // elevator.
    pm->Elevator = e;

    Object& canvas = make("Canvas");
    canvas.add<Canvas>();
    Object& panel = make("ElevatorPanel", true, &canvas);
    // The panel starts invisible. Ui::press fails while it is shut, so a test has to call stepInto
    // before pressing anything.
    e->Panel = &panel.add<CanvasGroup>(0.f, false, false);
    e->Floor_Num = &make("Floor_Num", true, &panel).add<Text>("1", 40.f);
    Object& buttons = make("ElevatorButtons", true, &panel);
    e->Buttons = &buttons.add<CanvasGroup>(0.f, false, false);
    e->UpButton = &make("UpButton", true, &buttons).add<Button>("UP");
    e->DownButton = &make("DownButton", true, &buttons).add<Button>("DOWN");
    e->SubmitButton = &make("SubmitButton", true, &buttons).add<Button>("GO");
    e->CancelButton = &make("CancelButton", true, &buttons).add<Button>("OUT");

    // The elevator keeps one numbered member per floor. These tables of pointers let a single loop
    // fill them, with index i standing for floor i + 1.
    Ref<Animator>* doors[] = {&e->Door1, &e->Door2, &e->Door3};
    ObjectRef* calls[] = {&e->ElevatorButton1, &e->ElevatorButton2, &e->ElevatorButton3};
    Ref<Text>* tellers[] = {&e->ElevatorFloorTeller1, &e->ElevatorFloorTeller2, &e->ElevatorFloorTeller3};
    Ref<ElevatorItemsHolder>* holders[] = {&e->elevatorTriggerHandler1, &e->elevatorTriggerHandler2,
                                           &e->elevatorTriggerHandler3};
    const char* cabinNames[] = {"FirstFloor", "SecondFloor", "ThirdFloor"};
    for (int i = 0; i < 3; ++i) {
      const std::string k = std::to_string(i + 1);
      *doors[i] = &animated("ElevatorDoor" + k, {"Close", "Open"});
      (*doors[i])->object().add<AudioSource>().playOnAwake = false;
      *calls[i] = make(std::string("ElevatorButton") + cabinNames[i]);
      *tellers[i] = &make("ElevatorFloorTeller" + k).add<Text>("", 20.f);
      Object& cabin = make(cabinNames[i]);
      cabin.transform().setPosition(riderSpot(i + 1));
      // Kept so that tests can pass this very collider to OnTriggerEnter, which is how they say
      // which cabin was entered.
      cabinTrigger[i] = &cabin.add<BoxCollider>();
      cabinTrigger[i]->isTrigger = true;
      *holders[i] = &cabin.add<ElevatorItemsHolder>();
      FloorData f;
      f.playerLocation = make("ElevatorRiderSpot" + k);
      f.playerLocation->transform().setPosition(riderSpot(i + 1));
      f.cancelLocation = make("ElevatorCancelSpot" + k);
      f.cancelLocation->transform().setPosition(cancelSpot(i + 1));
      // Order matters: the entries are added from the first floor up, so floors[0] belongs to
      // floor 1.
      e->floors.push_back(f);
    }
    frames(1);
  }

  // An interactable item lying in cabin k.
  Object& itemIn(int k, const std::string& name) {
    Object& item = make(name);
    item.setTag("Interactable");
    // Off the rider spot on purpose. An item that was carried ends exactly on a rider spot, so it
    // can be told from one that never moved.
    item.transform().setPosition(riderSpot(k) + Vec3(0.5f, -0.8f, 0.5f));
    Collider& c = item.add<BoxCollider>();
    // Lists the item at once, without waiting for a physics step to notice the overlap.
    holder(k).OnTriggerEnter(c);
    return item;
  }
  // k must be 1 to 3; it is not checked, and 0 would read before the array.
  ElevatorItemsHolder& holder(int k) {
    ElevatorItemsHolder* h[] = {e->elevatorTriggerHandler1.get(), e->elevatorTriggerHandler2.get(),
                                e->elevatorTriggerHandler3.get()};
    return *h[k - 1];
  }
  // The player walks into cabin k and waits for the panel's buttons.
  void stepInto(int k) {
    // One metre off the rider spot, so reaching that spot later proves the player was moved there.
    player->transform().setPosition(riderSpot(k) + Vec3(0.f, 0.f, 1.f));
    e->OnTriggerEnter(*cabinTrigger[k - 1]);
    // The buttons do not take presses at once; a press made before this wait is over may fail.
    seconds(1.1f);
  }
  void press(const std::string& button) {
    std::string error;
    // ASSERT_TRUE leaves only this helper. The test is marked as failed but carries on with its
    // next line.
    ASSERT_TRUE(Ui::press(world, button, &error)) << error;
  }
  static bool logContains(std::string_view text) { return Log::contains(text); }
  Vec3 at() const { return player->transform().position(); }

  Object* player = nullptr;
  MovementController* mover = nullptr;
  Elevator* e = nullptr;
  BoxCollider* cabinTrigger[3] = {};
};

namespace {

using Status = std::vector<std::string>;

TEST_F(ElevatorFixture, a_ride_carries_the_player_and_the_items_of_every_cabin_to_the_chosen_floor) {
  buildElevator();
  Object& here = itemIn(1, "Crowbar");
  // Lies two floors above the player, to show that a ride gathers items from cabins other than the
  // one being ridden.
  Object& far = itemIn(3, "Handwheel");
  stepInto(1);
  EXPECT_FALSE(mover->CanMove);
  EXPECT_FALSE(mover->CanSlide);
  press("UpButton");
  EXPECT_EQ(e->Floor_Num->text, "2");
  press("SubmitButton");
  EXPECT_FALSE(mover->PlayerCanGetHit);  // a rider cannot be caught
  // From submit, the ride is a 3 s wait and then a half-second glide. The checks fall at 2.9 s
  // (waiting), 3.1 s (gliding) and 3.7 s (arrived).
  seconds(2.9f);
  EXPECT_FALSE(e->Teleporting);  // the hum plays for 3 s first
  seconds(0.2f);
  EXPECT_TRUE(e->Teleporting);
  seconds(0.6f);
  EXPECT_NEAR(glm::distance(at(), riderSpot(2)), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(here.transform().position(), riderSpot(2)), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(far.transform().position(), riderSpot(2)), 0.f, 1e-4f);
  EXPECT_TRUE(mover->CanMove);
  // currentFloorTeller2 is the floor where the elevator stands, and it changes on arrival.
  EXPECT_EQ(e->currentFloorTeller2, 2);
  // Doors, indicators and call button tags are read only after frames have run, to let them follow
  // the new floor.
  frames(2);
  EXPECT_TRUE(e->Door2->isInState("Open"));
  EXPECT_TRUE(e->Door1->isInState("Close"));
  EXPECT_TRUE(e->Door2->object().get<AudioSource>()->isPlaying());   // the doors rumble as they move
  EXPECT_FALSE(e->Door3->object().get<AudioSource>()->isPlaying());  // still shut, silent
  EXPECT_EQ(e->ElevatorFloorTeller3->text, "2");
  EXPECT_EQ(e->ElevatorButton2->tag(), "Untagged");  // it is already here
  EXPECT_EQ(e->ElevatorButton1->tag(), "Interactable");
  // The protection outlasts the glide: the player can already move, but can be hit again only
  // about a second later.
  EXPECT_FALSE(mover->PlayerCanGetHit);
  seconds(1.1f);
  EXPECT_TRUE(mover->PlayerCanGetHit);
  EXPECT_FALSE(e->Teleporting);
  EXPECT_LT(e->Panel->alpha, 0.01f);
}

TEST_F(ElevatorFixture, the_glide_passes_through_the_cabins_between_in_half_a_second) {
  buildElevator();
  stepInto(1);
  press("UpButton");
  press("UpButton");
  press("SubmitButton");
  seconds(3.f);
  seconds(0.25f);
  // Half way up from floor 1 to floor 3: about floor 2's height.
  EXPECT_NEAR(at().y, riderSpot(2).y, 0.6f);
  EXPECT_GT(at().y, riderSpot(1).y + 2.f);
  seconds(0.5f);
  EXPECT_NEAR(glm::distance(at(), riderSpot(3)), 0.f, 1e-4f);
}

TEST_F(ElevatorFixture, cancel_puts_the_player_outside_the_cabin_and_leaves_the_items) {
  buildElevator();
  Object& item = itemIn(1, "Crowbar");
  const Vec3 lying = item.transform().position();
  stepInto(1);
  // Floor 2 is chosen first, so the later check that the elevator is still on floor 1 shows that
  // the choice was dropped.
  press("UpButton");
  press("CancelButton");
  EXPECT_TRUE(e->CancelBool);
  seconds(0.6f);
  EXPECT_NEAR(glm::distance(at(), cancelSpot(1)), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(item.transform().position(), lying), 0.f, 1e-4f);
  EXPECT_FALSE(e->CancelBool);
  EXPECT_TRUE(mover->CanMove);
  EXPECT_EQ(e->currentFloorTeller2, 1);  // the elevator did not move
  // The player is released before the panel has finished closing, so the press is tried only after
  // another second.
  seconds(1.f);
  EXPECT_FALSE(Ui::press(world, "UpButton"));  // the panel is shut
}

TEST_F(ElevatorFixture, the_floor_choice_stays_between_the_first_and_the_top_floor) {
  buildElevator();
  struct Case {
    int cabin;
    const char* button;
    int presses;
    // The number the panel shows after the presses. Five ups from floor 1 stop at 3, and one down
    // from floor 1 stays at 1.
    const char* shown;
  } cases[] = {{1, "DownButton", 1, "1"}, {1, "UpButton", 5, "3"}, {3, "UpButton", 1, "3"}, {3, "DownButton", 1, "2"}};
  for (const Case& c : cases) {
    // All cases share one elevator, and the panel is still open from the previous case when the
    // next cabin is entered.
    stepInto(c.cabin);
    frames(1);
    for (int i = 0; i < c.presses; ++i) press(c.button);
    EXPECT_EQ(e->Floor_Num->text, c.shown) << c.button << " from floor " << c.cabin;
  }
}

TEST_F(ElevatorFixture, a_label_that_is_no_number_is_reported_and_changes_nothing_more) {
  buildElevator();
  stepInto(2);
  e->Floor_Num->text = "two";
  press("UpButton");
  // The failed reading leaves 0, which is no floor, although the player stands on floor 2.
  EXPECT_EQ(e->currentFloor, 0);
  EXPECT_EQ(e->Floor_Num->text, "two");
  EXPECT_TRUE(logContains("Floor_Num text is not a valid number."));
}

TEST_F(ElevatorFixture, submitting_the_floor_the_player_is_on_keeps_the_panel_open) {
  buildElevator();
  stepInto(2);
  press("SubmitButton");
  // Longer than the 3.5 s of a full ride, so a ride that had wrongly started would have finished
  // by now.
  seconds(4.f);
  EXPECT_FALSE(e->Teleporting);
  EXPECT_TRUE(mover->PlayerCanGetHit);
  // The player stays held because the panel is still waiting for another choice or a cancel.
  EXPECT_FALSE(mover->CanMove);
  press("DownButton");  // still open
  EXPECT_EQ(e->Floor_Num->text, "1");
}

TEST_F(ElevatorFixture, stepping_through_a_cabin_during_a_ride_does_not_open_the_panel_again) {
  buildElevator();
  stepInto(1);
  press("UpButton");
  press("UpButton");
  press("SubmitButton");
  seconds(3.1f);
  ASSERT_TRUE(e->Teleporting);
  e->OnTriggerEnter(*cabinTrigger[1]);  // passing the second cabin
  // The ride keeps its start, 1, and its target, 3. Taking the pass as a fresh entry would put
  // floor 2 in their place.
  EXPECT_EQ(e->realcurrentFloor, 1);
  EXPECT_EQ(e->currentFloor, 3);
  seconds(0.6f);
  EXPECT_EQ(e->currentFloorTeller2, 3);
}

TEST_F(ElevatorFixture, an_item_destroyed_while_listed_is_dropped_at_the_next_ride) {
  buildElevator();
  Object& gone = itemIn(2, "Safekey");
  Object& kept = itemIn(2, "Redkey");
  world.destroy(gone);
  // The list holds references that do not keep an item alive, so after this frame one entry points
  // at nothing.
  frames(1);
  // CallElevator moves the items within the call. The 3 s delay belongs to the call buttons, so no
  // time has to pass before the checks.
  e->CallElevator(3);
  // An assert rather than an expect, because the next line reads element 0. The surviving item
  // stays listed in cabin 2 even though it now lies in cabin 3.
  ASSERT_EQ(holder(2).interactableObjects.size(), 1u);
  EXPECT_EQ(holder(2).interactableObjects[0].get(), &kept);
  EXPECT_NEAR(glm::distance(kept.transform().position(), riderSpot(3)), 0.f, 1e-4f);
}

TEST_F(ElevatorFixture, an_item_is_listed_once_and_leaves_the_list_when_it_leaves_the_cabin) {
  buildElevator();
  Object& item = itemIn(1, "Crowbar");
  Collider& c = *item.get<BoxCollider>();
  // itemIn has already reported this collider once, so this is the duplicate.
  holder(1).OnTriggerEnter(c);
  EXPECT_EQ(holder(1).interactableObjects.size(), 1u);
  EXPECT_TRUE(logContains("ItemAddedToElevator!"));
  holder(1).OnTriggerExit(c);
  EXPECT_TRUE(holder(1).interactableObjects.empty());
  Object& used = make("Used");  // no longer interactable: not the elevator's business
  holder(1).OnTriggerEnter(used.add<BoxCollider>());
  EXPECT_TRUE(holder(1).interactableObjects.empty());
}

TEST_F(ElevatorFixture, a_call_button_brings_the_elevator_three_seconds_later_once_the_chair_is_moved) {
  buildElevator();
  Object& item = itemIn(1, "Crowbar");
  pm->ThirdFloorButtonPressed();  // the chair still blocks it
  EXPECT_EQ(showing(), Status{"ElevatorStuckText"});
  // Past the 3 s a call takes, which shows that the blocked press did not merely delay the
  // elevator.
  seconds(3.5f);
  EXPECT_EQ(e->currentFloorTeller2, 1);
  EXPECT_EQ(e->currentFloorTeller, 1);

  pm->setChairMoved();
  pm->ThirdFloorButtonPressed();
  // currentFloorTeller takes the called floor at once, while currentFloorTeller2 stays at 1 until
  // the elevator arrives 3 s later.
  EXPECT_EQ(e->currentFloorTeller, 3);
  seconds(2.9f);
  EXPECT_EQ(e->currentFloorTeller2, 1);
  seconds(0.2f);
  EXPECT_EQ(e->currentFloorTeller2, 3);  // it stands there: doors open, indicators show 3
  frames(1);
  EXPECT_TRUE(e->Door3->isInState("Open"));
  EXPECT_EQ(e->ElevatorFloorTeller1->text, "3");
  // A call carries the items along too, even with nobody riding.
  EXPECT_NEAR(glm::distance(item.transform().position(), riderSpot(3)), 0.f, 1e-4f);
}

TEST_F(ElevatorFixture, in_the_timed_mode_the_call_buttons_wait_for_the_generator) {
  // Set before anything is built, so every object starts up in the timed mode.
  keys::TimedMode.set(1);
  buildElevator();
  TimedModeManager& generator = controller->add<TimedModeManager>();
  generator.GeneratorFixed = false;
  pm->TimedModeController = &generator;
  pm->setChairMoved();
  pm->SecondFloorButtonPressed();
  EXPECT_EQ(showing(), Status{"FixGeneratorFirst"});
  EXPECT_EQ(e->currentFloorTeller, 1);
  generator.GeneratorFixed = true;
  pm->SecondFloorButtonPressed();
  // Only the request is checked. The elevator itself still stands on floor 1.
  EXPECT_EQ(e->currentFloorTeller, 2);
  frames(1);
  EXPECT_EQ(e->ElevatorButton3->tag(), "TimedInteractable");
  // One frame after the call the elevator has not left, so floor 1's button is still the one that
  // is switched off. The others carry the timed tag in place of Interactable.
  EXPECT_EQ(e->ElevatorButton1->tag(), "Untagged");
}

}  // namespace
}  // namespace lk::test
