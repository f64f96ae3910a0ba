// The chase music as the player's escape sees it: a request to fade every track out.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class ChaseMusicModel : public Component {
 public:
  bool FadeOutAll = false;
};

}  // namespace lk
