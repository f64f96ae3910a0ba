// Gives its object the outline look in a normal game; a Timed-mode game keeps the plain one.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class Outliner : public Behaviour<Outliner> {
 public:
  void Start() override;
};

}  // namespace lk
