/*
 * Chooses between two fixed strings every frame by whether a pad is connected, so the label
 * follows plugging and unplugging.
 */
#include "player/ControlsHint.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphics.h"

namespace lk {

void ControlsHint::Update() {
  if (Text* t = Label.get()) t->text = world().service<Input>().padConnected() ? Pad : Keys;
}

void ControlsHint::inspect(Inspector& in) {
  in.field("Label", Label);
  in.field("Keys", Keys);
  in.field("Pad", Pad);
}

}  // namespace lk
