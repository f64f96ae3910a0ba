/*
 * Lays out a frame with two slider rows, look sensitivity and volume, puts the volume's component
 * on the frame itself, and returns the sliders for the caller to wire up.
 */
#include "menus/settings/SettingsBuilder.h"

#include "menus/settings/VolumeSlider.h"
#include "menus/style/MenuStyle.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

SettingsControls buildSettingsControls(World& w, Object& panel, float sensitivity, SettingsPlace) {
  SettingsControls out;
  Object& box = menu::frame(w, "SettingsFrame", panel, Vec2(0.5f, 0.5f), Vec2(1240.f, 760.f));
  menu::Rows rows(w, box, 40.f, 440.f, 1120.f);
  out.sensitivity = &rows.slider("SensitivitySlider", "Look sensitivity", 0.1f, 10.f, sensitivity);
  out.volume = &rows.slider("VolumeSlider", "Volume", 0.f, 1.f, 1.f);
  box.add<VolumeSlider>().volumeSlider = out.volume;
  return out;
}

}  // namespace lk
