// The ray's clicks reach the real puzzle manager and switches by the names it dispatches on.
#include "facility/puzzles/PuzzlesManager.h"
#include "facility/puzzles/Switch.h"
#include "tests/unit/facility/interaction/facility_interact_fixture.h"

namespace lk::test {
namespace {

// Clicks on objects placed ahead of the player and checks that the click arrives at a real
// PuzzlesManager or Switch. build() puts the manager on the controller and hands it to the
// interaction code. The tests choose the object's name to choose the action, so names such as
// "WheelPlace" and "Plank" must match exactly.
struct PuzzlesThroughTheRay : FacilityFixture {
  void build() {
    FacilityFixture::build();
    World::BuildScope scope(world);
    real = &controller->add<PuzzlesManager>();
    real->InventoryManager = inventory;
    interact->Puzzles = real;
    // messages() gives pointers to the manager's own slots, so the assignment through m fills
    // them. The objects start inactive, so activeSelf() later tells whether a message was raised.
    for (ObjectRef* m : real->messages()) {
      Object& o = world.create("Message", controller);
      o.setActive(false);
      *m = o;
    }
  }
  PuzzlesManager* real = nullptr;
};

TEST_F(PuzzlesThroughTheRay, aClickedSwitchTurnsOffAndLeavesTheRay) {
  build();
  Object& handler = ahead("handler", 1.f);
  Switch& s = handler.add<Switch>();
  frames(1);
  click();
  EXPECT_TRUE(s.TurnedOff);
  // The click sets TurnedOff at once, but the tag changes only when the next frame runs.
  frames(1);
  EXPECT_EQ(handler.tag(), "Untagged");
}

TEST_F(PuzzlesThroughTheRay, theHandwheelSlotWithoutTheHandwheelSaysSo) {
  build();
  ahead("WheelPlace", 1.f);
  frames(1);
  click();
  EXPECT_TRUE(real->NeedHandwheelText->activeSelf());
  EXPECT_TRUE(real->Count);
  EXPECT_FALSE(real->HandwheelPlaced);
}

TEST_F(PuzzlesThroughTheRay, theRaysOwnMessagesAreThePuzzleManagersObjects) {
  build();
  EXPECT_EQ(real->messageObject(PuzzleCalls::Message::NeedCrowbarText), real->NeedCrowbarText.get());
  ahead("Plank", 1.f);
  frames(1);
  click();  // no crowbar
  EXPECT_TRUE(real->NeedCrowbarText->activeSelf());
  EXPECT_TRUE(real->Count);
}

}  // namespace
}  // namespace lk::test
