/*
 * Start copies the stored volume, with 1 as fallback, into the slider and the mixer before
 * subscribing to changes.
 */
#include "menus/settings/VolumeSlider.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "setup/StoredKeys.h"

namespace lk {

void VolumeSlider::Start() {
  Slider* s = volumeSlider.get();
  if (!s) return;
  s->setValueWithoutNotify(keys::globalVolume.get(1.f));
  world().service<AudioMixer>().setMasterVolume(s->value());
  World* w = &world();
  // The handler captures the world rather than this component, so it needs no live VolumeSlider.
  s->onValueChanged.add([w](float v) {
    w->service<AudioMixer>().setMasterVolume(v);
    keys::globalVolume.set(v);
  });
}

void VolumeSlider::inspect(Inspector& in) { in.field("volumeSlider", volumeSlider); }

}  // namespace lk
