#include "menus/settings/SettingsKit.h"

#include "menus/settings/LookSettings.h"
#include "menus/settings/VolumeSlider.h"
#include "menus/style/MenuStyle.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "player/CameraLook.h"
#include "setup/StoredKeys.h"

namespace lk {

SettingsControls buildSettingsControls(World& w, Object& panel, Object& keeper, float sensitivity, SettingsPlace place) {
  SettingsControls out;
  Object& box = menu::frame(w, "SettingsFrame", panel, Vec2(0.5f, 0.5f), Vec2(1240.f, 520.f));
  menu::Rows rows(w, box, 60.f, 440.f, 1120.f);
  out.sensitivity = &rows.slider("SensitivitySlider", "Look sensitivity", 0.1f, 10.f, sensitivity);
  out.volume = &rows.slider("VolumeSlider", "Volume", 0.f, 1.f, 1.f);
  keeper.add<VolumeSlider>().volumeSlider = out.volume;
  if (place == SettingsPlace::Pause) out.music = &rows.toggle("MusicToggle", "Music", true);
  LookSettings& look = keeper.add<LookSettings>();
  look.mouseSensitivity = &rows.slider("MouseSensitivitySlider", "Mouse sensitivity", keys::kMouseSensitivityMin,
                                       keys::kMouseSensitivityMax, keys::SettingMouseSensitivity.fallback);
  look.invertLook = &rows.toggle("InvertLookToggle", "Invert look", false);
  if (place == SettingsPlace::Pause)
    if (Object* player = w.findPath("Player")) look.look = player->get<CameraLook>();
  return out;
}

}  // namespace lk
