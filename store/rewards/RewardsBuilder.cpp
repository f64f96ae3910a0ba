/*
 * Puts the reward component on the GameController and wires it to parts found on the same object.
 * Without a GameController nothing is added; a missing part is logged, and without the puzzles no
 * reward is paid.
 */
#include "store/rewards/RewardsBuilder.h"

#include "facility/interaction/InteractModel.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "setup/LoadPrefs.h"
#include "store/rewards/Analytics.h"

namespace lk {

void buildRewards(World& world) {
  World::BuildScope build(world);
  Object* gc = world.findPath("GameController");
  if (!gc) {
    logError("The reward has no GameController to sit on");
    return;
  }
  Analytics& a = gc->add<Analytics>();
  a.Puzzles = gc->get<PuzzlesModel>();
  a.Data = gc->get<LoadPrefs>();
  if (!a.Puzzles || !a.Data) logError("The reward is missing the puzzle manager or the game setup");
}

}  // namespace lk
