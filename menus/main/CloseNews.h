// Sits on the root of a news panel; its close button remembers the news was seen and removes
// that panel only.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class CloseNews : public Behaviour<CloseNews> {
 public:
  void inspect(Inspector& in) override;
  void Close();
};

}  // namespace lk
