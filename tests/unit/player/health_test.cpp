// The health bar: the ghost's and Pellira's drain, the refill at the ghost's rate, and the same
// game at any frame rate.
#include <gtest/gtest.h>

#include "facility/interaction/InteractModel.h"
#include "platform/ui/Controls.h"
#include "player/HealthbarManager.h"
#include "tests/unit/player/player_fixtures.h"

namespace lk {
namespace {

using namespace player_test;

// Wires a HealthbarManager to a slider of range 0..500 and two fake enemies, whose flags the tests
// set by hand before stepping the world. The manager turns those flags into a drain or a refill,
// and the tests read the result from the slider. Rates are given per frame at 60 Hz, so a rate of
// 1.5 is 90 a second whatever the frame length.
struct HealthScene {
  World w;
  HealthbarManager* health = nullptr;
  Slider* bar = nullptr;
  FakeGhost* ghost = nullptr;
  FakePellira* pellira = nullptr;
  FakeEyes* pelliraEyes = nullptr;

  explicit HealthScene(float start) {
    World::BuildScope build(w);
    bar = &w.create("HealthBar").add<Slider>(0.f, 500.f, start);
    ghost = &w.create("YsmeraParent").add<FakeGhost>();
    ghost->healthDecreaseRate = 1.5f;
    Object& p = w.create("YsmeraMomParent");
    pellira = &p.add<FakePellira>();
    pellira->HealthDecreaseRate = 2.f;
    pelliraEyes = &w.create("Eyes", &p).add<FakeEyes>();
    pellira->eyes = pelliraEyes;
    health = &w.create("GameController").add<HealthbarManager>();
    health->HealthBar = bar;
    health->Ysmera = ghost;
    health->YsmeraMom = pellira;
  }
};

struct HealthCase {
  const char* what;
  bool ghostAttacks, pelliraAttacks, pelliraSees;
  float perSecond;  // health change per second at 60 Hz (ghost 1.5, Pellira 2 per frame)
};

// The overrides are empty because the test needs just the Ending flag from this model.
class EndingPuzzles : public Behaviour<EndingPuzzles, PuzzlesModel> {
 public:
  void TextFadeOut() override {}
  void ItemFellPopUp() override {}
  void EnterGasZone() override {}
  void inspect(Inspector& in) override { inspectPuzzles(in); }
};

TEST(PlayerHealth, TheBarLeavesTheScreenWhileAnEndingPlays) {
  HealthScene s(300.f);
  // Added to the manager's own object and not assigned to it: the manager has to find the puzzles
  // by itself.
  auto& puzzles = s.health->object().add<EndingPuzzles>();
  s.w.step(kFrame);
  EXPECT_TRUE(s.bar->object().activeSelf());
  puzzles.Ending = true;
  s.w.step(kFrame);
  EXPECT_FALSE(s.bar->object().activeSelf());
  puzzles.Ending = false;  // the second stage plays on
  s.w.step(kFrame);
  EXPECT_TRUE(s.bar->object().activeSelf());
}

TEST(PlayerHealth, TheBarDrainsUnderAttackAndRefillsAtTheGhostsRateOtherwise) {
  const HealthCase cases[] = {
      {"the ghost strikes", true, false, false, -90.f},
      {"Pellira strikes, seeing the player", false, true, true, -120.f},
      {"both strike", true, true, true, -210.f},
      {"nobody near", false, false, false, 90.f},
      {"Pellira only watches", false, false, true, 0.f},
  };
  for (const HealthCase& c : cases) {
    // Starting at 250 leaves room both ways: the results run from 40 to 340, so the ends of the
    // bar cannot hide a wrong rate.
    HealthScene s(250.f);
    s.ghost->Attacking = c.ghostAttacks;
    s.pellira->Attacking = c.pelliraAttacks;
    s.pelliraEyes->Visible = c.pelliraSees;
    run(s.w, 1.f);
    EXPECT_NEAR(s.bar->value(), 250.f + c.perSecond, 0.5f) << c.what;
  }
}

TEST(PlayerHealth, TheBarDrainsTheSameInASecondAt120HzAsAt60Hz) {
  // 400 - 90 = 310 at each rate: a frame must take 0.75 at 120 Hz, 1.5 at 60 Hz and 3 at 30 Hz.
  for (float frame : {1.f / 60.f, 1.f / 120.f, 1.f / 30.f}) {
    HealthScene s(400.f);
    s.ghost->Attacking = true;
    run(s.w, 1.f, frame);
    EXPECT_NEAR(s.bar->value(), 310.f, 0.5f) << "at " << 1.f / frame << " Hz";
  }
}

TEST(PlayerHealth, TheBarStaysInsideItsRangeAndPlayerHealthLagsAFrame) {
  HealthScene s(499.f);
  run(s.w, 1.f);
  EXPECT_FLOAT_EQ(s.bar->value(), 500.f);
  s.ghost->Attacking = true;
  s.w.step(kFrame);
  EXPECT_FLOAT_EQ(s.health->PlayerHealth, 500.f) << "copied before this frame's drain";
  EXPECT_NEAR(s.bar->value(), 498.5f, 1e-3f);
  // One 60 Hz frame now takes 600, more than the 498.5 left, so the bar must stop at 0.
  s.ghost->healthDecreaseRate = 600.f;
  s.w.step(kFrame);
  EXPECT_FLOAT_EQ(s.bar->value(), 0.f);
}

}  // namespace
}  // namespace lk
