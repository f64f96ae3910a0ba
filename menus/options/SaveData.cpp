/*
 * Keeps the options controls, the stored choices and the menu scene in step. Start copies the
 * store into the controls; from then on Update goes the other way, writing the controls to the
 * store and applying them to the figures, music, fog and render quality. Difficulty is applied
 * first because it forces other controls, and the later steps then store the forced values. A
 * separate repeating sequence moves the ghost's figure between its three places.
 */
#include "menus/options/SaveData.h"

#include <array>

#include "menus/main/NoteManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Controls.h"
#include "setup/StoredKeys.h"

namespace lk {

namespace {

// Both ends are included. Update passes -1 for a missing dropdown, which fails this test and skips
// that step.
bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

void setActive(const ObjectRef& o, bool on) {
  if (o) o->setActive(on);
}

template <typename T>
void lock(const Ref<T>& control, bool interactable) {
  if (control) control->interactable = interactable;
}

void setOn(const Ref<Toggle>& t, bool on) {
  if (t) t->setIsOn(on);
}

// A missing toggle counts as off, so Update stores the off value for it.
bool isOn(const Ref<Toggle>& t) { return t && t->isOn(); }

}  // namespace

void SaveData::Start() {
  startSequence("YsmeraLoop", YsmeraLoop());
  // A stored number outside the list is ignored and the dropdown keeps the value it was built
  // with.
  if (int d = keys::DiffData.get(); DifficultyDropdown && inRange(d, 0, 5)) DifficultyDropdown->setValue(d);
  if (keys::Tester.get() == 1)
    if (int p = keys::Preset.get(); PresetsDropdown && inRange(p, 0, 5)) PresetsDropdown->setValue(p);
  if (int pair = keys::DorvahGrandpa.get(); DorvahGrandpaDropdown && inRange(pair, 0, 2))
    DorvahGrandpaDropdown->setValue(pair);
  if (QualityDropdown) {
    if (!keys::Quality.exists()) QualityDropdown->setValue(keys::kQualityShownWhenMissing);
    else if (int q = keys::Quality.get(); inRange(q, 0, 2)) QualityDropdown->setValue(q);
  }
  // The stored senses differ: music and the three enemies are on at 0, while Darker is on at 1.
  // Update writes them back the same way.
  setOn(MusicToggle, keys::Music.get() == 0);
  setOn(DarkerToggle, keys::Darker.get() == 1);
  setOn(YsmeraToggle, keys::Ysmera.get() == 0);
  setOn(YsmeraMomToggle, keys::YsmeraMom.get() == 0);
  setOn(YsmeraChildToggle, keys::YsmeraChild.get() == 0);
}

void SaveData::Update() {
  if (PresetsDropdown) PresetsDropdown->object().setActive(keys::Tester.get() != 0);  // 1
  const int difficulty = DifficultyDropdown ? DifficultyDropdown->value() : -1;
  applyDifficulty(difficulty);                                                         // 2
  // Skipped in Practice, where applyDifficulty has hidden both figures: applyPair would show them
  // again. The stored pair also stays as it was.
  if (difficulty != 5) applyPair(DorvahGrandpaDropdown ? DorvahGrandpaDropdown->value() : -1);  // 3
  if (int q = QualityDropdown ? QualityDropdown->value() : -1; inRange(q, 0, 2)) {     // 4
    keys::Quality.set(q);
    world().service<QualitySettings>().setQualityLevel(keys::renderQualityLevel(q));
  }
  keys::Music.set(isOn(MusicToggle) ? 0 : 1);                                          // 5
  if (Music) Music->setEnabled(isOn(MusicToggle));
  keys::Darker.set(isOn(DarkerToggle) ? 1 : 0);                                        // 6
  world().service<RenderSettings>().fog = isOn(DarkerToggle);
  if (isOn(YsmeraToggle)) {                                                            // 7
    keys::Ysmera.set(0);
    setActive(Ysmera, true);
  } else {
    if (Notes) Notes->CheckForYsmera();
    keys::Ysmera.set(1);
    setActive(Ysmera, false);
    // Pellira cannot stay on without the ghost. Switching her off before step 8 lets that step
    // store the change in the same frame.
    setOn(YsmeraMomToggle, false);
  }
  lock(YsmeraMomToggle, isOn(YsmeraToggle));
  keys::YsmeraMom.set(isOn(YsmeraMomToggle) ? 0 : 1);                                  // 8
  setActive(YsmeraMom, isOn(YsmeraMomToggle));
  keys::YsmeraChild.set(isOn(YsmeraChildToggle) ? 0 : 1);                              // 9
  setActive(YsmeraChild, isOn(YsmeraChildToggle));
  if (int p = PresetsDropdown ? PresetsDropdown->value() : -1; inRange(p, 0, 5)) keys::Preset.set(p);  // 10
}

// The rules each difficulty puts on the other controls; the index is the difficulty code.
void SaveData::applyDifficulty(int index) {
  if (!inRange(index, 0, 5)) return;
  keys::DiffData.set(index);
  const bool locked = index == 3 || index == 4;  // Extreme and Rovedor
  lock(YsmeraToggle, !locked);
  // Forced again on every frame while locked, not just when the difficulty changes.
  if (locked) setOn(YsmeraToggle, true);
  if (index == 5) {
    lock(YsmeraMomToggle, false);
    setOn(YsmeraMomToggle, false);
  } else {
    lock(YsmeraMomToggle, !locked);
    if (locked) setOn(YsmeraMomToggle, true);
    if (YsmeraMomToggle) YsmeraMomToggle->object().setActive(true);
  }
  if (DorvahGrandpaDropdown) {
    DorvahGrandpaDropdown->object().setActive(index != 5);
    if (index != 5) DorvahGrandpaDropdown->interactable = !locked;
    // Entry 0 is both hunters, and applyPair stores it straight afterwards. Going from Hard with
    // Grandpa only (2) to Extreme therefore saves 0, and returning to Hard leaves both selected
    // instead of restoring 2.
    if (locked) DorvahGrandpaDropdown->setValue(0);
  }
  lock(DarkerToggle, !locked);
  if (locked) setOn(DarkerToggle, true);
  // The Child stays a free choice in Extreme; Rovedor alone forces it on.
  lock(YsmeraChildToggle, index != 4);
  if (index == 4) setOn(YsmeraChildToggle, true);
  if (index == 5) {
    setActive(Dorvah, false);
    setActive(Grandpa, false);
    setActive(YsmeraMom, false);
  }
  showTips(index);
}

void SaveData::applyPair(int index) {
  if (!inRange(index, 0, 2)) return;
  keys::DorvahGrandpa.set(index);
  // 0 shows both, 1 leaves Dorvah alone and 2 leaves Grandpa alone.
  setActive(Dorvah, index != 2);
  setActive(Grandpa, index != 1);
}

void SaveData::showTips(int index) {
  const std::array<const ObjectRef*, 6> tips{&EasyTips, &NormalTips, &HardTips, &ExtremeTips, &RovedorTips, &PracticeTips};
  // Sets all six on each call, so the tip of the previous difficulty goes away without being
  // remembered.
  for (int i = 0; i < 6; ++i) setActive(*tips[i], i == index);
}

Sequence SaveData::YsmeraLoop() {
  // Five seconds at each place, so a round takes 15 seconds. A missing place still uses up its
  // wait, and the figure is moved even while hidden.
  for (const ObjectRef* place : {&Trans1, &Trans2, &Trans3}) {
    if (Ysmera && *place) Ysmera->transform().setPosition((*place)->transform().position());
    co_await wait(5.f);
  }
  // The sequence ends by starting a fresh copy of itself under the same name, which keeps the
  // round going.
  startSequence("YsmeraLoop", YsmeraLoop());
}

void SaveData::inspect(Inspector& in) {
  in.field("DifficultyDropdown", DifficultyDropdown);
  in.field("DorvahGrandpaDropdown", DorvahGrandpaDropdown);
  in.field("QualityDropdown", QualityDropdown);
  in.field("PresetsDropdown", PresetsDropdown);
  in.field("MusicToggle", MusicToggle);
  in.field("DarkerToggle", DarkerToggle);
  in.field("YsmeraToggle", YsmeraToggle);
  in.field("YsmeraMomToggle", YsmeraMomToggle);
  in.field("YsmeraChildToggle", YsmeraChildToggle);
  in.field("Dorvah", Dorvah);
  in.field("Grandpa", Grandpa);
  in.field("Ysmera", Ysmera);
  in.field("YsmeraMom", YsmeraMom);
  in.field("YsmeraChild", YsmeraChild);
  in.field("EasyTips", EasyTips);
  in.field("NormalTips", NormalTips);
  in.field("HardTips", HardTips);
  in.field("ExtremeTips", ExtremeTips);
  in.field("RovedorTips", RovedorTips);
  in.field("PracticeTips", PracticeTips);
  in.field("Music", Music);
  in.field("Notes", Notes);
  in.field("Trans1", Trans1);
  in.field("Trans2", Trans2);
  in.field("Trans3", Trans3);
  in.field("Playfab", Playfab);
}

}  // namespace lk
