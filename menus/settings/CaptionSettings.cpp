/*
 * Puts the stored captions choice into the caption service and the toggle, then passes each change
 * of the toggle on to both the store and the service.
 */
#include "menus/settings/CaptionSettings.h"

#include "platform/audio/Captions.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "setup/StoredKeys.h"

namespace lk {

void CaptionSettings::Start() {
  const bool on = keys::SettingCaptions.isOn();
  world().service<Captions>().enabled = on;
  if (Toggle* t = captions.get()) {
    t->setIsOnWithoutNotify(on);
    // The choice is stored even if this component is gone by then; only the service needs it
    // alive.
    t->onValueChanged.add([self = Ref<CaptionSettings>(this)](bool now) {
      keys::SettingCaptions.setOn(now);
      if (self) self->world().service<Captions>().enabled = now;
    });
  }
}

void CaptionSettings::inspect(Inspector& in) { in.field("captions", captions); }

}  // namespace lk
