// Picking items up, swapping them, dropping them, and the labels that name them.
#include "tests/unit/facility/interaction/facility_interact_fixture.h"

namespace lk::test {
namespace {

using InteractItems = FacilityFixture;

// Drives picking up, swapping and dropping through the aiming ray and the on-screen button, and
// checks the inventory flags, the held models and the labels. An item is placed in front of the
// eye, a frame lets the ray find it, and click() presses the button and runs the frame that acts
// on it. Tests that begin with an item in hand call Take directly and so skip the click. A dropped
// item returns to the world as a new object with "(Clone)" after its name, which is how the tests
// find it.
TEST_F(InteractItems, AimingAtAnItemShowsTheButtonTheRingAndItsLabel) {
  build();
  item(Item::Crowbar);
  frames(1);
  EXPECT_TRUE(interact->Interacting);
  EXPECT_TRUE(shown(interact->Hand));
  EXPECT_TRUE(shown(interact->Ring));
  EXPECT_TRUE(shown(interact->CrowbarText));
  player->transform().setRotation(glm::angleAxis(glm::radians(90.f), kUp));  // look away
  frames(1);
  EXPECT_FALSE(interact->Interacting);
  EXPECT_FALSE(shown(interact->Hand));
  EXPECT_FALSE(shown(interact->CrowbarText));
}

TEST_F(InteractItems, AClickTakesTheItemIntoTheHand) {
  build();
  Object& crowbar = item(Item::Crowbar);
  // An ObjectRef turns empty when its object is destroyed, so it can still be tested after the
  // pick-up, when the plain reference no longer may be used.
  ObjectRef lying = crowbar;
  frames(1);
  click();
  frames(1);
  EXPECT_FALSE(lying) << "the lying crowbar is gone";
  EXPECT_TRUE(inventory->HasCrowbar);
  EXPECT_TRUE(shown(inventory->CrowbarHand));
  EXPECT_TRUE(shown(interact->Drop));
  EXPECT_FALSE(interact->Clicked) << "the pick-up consumed the click";
}

// The wait runs from the last accepted click. The one refused at 0.2 s does not restart it, or the
// third, only 4 frames later, would be refused as well.
TEST_F(InteractItems, ASecondClickWithinAQuarterSecondIsIgnored) {
  build();
  interact->Click();
  EXPECT_TRUE(interact->Clicked);
  // Cleared by hand, so a true value afterwards can only come from a new accepted click.
  interact->Clicked = false;
  seconds(0.2f);
  interact->Click();
  EXPECT_FALSE(interact->Clicked) << "0.2 s after an accepted click";
  seconds(0.07f);
  interact->Click();
  EXPECT_TRUE(interact->Clicked) << "0.27 s after it";
}

// A nearby wall blocks an ordinary drop outside a capture, but a swap has to put the old item down
// regardless, or the player would end up with two.
TEST_F(InteractItems, TakingAnItemNextToAWallSwapsItWithTheOneInHand) {
  build();
  wall->Near = true;
  inventory->Take(Item::Crowbar);
  item(Item::Redkey);
  frames(1);
  click();
  frames(1);
  EXPECT_TRUE(inventory->HasRedKey);
  EXPECT_FALSE(inventory->HasCrowbar);
  EXPECT_TRUE(shown(inventory->RedkeyHand));
  EXPECT_FALSE(shown(inventory->CrowbarHand));
  Object* dropped = world.find("Crowbar(Clone)");
  ASSERT_NE(dropped, nullptr) << "the crowbar was put down although a wall is near";
  EXPECT_LT(distance(dropped->transform().position(), world.find("DropPoint")->transform().position()), 0.5f);
}

TEST_F(InteractItems, ADroppedCopyIsRecognizedAndCanBeTakenAgain) {
  build();
  inventory->Take(Item::Crowbar);
  inventory->Drop();
  frames(1);
  Object* copy = world.find("Crowbar(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(inventory->HasCrowbar);
  // It fell; put it before the eyes again, held still.
  copy->get<Rigidbody>()->isKinematic = true;
  copy->transform().setPosition({0.f, 1.58f, 1.5f});
  // The ray must meet the copy at its new place before a click can act on it.
  frames(1);
  EXPECT_TRUE(shown(interact->CrowbarText));
  // No wait is needed first: the crowbar came from Take, so no earlier click is holding this one
  // back.
  click();
  frames(1);
  EXPECT_TRUE(inventory->HasCrowbar);
  EXPECT_EQ(world.find("Crowbar(Clone)"), nullptr);
}

// The first two fields are set up before the drop; the last is the expected result.
struct DropCase {
  bool near, capture, dropped;
};

TEST_F(InteractItems, DroppingNextToAWallHappensOnlyDuringACapture) {
  build();
  for (DropCase c : {DropCase{false, false, true}, DropCase{true, false, false}, DropCase{true, true, true}}) {
    SCOPED_TRACE(testing::Message() << "near " << c.near << ", capture " << c.capture);
    // Each pass starts with the key in hand, since the previous one ended by clearing it.
    inventory->Take(Item::Bluekey);
    wall->Near = c.near;
    days->InProgress = c.capture;
    inventory->Drop();
    frames(1);
    EXPECT_EQ(!inventory->HasBlueKey, c.dropped);
    EXPECT_EQ(world.find("Bluekey(Clone)") != nullptr, c.dropped);
    // A copy left behind would be found by the next pass and make a refused drop look like a
    // successful one.
    if (Object* copy = world.find("Bluekey(Clone)")) world.destroy(*copy);
    // After the refused drop the key is still held, so the flag is reset by hand before the next
    // pass.
    inventory->HasBlueKey = false;
    frames(1);
  }
}

TEST_F(InteractItems, TheDropButtonDropsTheHeldItem) {
  build();
  frames(1);
  inventory->Take(Item::Handwheel);
  // Switched on by hand for the press; the last check then shows that the drop itself hides it.
  inventory->DropButton->setActive(true);
  ASSERT_TRUE(Ui::press(world, "DropButton"));
  frames(1);
  EXPECT_FALSE(inventory->HasHandwheel);
  EXPECT_NE(world.find("Handwheel(Clone)"), nullptr);
  EXPECT_FALSE(shown(inventory->DropButton));
}

TEST_F(InteractItems, OnADesktopQOrSpaceDrops) {
  build();
  mover->PC = true;
  frames(1);
  for (Key key : {Key::Q, Key::Space}) {
    inventory->Take(Item::Safekey);
    world.service<Input>().tapKey(key);
    frames(3);
    EXPECT_FALSE(inventory->HasSafeKey) << keyName(key);
    // Without this, the second key's copy would join the first under the same name.
    if (Object* copy = world.find("Safekey(Clone)")) world.destroy(*copy);
  }
}

// Compares two positions 0.4 s apart, so it tests the motion after release and not the place where
// the copy appears. In that time a free fall covers nearly 0.8 m.
TEST_F(InteractItems, ADroppedCopyIsThrownAlongTheDropPointAndFalls) {
  build();
  // The drop point is the player's: turned to +X, the throw goes +X.
  player->transform().setRotation(glm::angleAxis(glm::radians(90.f), kUp));
  inventory->Take(Item::Wirecutters);
  inventory->Drop();
  frames(1);
  Object* copy = world.find("Wirecutters(Clone)");
  ASSERT_NE(copy, nullptr);
  const Vec3 start = copy->transform().position();
  seconds(0.4f);
  const Vec3 now = copy->transform().position();
  EXPECT_GT(now.x - start.x, 0.3f) << "pushed along the drop point's forward";
  EXPECT_LT(now.y, start.y) << "falls";
  EXPECT_EQ(copy->get<Addforce>()->power, copy->get<Addforce>()->Maxpower);
}

TEST_F(InteractItems, TheCosmicGunsFirstPickUpShowsItsMessageOnce) {
  build();
  item(Item::CosmicGun);
  frames(1);
  click();
  frames(1);
  EXPECT_TRUE(shown(interact->ShootButtonCosmicGun));
  inventory->Drop();
  frames(1);
  Object* copy = world.find("CosmicGun(Clone)");
  ASSERT_NE(copy, nullptr);
  copy->get<Rigidbody>()->isKinematic = true;
  copy->transform().setPosition({0.f, 1.56f, 1.5f});
  // The first pick-up was a real click, so the debounce has to run out (0.3 s against a quarter
  // second) or the second click would be ignored. The copy is kinematic and stays in view
  // meanwhile.
  settle();
  click();
  frames(1);
  EXPECT_TRUE(inventory->HasCosmicGun);
  // Both pick-ups went through the same click path, so a count of one shows that the second stayed
  // silent.
  EXPECT_EQ(puzzles->count("SomethingInsidePopUp"), 1);
}

// No frame runs between Drop and the checks after it, so the button, the shells and the held model
// must be hidden within the call itself and not on a later update.
TEST_F(InteractItems, TheShotgunBringsItsFireButtonAndShellsAndTakesThemAwayWhenDropped) {
  build();
  item(Item::Shotgun);
  frames(1);
  click();
  EXPECT_TRUE(inventory->HasShotgun);
  EXPECT_TRUE(shown(inventory->ShootButton));
  EXPECT_TRUE(shown(inventory->AmmoSlots));
  inventory->Drop();
  EXPECT_FALSE(shown(inventory->ShootButton));
  EXPECT_FALSE(shown(inventory->AmmoSlots));
  EXPECT_FALSE(shown(inventory->ShotgunHand));
}

// Labels switched on together; the first in the order wins, the gas valve's always stays.
struct LabelCase {
  // The labels switched on together, and below them those that must still show a frame later.
  std::vector<Item> on;
  std::vector<Item> survive;
};

TEST_F(InteractItems, WhenLabelsShowTogetherTheFirstInTheOrderStays) {
  build();
  ahead("Crate");  // aimed at, so nothing clears the labels
  // The pairs chain: the ambulance wheel beats the ambulance key, which beats the tag key. The gas
  // valve stands outside the order, so it neither hides the tag key nor is hidden by the crowbar.
  const std::vector<LabelCase> cases{
      {{Item::CosmicGun, Item::SecurityKey}, {Item::CosmicGun}},
      {{Item::Tagkey, Item::AmbulanceKey}, {Item::AmbulanceKey}},
      {{Item::AmbulanceKey, Item::AmbulanceWheel}, {Item::AmbulanceWheel}},
      {{Item::Crowbar, Item::Redkey, Item::GasValve}, {Item::Crowbar, Item::GasValve}},
      {{Item::Masterkey, Item::Shotgun, Item::PanelKey}, {Item::Shotgun}},
      {{Item::GasValve, Item::Tagkey}, {Item::GasValve, Item::Tagkey}},
  };
  for (const LabelCase& c : cases) {
    for (Item i : c.on) interact->labelOf(i)->setActive(true);
    frames(1);
    // Goes through the whole table, so a label that was never switched on must also be off. Each
    // is then cleared to give the next case an empty start.
    for (const ItemInfo& info : itemTable()) {
      const bool expected = std::find(c.survive.begin(), c.survive.end(), info.kind) != c.survive.end();
      EXPECT_EQ(shown(interact->labelOf(info.kind)), expected) << info.label << " in case " << c.on.size();
      interact->labelOf(info.kind)->setActive(false);
    }
  }
}

// The shotgun's label comes ahead of the dart's, so of the three only the shotgun's is left.
TEST_F(InteractItems, TheSyringeDartLabelHidesTheLabelsAfterIt) {
  build();
  ahead("Crate");
  interact->SyringeText->setActive(true);
  interact->PanelkeyText->setActive(true);
  interact->ShotgunText->setActive(true);
  frames(1);
  EXPECT_TRUE(shown(interact->ShotgunText));
  EXPECT_FALSE(shown(interact->SyringeText));
  EXPECT_FALSE(shown(interact->PanelkeyText));
}

}  // namespace
}  // namespace lk::test
