// Keeps the captions setting: the toggle shows the stored value when the scene starts; a change
// shows or hides the caption lines at once and is stored.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Toggle;

class CaptionSettings : public Behaviour<CaptionSettings> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;

  Ref<Toggle> captions;
};

}  // namespace lk
