// Scene 1 as the game builds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "scenes/Scenes.h"
#include "facility/plan/FacilityPlan.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

TEST(GameScene, HoldsTheGameControllerTheFacilityAndACamera) {
  World w;
  registerScenes(w);
  w.loadScene(kGameScene);
  w.applyPendingSceneLoad();
  EXPECT_NE(w.find("GameController"), nullptr);
  EXPECT_NE(w.find("Facility"), nullptr);
  EXPECT_NE(w.findWithTag("MainCamera"), nullptr);
}

TEST(GameScene, ABrokenFacilityPlanIsReportedAndTheGameGoesBackToTheMenu) {
  fs::path dir = fs::temp_directory_path() / "lockdown-broken-assets";
  fs::remove_all(dir);
  fs::create_directories(dir / "facility");
  for (const char* f : {"floor1.txt", "floor2.txt", "floor3.txt", "placements.txt"})
    fs::copy_file(facilityAssetDir() / f, dir / "facility" / f);
  std::ofstream(dir / "facility" / "placements.txt", std::ios::app) << "Crowbar 9:@?\n";
  ::setenv("LOCKDOWN_ASSETS", dir.c_str(), 1);
  Log::clear();
  World w;
  registerScenes(w);
  w.loadScene(kGameScene);
  w.applyPendingSceneLoad();
  w.step(1.f / 60.f);
  ::unsetenv("LOCKDOWN_ASSETS");
  EXPECT_EQ(w.sceneIndex(), kMenuScene);
  EXPECT_TRUE(Log::contains("The facility cannot be built: "));
  EXPECT_TRUE(Log::contains("placements.txt:")) << "the message names the file and line";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lk
