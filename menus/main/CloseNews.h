// Sits on the root of a news panel; its close button remembers the news was seen and removes
// that panel only. A panel is a copy made when news arrives: its "CloseButton" child is
// wired here, since a copy's buttons start with no listeners.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class CloseNews : public Behaviour<CloseNews> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;
  void Close();
};

}  // namespace lk
