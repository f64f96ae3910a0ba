// A body held in place until something hits it.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class RigidbodyCollide : public Behaviour<RigidbodyCollide> {
 public:
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace lk
