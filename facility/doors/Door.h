// A door as the day cycle sees it: shut it after a capture, or run its toggle sequence once
// (the Timed mode opens every door for good at the start). Single and double doors derive.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class Door : public Component {
 public:
  virtual void CloseDoor() = 0;
  // Starts the toggle sequence ("Cooldown").
  virtual void Cooldown() = 0;
};

}  // namespace lk
