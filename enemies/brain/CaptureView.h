// The close-up of a capture, on each enemy's capture camera: the moment the camera comes on,
// the view punches in and shakes while the enemy lunges (its "Jumpscare" clip), and a sting
// cuts over the scream. The brain's own hand-over ("PlayerJumpscare" when the view drops)
// follows on the same animator.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Animator;
class AudioSource;
class Camera;
class Light;

class CaptureView : public Behaviour<CaptureView> {
 public:
  void Start() override;
  void LateUpdate() override;
  void inspect(Inspector& in) override;

  ObjectRef face;     // the enemy's head: what the lunge brings to the lens
  Ref<Light> torch;   // on while the view is
  int stings = 0;   // close-ups begun since the scene loaded

 private:
  Ref<Camera> cam_;
  Ref<Animator> anim_;
  Ref<AudioSource> sting_;
  bool wasOn_ = false;
};

}  // namespace lk
