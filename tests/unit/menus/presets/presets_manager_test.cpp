// The presets component on a tiny scene: turns across games, a tester's fixed preset, the
// Timed mode's none, and who has the padlock key.
#include <gtest/gtest.h>

#include <string>

#include "facility/interaction/Inventory.h"
#include "menus/presets/PresetsManager.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "setup/LoadPrefs.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"

namespace lk {
namespace {

// The tests build a small world around one PresetsManager, step it, and read which preset and
// which padlock key are left active. The stored keys sit in the Prefs that the Presets fixture
// makes current, so they outlast a PresetsScene but not the test. A run of games is therefore a
// run of new scenes over the same keys. The game setup's flags come in through the PresetsScene
// constructor, and the stored keys are set before the first step.
struct PresetsScene {
  World w;
  PresetsManager* pm = nullptr;
  LoadPrefs* setup = nullptr;
  Inventory* inventory = nullptr;

  // `grandpa` and `practice` are what the game setup decided; `keyOnFigure`: Grandpa's figure
  // has the key object to carry.
  explicit PresetsScene(bool grandpa = true, bool practice = false, bool keyOnFigure = true) {
    // The scope stays open to the end of the constructor, so the manager, added before its presets
    // and keys exist, has its references filled in by the time the scope closes.
    World::BuildScope build(w);
    Object& gc = w.create("GameController");
    setup = &gc.add<LoadPrefs>();
    setup->setEnabled(false);  // its flags are this test's
    setup->GrandpaExist = grandpa;
    setup->Practice = practice;
    inventory = &gc.add<Inventory>();
    pm = &gc.add<PresetsManager>();
    for (int i = 0; i < 5; ++i) pm->Presets[i] = w.create("Preset" + std::to_string(i + 1));
    pm->PadlockKeyPractice = w.create("PadlockKeyPractice");
    // Without the object nothing is assigned, and active("PadlockKeyGrandpa") reads false because
    // the path finds nothing.
    if (keyOnFigure) pm->PadlockKeyGrandpa = w.create("PadlockKeyGrandpa");
    pm->PlayerData = setup;
    pm->InventoryManager = inventory;
  }
  // 1..5 for the one active preset, 0 for none, -1 for several.
  int activePreset() const {
    // Once found is non-zero, a further active preset turns it into -1 and it stays there: with
    // presets 2 and 4 active it goes 0, 2, -1.
    int found = 0;
    for (int i = 0; i < 5; ++i)
      if (pm->Presets[i]->activeInHierarchy()) found = found ? -1 : i + 1;
    return found;
  }
  bool active(const char* name) const {
    const Object* o = w.findPath(name);
    return o && o->activeInHierarchy();
  }
};

struct Presets : ::testing::Test {
  Prefs prefs;
  void SetUp() override { Prefs::setCurrent(&prefs); }
  void TearDown() override { Prefs::setCurrent(nullptr); }
  int playOneGame() {
    PresetsScene s;
    s.w.step(kFrame);
    return s.activePreset();
  }
};

TEST_F(Presets, ThePresetsTakeTurnsFromOneGameToTheNext) {
  // The counter holds the last preset shown and wraps after 5, so seven games from an empty store
  // end on 2.
  for (int expected : {1, 2, 3, 4, 5, 1, 2}) EXPECT_EQ(playOneGame(), expected);
  EXPECT_EQ(keys::Presets.get(), 2);
}

TEST_F(Presets, ACounterOutOfRangeShowsNoPresetChangeAndStays) {
  keys::Presets.set(7);
  PresetsScene s;
  s.w.step(kFrame);
  EXPECT_EQ(s.activePreset(), -1) << "the scene's state is left alone: all five as built";
  EXPECT_EQ(keys::Presets.get(), 7);
}

TEST_F(Presets, ATestersFixedPresetHoldsAndTakesNoTurnWhileANonTestersIsReset) {
  struct Case {
    int tester, preset;
    int active, presetAfter, counterAfter;
  };
  // Tester 1 keeps preset 3 and the counter stays at 0. Tester 0 has the preset cleared to 0 and
  // takes the next turn, 0 to 1. Tester 2 gets neither: nothing is picked, so all five stay active
  // and activePreset() gives -1.
  for (const Case c : {Case{1, 3, 3, 3, 0}, Case{0, 3, 1, 0, 1}, Case{2, 3, -1, 3, 0}}) {
    keys::Tester.set(c.tester);
    keys::Preset.set(c.preset);
    // The cases share one Prefs, so the counter that the Tester 0 case moved has to go back to 0.
    keys::Presets.set(0);
    EXPECT_EQ(playOneGame(), c.active) << "Tester " << c.tester;
    EXPECT_EQ(keys::Preset.get(), c.presetAfter) << "Tester " << c.tester;
    EXPECT_EQ(keys::Presets.get(), c.counterAfter) << "Tester " << c.tester;
  }
}

TEST_F(Presets, TheTimedModeUsesNoPresetAndNoPadlockKey) {
  keys::TimedMode.set(1);
  PresetsScene s;
  s.w.step(kFrame);
  EXPECT_EQ(s.activePreset(), 0);
  EXPECT_FALSE(s.active("PadlockKeyPractice"));
  EXPECT_FALSE(s.active("PadlockKeyGrandpa"));
  EXPECT_EQ(keys::Presets.get(), 0);
}

TEST_F(Presets, GrandpaCarriesTheKeyOnlyWhenHeTakesPartOutsidePracticeAndHasItOnHim) {
  struct Case {
    bool grandpa, practice, keyOnFigure, onGrandpa;
  };
  // The first case meets all three conditions and the others break one each, so each condition is
  // shown to matter by itself.
  for (const Case c : {Case{true, false, true, true}, Case{false, false, true, false},
                       Case{true, true, true, false}, Case{true, false, false, false}}) {
    PresetsScene s(c.grandpa, c.practice, c.keyOnFigure);
    s.w.step(kFrame);
    const std::string at = "Grandpa " + std::to_string(c.grandpa) + ", Practice " +
                           std::to_string(c.practice) + ", key on his figure " +
                           std::to_string(c.keyOnFigure);
    EXPECT_EQ(s.pm->GrandpaHasTheKey, c.onGrandpa) << at;
    EXPECT_EQ(s.active("PadlockKeyGrandpa"), c.onGrandpa) << at;
    EXPECT_EQ(s.active("PadlockKeyPractice"), !c.onGrandpa) << at << ": the key is never lost";
  }
}

TEST_F(Presets, OnceThePlayerHasHeldTheKeyGrandpasStaysHidden) {
  PresetsScene s;
  s.w.step(kFrame);
  ASSERT_TRUE(s.active("PadlockKeyGrandpa"));
  s.inventory->HasTagkey = true;
  // The manager needs a frame with HasTagkey set to notice it. The flag is then cleared and half a
  // second run, to show that PlayerTookTheKey holds by itself.
  s.w.step(kFrame);
  s.inventory->HasTagkey = false;  // dropped or used
  run(s.w, 0.5f);
  EXPECT_FALSE(s.active("PadlockKeyGrandpa"));
  EXPECT_TRUE(s.pm->PlayerTookTheKey);
  EXPECT_FALSE(s.pm->GrandpaHasTheKey);
}

}  // namespace
}  // namespace lk
