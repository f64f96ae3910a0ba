// The hold-to-move obstacles as the game scene builds them: the navmesh agrees with their
// colliders. The broken locker in floor 2's south corridor is cut off while it stands across the
// corridor and open once pushed aside; the folding chairs close the floor-1 cabin until folded.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"
#include "tests/unit/test_game_scene.h"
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
    loadGameScene(w, 0.5f);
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

// Standing, the chairs close the cabin to walks and hunters; folded flat they open it. In a Timed
// game they fold by themselves as the game starts.
TEST(FoldingChair, TheCabinIsCutOffUntilTheChairsAreFoldedFlat) {
  Log::setEcho(false);
  for (const bool timed : {false, true}) {
    SCOPED_TRACE(timed ? "Timed game" : "normal game");
    TestPrefs prefs;
    keys::TimedMode.set(timed ? 1 : 0);
    World w;
    loadGameScene(w, 0.5f);
    Object* chair = w.find("MovingChair");
    Object* outside = w.find("ElevatorCancelSpot1");
    Object* inside = w.find("ElevatorRiderSpot1");
    ASSERT_TRUE(chair && outside && inside);
    NavMesh& nav = w.service<NavMesh>();
    const Vec3 from = outside->transform().position(), to = inside->transform().position();
    if (!timed) {
      EXPECT_GT(endsShortBy(nav, from, to), 0.5f) << "a path runs through the standing chairs";
      continue;
    }
    EXPECT_GT(endsShortBy(nav, from, to), 0.5f) << "the cut lifted before the chairs lay flat";
    run(w, 3.5f);
    EXPECT_LT(endsShortBy(nav, from, to), 0.1f) << "the folded chairs still close the cabin";
  }
  Log::setEcho(true);
}

}  // namespace
}  // namespace lk
