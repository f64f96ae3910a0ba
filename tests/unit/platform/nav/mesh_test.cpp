// The navmesh on small box levels: paths, partial paths, door obstacles, floors, the cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/unit/platform/nav/nav_fixtures.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshObstacle.h"

namespace lk {
namespace {

using navtest::twoRooms;

// The straight line from (5, 2) to (15, 2) is 10 m and runs into the wall at x 10. The lone gap is
// at z 8..10, so the planner has to detour, and the length bounds below catch both a path cut
// through the wall and one that wanders.
TEST(NavMesh, APathAroundAWallIsCompleteAndLongerThanTheStraightLine) {
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  ASSERT_TRUE(mesh.build(twoRooms(8.f, 10.f)));
  NavPath path;
  ASSERT_TRUE(mesh.calculatePath(Vec3(5, 0, 2), Vec3(15, 0, 2), path));
  EXPECT_EQ(path.status, NavPath::Complete);
  // Start, end and at least one bend. Two corners would mean a straight run through the wall.
  ASSERT_GE(path.corners.size(), 3u) << "the path bends through the doorway";
  EXPECT_NEAR(path.corners.front().x, 5.f, 0.01f);
  EXPECT_NEAR(path.corners.back().x, 15.f, 0.01f);
  // Through the gap at z 8..10: about 2 * sqrt(5^2 + 6.4^2).
  EXPECT_GT(path.length(), 15.f);
  EXPECT_LT(path.length(), 17.5f);
  // The floor's top is at y 0. The height tolerance is looser than the one for x because the mesh
  // follows the floor approximately.
  for (const Vec3& c : path.corners) EXPECT_NEAR(c.y, 0.f, 0.15f);
}

TEST(NavMesh, ATargetBehindAClosedWallGivesAPartialPathToTheWall) {
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  ASSERT_TRUE(mesh.build(twoRooms(0.f, 0.f)));
  NavPath path;
  // A true return does not mean the target was reached: a partial path returns true as well, so
  // callers have to look at the status.
  ASSERT_TRUE(mesh.calculatePath(Vec3(5, 0, 5), Vec3(15, 0, 5), path));
  EXPECT_EQ(path.status, NavPath::Partial);
  ASSERT_GE(path.corners.size(), 2u);
  const Vec3 end = path.corners.back();
  EXPECT_LT(end.x, 10.f) << "stays on the near side";
  // The wall's near face is at x 10 and the mesh stops an agent radius short of it, about x 9.65,
  // so the last corner must fall between 9 and 10.
  EXPECT_GT(end.x, 9.f) << "but gets as close as the mesh allows";
  EXPECT_NEAR(end.z, 5.f, 0.5f);
}

TEST(NavMesh, PointsFarFromTheMeshHaveNoPath) {
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  NavPath path;
  EXPECT_FALSE(mesh.calculatePath(Vec3(1, 0, 1), Vec3(2, 0, 2), path)) << "nothing built yet";
  ASSERT_TRUE(mesh.build(twoRooms(8.f, 10.f)));
  EXPECT_FALSE(mesh.calculatePath(Vec3(5, 0, 5), Vec3(5, 30, 5), path));
  // A failed call still writes to the path. The same object is passed in both times, and its
  // status must read Invalid rather than keep an older result.
  EXPECT_EQ(path.status, NavPath::Invalid);
  // The second argument limits how far the mesh may be from the point: 3 m above the floor is out
  // of a 1 m reach, while 0.8 m is within it and snaps down to y 0.
  EXPECT_FALSE(mesh.samplePosition(Vec3(5, 3, 5), 1.f).has_value());
  auto on = mesh.samplePosition(Vec3(5, 0.8f, 5), 1.f);
  ASSERT_TRUE(on.has_value());
  EXPECT_NEAR(on->y, 0.f, 0.15f);
  // x 10.2 is the middle of the 0.4 m thick wall. The nearest floor edge is at least 0.2 m off
  // plus the agent's clearance, which is more than the 0.3 m allowed.
  EXPECT_FALSE(mesh.samplePosition(Vec3(10.2f, 0, 5), 0.3f).has_value()) << "inside the wall";
}

TEST(NavMesh, ARaycastStopsAtTheWallAndPassesThroughTheDoorway) {
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  ASSERT_TRUE(mesh.build(twoRooms(4.f, 6.f)));
  NavHit hit;
  // True means the ray was blocked. At z 2 it meets the wall beside the doorway (z 4..6), while
  // the second ray at z 5 goes through its middle.
  EXPECT_TRUE(mesh.raycast(Vec3(5, 0, 2), Vec3(15, 0, 2), hit));
  // The hit lies on the mesh edge, not on the wall itself: 0.35 m of agent clearance before the
  // face at x 10. The normal points back towards the ray's start, so its x is close to -1.
  EXPECT_NEAR(hit.position.x, 10.f - 0.35f, 0.25f);
  EXPECT_LT(hit.normal.x, -0.9f);
  EXPECT_FALSE(mesh.raycast(Vec3(5, 0, 5), Vec3(15, 0, 5), hit));
  // The hit is filled in for an unblocked ray too: its position is then the end of the ray.
  EXPECT_NEAR(hit.position.x, 15.f, 0.01f);
}

TEST(NavMesh, FloorsAtDifferentHeightsAreSeparateAndStairsJoinThem) {
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  ASSERT_TRUE(mesh.build(navtest::gallery(false)));
  // Both samples share x and z and differ in height alone. Each is 0.5 m above its own floor and
  // more than 1 m from the other, so a mix-up of the two floors would show in y.
  auto upper = mesh.samplePosition(Vec3(5, 3.2f, 2), 1.f);
  auto lower = mesh.samplePosition(Vec3(5, 0.5f, 2), 1.f);
  ASSERT_TRUE(upper && lower);
  EXPECT_NEAR(upper->y, 2.7f, 0.05f);
  EXPECT_NEAR(lower->y, 0.f, 0.05f);
  NavPath path;
  ASSERT_TRUE(mesh.calculatePath(Vec3(5, 0, 8), Vec3(5, 2.7f, 2), path));
  EXPECT_EQ(path.status, NavPath::Partial) << "no way up yet";

  // Building again on the same NavMesh replaces the mesh, so the same query now finds the stairs:
  // 15 steps of 0.18 m make up the 2.7 m.
  ASSERT_TRUE(mesh.build(navtest::gallery(true)));
  ASSERT_TRUE(mesh.calculatePath(Vec3(5, 0, 8), Vec3(5, 2.7f, 2), path));
  EXPECT_EQ(path.status, NavPath::Complete);
  EXPECT_NEAR(path.corners.back().y, 2.7f, 0.05f);
  // As the crow flies it is 6 m along z and 2.7 m up, about 6.6 m. A length over 9 m shows that
  // the path went sideways to the stairs at x 8..10 instead of straight up.
  EXPECT_GT(path.length(), 9.f) << "round by the stairs";
}

// A doorway 1.5 m wide at z 4..5.5 with a door leaf obstacle that fills it.
struct Doorway {
  // The world has to stay the first member: the initialisers of `mesh` and `door` below use it,
  // and members are initialised in the order they are declared.
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  Object& door = w.create("DoorParent");
  NavMeshObstacle* obstacleSlot = nullptr;
  Doorway() {
    // Built as a scene builder would: fields are set before the obstacle wakes up.
    World::BuildScope scope(w);
    // The centre of the opening: x 10.2 is halfway through the wall (10..10.4) and z 4.75 halfway
    // between 4 and 5.5. With a height of 2 m the leaf spans y 0..2.
    door.transform().setPosition(Vec3(10.2f, 1.f, 4.75f));
    obstacleSlot = &door.add<NavMeshObstacle>();
    obstacleSlot->size = Vec3(0.3f, 2.f, 1.5f);
    // Built while the scope is still open, so a mesh is already there to carve when the obstacle
    // wakes at the closing brace.
    mesh.build(twoRooms(4.f, 5.5f));
  }
  NavMeshObstacle& obstacle() { return *obstacleSlot; }
  // Plans from one room to the other and returns the status: Complete when the doorway is open,
  // Partial when it is blocked. The call must succeed in both cases. The check is an EXPECT
  // because a fatal ASSERT can't be used in a function that returns a value.
  NavPath::Status through() {
    NavPath path;
    EXPECT_TRUE(mesh.calculatePath(Vec3(5, 0, 5), Vec3(15, 0, 5), path));
    return path.status;
  }
};

TEST(NavMeshObstacle, AnEnabledDoorBlocksTheDoorwayAndADisabledOneLetsThePathThrough) {
  Doorway d;
  // No frame has been stepped yet: with its default settings the obstacle carves as it wakes.
  EXPECT_TRUE(d.obstacle().carved());
  EXPECT_EQ(d.through(), NavPath::Partial);
  d.obstacle().setEnabled(false);
  EXPECT_EQ(d.through(), NavPath::Complete) << "lifted at once, no frame needed";
  d.obstacle().setEnabled(true);
  EXPECT_EQ(d.through(), NavPath::Partial);
  // The obstacle itself is still enabled here, so this covers the other way to lift it, through
  // its object.
  d.door.setActive(false);
  EXPECT_EQ(d.through(), NavPath::Complete) << "an inactive object carves nothing";
}

// Plans to one spot keep up with the mesh under it: a target in the doorway is reached only
// while the door is open, however often the same spot is asked for.
TEST(NavMeshObstacle, PlansToASpotInTheDoorwayFollowTheDoor) {
  Doorway d;
  const Vec3 inDoorway(10.2f, 0.f, 4.75f);
  // True if the plan ends within 0.2 m of the spot. A partial path also succeeds but stops short,
  // so the end point is measured instead of the return value being relied on.
  auto reaches = [&] {
    NavPath path;
    if (!d.mesh.calculatePath(Vec3(5, 0, 5), inDoorway, path) || path.corners.empty()) return false;
    return glm::length(path.corners.back() - inDoorway) < 0.2f;
  };
  // Each answer is asked for twice in a row, so a result remembered for the spot gets used, and
  // two rounds make sure it is dropped on opening as well as on closing. Each round ends with the
  // door shut, as the next one expects.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(reaches());
    EXPECT_FALSE(reaches());
    d.obstacle().setEnabled(false);
    EXPECT_TRUE(reaches());
    EXPECT_TRUE(reaches());
    d.obstacle().setEnabled(true);
  }
}

TEST(NavMeshObstacle, AMovingObstacleIsLiftedAndCarvedAgainWhereItComesToRest) {
  Doorway d;
  d.w.step(navtest::kFrame);
  // The leaf slides out of the doorway into the far room over a few frames.
  for (int i = 1; i <= 10; ++i) {
    // Moves 0.2 m a frame, so after ten frames the leaf stands at x 12.2, the spot sampled below.
    d.door.transform().setPosition(Vec3(10.2f + 0.2f * static_cast<float>(i), 1.f, 4.75f));
    d.w.step(navtest::kFrame);
  }
  EXPECT_FALSE(d.obstacle().carved()) << "lifted while it moves";
  EXPECT_TRUE(d.mesh.samplePosition(Vec3(12.2f, 0, 4.75f), 0.2f).has_value());
  // 0.6 s is 36 frames without movement, enough for the obstacle to count as still.
  navtest::run(d.w, 0.6f);
  EXPECT_TRUE(d.obstacle().carved()) << "carved again once still";
  // The leaf reaches 0.15 m to each side of its centre and the sample 0.2 m, so the cut has to be
  // wider than the leaf itself for this to find nothing.
  EXPECT_FALSE(d.mesh.samplePosition(Vec3(12.2f, 0, 4.75f), 0.2f).has_value()) << "where the leaf rests is cut";
  EXPECT_EQ(d.through(), NavPath::Complete) << "the doorway is clear";
}

TEST(NavMeshObstacle, ALeafToldToWaitCarvesOnlyOnceItHasStoodStillAfterBeingSwitchedOn) {
  Doorway d;
  // The fixture's obstacle has already carved when it woke, so it is switched off first. The flag
  // then applies to the next time it is switched on.
  d.obstacle().setEnabled(false);
  d.obstacle().carveOnEnable = false;
  d.w.step(navtest::kFrame);
  // Switched on and left where it is: the doorway stays open until it has stood still.
  d.obstacle().setEnabled(true);
  EXPECT_EQ(d.through(), NavPath::Complete) << "not cut at once";
  navtest::run(d.w, 0.6f);
  EXPECT_TRUE(d.obstacle().carved());
  EXPECT_EQ(d.through(), NavPath::Partial);
  // Switched on as it starts to swing out of the doorway: the doorway is never cut.
  d.obstacle().setEnabled(false);
  d.w.step(navtest::kFrame);
  d.obstacle().setEnabled(true);
  for (int i = 1; i <= 10; ++i) {
    // Checked before the move, so the first pass sees the state right after switching on and the
    // later ones see each frame of the swing.
    EXPECT_EQ(d.through(), NavPath::Complete) << "frame " << i;
    d.door.transform().setPosition(Vec3(10.2f + 0.2f * static_cast<float>(i), 1.f, 4.75f));
    d.w.step(navtest::kFrame);
  }
  EXPECT_FALSE(d.obstacle().carved());
  navtest::run(d.w, 0.6f);
  EXPECT_TRUE(d.obstacle().carved()) << "carved once still";
  EXPECT_FALSE(d.mesh.samplePosition(Vec3(12.2f, 0, 4.75f), 0.2f).has_value()) << "where the leaf rests is cut";
  EXPECT_EQ(d.through(), NavPath::Complete);
}

TEST(NavMeshObstacle, ATurnedObstacleCutsAlongItsTurnedLength) {
  NavInput in;
  navtest::floorSlab(in, 0, 0, 10, 10);
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  // The obstacle is added after the build, so the cut has to be made in a finished mesh.
  ASSERT_TRUE(mesh.build(in));
  Object& bar = w.create("Bar");
  {
    World::BuildScope scope(w);
    bar.transform().setPosition(Vec3(5, 0.5f, 5));
    bar.transform().setRotation(glm::angleAxis(glm::radians(45.f), kUp));  // forward = (+x, +z) diagonal
    bar.add<NavMeshObstacle>().size = Vec3(0.2f, 1.f, 5.f);
  }
  // Both points are 1.4 * sqrt(2), about 2 m, from the centre, within the bar's half length of 2.5
  // m. This one lies along the bar's diagonal and the next at right angles to it, so a bar cut
  // unturned or turned the wrong way fails.
  EXPECT_FALSE(mesh.samplePosition(Vec3(6.4f, 0, 6.4f), 0.2f).has_value()) << "along its length";
  EXPECT_TRUE(mesh.samplePosition(Vec3(6.4f, 0, 3.6f), 0.2f).has_value()) << "across it";
}

// A leaf hinged at z 4 in the doorway, swinging a quarter turn into the far room: one whose
// open footprint went into the build is carved there by switching polygons alone; one whose
// footprint did not rebuilds the tiles under it in play.
TEST(NavMeshObstacle, ALeafCarvedAtARestPoseGivenToTheBuildRebuildsNoTile) {
  const Quat open = glm::angleAxis(glm::radians(90.f), kUp);  // its +Z (the leaf) along +X
  for (bool given : {true, false}) {
    World w;
    NavMesh& mesh = w.service<NavMesh>();
    Object& leaf = w.create("DoorParent");
    NavMeshObstacle* obstacle = nullptr;
    {
      World::BuildScope scope(w);
      // The object sits at the hinge. The obstacle's centre is 0.75 m along its z, so the shut
      // leaf spans z 4..5.5 and swings about its edge.
      leaf.transform().setPosition(Vec3(10.2f, 1.f, 4.f));
      obstacle = &leaf.add<NavMeshObstacle>();
      obstacle->center = Vec3(0.f, 0.f, 0.75f);
      obstacle->size = Vec3(0.1f, 2.f, 1.5f);
      obstacle->carveOnEnable = false;
      obstacle->restPoses = {{leaf.transform().localPosition(), open}};
      obstacle->setEnabled(false);
      NavInput in = twoRooms(4.f, 5.5f);
      // Footprints have to be in the input before the build. Leaving them out is the one
      // difference between the two rounds.
      if (given) obstacle->addRestFootprints(in.footprints);
      ASSERT_TRUE(mesh.build(in));
    }
    // The open leaf will cover x 10.2..11.7 at about z 4, so this point is 1 m along it and close
    // beside it. It must still be walkable: a footprint given to the build cuts nothing by itself.
    EXPECT_TRUE(mesh.samplePosition(Vec3(11.2f, 0.f, 4.1f), 0.1f).has_value()) << "open before it is carved";
    // Switched on while still shut and turned in the same frame. With `carveOnEnable` off the cut
    // waits until the leaf has stood still, so it is made at the open pose.
    obstacle->setEnabled(true);
    leaf.transform().setLocalRotation(open);
    navtest::run(w, 0.6f);
    ASSERT_TRUE(obstacle->carved()) << given;
    EXPECT_FALSE(mesh.samplePosition(Vec3(11.2f, 0.f, 4.1f), 0.1f).has_value()) << "where the open leaf rests is cut";
    EXPECT_TRUE(mesh.samplePosition(Vec3(11.2f, 0.f, 5.f), 0.1f).has_value()) << "beside it is not";
    // Both rounds end with the same cut, and this count tells how it was made.
    if (given) EXPECT_EQ(mesh.tilesRebuilt(), 0);
    else EXPECT_GT(mesh.tilesRebuilt(), 0);
  }
}

TEST(NavMesh, ARebuildOfChangedGeometryIsNotServedFromTheCache) {
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  // A doorway no other test uses, so that the first builds are fresh.
  const NavInput open = twoRooms(3.3f, 6.1f);
  NavInput closed = open;
  // Fills the gap exactly, so the two inputs differ by a single box.
  navtest::wall(closed, 10.f, 3.3f, 10.4f, 6.1f);
  NavPath path;
  ASSERT_TRUE(mesh.build(open));
  EXPECT_FALSE(mesh.lastBuild().fromCache);
  ASSERT_TRUE(mesh.calculatePath(Vec3(5, 0, 5), Vec3(15, 0, 5), path));
  EXPECT_EQ(path.status, NavPath::Complete);
  ASSERT_TRUE(mesh.build(closed));
  EXPECT_FALSE(mesh.lastBuild().fromCache);
  ASSERT_TRUE(mesh.calculatePath(Vec3(5, 0, 5), Vec3(15, 0, 5), path));
  EXPECT_EQ(path.status, NavPath::Partial);
  // Cleared so that the message looked for below can come from the next build alone.
  Log::clear();
  ASSERT_TRUE(mesh.build(open));
  // The closed level was built in between, so the cache keeps more than the latest build. The
  // complete path below shows that the tiles handed back are those of the open level.
  EXPECT_TRUE(mesh.lastBuild().fromCache);
  EXPECT_TRUE(Log::contains("Navmesh built in "));
  ASSERT_TRUE(mesh.calculatePath(Vec3(5, 0, 5), Vec3(15, 0, 5), path));
  EXPECT_EQ(path.status, NavPath::Complete);
}

// The cache folder stands for a new process each time: the tiles kept in this one are dropped.
class NavMeshCacheFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("lockdown-navcache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    // The name may repeat one from an earlier run that was cut off, and files left there would
    // make a first build look as if it had been cached.
    std::filesystem::remove_all(folder);
    NavMesh::setCacheFolder(folder.string());
  }
  void TearDown() override {
    // The folder is set through a static call and outlives this fixture. Left alone, later tests
    // would keep pointing at a deleted folder.
    NavMesh::setCacheFolder("");
    std::filesystem::remove_all(folder);
  }
  // A new process builds the level: its path through the doorway, and where the tiles came from.
  std::pair<float, bool> buildAfresh(const NavInput& in, const NavBuildSettings& settings = {}) {
    // Without this the second build could be served from memory and the file would not be tested
    // at all.
    NavMesh::forgetStoredTiles();
    World w;
    NavMesh& mesh = w.service<NavMesh>();
    EXPECT_TRUE(mesh.build(in, settings));
    NavPath path;
    EXPECT_TRUE(mesh.calculatePath(Vec3(5, 0, 5), Vec3(15, 0, 5), path));
    EXPECT_EQ(path.status, NavPath::Complete);
    return {path.length(), mesh.lastBuild().fromDisk};
  }
  // The iterator throws if the folder does not exist, and SetUp does not create it, so call this
  // after a build has written there.
  std::vector<std::filesystem::path> files() const {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path());
    return out;
  }
  std::filesystem::path folder;
};

TEST_F(NavMeshCacheFolder, ASecondRunReadsTheSameMeshFromTheFileAndOtherSettingsGetTheirOwn) {
  const NavInput in = twoRooms(2.9f, 5.7f);
  const auto [cold, coldFromDisk] = buildAfresh(in);
  EXPECT_FALSE(coldFromDisk);
  ASSERT_EQ(files().size(), 1u) << "one file, no temporary left behind";
  const auto [warm, warmFromDisk] = buildAfresh(in);
  EXPECT_TRUE(warmFromDisk);
  // Exact equality on purpose: the same tiles must give the same corners, so the length may not
  // differ even by rounding.
  EXPECT_EQ(warm, cold);
  NavBuildSettings other;
  other.agentRadius = 0.3f;
  EXPECT_FALSE(buildAfresh(in, other).second) << "a file is for one set of settings";
  // The new file is added next to the first one and does not replace it.
  EXPECT_EQ(files().size(), 2u);
}

TEST_F(NavMeshCacheFolder, AFileThatDoesNotReadIsRebuiltAndReplaced) {
  const NavInput in = twoRooms(2.7f, 5.3f);
  const float cold = buildAfresh(in).first;
  ASSERT_EQ(files().size(), 1u);
  const std::filesystem::path file = files()[0];
  // Path and size are taken once and used by all cases, which relies on each rebuild writing a
  // file of the same name.
  const auto size = std::filesystem::file_size(file);
  const struct {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"cut short", [&] { std::filesystem::resize_file(file, size / 2); }},
      {"a byte changed", [&] {
         // Opened for reading and writing so that one byte in the middle is overwritten in place.
         // Opening for output alone would empty the file.
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(size / 2));
         f.put('\x5a');
       }},
      {"empty", [&] { std::ofstream f(file, std::ios::trunc); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    Log::clear();
    const auto [length, fromDisk] = buildAfresh(in);
    EXPECT_FALSE(fromDisk);
    EXPECT_EQ(length, cold);
    EXPECT_TRUE(Log::contains("does not read"));
    // The second build reads from disk, which proves that the first one replaced the spoilt file.
    // It also leaves a good file for the next case.
    EXPECT_TRUE(buildAfresh(in).second) << "written anew";
  }
}

}  // namespace
}  // namespace lk
