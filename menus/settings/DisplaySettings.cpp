#include "menus/settings/DisplaySettings.h"

#include <iterator>

#include "platform/core/World.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Controls.h"
#include "setup/StoredKeys.h"

namespace lk {

namespace {
// The choice showing a stored cap; a cap that is not offered shows as none.
int capIndex(int cap) {
  for (int i = 0; i < static_cast<int>(std::size(keys::kFrameRateCaps)); ++i)
    if (keys::kFrameRateCaps[i] == cap) return i;
  return 0;
}
}  // namespace

void DisplaySettings::Start() {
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
  apply();
}

void DisplaySettings::apply() {
  QualitySettings& q = world().service<QualitySettings>();
  const int cap = keys::kFrameRateCaps[capIndex(keys::SettingFrameRateCap.get())];
  q.targetFrameRate = cap > 0 ? cap : sceneFrameRate_;
  q.vSyncCount = keys::SettingVSync.get() != 0 ? 1 : 0;
}

void DisplaySettings::inspect(Inspector& in) {
  in.field("frameRateCap", frameRateCap);
  in.field("vSync", vSync);
}

}  // namespace lk
