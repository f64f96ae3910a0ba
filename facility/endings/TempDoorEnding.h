// The door ending's scenery after the secret ending: its own black screen clears when it
// appears, and its animation events black out, clear again and return to the menu.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class CanvasGroup;

class TempDoorEnding : public Behaviour<TempDoorEnding> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;

  void FadeInBlackScreen();   // to 1 in 1 s, clearing again 6 s later
  void FadeOutBlackScreen();  // to 0 in 2 s
  void GoToMenu();

  Ref<CanvasGroup> BlackScreen;
};

}  // namespace lk
