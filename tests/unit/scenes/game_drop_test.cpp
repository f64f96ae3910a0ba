// Scene 1 as the game builds it: an item dropped with the desktop keys or the touch button flies
// the way the player looks, whichever way that is.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "facility/interaction/Interact.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/nav/NavCommands.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/Ui.h"
#include "player/PlayerBuilder.h"
#include "scenes/Scenes.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_prefs.h"

namespace lk {
namespace {

// How the player drops: the two desktop keys, or the on-screen button twice.
struct Hands {
  const char* name;
  bool touch;
  const char* first;
  const char* second;
};

std::ostream& operator<<(std::ostream& os, const Hands& h) { return os << h.name; }

const Hands kHands[] = {
    {"DesktopKeys", false, "tap Q", "tap Space"},
    {"TouchButton", true, "ui DropButton", "ui DropButton"},
};

struct GameSceneDrop : ::testing::TestWithParam<Hands> {
  GameSceneDrop() {
    Log::setEcho(false);
    registerCoreCommands();
    registerInputCommands();
    registerUiCommands();
    registerNavCommands();
    registerInteractCommands();
    registerScenes(world);
  }
  ~GameSceneDrop() override {
    DeviceProfile::current().desktop = true;
    Log::setEcho(true);
  }
  void play(const std::string& script) {
    std::ostringstream out;
    ScenarioRunner runner(world, out);
    ASSERT_TRUE(runner.load(script, "drop.scn")) << out.str();
    ASSERT_EQ(runner.run(), 0) << out.str();
  }
  Object& player() { return *world.findPath("Player"); }
  // The way the player looks, on the floor's plane.
  Vec3 facing() {
    Vec3 f = player().child("MainCamera")->transform().forward();
    f.y = 0.f;
    return glm::normalize(f);
  }
  // Faces `target`, drops the held crowbar with `drop` (a scenario line) and returns where it
  // came down, from where the player stood, on the floor's plane.
  Vec3 dropFacing(const std::string& target, const std::string& drop, Vec3& faced) {
    play("face " + target + "\nwait 0.1\n");
    faced = facing();
    const Vec3 from = player().transform().position();
    play(drop + "\nwait 1.5\nexpect GameController:Inventory.HasCrowbar == false\n");
    Object* copy = world.find("Crowbar(Clone)");
    EXPECT_NE(copy, nullptr);
    if (!copy) return Vec3(0.f);
    Vec3 d = copy->transform().position() - from;
    d.y = 0.f;
    return d;
  }

  TestPrefs prefs;
  World world;
};

TEST_P(GameSceneDrop, ADroppedItemFliesTheWayThePlayerLooks) {
  const Hands& h = GetParam();
  DeviceProfile::current().desktop = !h.touch;
  play("scene 1\nwait 4.5\n"
       "goto Crowbar\nwait 0.3\nclick\nwait 0.3\n"
       "expect GameController:Inventory.HasCrowbar == true\n");
  Vec3 east, northWest;
  const Vec3 first = dropFacing("Facility/Floor1/Doors/Door5", h.first, east);
  play("goto Crowbar(Clone)\nwait 0.3\nclick\nwait 0.3\n"
       "expect GameController:Inventory.HasCrowbar == true\n");
  const Vec3 second = dropFacing("Facility/Markers/PlayerOriginalPos/Stand", h.second, northWest);
  ASSERT_LT(glm::dot(east, northWest), 0.f) << "the two drops face apart";

  for (const auto& [landed, faced] : {std::pair{first, east}, std::pair{second, northWest}}) {
    const float ahead = glm::dot(landed, faced);
    const float aside = glm::length(landed - faced * ahead);
    EXPECT_GT(ahead, 1.2f) << "thrown out ahead, beyond where the drop starts";
    EXPECT_LT(aside, 0.5f * ahead) << "and not off to a side";
  }
}

INSTANTIATE_TEST_SUITE_P(GameScene, GameSceneDrop, ::testing::ValuesIn(kHands),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lk
