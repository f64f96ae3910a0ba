/*
 * Turns press and release into flags for others to read: PressButton in trap mode, otherwise
 * isHolding and isHolding2 on InteractionScript. The bar is only ever emptied here, not advanced.
 * Update has work in trap mode alone, where it ends the hold once SeeTrap drops and takes F as a
 * second way to press.
 */
#include "player/Hold.h"

#include "facility/interaction/InteractModel.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphics.h"
#include "player/MovementController.h"

namespace lk {

void Hold::emptyBar() {
  if (FillBar) FillBar->fillAmount = 0.f;
}

void Hold::OnPointerDown() {
  if (Trap) {
    PressButton = InteractionScript && InteractionScript->SeeTrap;
    if (!PressButton) emptyBar();
    return;
  }
  if (!InteractionScript) return;
  // Whether an obstacle counts is decided at the moment of the press; one whose object becomes
  // active during the press has to wait for the next.
  InteractionScript->isHolding = InteractionScript->HoldToMove && InteractionScript->HoldToMove->activeInHierarchy();
  InteractionScript->isHolding2 = InteractionScript->HoldToMove2 && InteractionScript->HoldToMove2->activeInHierarchy();
}

void Hold::OnPointerUp() {
  if (Trap) {
    PressButton = false;
    return;
  }
  if (!InteractionScript) return;
  InteractionScript->isHolding = false;
  InteractionScript->isHolding2 = false;
}

void Hold::Update() {
  if (!Trap) return;
  // Checked every frame and not just on press, so a hold cannot outlast SeeTrap, even with the
  // button still down.
  if (!InteractionScript || !InteractionScript->SeeTrap) {
    PressButton = false;
    emptyBar();
    return;
  }
  if (PlayerScript && PlayerScript->PC) {
    if (const Input* input = world().findService<Input>()) {
      if (input->getKeyDown(Key::F)) PressButton = true;
      if (input->getKeyUp(Key::F)) PressButton = false;
    }
  }
}

void Hold::inspect(Inspector& in) {
  in.field("Trap", Trap);
  in.field("PressButton", PressButton);
  in.field("PressButton2", PressButton2);
  in.field("InteractionScript", InteractionScript);
  in.field("PlayerScript", PlayerScript);
  in.field("FillBar", FillBar);
  in.op("OnPointerDown", [this] { OnPointerDown(); });
  in.op("OnPointerUp", [this] { OnPointerUp(); });
}

}  // namespace lk
