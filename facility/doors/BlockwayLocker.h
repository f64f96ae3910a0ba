// A locker pushed out of the way: pressing the action button starts a push of `holdTime`
// seconds that fills the bar; letting go (a button event bound in the scene) stops it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Button;
class Image;

class BlockwayLocker : public Behaviour<BlockwayLocker> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  void OnButtonDown();
  void OnButtonUp();

  ObjectRef locker;  // with an animator that has the bool "IsMoving"
  Ref<Image> progressBar;
  Ref<Button> actionButton;
  float holdTime = 7.f;  // seconds

  bool pushing() const { return isHolding; }
  float elapsed() const { return timer; }

 private:
  void setMoving(bool moving);

  float timer = 0.f;
  bool isHolding = false;
  bool listening_ = false;
};

}  // namespace lk
