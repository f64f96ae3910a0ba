// A hold button: in trap mode it fills the bear trap's release bar while held (F on a
// desktop); otherwise it holds one of the two obstacles that a long press pushes aside.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Image;
class InteractModel;
class MovementController;

class Hold : public Behaviour<Hold> {
 public:
  void Update() override;
  void inspect(Inspector& in) override;

  // Bound to the button's press and release.
  void OnPointerDown();
  void OnPointerUp();

  bool Trap = false;
  bool PressButton = false, PressButton2 = false;
  Ref<InteractModel> InteractionScript;
  Ref<MovementController> PlayerScript;
  Ref<Image> FillBar;

 private:
  void emptyBar();
};

}  // namespace lk
