#include "menus/settings/SettingsKit.h"

#include <string>
#include <vector>

#include "menus/settings/DisplaySettings.h"
#include "menus/settings/KeyBindings.h"
#include "menus/settings/LookSettings.h"
#include "menus/settings/VolumeSlider.h"
#include "menus/style/MenuStyle.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "player/CameraLook.h"
#include "setup/StoredKeys.h"

namespace lk {

SettingsControls buildSettingsControls(World& w, Object& panel, Object& keeper, float sensitivity, SettingsPlace place) {
  SettingsControls out;
  Object& box = menu::frame(w, "SettingsFrame", panel, Vec2(0.5f, 0.5f), Vec2(1240.f, 620.f));
  const menu::TabPages tabs =
      menu::tabs(w, box, {{"Game", "GAME"}, {"Controls", "CONTROLS"}, {"Keys", "KEYS"}, {"Display", "DISPLAY"}}, 290.f);
  const float top = menu::kTabBarHeight + 20.f;

  menu::Rows game(w, *tabs.pages[0], top, 440.f, 1120.f);
  out.sensitivity = &game.slider("SensitivitySlider", "Look sensitivity", 0.1f, 10.f, sensitivity);
  out.volume = &game.slider("VolumeSlider", "Volume", 0.f, 1.f, 1.f);
  keeper.add<VolumeSlider>().volumeSlider = out.volume;
  if (place == SettingsPlace::Pause) out.music = &game.toggle("MusicToggle", "Music", true);

  menu::Rows controls(w, *tabs.pages[1], top, 440.f, 1120.f);
  LookSettings& look = keeper.add<LookSettings>();
  look.mouseSensitivity = &controls.slider("MouseSensitivitySlider", "Mouse sensitivity", keys::kMouseSensitivityMin,
                                           keys::kMouseSensitivityMax, keys::SettingMouseSensitivity.fallback);
  look.invertLook = &controls.toggle("InvertLookToggle", "Invert look", false);

  // Two columns of actions, the reset last.
  KeyBindings& bindings = keeper.add<KeyBindings>();
  Object& left = addUiObject(w, "Column1", *tabs.pages[2], RectTransform::stretch());
  left.get<RectTransform>()->anchorMax.x = 0.5f;
  Object& right = addUiObject(w, "Column2", *tabs.pages[2], RectTransform::stretch());
  right.get<RectTransform>()->anchorMin.x = 0.5f;
  menu::Rows columns[2] = {menu::Rows(w, left, top, 260.f, 540.f), menu::Rows(w, right, top, 260.f, 540.f)};
  constexpr std::size_t kPerColumn = (kBindingCount + 2) / 2;
  for (std::size_t i = 0; i < kBindingCount; ++i) {
    const keys::BindingKey& k = keys::kBindings[i];
    bindings.buttons[i] = &columns[i / kPerColumn].button(std::string(k.key.name) + "Button", std::string(k.caption), "");
  }
  Ref<KeyBindings> keeps(&bindings);
  columns[1].button("ResetBindingsButton", "", "DEFAULTS").onClick.add([keeps] {
    if (keeps) keeps->ResetBindings();
  });

  menu::Rows display(w, *tabs.pages[3], top, 440.f, 1120.f);
  look.fieldOfView = &display.slider("FieldOfViewSlider", "Field of view", keys::kFieldOfViewMin,
                                     keys::kFieldOfViewMax, keys::SettingFieldOfView.fallback);
  if (place == SettingsPlace::Pause)
    if (Object* player = w.findPath("Player")) {
      look.look = player->get<CameraLook>();
      look.view = player->getInChildren<Camera>(true);
    }
  DisplaySettings& shown = keeper.add<DisplaySettings>();
  std::vector<std::string> caps;
  for (int cap : keys::kFrameRateCaps) caps.push_back(cap > 0 ? std::to_string(cap) + " fps" : "None");
  shown.frameRateCap = &display.dropdown("FrameRateCapDropdown", "Frame rate cap", caps);
  shown.vSync = &display.toggle("VSyncToggle", "Vertical sync", true);
  return out;
}

}  // namespace lk
