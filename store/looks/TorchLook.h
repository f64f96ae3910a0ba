// The torch as the store's items dress it: a bought, switched-on colour tints its light and a
// beam item changes the cone's width, the same light spread over it. Read once, when the game
// scene starts.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class TorchLook : public Behaviour<TorchLook> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;

  int ColourItem = -1;  // the item whose colour the torch shows; -1 none
  int BeamItem = -1;    // the item whose beam it throws; -1 none
};

}  // namespace lk
