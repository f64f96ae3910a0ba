// The store's looks in the real game scene: what a bought, switched-on item changes when the
// game starts, and that nothing changes for an item only switched on or only bought.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Light.h"
#include "player/MovementController.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"
#include "tests/unit/test_game_scene.h"

namespace lk {
namespace {

struct LooksFixture {
  Prefs prefs;
  World world;
  LooksFixture() {
    Log::setEcho(false);
    Prefs::setCurrent(&prefs);
    keys::installKeyTypes();
  }
  ~LooksFixture() {
    Prefs::setCurrent(nullptr);
    Log::setEcho(true);
  }
  void own(int index, bool bought, bool on) {
    keys::SetItemBought(index + 1, bought ? 1 : 0);
    keys::SetItemToggle(index, on ? 1 : 0);
  }
  void start() {
    loadGameScene(world, kFrame);
  }
  Light& torch() { return *world.findPath("Torch")->get<Light>(); }
  MovementController& player() { return *world.findPath("Player")->get<MovementController>(); }
  bool film() {
    Object* o = world.findPath("FilmCanvas/Film");
    return o && o->activeInHierarchy();
  }
};

// The torch's light over its cone's area, which no beam may raise.
float lightOverCone(const Light& l) {
  const float t = std::tan(glm::radians(l.spotAngle / 2.f));
  return l.intensity * t * t;
}

TEST(StoreLooks, ANewGameWearsOnlyWhatIsBoughtAndSwitchedOn) {
  LooksFixture plain;
  plain.start();
  const Light base = plain.torch();
  const auto concrete = plain.player().PlayerFootsteps;
  EXPECT_FALSE(plain.film());

  struct Case {
    bool bought, on;
  };
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
    LooksFixture f;
    f.own(3, c.bought, c.on);   // Amber Torch
    f.own(6, c.bought, c.on);   // Narrow Beam
    f.own(7, c.bought, c.on);   // Iron Boots
    f.own(13, c.bought, c.on);  // Toxic Film
    f.start();
    const bool shows = c.bought && c.on;
    const Light& torch = f.torch();
    EXPECT_EQ(torch.color == base.color, !shows) << c.bought << c.on;
    EXPECT_FLOAT_EQ(torch.spotAngle, shows ? 30.f : base.spotAngle) << c.bought << c.on;
    EXPECT_NEAR(lightOverCone(torch), lightOverCone(base), 1e-4f) << "the beam only spreads the same light";
    EXPECT_EQ(f.player().PlayerFootsteps,
              shows ? f.player().PlayerMetalFootsteps : concrete) << c.bought << c.on;
    EXPECT_EQ(f.film(), shows) << c.bought << c.on;
  }
}

TEST(StoreLooks, OfTwoTorchColoursSwitchedOnTheFirstInTheStoreShows) {
  LooksFixture f;
  f.own(4, true, true);  // Violet
  f.own(1, true, true);  // Ice
  f.start();
  EXPECT_EQ(f.torch().color, Vec4(0.62f, 0.82f, 1.f, 1.f));
}

}  // namespace
}  // namespace lk
