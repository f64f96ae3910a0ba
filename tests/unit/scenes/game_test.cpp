// Scene 1 as the game builds it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>
#include <limits>
#include <filesystem>
#include <fstream>

#include "facility/doors/DoorBase.h"
#include "facility/doors/DoorsKit.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/core/World.h"
#include "platform/render/RenderSettings.h"
#include "scenes/Scenes.h"
#include "facility/plan/FacilityPlan.h"
#include "tests/unit/test_game_scene.h"
#include "tests/unit/test_paths.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

TEST(GameScene, HoldsTheGameControllerTheFacilityAndACamera) {
  World w;
  loadGameScene(w);
  EXPECT_NE(w.find("GameController"), nullptr);
  EXPECT_NE(w.find("Facility"), nullptr);
  EXPECT_NE(w.findWithTag("MainCamera"), nullptr);
}

// Every door of the facility swung open and shut again: the navmesh only switches polygons,
// it rebuilds no tile in play (each rebuild is a hitch of milliseconds).
TEST(GameScene, OpeningAndShuttingEveryDoorRebuildsNoNavmeshTile) {
  World w;
  loadGameScene(w);
  std::vector<DoorBase*> doors;
  // Inactive doors are left out, so each door toggled below takes part in the scene.
  for (Object* o : w.objects())
    if (auto* d = o->get<DoorBase>(); d && o->activeInHierarchy()) doors.push_back(d);
  // Guards the rest of the test: with too few doors collected, the rebuild counts would match
  // without proving much.
  ASSERT_GE(doors.size(), static_cast<std::size_t>(kFacilityDoors));
  NavMesh& mesh = w.service<NavMesh>();
  for (int i = 0; i < 10; ++i) w.step(1.f / 60.f);
  // The baseline is read after ten frames of play, so tiles rebuilt while the scene settles are
  // not blamed on the doors; the last check then requires that this baseline is itself zero.
  const int atLoad = mesh.tilesRebuilt();
  for (DoorBase* d : doors) d->CheckDoor();
  // 180 steps of 1/60 s give the doors three seconds to finish swinging before they are counted.
  for (int i = 0; i < 180; ++i) w.step(1.f / 60.f);
  int open = 0;
  // The field reads the opposite way to its name: Open is true while the door is shut, so a door
  // adds 1 here when Open is false.
  for (DoorBase* d : doors) open += d->Open ? 0 : 1;
  EXPECT_GE(open, kFacilityDoors - 1) << "all but the control room's door, which waits for the remote";
  for (DoorBase* d : doors) d->CheckDoor();
  for (int i = 0; i < 180; ++i) w.step(1.f / 60.f);
  EXPECT_EQ(mesh.tilesRebuilt(), atLoad);
  EXPECT_EQ(atLoad, 0) << "nor at load, after the build";
}

TEST(GameScene, StartsFromTheDefaultLookNotTheMenusDimCorridor) {
  World w;
  registerScenes(w);
  // Built directly rather than taken from the world's services, so it keeps the constructor's
  // values as the yardstick whatever the menu does to the shared settings.
  const RenderSettings defaults(w);
  w.loadScene(kMenuScene);
  w.applyPendingSceneLoad();
  // Without a visible difference here, the comparisons after the game scene loads would pass even
  // if nothing had been reset.
  ASSERT_NE(w.service<RenderSettings>().ambientLight, defaults.ambientLight) << "the menu sets its own look";
  w.loadScene(kGameScene);
  w.applyPendingSceneLoad();
  const RenderSettings& look = w.service<RenderSettings>();
  EXPECT_EQ(look.ambientLight, defaults.ambientLight);
  EXPECT_EQ(look.fogEndDistance, defaults.fogEndDistance);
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
    fs::path dir = testTempPath("lockdown-broken-assets");
    // The cases share one directory, so the previous case's edited copy has to go first; copy_file
    // also fails by default when its target exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "facility");
    for (const char* f : {"floor1.txt", "floor2.txt", "floor3.txt", "placements.txt"})
      fs::copy_file(facilityAssetDir() / f, dir / "facility" / f);
    {
      std::ifstream in(dir / "facility" / c.file);
      std::string text, line;
      bool replaced = false;
      while (std::getline(in, line)) {
        // rfind with position 0 matches only at the start of the line, and `replaced` limits the
        // edit to the first match. An empty `find` skips this and is appended after the loop.
        if (*c.find && !replaced && line.rfind(c.find, 0) == 0) line = c.replace, replaced = true;
        text += line + "\n";
      }
      if (!*c.find) text += std::string(c.replace) + "\n";
      else ASSERT_TRUE(replaced) << c.find;
      // The whole text is in memory by now, so the same file can be reopened and truncated; the
      // temporary stream flushes and closes at the end of its statement, before the scene reads
      // the file.
      in.close();
      std::ofstream(dir / "facility" / c.file) << text;
    }
    ::setenv("LOCKDOWN_ASSETS", dir.c_str(), 1);
    // Drops the previous case's messages, which could otherwise satisfy the log checks below.
    Log::clear();
    World w;
    loadGameScene(w, kFrame);
    ::unsetenv("LOCKDOWN_ASSETS");
    EXPECT_EQ(w.sceneIndex(), kMenuScene);
    EXPECT_TRUE(Log::contains("The facility cannot be built: "));
    EXPECT_TRUE(Log::contains(c.message)) << "the message names the file and line";
    fs::remove_all(dir);
  }
}

// Whatever turns the player's position into no number, the fall recovery brings them back.
TEST(GameScene, APositionGoneNaNOrInfiniteIsPutBackAtRespawnPosLikeAFall) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    Vec3 position;
    bool spoilRotation;
  };
  // Each kind of value compares differently: NaN makes every ordering test false, +inf is never
  // below a limit, and -inf always is. One "lower than" test would therefore catch only the last
  // of the three.
  for (const Case& c : {Case{"NaN", Vec3(nan, 0.f, 0.f), false}, Case{"infinite", Vec3(3.f, inf, 5.f), false},
                        Case{"far below", Vec3(3.f, -inf, 5.f), false}, Case{"NaN turned", Vec3(nan), true}}) {
    SCOPED_TRACE(c.what);
    World w;
    loadGameScene(w);
    for (int i = 0; i < 10; ++i) w.step(1.f / 60.f);
    Object* player = w.findPath("Player");
    Object* respawn = w.find("RespawnPos");
    ASSERT_TRUE(player && respawn);
    player->transform().setPosition(c.position);
    if (c.spoilRotation) player->transform().setRotation(Quat(nan, nan, nan, nan));
    for (int i = 0; i < 30; ++i) w.step(1.f / 60.f);
    const Vec3 at = player->transform().position();
    // Checked before the distance so that a coordinate that is still not finite stops the test
    // with a clear failure.
    ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    EXPECT_LT(glm::length(at - respawn->transform().position()), 1.f);
    EXPECT_TRUE(std::isfinite(player->transform().rotation().w));
  }
}

}  // namespace
}  // namespace lk
