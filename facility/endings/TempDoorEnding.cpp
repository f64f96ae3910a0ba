/*
 * Fades a single canvas group through the world's tween service; fading to black queues its own
 * clearing, while the way to the menu is a separate call.
 */
#include "facility/endings/TempDoorEnding.h"

#include "platform/core/Inspector.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Layout.h"
#include "scenes/Scenes.h"

namespace lk {

void TempDoorEnding::Start() { FadeOutBlackScreen(); }

void TempDoorEnding::FadeInBlackScreen() {
  if (BlackScreen) world().service<Tween>().fadeAlpha(*BlackScreen, 1.f, 1.f);
  // Counted from the start of the fade: the screen is fully black from 1 s to 6 s and clear again
  // at 8 s.
  invoke("FadeOutBlackScreen", 6.f, [this] { FadeOutBlackScreen(); });
}

void TempDoorEnding::FadeOutBlackScreen() {
  if (BlackScreen) world().service<Tween>().fadeAlpha(*BlackScreen, 0.f, 2.f);
}

void TempDoorEnding::GoToMenu() { world().loadScene(kMenuScene); }

void TempDoorEnding::inspect(Inspector& in) {
  in.field("BlackScreen", BlackScreen);
  in.op("FadeInBlackScreen", [this] { FadeInBlackScreen(); });
  in.op("FadeOutBlackScreen", [this] { FadeOutBlackScreen(); });
  in.op("GoToMenu", [this] { GoToMenu(); });
}

}  // namespace lk
