// A small lit corridor with two rooms, to judge the look without the game: textured
// surfaces, ceiling lamps (one flickering), a torch on the camera, fog and a silhouette.
#pragma once

#include "platform/core/World.h"

namespace lk {

// Builds the demo into the current scene. The camera is "MainCamera" (tagged so) with the
// torch "Torch" as its child.
void buildRenderDemo(World& world);

}  // namespace lk
