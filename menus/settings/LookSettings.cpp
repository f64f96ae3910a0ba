/*
 * Applies the look settings in two ways: apply pushes invert look and the mouse's scale once, at
 * the start and on a change, while the field of view is kept in fov_ and written to the camera in
 * every LateUpdate. The callbacks store a value before anything else, because apply and fov_ take
 * theirs from the store.
 */
#include "menus/settings/LookSettings.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Controls.h"
#include "player/CameraLook.h"
#include "setup/StoredKeys.h"

namespace lk {

void LookSettings::Start() {
  if (Toggle* t = invertLook.get()) {
    t->setIsOnWithoutNotify(keys::SettingInvertLook.isOn());
    t->onValueChanged.add([self = Ref<LookSettings>(this)](bool on) {
      keys::SettingInvertLook.setOn(on);
      if (self) self->apply();
    });
  }
  if (Slider* s = mouseSensitivity.get()) {
    s->setValueWithoutNotify(keys::storedMouseSensitivity());
    s->onValueChanged.add([self = Ref<LookSettings>(this)](float v) {
      keys::SettingMouseSensitivity.set(v);
      if (self) self->apply();
    });
  }
  if (Slider* s = fieldOfView.get()) {
    s->setValueWithoutNotify(keys::storedFieldOfView());
    s->onValueChanged.add([self = Ref<LookSettings>(this)](float v) {
      keys::SettingFieldOfView.set(v);
      if (self) self->fov_ = keys::storedFieldOfView();
    });
  }
  fov_ = keys::storedFieldOfView();
  apply();
}

void LookSettings::LateUpdate() {
  if (Camera* c = view.get()) c->fieldOfView = fov_;
}

void LookSettings::apply() {
  // Computed from the constant and not from the current scale, so repeated changes do not
  // multiply: a sensitivity of 2 gives 0.2 each time.
  world().service<Input>().mouseAxisScale = kMouseAxisScale * keys::storedMouseSensitivity();
  if (CameraLook* l = look.get()) l->SetInvertY(keys::SettingInvertLook.isOn());
}

void LookSettings::inspect(Inspector& in) {
  in.field("invertLook", invertLook);
  in.field("mouseSensitivity", mouseSensitivity);
  in.field("fieldOfView", fieldOfView);
  in.field("look", look);
  in.field("view", view);
}

}  // namespace lk
