// Keeps the display settings of our own: a cap on the frame rate and waiting for the display
// (vsync). Without a cap the scene's own target frame rate holds. The controls show the stored values when the scene starts; a change applies at once
// and is stored. The window's loop reads both every frame.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Dropdown;
class Toggle;

class DisplaySettings : public Behaviour<DisplaySettings> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;

  Ref<Dropdown> frameRateCap;  // options in the order of keys::kFrameRateCaps
  Ref<Toggle> vSync;

 private:
  void apply();
  int sceneFrameRate_ = -1;  // the scene's own target, kept while no cap is chosen
};

}  // namespace lk
