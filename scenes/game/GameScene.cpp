#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/DemoScene.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerBuilder.h"
#include "scenes/Scenes.h"
#include "setup/GameControllerBuilder.h"

namespace lk {

namespace {

// Until the facility arrives the renderer's demo corridor stands in for it: its boxes made
// solid, its viewer giving way to the player.
void solidDemo(World& world) {
  for (Object* o : world.objects()) {
    MeshRenderer* r = o->get<MeshRenderer>();
    if (!r || !r->mesh || o->get<Collider>()) continue;
    BoxCollider& c = o->add<BoxCollider>();
    c.size = r->mesh->bounds().size();
    c.center = r->mesh->bounds().center;
  }
  if (Object* cam = world.findPath("MainCamera")) {
    cam->setName("DemoCamera");
    cam->setTag("Untagged");
    cam->setActive(false);
  }
}

}  // namespace

void buildGameScene(World& world) {
  // The central components (game setup, day cycle, interaction, puzzles ...) live here.
  world.create("GameController");
  buildRenderDemo(world);
  solidDemo(world);
  buildPlayer(world, PlayerSpawn{Vec3(-0.3f, 0.f, 1.2f), 6.f});
  buildGameController(world);
}

}  // namespace lk
