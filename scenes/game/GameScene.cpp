#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/SceneKit.h"
#include "scenes/Scenes.h"
#include "scenes/game/FreeFlyCamera.h"
#include "scenes/game/facility/FacilityBuilder.h"
#include "scenes/game/facility/FacilityPlan.h"

namespace lk {

void buildGameScene(World& world) {
  // The central components (game setup, day cycle, interaction, puzzles ...) live here.
  world.create("GameController");

  FacilityPlan plan;
  std::string error;
  if (!loadFacilityPlan(facilityAssetDir(), plan, error)) {
    // Bad plan files must never crash the game: say why and go back to the menu.
    logError("The facility cannot be built: ", error);
    world.loadScene(kMenuScene);
    return;
  }
  buildFacility(world, plan);

  // Until the player arrives, a free camera looks round from the wake-up point.
  Vec3 start{3.f, 1.6f, 5.f};
  Quat facing{1.f, 0.f, 0.f, 0.f};
  if (Object* wake = world.findPath("PlayerOriginalPos")) {
    start = wake->transform().position() + Vec3(0.f, 1.6f, 0.f);
    facing = wake->transform().rotation();
  }
  Camera& cam = addCamera(world, nullptr, "MainCamera", start, facing, 65.f);
  cam.object().setTag("MainCamera");
  cam.object().add<FreeFlyCamera>();
}

}  // namespace lk
