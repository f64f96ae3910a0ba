/*
 * Attaches the look components to objects the scenes already hold and creates a canvas and image
 * for the film; the components do their work when they start. A missing torch, player or shade
 * costs only that look and leaves a warning.
 */
#include "store/looks/LooksBuilder.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "store/looks/FilmLook.h"
#include "store/looks/MenuShadeLook.h"
#include "store/looks/StepsLook.h"
#include "store/looks/TorchLook.h"

namespace lk {

void buildGameLooks(World& world) {
  World::BuildScope build(world);
  if (Object* torch = world.findPath("Torch"))
    torch->add<TorchLook>();
  else
    logWarning("Store looks: no Torch to dress");
  if (Object* player = world.findPath("Player"))
    player->add<StepsLook>();
  else
    logWarning("Store looks: no Player to dress");
  // Under every HUD canvas (the controls draw at 1 and up): the film tints the world only.
  Object& canvas = world.create("FilmCanvas");
  canvas.add<Canvas>().sortOrder = -1;
  Object& film = addUiObject(world, "Film", canvas, RectTransform::stretch());
  // Fully transparent until FilmLook sets a colour. FilmLook searches its own object for the
  // Image, so both belong on this one.
  film.add<Image>(Vec4(0.f));
  film.add<FilmLook>();
}

void buildMenuLooks(World& world) {
  World::BuildScope build(world);
  if (Object* shade = world.findPath("Canvas/Shade"))
    shade->add<MenuShadeLook>();
  else
    logWarning("Store looks: no menu shade to dress");
}

}  // namespace lk
