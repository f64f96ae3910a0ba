// Scene 1 as the game builds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "scenes/Scenes.h"
#include "scenes/game/facility/FacilityPlan.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

TEST(GameScene, HoldsTheGameControllerTheFacilityAndACamera) {
  World w;
  registerScenes(w);
  w.loadScene(kGameScene);
  // The load is applied by hand because no frame is stepped in this test.
  w.applyPendingSceneLoad();
  EXPECT_NE(w.find("GameController"), nullptr);
  EXPECT_NE(w.find("Facility"), nullptr);
  EXPECT_NE(w.findWithTag("MainCamera"), nullptr);
}

// A hostile edit of one line of the shipped files: reported by file and line, back to the menu.
TEST(GameScene, ABrokenFacilityPlanIsReportedAndTheGameGoesBackToTheMenu) {
  struct Case {
    const char* file;
    const char* find;     // the line's start, replaced by `replace` (or appended when empty)
    const char* replace;
    const char* message;
  };
  const Case cases[] = {
      {"placements.txt", "", "Crowbar 9:@?", "placements.txt:"},
      {"floor2.txt", "room Electricity", "room Electricity -2000000000,1 34,5", "floor2.txt:23: room Electricity"},
      {"placements.txt", "ColliderTrain", "ColliderTrain 3:17,18 off=1,0.9 h=1 size=1e30,2,0.2", "size="},
      {"placements.txt", "MaxPos", "MaxPos 1:18,12 off=-2147483648,0", "MaxPos: off="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.replace);
    fs::path dir = fs::temp_directory_path() / "lockdown-broken-assets";
    // A failed assertion leaves the loop before the clean-up at its end, so leftovers are cleared
    // here first.
    fs::remove_all(dir);
    fs::create_directories(dir / "facility");
    // Fresh copies for each case keep one edit from reaching the next.
    for (const char* f : {"floor1.txt", "floor2.txt", "floor3.txt", "placements.txt"})
      fs::copy_file(facilityAssetDir() / f, dir / "facility" / f);
    {
      std::ifstream in(dir / "facility" / c.file);
      std::string text, line;
      bool replaced = false;
      while (std::getline(in, line)) {
        // Swapping one line for one line keeps the numbering, which the reported position depends
        // on.
        if (*c.find && !replaced && line.rfind(c.find, 0) == 0) line = c.replace, replaced = true;
        text += line + "\n";
      }
      // Without this check, a prefix that matches nothing would leave the plan unedited.
      if (!*c.find) text += std::string(c.replace) + "\n";
      else ASSERT_TRUE(replaced) << c.find;
      // The same path is written next. The temporary stream closes at the end of its statement, so
      // the text is on disk before the scene loads.
      in.close();
      std::ofstream(dir / "facility" / c.file) << text;
    }
    ::setenv("LOCKDOWN_ASSETS", dir.c_str(), 1);
    // The log outlives the World, and an earlier case's message could satisfy the checks below.
    Log::clear();
    World w;
    registerScenes(w);
    w.loadScene(kGameScene);
    w.applyPendingSceneLoad();
    w.step(1.f / 60.f);
    ::unsetenv("LOCKDOWN_ASSETS");
    EXPECT_EQ(w.sceneIndex(), kMenuScene);
    EXPECT_TRUE(Log::contains("The facility cannot be built: "));
    EXPECT_TRUE(Log::contains(c.message)) << "the message names the file and line";
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace lk
