// The game options screen in the real menu scene: what it shows, the rules each difficulty puts
// on the other controls, the ghost and Pellira together, and the keys it writes every frame.
#include <gtest/gtest.h>

#include "platform/render/RenderSettings.h"
#include "platform/ui/Controls.h"
#include "setup/StoredKeys.h"
#include "tests/unit/menus/menu_fixture.h"

namespace lk {
namespace {

// Adds the way to the options screen to the menu fixture. A test that needs stored choices sets
// its keys before openOptions(), because the controls take their values from the store as the
// screen opens; keys set later would be overwritten by the writes of each frame.
struct Options : MenuFixture {
  void openOptions() {
    open();
    press("PlayButton");
    // Lets the change to the mode panel finish before its button is pressed. The single frame
    // after that press lets the screen write its keys once.
    run(w, 0.6f);
    press("GameModeButton");
    run(w, kFrame);
  }
  Dropdown& dropdown(const char* name) { return component<Dropdown>(name); }
  Toggle& toggle(const char* name) { return component<Toggle>(name); }
};

TEST(SaveData, AFreshDeviceShowsEasyBothMediumMusicOnAndEveryoneAndStoresIt) {
  Options o;
  o.openOptions();
  EXPECT_EQ(o.dropdown("DifficultyDropdown").value(), 0);
  EXPECT_EQ(o.dropdown("DorvahGrandpaDropdown").value(), 0);
  EXPECT_EQ(o.dropdown("QualityDropdown").value(), 1);
  EXPECT_TRUE(o.toggle("MusicToggle").isOn());
  EXPECT_FALSE(o.toggle("DarkerToggle").isOn());
  for (const char* t : {"YsmeraToggle", "YsmeraMomToggle", "YsmeraChildToggle"}) EXPECT_TRUE(o.toggle(t).isOn()) << t;
  EXPECT_FALSE(o.showing("PresetsDropdown")) << "testers only";
  EXPECT_TRUE(o.showing("EasyTips"));
  // Reading the key alone could return a fallback, so exists() shows that the default 1 was really
  // written.
  EXPECT_TRUE(keys::Quality.exists());
  EXPECT_EQ(keys::Quality.get(), 1);
  EXPECT_EQ(o.w.service<QualitySettings>().qualityLevel(), 1);
}

TEST(SaveData, TheStoredChoicesComeBackAndEveryChangeIsStoredTheNextFrame) {
  Options o;
  // The pair dropdown counts 0 for both, 1 for Dorvah and 2 for Grandpa, so the stored 2 hides
  // Dorvah's figure below.
  keys::DiffData.set(2);
  keys::DorvahGrandpa.set(2);
  keys::Quality.set(0);
  // Music and the character toggles are stored inverted: 1 means off and 0 means on. Darker is
  // stored the plain way, so switching it on below gives 1.
  keys::Music.set(1);
  keys::YsmeraChild.set(1);
  o.openOptions();
  EXPECT_EQ(o.dropdown("DifficultyDropdown").value(), 2);
  EXPECT_EQ(o.dropdown("DorvahGrandpaDropdown").value(), 2);
  EXPECT_EQ(o.dropdown("QualityDropdown").value(), 0);
  EXPECT_FALSE(o.toggle("MusicToggle").isOn());
  EXPECT_FALSE(o.toggle("YsmeraChildToggle").isOn());
  EXPECT_FALSE(o.showing("DorvahFigure")) << "Grandpa only";
  EXPECT_TRUE(o.showing("GrandpaFigure"));

  o.dropdown("DorvahGrandpaDropdown").setValue(1);
  o.toggle("DarkerToggle").setIsOn(true);
  o.dropdown("QualityDropdown").setValue(2);
  // The setters change only the controls. The keys, and the fog that previews the darker look,
  // follow when the frame runs.
  run(o.w, kFrame);
  EXPECT_EQ(keys::DorvahGrandpa.get(), 1);
  EXPECT_EQ(keys::Darker.get(), 1);
  EXPECT_TRUE(o.w.service<RenderSettings>().fog) << "the menu previews the darker look";
  EXPECT_EQ(keys::Quality.get(), 2);
  // The new choice is stored as 2, but the running quality level stays at the 0 the screen was
  // opened with.
  EXPECT_EQ(o.w.service<QualitySettings>().qualityLevel(), 0);
}

TEST(SaveData, EachDifficultyLocksAndForcesItsControls) {
  struct Case {
    int difficulty;
    // The Free fields say whether a control can be used and the On fields whether it is switched
    // on. The two are independent: Extreme has the ghost on but locked.
    bool ghostFree, pairFree, pairShown, darkerFree, childFree;
    bool ghostOn, pelliraOn, darkerOn, childOn;
    const char* tips;
  };
  // Everything starts switched off so that what a difficulty forces on shows.
  const Case cases[] = {
      {0, true, true, true, true, true, false, false, false, false, "EasyTips"},
      {2, true, true, true, true, true, false, false, false, false, "HardTips"},
      {3, false, false, true, false, true, true, true, true, false, "ExtremeTips"},
      {4, false, false, true, false, false, true, true, true, true, "RovedorTips"},
      {5, true, true, false, true, true, false, false, false, false, "PracticeTips"},
  };
  for (const Case& c : cases) {
    Options o;
    // 1 is off for these three, and 2 sets the pair to Grandpa only, so a difficulty that forces
    // both is seen to change it to 0. Darker needs no key, as it is off when unset.
    keys::Ysmera.set(1);
    keys::YsmeraMom.set(1);
    keys::YsmeraChild.set(1);
    keys::DorvahGrandpa.set(2);
    keys::DiffData.set(c.difficulty);
    o.openOptions();
    run(o.w, kFrame);
    SCOPED_TRACE(c.tips);
    EXPECT_EQ(o.toggle("YsmeraToggle").interactable, c.ghostFree);
    // The ghost's toggle frees Pellira's at the end of each frame whenever the ghost is on.
    EXPECT_EQ(o.toggle("YsmeraMomToggle").interactable, c.ghostOn);
    EXPECT_EQ(o.showing("DorvahGrandpaDropdown"), c.pairShown);
    if (c.pairShown) {
      EXPECT_EQ(o.dropdown("DorvahGrandpaDropdown").interactable, c.pairFree);
    }
    EXPECT_EQ(o.toggle("DarkerToggle").interactable, c.darkerFree);
    EXPECT_EQ(o.toggle("YsmeraChildToggle").interactable, c.childFree);
    EXPECT_EQ(o.toggle("YsmeraToggle").isOn(), c.ghostOn);
    EXPECT_EQ(o.toggle("YsmeraMomToggle").isOn(), c.pelliraOn);
    EXPECT_EQ(o.toggle("DarkerToggle").isOn(), c.darkerOn);
    EXPECT_EQ(o.toggle("YsmeraChildToggle").isOn(), c.childOn);
    // Exactly one tips panel may show. No case uses difficulty 1, so NormalTips has to stay hidden
    // in all of them.
    for (const char* t : {"EasyTips", "NormalTips", "HardTips", "ExtremeTips", "RovedorTips", "PracticeTips"})
      EXPECT_EQ(o.showing(t), std::string(t) == c.tips) << t;
    EXPECT_EQ(keys::DiffData.get(), c.difficulty);
    // Outside Extreme and Rovedor the 2 stored above survives, in Practice too, where the dropdown
    // is hidden.
    EXPECT_EQ(keys::DorvahGrandpa.get(), c.difficulty == 3 || c.difficulty == 4 ? 0 : 2)
        << "Extreme and Rovedor lock the pair at both";
    // Inverted like the other character keys: Pellira on is stored as 0, off as 1.
    EXPECT_EQ(keys::YsmeraMom.get(), c.pelliraOn ? 0 : 1);
  }
}

TEST(SaveData, GoingBackFromExtremeToNormalKeepsWhatExtremeSetButUnlocksIt) {
  Options o;
  o.openOptions();
  o.dropdown("DifficultyDropdown").setValue(3);
  run(o.w, kFrame);
  // Choosing Normal lifts the locks but does not restore what was there before: Darker was off on
  // the fresh store and stays on after Extreme forced it.
  o.dropdown("DifficultyDropdown").setValue(1);
  run(o.w, kFrame);
  EXPECT_TRUE(o.toggle("DarkerToggle").isOn());
  EXPECT_TRUE(o.toggle("DarkerToggle").interactable);
  EXPECT_EQ(o.dropdown("DorvahGrandpaDropdown").value(), 0);
  EXPECT_TRUE(o.dropdown("DorvahGrandpaDropdown").interactable);
}

TEST(SaveData, PracticeWritesNoPairAndNeverPellira) {
  Options o;
  keys::DorvahGrandpa.set(1);
  o.openOptions();
  o.dropdown("DifficultyDropdown").setValue(5);
  run(o.w, kFrame);
  // The hidden dropdown still takes a value. Practice does not write it, so the key stays at 1,
  // but the control keeps the 2 for later.
  o.dropdown("DorvahGrandpaDropdown").setValue(2);
  o.toggle("YsmeraMomToggle").setIsOn(true);
  run(o.w, kFrame);
  EXPECT_EQ(keys::DorvahGrandpa.get(), 1) << "the pair keeps its last value in Practice";
  // 1 means off, although the toggle was switched on just before the frame.
  EXPECT_EQ(keys::YsmeraMom.get(), 1);
  for (const char* f : {"DorvahFigure", "GrandpaFigure", "YsmeraMomFigure"}) EXPECT_FALSE(o.showing(f)) << f;
  // Leaving Practice starts the pair's writes again, and what gets stored is the 2 chosen while
  // the dropdown was hidden.
  o.dropdown("DifficultyDropdown").setValue(0);
  run(o.w, kFrame);
  EXPECT_EQ(keys::DorvahGrandpa.get(), 2) << "written again once another difficulty is chosen";
}

TEST(SaveData, TheGhostTakesPelliraWithHerAndTheNoteShowsUntilClosedOnce) {
  Options o;
  o.openOptions();
  // The ghost is on in a fresh store, so the first press switches her off, the second on and the
  // third off again.
  o.press("YsmeraToggle");
  run(o.w, kFrame);
  EXPECT_FALSE(o.toggle("YsmeraMomToggle").isOn());
  EXPECT_FALSE(o.toggle("YsmeraMomToggle").interactable);
  EXPECT_EQ(keys::Ysmera.get(), 1);
  EXPECT_EQ(keys::YsmeraMom.get(), 1);
  EXPECT_TRUE(o.showing("YsmeraNote"));
  o.press("CloseNoteButton");
  // Stored by the press itself, with no frame run in between. This key is what keeps the note
  // hidden at the third press.
  EXPECT_EQ(keys::YSNote.get(), 1);
  o.press("YsmeraToggle");
  run(o.w, kFrame);
  EXPECT_FALSE(o.toggle("YsmeraMomToggle").isOn()) << "she stays off until switched on";
  EXPECT_TRUE(o.toggle("YsmeraMomToggle").interactable);
  o.press("YsmeraToggle");
  run(o.w, kFrame);
  EXPECT_FALSE(o.showing("YsmeraNote")) << "closed once, never again";
}

TEST(SaveData, TheGhostsFigureJumpsBetweenItsThreePlacesEveryFiveSeconds) {
  Options o;
  o.openOptions();
  // Measures against the place objects in the scene, so the test holds no coordinates and still
  // works if the places are moved.
  auto at = [&o](const char* place) {
    return glm::distance(o.w.findPath("YsmeraFigure")->transform().position(), o.w.findPath(place)->transform().position());
  };
  EXPECT_LT(at("Trans1"), 0.01f);
  // Each wait is one whole interval, so each check sees one more jump than the last. The third
  // jump wraps around to the first place.
  run(o.w, 5.f);
  EXPECT_LT(at("Trans2"), 0.01f);
  run(o.w, 5.f);
  EXPECT_LT(at("Trans3"), 0.01f);
  run(o.w, 5.f);
  EXPECT_LT(at("Trans1"), 0.01f);
}

TEST(SaveData, OnlyATestersStoreShowsAndKeepsAFixedPreset) {
  for (int tester : {0, 1}) {
    Options o;
    keys::Tester.set(tester);
    // Both runs store the same 3. Without the tester key the hidden dropdown stays at 0 and writes
    // that over it; with the key the 3 is shown and kept.
    keys::Preset.set(3);
    o.openOptions();
    EXPECT_EQ(o.showing("PresetsDropdown"), tester == 1);
    EXPECT_EQ(keys::Preset.get(), tester == 1 ? 3 : 0) << "a hidden dropdown stores its own value";
  }
}

}  // namespace
}  // namespace lk
