#include "enemies/brain/CaptureView.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"

namespace lk {

void CaptureView::Start() {
  cam_ = object().get<Camera>();
  anim_ = object().get<Animator>();
  sting_ = object().get<AudioSource>();
}

void CaptureView::LateUpdate() {
  const Camera* cam = cam_.get();
  const bool on = cam && cam->enabled();
  if (on && !wasOn_) {
    ++stings;
    if (Animator* a = anim_.get()) a->play("Capture", 0, 0.f);
    if (AudioSource* s = sting_.get()) s->play();
  }
  if (on != wasOn_)
    if (Light* l = torch.get()) l->setEnabled(on);
  wasOn_ = on;
}

void CaptureView::inspect(Inspector& in) {
  in.field("face", face);
  in.field("torch", torch);
  in.field("stings", stings);
  // Metres from the lens to the enemy's head: the lunge brings it from about 0.7 to 0.4.
  float faceDistance = face ? distance(face->transform().position(), transform().position()) : 0.f;
  in.field("faceDistance", faceDistance);
  // Degrees from the torch's axis to the head: within the beam's bright core the face reads.
  float faceOffBeam = 180.f;
  if (const Light* l = torch.get(); l && face) {
    const Vec3 to = face->transform().position() - l->transform().position();
    if (glm::length(to) > 0.f)
      faceOffBeam = glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(to), l->transform().forward()), -1.f, 1.f)));
  }
  in.field("faceOffBeam", faceOffBeam);
}

}  // namespace lk
