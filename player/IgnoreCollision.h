// Switches collisions off between this object and items (or named objects) at start, and
// between it and the player once the player steps into its trigger.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace lk {

class IgnoreCollision : public Behaviour<IgnoreCollision> {
 public:
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void inspect(Inspector& in) override { in.field("ignoreTag", ignoreTag); }

  std::string ignoreTag = "Interactable";
  std::vector<std::string> specificObjectNames;

 private:
  void ignoreAll(Object& other);
};

}  // namespace lk
