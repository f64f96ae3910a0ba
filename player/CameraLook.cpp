#include "player/CameraLook.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "player/MovementController.h"

namespace lk {
namespace {
constexpr float kLookFrame = 1.f / 60.f;  // seconds
}  // namespace

void CameraLook::Start() {
  player_ = object().get<MovementController>();
  if (!camera) {
    if (Camera* main = Camera::main(world())) camera = main->object();
    else logError("Can't find any main camera in scene!\n(Set your camera tag as MainCamera)");
  }
  if (!world().findService<Ui>()) logError("Scene has no Event System!");
  invertFactorX_ = invertX ? -1.f : 1.f;
  invertFactorY_ = invertY ? -1.f : 1.f;
}

void CameraLook::SetMode(int value) {
  if (value < 0 || value > 2) return;
  touchDetectMode = 2 - value;
}

bool CameraLook::passesFilter(const std::string& id) const {
  switch (touchDetectMode) {
    case FirstTouch: return trackedTouches.front() == id;
    case LastTouch: return trackedTouches.back() == id;
    default: return std::find(trackedTouches.begin(), trackedTouches.end(), id) != trackedTouches.end();
  }
}

void CameraLook::removeTracked(const std::string& id) {
  auto it = std::find(trackedTouches.begin(), trackedTouches.end(), id);
  if (it != trackedTouches.end()) trackedTouches.erase(it);
}

void CameraLook::Update() {
  Input* input = world().findService<Input>();
  if (!player_ || !player_->CanSlide || !input || input->touchCount() == 0) return;
  const Ui* ui = world().findService<Ui>();
  for (const Touch& t : input->touches()) {
    if (t.phase != TouchPhase::Began) continue;
    if (ui && ui->pointerOverUi(t.position)) continue;
    if (static_cast<int>(trackedTouches.size()) > touchLimit) continue;
    trackedTouches.push_back(std::to_string(t.fingerId));
  }
  if (trackedTouches.empty()) return;
  for (const Touch& t : input->touches()) {
    if (trackedTouches.empty()) break;
    const std::string id = std::to_string(t.fingerId);
    if (passesFilter(id)) {
      // Touch positions run y down; the look works y up like the mouse axis.
      delta += Vec2(t.deltaPosition.x, -t.deltaPosition.y);
      if (t.phase == TouchPhase::Ended) trackedTouches.erase(trackedTouches.begin());
    } else if (t.phase == TouchPhase::Ended) {
      removeTracked(id);
    }
  }
}

void CameraLook::LateUpdate() {
  // A pitch that is no number would stay one for good (clamping keeps NaN): look level again.
  if (!std::isfinite(verticalRotation)) verticalRotation = 0.f;
  verticalRotation = std::clamp(verticalRotation, -m_BottomClamp, m_TopClamp);
  if (!player_ || !player_->CanSlide) return;
  // Mouse and drag motion is a distance, not a rate: a pixel turns by one angle at any frame
  // rate. The sensitivities were tuned against the 60 Hz frame, which stays the scale.
  horizontalRotation = delta.x * sensitivity.x * kLookFrame * invertFactorX_;
  verticalRotation += delta.y * sensitivity.y * kLookFrame * invertFactorY_;
  if (camera) camera->transform().setLocalRotation(glm::angleAxis(glm::radians(verticalRotation), kRight));
  transform().rotateLocal(kUp, horizontalRotation);
  delta = Vec2(0.f);
}

void CameraLook::inspect(Inspector& in) {
  in.field("m_BottomClamp", m_BottomClamp);
  in.field("m_TopClamp", m_TopClamp);
  in.field("invertX", invertX);
  in.field("invertY", invertY);
  in.field("touchLimit", touchLimit);
  in.field("touchDetectMode", touchDetectMode);
  in.field("horizontalRotation", horizontalRotation);
  in.field("verticalRotation", verticalRotation);
  in.field("camera", camera);
}

}  // namespace lk
