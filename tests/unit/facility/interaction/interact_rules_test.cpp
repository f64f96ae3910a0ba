// The ammunition rules, the mode's tag, the "trig" layer, the hold-to-move obstacles and the
// dispatch of clicks to the other components.
#include "tests/unit/facility/interaction/facility_interact_fixture.h"

#include "facility/doors/Cabinet.h"
#include "facility/puzzles/Switch.h"
#include "platform/anim/Animation.h"

namespace lk::test {
namespace {

using InteractRules = FacilityFixture;

// The message a click on ammunition should bring up. The two messages exclude each other, so a row
// that expects one also checks that the other stays hidden.
enum class Says { Nothing, HaveAmmo, NeedWeapon };

// One starting state of the weapon with the expected outcome. The first two values after the name
// are set up before the click, the last two are compared after it.
struct AmmoCase {
  const char* what;
  bool gun;
  int left;
  bool reloads;  // the ammunition is used up and the click consumed
  Says says;
};

// Clicks the ammunition and checks the outcome, then looks away and back.
void checkAmmo(FacilityFixture& f, bool shells, const AmmoCase& c) {
  SCOPED_TRACE(c.what);
  // The weapon's flag and its rounds are set apart from each other. The rows without a weapon use
  // 0 rounds, so the refusal there comes from the missing weapon and not from a full one.
  f.inventory->has(shells ? Item::Shotgun : Item::SryingeGun) = c.gun;
  (shells ? f.shotgun->bulletsLeft : f.syringeGun->bulletsLeft) = c.left;
  // The real guns take what the click hands them.
  const auto reloads = [&] { return (shells ? f.shotgun->bulletsLeft : f.syringeGun->bulletsLeft) - c.left; };
  // Held as an ObjectRef because the click may destroy the object. The reference then tests as
  // empty, which is how the checks below see that it was used up, and the cleanup destroys only
  // what is left.
  ObjectRef ammo = buildAmmo(f.world, shells, {Vec3(0.f, shells ? 1.56f : 1.585f, 1.5f), Quat(1.f, 0.f, 0.f, 0.f)});
  f.settle();
  if (!shells) {
    EXPECT_TRUE(f.shown(f.interact->SyringeText)) << "a dart is named";
  }
  // Cleared after the aiming frames, so only the click counts. A refused click stays pending and
  // is answered again on each frame: the one that click runs and the two after it make 3.
  f.puzzles->fadeOuts = 0;
  f.click();
  f.frames(2);
  // One round per click: a shotgun with 1 left ends with 2, an empty one with 1.
  EXPECT_EQ(reloads(), c.reloads ? 1 : 0);
  EXPECT_EQ(!ammo, c.reloads) << "used up";
  EXPECT_EQ(f.interact->Clicked, !c.reloads) << "the click stays pending unless used";
  const ObjectRef& message = shells ? f.puzzles->NeedShotgunText : f.puzzles->NeedSyringeText;
  EXPECT_EQ(f.shown(f.puzzles->HaveAmmo), c.says == Says::HaveAmmo);
  EXPECT_EQ(f.shown(message), c.says == Says::NeedWeapon);
  EXPECT_EQ(f.puzzles->fadeOuts, c.says == Says::Nothing ? 0 : 3) << "the message again on every frame";
  // Both messages are hidden by hand, as the next row runs in the same world and would otherwise
  // find this row's message still showing.
  f.puzzles->HaveAmmo->setActive(false);
  message->setActive(false);
  // Looking away drops the pending click.
  f.player->transform().setRotation(glm::angleAxis(glm::radians(180.f), kUp));
  f.frames(1);
  EXPECT_FALSE(f.interact->Clicked);
  f.player->transform().setRotation(Quat(1.f, 0.f, 0.f, 0.f));
  if (ammo) f.world.destroy(*ammo);
  f.frames(1);
}

// The limit lies between the first two rows: with 2 rounds the click is refused, with 1 it is
// taken. All rows share one world, which checkAmmo tidies up after each.
TEST_F(InteractRules, ShellsAreTakenOnlyIntoAShotgunWithAtMostOneLeft) {
  build();
  for (const AmmoCase& c : {AmmoCase{"full", true, 2, false, Says::HaveAmmo},
                            AmmoCase{"one left", true, 1, true, Says::Nothing},
                            AmmoCase{"empty", true, 0, true, Says::Nothing},
                            AmmoCase{"no shotgun", false, 0, false, Says::NeedWeapon}})
    checkAmmo(*this, true, c);
}

// Stricter than the shotgun: a single loaded dart is already enough for a refusal.
TEST_F(InteractRules, ADartIsTakenOnlyIntoAnEmptySyringeGun) {
  build();
  for (const AmmoCase& c : {AmmoCase{"loaded", true, 1, false, Says::HaveAmmo},
                            AmmoCase{"empty", true, 0, true, Says::Nothing},
                            AmmoCase{"no syringe gun", false, 0, false, Says::NeedWeapon}})
    checkAmmo(*this, false, c);
}

TEST_F(InteractRules, AmmunitionIsKnownOnlyByItsPlainName) {
  build();
  inventory->HasShotgun = true;
  shotgun->bulletsLeft = 0;
  // The shotgun is there and empty, so the rounds would allow a reload, and only the name can be
  // what stops the click.
  ObjectRef copy = ahead("Ammo(Clone)", 1.5f);
  frames(1);
  click();
  frames(1);
  EXPECT_EQ(shotgun->bulletsLeft, 0);
  EXPECT_TRUE(copy);
}

TEST_F(InteractRules, ATimedModeGameReactsOnlyToTimedInteractables) {
  // Stored before build, so that the interaction starts up in this mode.
  keys::TimedMode.set(1);
  build();
  Object& key = item(Item::Redkey, 1.f);
  frames(1);
  EXPECT_FALSE(interact->Interacting) << "\"Interactable\" means nothing in the Timed mode";
  // The same object in the same place, with only its tag changed, so the tag alone decides whether
  // it reacts.
  key.setTag("TimedInteractable");
  frames(1);
  EXPECT_TRUE(interact->Interacting);
  click();
  EXPECT_FALSE(inventory->HasRedKey) << "no item can be taken in the Timed mode";
  world.destroy(key);
  frames(2);  // looking at nothing drops the click that took nothing
  Object& button = ahead("ElevatorButtonSecondFloor", 1.f, "TimedInteractable");
  AnimatorController c;
  // States without clips are enough here, since only the name of the current state is checked.
  c.state("Idle", nullptr).state("ButtonUse", nullptr);
  button.add<Animator>().setController(std::move(c));
  frames(1);
  settle();
  click();
  EXPECT_EQ(puzzles->count("SecondFloorButtonPressed"), 1);
  EXPECT_TRUE(button.get<Animator>()->isInState("ButtonUse"));
  EXPECT_FALSE(interact->Clicked);
}

TEST_F(InteractRules, ANormalGameIgnoresTimedInteractables) {
  build();
  ahead("ElevatorButtonFirstFloor", 1.f, "TimedInteractable");
  frames(1);
  click();
  EXPECT_FALSE(interact->Interacting);
  EXPECT_EQ(puzzles->count("FirstFloorButtonPressed"), 0);
}

// The crowbar keeps its tag and its place in front of the player, and only the layer differs from
// an item that can be taken.
TEST_F(InteractRules, AnInteractableOnTheTrigLayerIsLikeNothingHit) {
  build();
  Object& crowbar = item(Item::Crowbar);
  crowbar.setLayer("trig");
  frames(1);
  EXPECT_FALSE(interact->Interacting);
  EXPECT_FALSE(shown(interact->Hand));
  EXPECT_FALSE(shown(interact->CrowbarText));
  interact->Click();
  frames(1);
  EXPECT_FALSE(interact->Clicked) << "Clear drops the click";
  EXPECT_FALSE(inventory->HasCrowbar);
}

// Follows one locker through hold, release and hold again. The hold time adds up over the holds
// and fills the bar as holdTimer / 3, while the animation moves the locker along z, so its
// position tells how far the animation has run.
TEST_F(InteractRules, HoldingMovesTheLockerAndLettingGoFreezesItUntilHeldAgain) {
  build();
  Object& locker = ahead("BrokenLocker", 1.5f);
  AnimatorController c;
  // Start and end are the same point, so the locker rests at z = 1.5 until it is held.
  c.state("Idle", AnimationClip::move("", Vec3(0.f, 1.6f, 1.5f), Vec3(0.f, 1.6f, 1.5f), 0.1f));
  // Moves 0.1 m in 3 s at an even rate: after 1 s of holding z is about 1.533, after 2 s about
  // 1.567.
  c.state("OpenBrokenLocker", AnimationClip::move("", Vec3(0.f, 1.6f, 1.5f), Vec3(0.f, 1.6f, 1.6f), 3.f));
  auto& animator = locker.add<Animator>();
  animator.setController(std::move(c));
  // Letting go disables the animator. If it lost its state then, the next hold would start the
  // move over and z would be near 1.533 instead of 1.567 after the second hold.
  animator.keepStateOnDisable = true;
  interact->Locker = locker;
  frames(1);
  EXPECT_TRUE(shown(interact->HoldToMove));
  EXPECT_TRUE(shown(interact->ProgressBar->object().ref()));
  EXPECT_FALSE(shown(interact->Hand));

  interact->isHolding = true;
  seconds(1.f);
  EXPECT_NEAR(interact->holdTimer, 1.f, 0.02f);
  EXPECT_NEAR(interact->ProgressBar->fillAmount, 1.f / 3.f, 0.01f);
  EXPECT_GT(locker.transform().position().z, 1.52f);

  interact->isHolding = false;
  frames(1);  // the animator has stepped this frame already when the release is seen
  // Taken after the release frame, not before it, so the last step of the animation is already in
  // the value that must stay unchanged.
  const float pushed = locker.transform().position().z;
  seconds(1.f);
  EXPECT_NEAR(interact->holdTimer, 1.f, 0.02f) << "the timer is never reset";
  EXPECT_FLOAT_EQ(locker.transform().position().z, pushed) << "frozen where the player let go";
  EXPECT_FALSE(animator.enabled());

  interact->isHolding = true;
  seconds(1.f);
  EXPECT_NEAR(interact->holdTimer, 2.f, 0.03f);
  EXPECT_NEAR(locker.transform().position().z, 1.5f + 0.1f * 2.f / 3.f, 0.005f) << "resumed, not restarted";
  EXPECT_TRUE(locker.compareTag("Interactable"));
  interact->isHolding = true;
  // Slightly more than the missing second, so that the total is surely past 3 s even though the
  // timer only grows by whole frames.
  seconds(1.05f);
  EXPECT_TRUE(locker.compareTag("Untagged")) << "after 3 s of holding in all";
  EXPECT_FALSE(shown(interact->ProgressBar->object().ref()));
}

// The two checks stand on either side of the half: at 1.4 s the chair does not count as moved yet,
// at 1.55 s it does. This fits a bar that takes 3 s to fill, like the locker's.
TEST_F(InteractRules, TheChairCountsAsMovedOnceItsBarIsHalfFull) {
  build();
  Object& chair = ahead("MovingChair", 1.5f);
  interact->FoldingChair = chair;
  frames(1);
  EXPECT_TRUE(shown(interact->HoldToMove2));
  interact->isHolding2 = true;
  seconds(1.4f);
  EXPECT_FALSE(puzzles->ChairMoved);
  seconds(0.15f);
  EXPECT_TRUE(puzzles->ChairMoved);
}

TEST_F(InteractRules, OnADesktopHoldingEHoldsOnlyTheButtonThatShows) {
  build();
  mover->PC = true;
  ahead("BrokenLocker", 1.5f);
  frames(1);
  // Only the key is set here, and the interaction has to turn it into isHolding by itself. The
  // locker is the obstacle in view, so the chair's isHolding2 must stay false.
  world.service<Input>().setKey(Key::E, true);
  frames(2);
  EXPECT_TRUE(interact->isHolding);
  EXPECT_FALSE(interact->isHolding2);
  world.service<Input>().setKey(Key::E, false);
  frames(2);
  EXPECT_FALSE(interact->isHolding);
}

TEST_F(InteractRules, ClicksReachTheComponentsTheNamesStandFor) {
  build();
  struct Row {
    const char* name;
    const char* call;
  };
  // Each call stands in one row only. The counts add up over the whole loop, so a repeated call
  // would already be above 0 when its second row begins.
  const Row rows[] = {
      {"PlaceWheelTrigger", "PlaceWheel"}, {"HangLockGarage", "OpenGarage"},
      {"GasValveWheel", "ShutDownGas"},     {"GarageDoorHandle", "OpenGarageDoor"},
      {"WheelPlace", "CheckHandle"},        {"CuttedWire", "CheckElectricity"},
      {"SafedoorHolder", "CheckSafe"},      {"PanelKeyPlace", "CheckPanel"},
      {"HangLock", "CheckDoorLock"},        {"CosmicGunPlace", "PlaceCosmicGun"},
      {"CosmicGunBreakButton", "BreakCosmicGun"}, {"DeliverTrainButton", "CheckPanelButton"},
      {"MainDoor", "CheckMainDoor"},        {"PlaceValveTrigger", "PlaceValve"},
      {"Lever", "SecretGate"},              {"ElevatorButtonThirdFloor", "ThirdFloorButtonPressed"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Object& o = ahead(r.name, 1.f);
    frames(1);
    // The object has been aimed at for a frame by now, so this separates being looked at from
    // being clicked.
    EXPECT_EQ(puzzles->count(r.call), 0) << "nothing without a click";
    click();
    EXPECT_EQ(puzzles->count(r.call), 1);
    EXPECT_FALSE(interact->Clicked);
    world.destroy(o);
    settle();
  }
}

TEST_F(InteractRules, WhileAnEndingPlaysNothingAnswers) {
  build();
  ahead("MainDoor", 1.f);
  frames(1);
  click();
  ASSERT_EQ(puzzles->count("CheckMainDoor"), 1);
  // Set by hand, because the test door's call is only counted and starts no ending of its own.
  puzzles->Ending = true;  // what the door's escape does
  settle();
  EXPECT_FALSE(interact->Interacting);
  EXPECT_FALSE(shown(interact->Hand));
  click();
  settle();
  // The count covers the whole test, so 1 means that the second click added nothing.
  EXPECT_EQ(puzzles->count("CheckMainDoor"), 1) << "a second use would start a second ending";
  puzzles->Ending = false;  // the second stage's hand-over
  frames(1);
  EXPECT_TRUE(interact->Interacting);
}

TEST_F(InteractRules, TheLockerDoorAndTheCabinetAreUsedOnAClick) {
  build();
  Object& lockerDoor = ahead("LockerDoorOpen", 1.f);
  auto& lockers = lockerDoor.add<LockersManager>();
  frames(1);
  EXPECT_FALSE(lockers.isInvoking("Hide"));
  click();
  // The click only schedules Hide. The test checks that it is waiting and does not let it run its
  // course.
  EXPECT_TRUE(lockers.isInvoking("Hide")) << "the click fades into the locker";
  world.destroy(lockerDoor);
  settle();

  Object& cabinet = ahead("CabinetDoor", 1.f);
  AnimatorController c;
  c.state("Shut", nullptr).state("Open", nullptr);
  cabinet.add<Animator>().setController(std::move(c));
  cabinet.add<Cabinet>();
  frames(1);
  click();
  EXPECT_TRUE(cabinet.get<Animator>()->isInState("Open"));
  EXPECT_TRUE(cabinet.compareTag("Untagged"));
  frames(1);
  EXPECT_FALSE(interact->Interacting) << "a cabinet opens once";
}

TEST_F(InteractRules, ABoxAndAPlankNeedTheCrowbar) {
  build();
  Object& box = ahead("BoxOpen", 1.f);
  box.add<Animation>().addClip("Open", AnimationClip::move("", Vec3(0.f, 1.6f, 1.f), Vec3(0.f, 2.f, 1.f), 0.5f));
  // Otherwise the clip could start by itself, and isPlaying would not prove that the click opened
  // the box.
  box.get<Animation>()->playAutomatically = false;
  frames(1);
  click();
  EXPECT_TRUE(shown(puzzles->NeedCrowbarText));
  EXPECT_TRUE(box.compareTag("Interactable"));
  inventory->Take(Item::Crowbar);
  settle();
  click();
  EXPECT_TRUE(box.compareTag("Untagged"));
  EXPECT_TRUE(box.get<Animation>()->isPlaying("Open"));
  world.destroy(box);
  settle();

  Object& plank = ahead("Plank", 1.f);
  // Kinematic bodies ignore gravity, so the plank hangs in place until the click clears the flag.
  plank.add<Rigidbody>().isKinematic = true;
  frames(1);
  // The crowbar taken for the box is still in the inventory, so this click meets the condition at
  // once.
  click();
  EXPECT_FALSE(plank.get<Rigidbody>()->isKinematic) << "the plank falls";
  EXPECT_TRUE(plank.compareTag("Untagged"));
  EXPECT_EQ(puzzles->count("RemovePlankSound"), 1);
  // The falling plank and the player's controller are told to ignore each other, so the plank can
  // neither push the player nor block the way.
  EXPECT_TRUE(world.service<PhysicsWorld>().isIgnoring(*plank.get<Collider>(), *player->get<CharacterController>()));
}

TEST_F(InteractRules, AKeypadKeyPassesItsDigit) {
  // Records the calls in one string, so a single comparison checks which keys arrived, with which
  // digit and in what order: BTN_07 adds 7, BTN_00 adds 0, then come S and R.
  class Keypad : public Behaviour<Keypad>, public KeypadCalls {
   public:
    void B(int digit) override { typed += char('0' + digit); }
    void Submit() override { typed += 'S'; }
    void Reset() override { typed += 'R'; }
    std::string typed;
  };
  build();
  auto& keypad = world.create("Keypad").add<Keypad>();
  interact->CodeScript = &keypad;
  for (const char* name : {"BTN_07", "BTN_00", "Submit", "Reset"}) {
    Object& key = ahead(name, 1.f);
    frames(1);
    click();
    world.destroy(key);
    settle();
  }
  EXPECT_EQ(keypad.typed, "70SR");
}

TEST_F(InteractRules, ATimedModeGameStartsWithBothObstaclesOutOfTheWayAndNeverFreezesThem) {
  keys::TimedMode.set(1);
  build();
  AnimatorController c;
  c.state("Idle", nullptr).state("OpenBrokenLocker", nullptr).state("ChairMove", nullptr);
  // Both animators use the same read-only controller but keep their own current state, which is
  // why the locker and the chair can end in different ones.
  auto shared = std::make_shared<const AnimatorController>(std::move(c));
  Object& locker = world.create("BrokenLocker");
  Object& chair = world.create("MovingChair");
  for (Object* o : {&locker, &chair}) o->add<Animator>().setController(shared);
  // Switched off beforehand, so the check below shows that the interaction turns it on. Nothing is
  // held in this test, and yet the animator must stay enabled.
  locker.get<Animator>()->setEnabled(false);
  interact->Locker = locker;
  interact->FoldingChair = chair;
  frames(2);
  EXPECT_TRUE(locker.get<Animator>()->enabled());
  EXPECT_TRUE(locker.get<Animator>()->isInState("OpenBrokenLocker"));
  EXPECT_TRUE(chair.get<Animator>()->isInState("ChairMove"));
}

// Four separate reactions checked in turn in one world. Each object is destroyed before the next
// is set up, as they all stand in front of the player and would block one another.
TEST_F(InteractRules, ASwitchAToiletATrapAndTheRemoteLockAnswerTheirWay) {
  class ControlRoom : public Behaviour<ControlRoom> {
   public:
    // The counter grows only through this named operation, so a count of 1 proves that the click
    // reached it.
    void inspect(Inspector& in) override { in.op("CheckControlRoom", [this] { ++checks; }); }
    int checks = 0;
  };
  build();
  Object& handler = ahead("handler", 1.f);
  auto& lever = handler.add<Switch>();
  frames(1);
  click();
  EXPECT_TRUE(lever.TurnedOff);
  EXPECT_EQ(puzzles->count("LightOff"), 1);
  world.destroy(handler);
  settle();

  Object& noise = world.create("Noise");
  // The template stays inactive, and the copy made from it is told apart by the \"(Clone)\" in its
  // name.
  noise.setActive(false);
  interact->Noise = noise;
  Object& toilet = ahead("Flush", 1.f);
  frames(1);
  click();
  EXPECT_TRUE(interact->Audio->isPlaying());
  Object* made = world.find("Noise(Clone)");
  ASSERT_NE(made, nullptr) << "the flush makes noise";
  // The copy has to be where the toilet is, not at the player or at the template's own position.
  EXPECT_LT(distance(made->transform().position(), toilet.transform().position()), 1e-4f);
  world.destroy(toilet);
  settle();

  // A desktop's hold is a prompt (a Text); it shows and hides as the button does.
  Text& prompt = interact->HoldToRemove->add<Text>("Hold F", 34.f);
  ahead("BearTrap(Clone)", 1.f);
  frames(1);
  EXPECT_TRUE(interact->SeeTrap);
  EXPECT_FALSE(shown(interact->Hand)) << "the trap is held, not clicked";
  EXPECT_TRUE(interact->HoldToRemove->get<Button>()->enabled());
  EXPECT_TRUE(prompt.enabled());
  EXPECT_TRUE(interact->FillBar->enabled());
  player->transform().setRotation(glm::angleAxis(glm::radians(180.f), kUp));
  frames(1);
  EXPECT_FALSE(interact->SeeTrap);
  EXPECT_FALSE(interact->HoldToRemove->get<Button>()->enabled());
  EXPECT_FALSE(prompt.enabled());
  player->transform().setRotation(Quat(1.f, 0.f, 0.f, 0.f));
  world.destroy(*world.find("BearTrap(Clone)"));
  settle();

  auto& room = world.create("ControlRoom").add<ControlRoom>();
  interact->ControlRoomScript = &room;
  ahead("RemoteLock", 1.f);
  frames(1);
  click();
  EXPECT_EQ(room.checks, 1) << "without the remote the click asks the control room";
  // From here on the lock no longer answers a click, so the count must stay at the 1 from before.
  inventory->Take(Item::RemoteControl);
  settle();
  EXPECT_FALSE(shown(interact->Hand)) << "with it, the remote's own button is used";
  click();
  EXPECT_EQ(room.checks, 1);
}

}  // namespace
}  // namespace lk::test
