/*
 * Builds the tabbed settings frame under the panel and ties its controls to the components that
 * keep them. The controls lie on the tab pages, while the components go on the keeper and are
 * given a reference to each control they serve. For captions, look, keys and display these
 * references must be set before Start runs, since Start shows the stored values and adds the
 * callbacks. Look sensitivity and music get no component here and are left to the caller through
 * the result.
 */
#include "menus/settings/SettingsKit.h"

#include <string>
#include <vector>

#include "menus/settings/CaptionSettings.h"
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

namespace {

// Three marks on black under the brightness slider, with the advice beside them.
void buildBrightnessPattern(World& w, Object& page, menu::Rows& rows, DisplaySettings& display) {
  // The plate is placed from the rows' current position, so this must be called right after the
  // brightness slider is added.
  Object& plate = addUiObject(w, "BrightnessPattern", page,
                              RectTransform(Vec2(0.5f, 0.f), Vec2(0.f, rows.y() - 6.f), Vec2(1120.f, 64.f)));
  plate.add<Image>(Vec4(0.f, 0.f, 0.f, 1.f)).cornerRadius = 8.f;
  // The marks are 56 wide and start 76 apart, at 30, 106 and 182. That leaves 20 between them, and
  // the last ends at 238, clear of the advice at 280.
  for (int i = 0; i < 3; ++i) {
    Object& mark = addUiObject(w, "Mark" + std::to_string(i + 1), plate,
                               RectTransform(Vec2(0.f, 0.5f), Vec2(30.f + 76.f * static_cast<float>(i), 0.f),
                                             Vec2(56.f, 44.f)));
    // With the pivot on the left edge, the position above is that of the mark's left side and not
    // of its centre.
    mark.get<RectTransform>()->pivot = Vec2(0.f, 0.5f);
    // Black only until DisplaySettings::Start, where applyBrightness() colours the marks.
    display.patternMarks[static_cast<std::size_t>(i)] = &mark.add<Image>(Vec4(0.f, 0.f, 0.f, 1.f));
  }
  RectTransform advice(Vec2(0.f, 0.5f), Vec2(280.f, 0.f), Vec2(820.f, 64.f));
  advice.pivot = Vec2(0.f, 0.5f);
  menu::label(w, "BrightnessAdvice", plate, advice, "Adjust until the left mark is barely visible", 30.f, menu::kDim,
              TextAnchor::MiddleLeft);
  // The plate is not a row, so the rows have to be moved past it by hand: 78 covers its height of
  // 64 and some space around it.
  rows.gap(78.f);
}

}  // namespace

SettingsControls buildSettingsControls(World& w, Object& panel, Object& keeper, float sensitivity, SettingsPlace place) {
  SettingsControls out;
  Object& box = menu::frame(w, "SettingsFrame", panel, Vec2(0.5f, 0.5f), Vec2(1240.f, 640.f));
  const menu::TabPages tabs =
      menu::tabs(w, box, {{"Game", "GAME"}, {"Controls", "CONTROLS"}, {"Keys", "KEYS"}, {"Display", "DISPLAY"}}, 290.f);
  const float top = menu::kTabBarHeight + 20.f;

  menu::Rows game(w, *tabs.pages[0], top, 440.f, 1120.f);
  out.sensitivity = &game.slider("SensitivitySlider", "Look sensitivity", 0.1f, 10.f, sensitivity);
  out.volume = &game.slider("VolumeSlider", "Volume", 0.f, 1.f, 1.f);
  keeper.add<VolumeSlider>().volumeSlider = out.volume;
  if (place == SettingsPlace::Pause) out.music = &game.toggle("MusicToggle", "Music", true);
  keeper.add<CaptionSettings>().captions = &game.toggle("CaptionsToggle", "Captions for sounds", false);

  menu::Rows controls(w, *tabs.pages[1], top, 440.f, 1120.f);
  LookSettings& look = keeper.add<LookSettings>();
  // The fallback given here is only the first value; LookSettings::Start replaces it with the
  // stored one.
  look.mouseSensitivity = &controls.slider("MouseSensitivitySlider", "Mouse sensitivity", keys::kMouseSensitivityMin,
                                           keys::kMouseSensitivityMax, keys::SettingMouseSensitivity.fallback);
  look.invertLook = &controls.toggle("InvertLookToggle", "Invert look", false);

  // Two columns of actions, the reset last.
  KeyBindings& bindings = keeper.add<KeyBindings>();
  // Both columns are stretched over the whole page, then each is cut to its half by moving one
  // anchor to the middle.
  Object& left = addUiObject(w, "Column1", *tabs.pages[2], RectTransform::stretch());
  left.get<RectTransform>()->anchorMax.x = 0.5f;
  Object& right = addUiObject(w, "Column2", *tabs.pages[2], RectTransform::stretch());
  right.get<RectTransform>()->anchorMin.x = 0.5f;
  menu::Rows columns[2] = {menu::Rows(w, left, top, 260.f, 540.f), menu::Rows(w, right, top, 260.f, 540.f)};
  // Counts the reset button as one more entry and rounds up. With 11 actions this is 6: six on the
  // left, five and the reset on the right. With 12 it is 7: seven, then five and the reset. So i /
  // kPerColumn is 0 or 1 for every action.
  constexpr std::size_t kPerColumn = (kBindingCount + 2) / 2;
  for (std::size_t i = 0; i < kBindingCount; ++i) {
    const keys::BindingKey& k = keys::kBindings[i];
    // The button's text is left empty because KeyBindings::apply() writes the key's name there.
    // Button i must serve action i, as press() gets the same index.
    bindings.buttons[i] = &columns[i / kPerColumn].button(std::string(k.key.name) + "Button", std::string(k.caption), "");
  }
  Ref<KeyBindings> keeps(&bindings);
  columns[1].button("ResetBindingsButton", "", "DEFAULTS").onClick.add([keeps] {
    if (keeps) keeps->ResetBindings();
  });

  // Goes on the Controls page, under invert look: the controls rows keep their place while the
  // Keys page is built.
  look.fieldOfView = &controls.slider("FieldOfViewSlider", "Field of view", keys::kFieldOfViewMin,
                                      keys::kFieldOfViewMax, keys::SettingFieldOfView.fallback);
  // The player is looked up once, here, so it must be built before the pause menu. When look and
  // view stay empty, LookSettings still stores every change and sets the mouse's scale.
  if (place == SettingsPlace::Pause)
    if (Object* player = w.findPath("Player")) {
      look.look = player->get<CameraLook>();
      look.view = player->getInChildren<Camera>(true);
    }
  menu::Rows display(w, *tabs.pages[3], top, 440.f, 1120.f);
  DisplaySettings& shown = keeper.add<DisplaySettings>();
  shown.brightness = &display.slider("BrightnessSlider", "Brightness", keys::kBrightnessMin, keys::kBrightnessMax,
                                     keys::SettingBrightness.fallback);
  buildBrightnessPattern(w, *tabs.pages[3], display, shown);
  std::vector<std::string> caps;
  // The order must stay that of kFrameRateCaps, since DisplaySettings uses the chosen index to
  // find the cap. A cap of 60 reads "60 fps" and a cap of 0 reads "None".
  for (int cap : keys::kFrameRateCaps) caps.push_back(cap > 0 ? std::to_string(cap) + " fps" : "None");
  shown.frameRateCap = &display.dropdown("FrameRateCapDropdown", "Frame rate cap", caps);
  shown.vSync = &display.toggle("VSyncToggle", "Vertical sync", true);
  shown.fullScreen = &display.toggle("FullScreenToggle", "Full screen", false);
  // Filled straight from kResolutions, because here too the chosen index is looked up in that
  // table.
  shown.resolution = &display.dropdown("ResolutionDropdown", "Window size",
                                       std::vector<std::string>(std::begin(keys::kResolutions), std::end(keys::kResolutions)));
  return out;
}

}  // namespace lk
