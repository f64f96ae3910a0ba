// Keeps the master volume: the slider shows the stored volume when the scene starts and every
// change is heard at once and stored.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Slider;

class VolumeSlider : public Behaviour<VolumeSlider> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;

  Ref<Slider> volumeSlider;  // 0..1
};

}  // namespace lk
