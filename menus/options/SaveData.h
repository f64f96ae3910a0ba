// The game options screen: shows the stored choices when it starts, then every frame ties the
// controls together by difficulty (what Extreme, Rovedor and Practice lock or force), shows
// the matching tips and enemy figures, previews quality and the darker look, and writes every
// choice to the store. There is no save button: what the controls show is what is stored.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

namespace lk {

class AudioSource;
class Dropdown;
class NoteManager;
class Toggle;

class SaveData : public Behaviour<SaveData> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  Ref<Dropdown> DifficultyDropdown;     // Easy, Normal, Hard, Extreme, Rovedor, Practice
  Ref<Dropdown> DorvahGrandpaDropdown;  // both, the Dorvah enemy only, Grandpa only
  Ref<Dropdown> QualityDropdown;        // high, medium, low
  Ref<Dropdown> PresetsDropdown;        // 0 the rotation, 1..5 a fixed preset (testers)
  Ref<Toggle> MusicToggle, DarkerToggle, YsmeraToggle, YsmeraMomToggle, YsmeraChildToggle;
  ObjectRef Dorvah, Grandpa, Ysmera, YsmeraMom, YsmeraChild;  // the menu's figures
  ObjectRef EasyTips, NormalTips, HardTips, ExtremeTips, RovedorTips, PracticeTips;
  Ref<AudioSource> Music;  // the menu music
  Ref<NoteManager> Notes;
  ObjectRef Trans1, Trans2, Trans3;  // where the ghost's figure jumps between
  ObjectRef Playfab;                 // held for the scene

 private:
  void applyDifficulty(int index);
  void applyPair(int index);
  void showTips(int index);
  Sequence YsmeraLoop();
};

}  // namespace lk
