// On Grandpa's knocked-down body: the padlock key shows on it while the presets give him the key
// and the player has not taken it yet.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class GrandpaRagdolKey : public Behaviour<GrandpaRagdolKey> {
 public:
  void Awake() override;
  void inspect(Inspector& in) override;

  ObjectRef RagdollKey;  // the key object on the body
};

}  // namespace lk
