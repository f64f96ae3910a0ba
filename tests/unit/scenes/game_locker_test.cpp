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

// Floor 2's south corridor (row 14) east of the locker, and the mouth of the records door
// (the locker stands across it).
const Vec3 kEastOfLocker{33.f, 5.f, 29.f};
const Vec3 kAtRecordsDoor{27.f, 5.f, 29.5f};

// How far short of `to` the best walk from `from` ends (metres, on the level).
float endsShortBy(NavMesh& nav, const Vec3& from, const Vec3& to) {
  NavPath path;
  if (!nav.calculatePath(from, to, path) || path.corners.empty()) return 1e9f;
  const Vec3 end = path.corners.back();
  return glm::length(Vec2(end.x - to.x, end.z - to.z));
}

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
    EXPECT_GT(endsShortBy(nav, kEastOfLocker, kAtRecordsDoor), 0.5f) << "a path runs through the locker";

    // Where its slide ends: further down the corridor, past the records door.
    locker->transform().setPosition(locker->transform().position() + Vec3(-1.4f, 0.f, 0.f));
    run(w, 1.f);
    EXPECT_LT(endsShortBy(nav, kEastOfLocker, kAtRecordsDoor), 0.1f);
  }
  Log::setEcho(true);
}

}  // namespace
}  // namespace lk
