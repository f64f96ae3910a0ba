/*
 * Builds the options controls and tip labels inside the given panel and stores references to them
 * in a SaveData component added to that panel. It sets up no rules itself: SaveData later loads
 * the stored choices into these controls and reads them back each frame. What ties the two
 * together is order, since the position of a dropdown entry is the number SaveData stores and
 * tests.
 */
#include "menus/options/OptionsKit.h"

#include <array>

#include "menus/main/MenuBackdrop.h"
#include "menus/main/NoteManager.h"
#include "menus/options/SaveData.h"
#include "platform/audio/AudioSource.h"
#include "menus/style/MenuStyle.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

namespace {

struct Tip {
  const char* name;
  const char* text;
};

// One per difficulty code, in the dropdown's order.
constexpr std::array<Tip, 6> kTips{{
    {"EasyTips", "Slow hunters that stay down for two minutes when you knock them out. Shells and syringes everywhere. Learn the facility."},
    {"NormalTips", "The hunters chase faster and recover sooner. Fewer shells lie about. Listen before you run."},
    {"HardTips", "Fast hunters, short knock-downs, and they move quicker still once they have seen you. Grandpa shoots sooner."},
    {"ExtremeTips", "Everyone hunts, in the dark. Extra doors are locked. The hunters are back on their feet in half a minute."},
    {"RovedorTips", "No mercy: every hunter and every lock, the dark, and almost nothing to defend yourself with."},
    {"PracticeTips", "No Dorvah, no Grandpa, no Pellira. Walk the facility and learn its puzzles in peace."},
}};

}  // namespace

SaveData& buildOptionsScreen(World& w, Object& panel, const MenuFigures& figures, AudioSource* music,
                             NoteManager* notes) {
  Object& box = menu::frame(w, "OptionsFrame", panel, Vec2(0.29f, 0.5f), Vec2(1040.f, 1000.f));
  menu::title(w, box, "NEW GAME", 24.f, 72.f);

  menu::Rows rows(w, box, 140.f, 400.f, 940.f);
  SaveData& save = panel.add<SaveData>();
  // The entry order is the difficulty code: 3 and 4 (Extreme and Rovedor) lock other controls and
  // 5 (Practice) hides the hunters, so reordering the names would change the rules and the meaning
  // of saved choices.
  save.DifficultyDropdown = &rows.dropdown("DifficultyDropdown", "Difficulty",
                                           {"Easy", "Normal", "Hard", "Extreme", "Rovedor", "Practice"});
  // Also stored by position: 1 hides Grandpa's figure and 2 hides Dorvah's.
  save.DorvahGrandpaDropdown = &rows.dropdown("DorvahGrandpaDropdown", "Dorvah and Grandpa",
                                              {"Both", "Dorvah only", "Grandpa only"});
  // The on and off values given here are what the controls hold until SaveData's Start replaces
  // them with the stored ones.
  save.YsmeraToggle = &rows.toggle("YsmeraToggle", "Ysmera, the ghost", true);
  save.YsmeraMomToggle = &rows.toggle("YsmeraMomToggle", "Pellira", true);
  save.YsmeraChildToggle = &rows.toggle("YsmeraChildToggle", "The Child", true);
  save.DarkerToggle = &rows.toggle("DarkerToggle", "Darker", false);
  save.MusicToggle = &rows.toggle("MusicToggle", "Music", true);
  save.QualityDropdown = &rows.dropdown("QualityDropdown", "Quality", {"High", "Medium", "Low"}, 1);
  save.PresetsDropdown = &rows.dropdown("PresetsDropdown", "Preset (testers)",
                                        {"Take turns", "Preset 1", "Preset 2", "Preset 3", "Preset 4", "Preset 5"});
  // Hidden from the start; SaveData's Update shows it while the stored Tester value is not 0.
  save.PresetsDropdown->object().setActive(false);

  // The tips sit on the right, over the corridor where the chosen hunters stand.
  Object& tips = menu::frame(w, "TipsFrame", panel, Vec2(0.78f, 0.15f), Vec2(720.f, 230.f));
  // Pointers to SaveData's tip fields, in the same order as kTips and the difficulty codes, so one
  // loop can create each label and fill its field. A new difficulty needs an entry in both lists
  // and in SaveData::showTips.
  std::array<ObjectRef*, 6> slots{&save.EasyTips, &save.NormalTips, &save.HardTips,
                                  &save.ExtremeTips, &save.RovedorTips, &save.PracticeTips};
  for (std::size_t i = 0; i < kTips.size(); ++i) {
    Text& t = menu::label(w, kTips[i].name, tips, RectTransform::stretch(28.f), kTips[i].text, 32.f, menu::kPale,
                          TextAnchor::MiddleLeft);
    // Just the Easy tip is visible until SaveData's first Update picks the one for the chosen
    // difficulty.
    t.object().setActive(i == 0);
    *slots[i] = t.object();
  }

  save.Dorvah = figures.Dorvah;
  save.Grandpa = figures.Grandpa;
  save.Ysmera = figures.Ysmera;
  save.YsmeraMom = figures.YsmeraMom;
  save.YsmeraChild = figures.YsmeraChild;
  save.Trans1 = figures.Trans[0];
  save.Trans2 = figures.Trans[1];
  save.Trans3 = figures.Trans[2];
  // The music and the notes may be null; SaveData tests both before use.
  save.Music = music;
  save.Notes = notes;
  return save;
}

}  // namespace lk
