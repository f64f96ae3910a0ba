// A knock-down notice: the events of its "Gone" clip show it and take it away again.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class CanvasGroup;

class GoneNotice : public Behaviour<GoneNotice> {
 public:
  void inspect(Inspector& in) override;
  void ShowNotice();
  void HideNotice();

  Ref<CanvasGroup> Group;
  float fadeSeconds = 0.4f;
};

}  // namespace lk
