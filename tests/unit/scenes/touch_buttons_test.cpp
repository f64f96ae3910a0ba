// The game scene's touch-only buttons: a desktop plays with the mouse and keys (the remote is
// used and weapons fire with the mouse button, obstacles move while E is held, a trap opens
// while F is held), so the use, fire and hold buttons never show there (prompts name the keys
// to hold); a touch screen shows them when the game asks.
#include <gtest/gtest.h>

#include "facility/interaction/Interact.h"
#include "facility/interaction/Inventory.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "player/Hold.h"
#include "player/MovementController.h"
#include "player/PlayerBuilder.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"
#include "tests/unit/test_game_scene.h"
#include "tests/unit/test_prefs.h"

namespace lk {
namespace {

TEST(GameSceneButtons, TheUseFireAndHoldButtonsShowOnlyOnATouchScreen) {
  TestPrefs prefs;
  for (bool desktop : {true, false}) {
    DeviceProfile::current().desktop = desktop;
    World w;
    loadGameScene(w, 5.f);  // past the wake-up fade, when the controls show
    Object* gc = w.find("GameController");
    ASSERT_NE(gc, nullptr);
    Inventory* inventory = gc->get<Inventory>();
    ASSERT_NE(inventory, nullptr);
    Interact* interact = gc->get<Interact>();
    ASSERT_NE(interact, nullptr);
    for (ObjectRef* button : {&inventory->UseButton, &inventory->ShootButton, &inventory->ShootButtonCosmicGun,
                              &interact->HoldToMove, &interact->HoldToMove2}) {
      ASSERT_TRUE(*button);
      (*button)->setActive(true);  // what holding the remote or a gun does
      EXPECT_EQ((*button)->activeInHierarchy(), !desktop) << (*button)->path() << (desktop ? " on a desktop" : " on touch");
    }
    // A desktop is told which key to hold instead; the prompt follows the hold buttons.
    Object* hint = w.find("HoldHint");
    EXPECT_EQ(hint != nullptr, desktop);
    // The trap's hold: a button to press on touch, the "Hold F" prompt on a desktop, where its
    // Hold reads the key. Either stays found and on screen.
    ASSERT_TRUE(interact->HoldToRemove);
    Object& remove = *interact->HoldToRemove;
    EXPECT_TRUE(remove.activeInHierarchy()) << (desktop ? "on a desktop" : "on touch");
    EXPECT_EQ(remove.get<Button>() != nullptr, !desktop);
    EXPECT_NE(remove.get<Hold>(), nullptr);
    if (desktop) {
      ASSERT_NE(remove.get<Text>(), nullptr);
      EXPECT_EQ(remove.get<Text>()->text, "Hold F");
    }
  }
  DeviceProfile::current().desktop = true;
}

// Caught in a trap the player cannot move, and the player's controls are hidden: the trap's
// bar and hold must not go with them, or nothing can open it.
TEST(GameSceneButtons, TheTrapsBarAndHoldStayWhileThePlayerCannotMove) {
  TestPrefs prefs;
  for (bool desktop : {true, false}) {
    DeviceProfile::current().desktop = desktop;
    World w;
    loadGameScene(w, 5.f);
    Object* player = w.find("Player");
    ASSERT_NE(player, nullptr);
    auto* mover = player->get<MovementController>();
    ASSERT_NE(mover, nullptr);
    mover->CanMove = false;  // what the trap's snap does
    run(w, 0.5f);
    ASSERT_NE(mover->Controls.get(), nullptr);
    EXPECT_FALSE(mover->Controls->activeInHierarchy());
    Object* remove = w.find("HoldToRemove");
    Object* bar = w.find("FillBar");
    EXPECT_NE(remove, nullptr) << (desktop ? "on a desktop" : "on touch");
    EXPECT_NE(bar, nullptr) << (desktop ? "on a desktop" : "on touch");
  }
  DeviceProfile::current().desktop = true;
}

}  // namespace
}  // namespace lk
