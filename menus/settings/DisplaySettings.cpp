/*
 * Start remembers the scene's own frame rate and ambient light, shows the stored values in the
 * controls and applies them. A control's callback writes the store first and then calls one of the
 * three apply methods, which read the store back instead of taking the value as an argument. These
 * methods write to services that outlive the component, so OnDestroy puts the remembered frame
 * rate and light back.
 */
#include "menus/settings/DisplaySettings.h"

#include <charconv>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/core/World.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/window/Window.h"
#include "setup/StoredKeys.h"

namespace lk {

namespace {
// The choice showing a stored cap; a cap that is not offered shows as none.
int capIndex(int cap) {
  for (int i = 0; i < static_cast<int>(std::size(keys::kFrameRateCaps)); ++i)
    if (keys::kFrameRateCaps[i] == cap) return i;
  return 0;
}
// A size that is not offered gives the first one, so the result can be used as an index without a
// check.
int resolutionIndex(const std::string& stored) {
  for (int i = 0; i < static_cast<int>(std::size(keys::kResolutions)); ++i)
    if (keys::kResolutions[i] == stored) return i;
  return 0;
}

// "1920x1080" -> 1920, 1080.
Window::Mode modeFor(bool fullscreen, std::string_view size) {
  Window::Mode m;
  m.fullscreen = fullscreen;
  // The text must contain an 'x', since both reads are measured from it. In "1280x720" it is at 4:
  // the width is read from the first four characters and the height from what follows.
  const auto x = size.find('x');
  std::from_chars(size.data(), size.data() + x, m.width);
  std::from_chars(size.data() + x + 1, size.data() + size.size(), m.height);
  return m;
}
}  // namespace

void DisplaySettings::Start() {
  started_ = true;
  // Must be read before apply() below, which may put the cap in its place.
  sceneFrameRate_ = world().service<QualitySettings>().targetFrameRate;
  Ref<DisplaySettings> self(this);
  if (Dropdown* d = frameRateCap.get()) {
    d->setValueWithoutNotify(capIndex(keys::SettingFrameRateCap.get()));
    d->onValueChanged.add([self](int i) {
      keys::SettingFrameRateCap.set(keys::kFrameRateCaps[i]);
      if (self) self->apply();
    });
  }
  if (Toggle* t = vSync.get()) {
    t->setIsOnWithoutNotify(keys::SettingVSync.get() != 0);
    t->onValueChanged.add([self](bool on) {
      keys::SettingVSync.set(on ? 1 : 0);
      if (self) self->apply();
    });
  }
  if (Toggle* t = fullScreen.get()) {
    t->setIsOnWithoutNotify(keys::SettingFullScreen.get() == 1);
    t->onValueChanged.add([self](bool on) {
      keys::SettingFullScreen.set(on ? 1 : 0);
      if (self) self->applyWindow();
    });
  }
  if (Dropdown* d = resolution.get()) {
    d->setValueWithoutNotify(resolutionIndex(keys::SettingResolution.get()));
    d->onValueChanged.add([self](int i) {
      keys::SettingResolution.set(keys::kResolutions[i]);
      if (self) self->applyWindow();
    });
  }
  // Taken before applyBrightness() scales the light. Every change then scales the scene's own
  // light and nothing builds up: a factor of 1.5 followed by 2 gives twice that light, not three
  // times.
  sceneAmbient_ = world().service<RenderSettings>().ambientLight;
  if (Slider* s = brightness.get()) {
    s->setValueWithoutNotify(keys::storedBrightness());
    s->onValueChanged.add([self](float v) {
      keys::SettingBrightness.set(v);
      if (self) self->applyBrightness();
    });
  }
  applyBrightness();
  apply();
  // Until the player chooses, the window stays as the game was started.
  if (keys::SettingFullScreen.exists() || keys::SettingResolution.exists()) applyWindow();
}

void DisplaySettings::OnDestroy() {
  // Without Start the remembered values are only the members' defaults, and writing them back
  // would spoil the engine's settings.
  if (!started_) return;
  world().service<RenderSettings>().ambientLight = sceneAmbient_;
  world().service<QualitySettings>().targetFrameRate = sceneFrameRate_;
}

void DisplaySettings::applyWindow() {
  const Window::Mode mode = modeFor(keys::SettingFullScreen.get() == 1,
                                    keys::kResolutions[resolutionIndex(keys::SettingResolution.get())]);
  // There may be no window service. The comparison is with the mode last requested, so choosing
  // the same mode again asks for nothing.
  if (Window* w = world().findService<Window>(); w && w->requestedMode() != mode) w->requestMode(mode);
}

void DisplaySettings::applyBrightness() {
  const float b = keys::storedBrightness();
  // Only the colour is scaled; the alpha stays the scene's.
  const Vec3 ambient = Vec3(sceneAmbient_) * b;
  world().service<RenderSettings>().ambientLight = Vec4(ambient, sceneAmbient_.a);
  // A mid-grey wall in a corner no lamp reaches, then the same wall with a little more light.
  constexpr float kWall = 0.5f;
  constexpr std::array<float, 3> kLight = {1.f, 3.f, 9.f};
  // The light is multiplied in linear values and converted for display afterwards. An ambient
  // channel of 0.04 in linear light gives the marks 0.02, 0.06 and 0.18 before that conversion.
  for (std::size_t i = 0; i < patternMarks.size(); ++i)
    if (Image* mark = patternMarks[i].get())
      mark->color = Vec4(linearToDisplay(srgbToLinear(ambient) * kWall * kLight[i]), 1.f);
}

void DisplaySettings::apply() {
  QualitySettings& q = world().service<QualitySettings>();
  const int cap = keys::kFrameRateCaps[capIndex(keys::SettingFrameRateCap.get())];
  // A cap of 0 or less means none.
  q.targetFrameRate = cap > 0 ? cap : sceneFrameRate_;
  q.vSyncCount = keys::SettingVSync.get() != 0 ? 1 : 0;
}

void DisplaySettings::inspect(Inspector& in) {
  in.field("frameRateCap", frameRateCap);
  in.field("vSync", vSync);
  in.field("fullScreen", fullScreen);
  in.field("resolution", resolution);
  in.field("brightness", brightness);
}

}  // namespace lk
