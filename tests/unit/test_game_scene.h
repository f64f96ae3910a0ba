// The real game scene in a test world, loaded the way the game loads it.
#pragma once

#include "platform/core/World.h"
#include "scenes/Scenes.h"
#include "tests/unit/test_frames.h"

namespace lk {

// Registers the game's scenes in `w`, loads scene 1 at once and runs `seconds` of it (whole
// frames; the scene's components start on the first). Set the preferences first: the setup
// reads them as the scene starts.
inline void loadGameScene(World& w, float seconds = 0.f) {
  registerScenes(w);
  w.loadScene(kGameScene);
  w.applyPendingSceneLoad();
  run(w, seconds);
}

}  // namespace lk
