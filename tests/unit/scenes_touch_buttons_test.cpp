// The game scene's touch-only buttons: a desktop plays with the mouse and keys (the remote is
// used and weapons fire with the mouse button, obstacles move while E is held), so the use,
// fire and hold buttons never show there (a prompt names the key to hold); a touch screen
// shows them when the game asks.
#include <gtest/gtest.h>

#include "facility/Interact.h"
#include "facility/Inventory.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "player/PlayerBuilder.h"
#include "scenes/Scenes.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"

namespace lk {
namespace {

TEST(GameSceneButtons, TheUseFireAndHoldButtonsShowOnlyOnATouchScreen) {
  Prefs prefs;
  Prefs::setCurrent(&prefs);
  keys::installKeyTypes();
  for (bool desktop : {true, false}) {
    DeviceProfile::current().desktop = desktop;
    World w;
    registerScenes(w);
    w.loadScene(kGameScene);
    w.applyPendingSceneLoad();
    run(w, 5.f);  // past the wake-up fade, when the controls show
    Object* gc = w.find("GameController");
    ASSERT_NE(gc, nullptr);
    Inventory* inventory = gc->get<Inventory>();
    ASSERT_NE(inventory, nullptr);
    Interact* interact = gc->get<Interact>();
    ASSERT_NE(interact, nullptr);
    for (ObjectRef* button : {&inventory->UseButton, &inventory->ShootButton, &inventory->ShootButtonCosmicGun,
                              &interact->HoldToMove, &interact->HoldToMove2, &interact->HoldToRemove}) {
      ASSERT_TRUE(*button);
      (*button)->setActive(true);  // what holding the remote or a gun does
      EXPECT_EQ((*button)->activeInHierarchy(), !desktop) << (*button)->path() << (desktop ? " on a desktop" : " on touch");
    }
    // A desktop is told which key to hold instead; the prompt follows the hold buttons.
    Object* hint = w.find("HoldHint");
    EXPECT_EQ(hint != nullptr, desktop);
  }
  DeviceProfile::current().desktop = true;
  Prefs::setCurrent(nullptr);
}

}  // namespace
}  // namespace lk
