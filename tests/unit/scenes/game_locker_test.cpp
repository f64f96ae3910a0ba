// The broken locker in floor 2's south corridor, as the game scene builds it: the navmesh agrees
// with its collider, cut off while it stands across the corridor and open once it is pushed aside.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "scenes/Scenes.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"
#include "tests/unit/test_prefs.h"

namespace lk {
namespace {

// Floor 2's south corridor (row 14) east of the locker, and its cell in front of the records door.
const Vec3 kEastOfLocker{33.f, 5.f, 29.f};
const Vec3 kAtRecordsDoor{27.f, 5.f, 29.f};

TEST(BrokenLocker, TheNavmeshIsCutWhereItStandsAndOpensWhenItIsPushedAside) {
  Log::setEcho(false);
  TestPrefs prefs;
  {
    World w;
    registerScenes(w);
    w.loadScene(kGameScene);
    w.applyPendingSceneLoad();
    run(w, 0.5f);
    Object* locker = w.findPath("Facility/Floor2/SouthCorridor/BrokenLocker");
    ASSERT_NE(locker, nullptr);
    NavMesh& nav = w.service<NavMesh>();
    NavPath path;
    ASSERT_TRUE(nav.calculatePath(kEastOfLocker, kAtRecordsDoor, path));
    EXPECT_EQ(path.status, NavPath::Partial) << "a path runs through the locker";

    // Where its slide ends: into the wall beside the corridor.
    locker->transform().setPosition(locker->transform().position() + Vec3(0.f, 0.f, -2.f));
    run(w, 1.f);
    ASSERT_TRUE(nav.calculatePath(kEastOfLocker, kAtRecordsDoor, path));
    EXPECT_EQ(path.status, NavPath::Complete);
  }
  Log::setEcho(true);
}

}  // namespace
}  // namespace lk
