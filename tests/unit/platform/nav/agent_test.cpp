// Agents walking the navmesh, the scenario commands that move the player, and the overlays.
#include <gtest/gtest.h>

#include "tests/unit/platform/nav/nav_fixtures.h"
#include "platform/core/World.h"
#include "platform/debug/DebugDraw.h"
#include "platform/nav/NavCommands.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/scenario/Commands.h"

namespace lk {
namespace {

using navtest::run;
using navtest::twoRooms;

// Walks agents and a player over small navmeshes and checks where they end up, how they get there
// and what is drawn. Level is for the agent and overlay tests: it builds the mesh first, then
// places agents, which get a destination and move as the world is stepped. The command tests use a
// player with a camera and leave the mesh to each test, because one failure they check is its
// absence. Positions are compared with some slack, since the mesh surface and the frame steps do
// not hit exact values.
struct Level {
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  explicit Level(const NavInput& in) { mesh.build(in); }
  NavMeshAgent& agent(const Vec3& at) {
    Object& o = w.create("Enemy");
    o.transform().setPosition(at);
    return o.add<NavMeshAgent>();
  }
};

// Distance over the ground. Height is dropped so that the gap between the mesh surface and the
// floor does not count.
float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

TEST(NavMeshAgent, ReachesAReachablePointAndStopsWithinItsStoppingDistance) {
  Level l(twoRooms(8.f, 10.f));
  NavMeshAgent& a = l.agent(Vec3(5, 0, 2));
  a.speed = 3.5f;
  a.stoppingDistance = 1.f;
  const Vec3 target(15, 0, 2);
  ASSERT_TRUE(a.setDestination(target));
  // A single frame at 3.5 m/s covers at most 0.058 m, which tells walking from a jump to the
  // target.
  l.w.step(navtest::kFrame);
  EXPECT_LE(flat(a.transform().position(), Vec3(5, 0, 2)), 3.5f / 60.f + 1e-4f) << "walks, no teleport";
  run(l.w, 10.f);
  EXPECT_LE(a.remainingDistance(), a.stoppingDistance);
  const float left = flat(a.transform().position(), target);
  EXPECT_LE(left, 1.05f);
  EXPECT_GE(left, 0.9f) << "stops at the stopping distance, not on the target";
  EXPECT_EQ(glm::length(a.velocity()), 0.f);
  EXPECT_NEAR(a.transform().position().y, 0.f, 0.15f) << "on the floor";
  const auto& c = a.path().corners;
  // The corners are still there after the agent has stopped, so the direction of its last leg can
  // be taken from the final two. A dot product above 0.99 allows about 8 degrees.
  const Vec3 lastLeg = glm::normalize(c[c.size() - 1] - c[c.size() - 2]);
  EXPECT_GT(glm::dot(a.transform().forward(), lastLeg), 0.99f) << "faces its last motion";
}

TEST(NavMeshAgent, RemainingDistanceFollowsThePathNotTheStraightLine) {
  Level l(twoRooms(8.f, 10.f));
  NavMeshAgent& a = l.agent(Vec3(5, 0, 2));
  a.speed = 2.f;
  a.acceleration = 0.f;  // full speed at once, so distance walked = speed x time
  ASSERT_TRUE(a.setDestination(Vec3(15, 0, 2)));
  EXPECT_EQ(a.pathStatus(), NavPath::Complete);
  EXPECT_NEAR(a.remainingDistance(), a.path().length(), 1e-3f);
  // The doorway starts at z = 8 and both ends lie at z = 2, so the path goes at least 6 m over and
  // 6 m back while crossing 10 m. That makes no less than 15.6 m.
  EXPECT_GT(a.remainingDistance(), 15.f) << "the straight line is 10";
  const float before = a.remainingDistance();
  run(l.w, 1.f);
  EXPECT_NEAR(a.remainingDistance(), before - 2.f, 0.05f);
  EXPECT_NEAR(glm::length(a.velocity()), 2.f, 0.01f);
}

TEST(NavMeshAgent, AnUnreachableDestinationTakesItAsFarAsTheMeshAllows) {
  // Equal limits leave no doorway in the wall, so the two rooms are not connected.
  Level l(twoRooms(0.f, 0.f));
  NavMeshAgent& a = l.agent(Vec3(5, 0, 5));
  // An unreachable point is still accepted, with a path to the nearest place that can be reached.
  // False is kept for a point with no mesh near it, as in the last check, 40 m up.
  ASSERT_TRUE(a.setDestination(Vec3(15, 0, 5)));
  EXPECT_EQ(a.pathStatus(), NavPath::Partial);
  run(l.w, 5.f);
  EXPECT_GT(a.transform().position().x, 9.f);
  EXPECT_LT(a.transform().position().x, 10.f);
  // No distance left does not mean that the target was reached. After a partial path the agent has
  // merely walked all it could, and pathStatus is what tells the two apart.
  EXPECT_EQ(a.remainingDistance(), 0.f);
  EXPECT_FALSE(a.hasPath()) << "nothing left to walk";
  EXPECT_FALSE(a.setDestination(Vec3(5, 40, 5))) << "nowhere near the mesh";
}

TEST(NavMeshAgent, ADoorSwitchedOnMidWalkStopsItAtTheDoorAndSwitchedOffLetsItThrough) {
  Level l(twoRooms(4.f, 5.5f));
  Object& door = l.w.create("DoorParent");
  // The doorway runs from z = 4 to 5.5. Centred on 4.75 and 1.5 wide, the obstacle fills it
  // completely, and it is switched off at first so that the first path goes through.
  door.transform().setPosition(Vec3(10.2f, 1.f, 4.75f));
  NavMeshObstacle& obstacle = door.add<NavMeshObstacle>();
  obstacle.size = Vec3(0.3f, 2.f, 1.5f);
  obstacle.setEnabled(false);
  NavMeshAgent& a = l.agent(Vec3(2, 0, 5));
  const Vec3 target(18, 0, 5);
  ASSERT_TRUE(a.setDestination(target));
  EXPECT_EQ(a.pathStatus(), NavPath::Complete);
  run(l.w, 0.5f);
  obstacle.setEnabled(true);  // shut while it walks
  // The agent plans again by itself within this one frame. setDestination is not called a second
  // time in this test.
  l.w.step(navtest::kFrame);
  EXPECT_EQ(a.pathStatus(), NavPath::Partial) << "re-planned round the shut door";
  run(l.w, 8.f);
  EXPECT_LT(a.transform().position().x, 10.f) << "held on the near side";
  // The agent has kept its original target while it was held, so opening the door is enough to
  // send it on.
  obstacle.setEnabled(false);
  run(l.w, 8.f);
  EXPECT_EQ(a.pathStatus(), NavPath::Complete);
  EXPECT_LT(flat(a.transform().position(), target), 0.05f) << "through the doorway to the target";
}

// Hands the agent its destination every frame before the agent moves, as an enemy's brain does.
class Steer : public Behaviour<Steer> {
 public:
  // Asks for a path again on each frame, including the one in which the mesh changes under the
  // agent. The pointer is null until the test has made the agent, hence the check.
  void Update() override {
    if (agent) agent->setDestination(target);
  }
  NavMeshAgent* agent = nullptr;
  Vec3 target{0.f};
};

TEST(NavMeshAgent, ADoorSwitchedOnUnderAWalkingAgentDoesNotStopIt) {
  // A door first switched on carves its footprint: the tiles under it are rebuilt, and the
  // polygon the agent stood on is gone. A door switched on again only closes its polygons.
  // Off its way in the tile it walks through, or right where it stands: it is put on the
  // open mesh beside the door and walks round it.
  struct Case {
    const char* what;
    float ahead;      // metres from the agent along z when the door is switched on
    bool seenBefore;  // its footprint was carved once already
  };
  const Case cases[] = {
      {"new, off its way", 4.f, false},
      {"new, where it stands", 0.f, false},
      {"seen before, where it stands", 0.f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh level for each case, because an obstacle's footprint, once carved, stays known to
    // the mesh and would turn a "new" case into a "seen before" one.
    Level l(twoRooms(4.f, 5.5f));
    Steer& steer = l.w.create("Brain").add<Steer>();
    Object& door = l.w.create("DoorParent");
    NavMeshObstacle& obstacle = door.add<NavMeshObstacle>();
    obstacle.size = Vec3(1.f, 2.f, 0.1f);  // closes 0.05 + 0.35 (the agent's radius) each side
    obstacle.setEnabled(false);
    NavMeshAgent& a = l.agent(Vec3(2, 0, 5));
    const Vec3 target(18, 0, 5);
    steer.agent = &a;
    steer.target = target;
    run(l.w, 0.5f);
    const std::uint64_t before = l.mesh.version();
    // Set down relative to where the agent has got to. The centre is raised by 1 m so that the 2 m
    // high box starts at the agent's feet.
    door.transform().setPosition(a.transform().position() + Vec3(0.f, 1.f, c.ahead));
    if (c.seenBefore) {
      // One frame on and one frame off: the footprint is carved and then opened again, so that
      // switching it on below only has to close polygons that already exist.
      obstacle.setEnabled(true);
      l.w.step(navtest::kFrame);
      obstacle.setEnabled(false);
      l.w.step(navtest::kFrame);
    }
    obstacle.setEnabled(true);
    l.w.step(navtest::kFrame);
    ASSERT_NE(l.mesh.version(), before) << "the mesh changed";
    const Vec3 at = a.transform().position();
    // The closed strip reaches 0.40 m to each side of the door, so an agent that stood in it must
    // have been moved at least that far along z. The 0.39 leaves a centimetre of slack.
    EXPECT_GE(std::abs(at.z - door.transform().position().z), 0.39f) << "not on a closed polygon";
    // Being put beside the door is not enough. The agent must also have a path again, which shows
    // in more than half a metre of ground covered.
    run(l.w, 0.5f);
    EXPECT_GT(flat(a.transform().position(), at), 0.5f) << "it walks on";
    run(l.w, 10.f);
    EXPECT_LT(flat(a.transform().position(), target), 0.05f) << "through the doorway to the target";
  }
}

TEST(NavMeshAgent, ADisabledAgentStandsStillAndAWarpedOneStartsOver) {
  Level l(twoRooms(8.f, 10.f));
  NavMeshAgent& a = l.agent(Vec3(5, 0, 2));
  ASSERT_TRUE(a.setDestination(Vec3(8, 0, 2)));
  a.setEnabled(false);
  const Vec3 at = a.transform().position();
  run(l.w, 1.f);
  EXPECT_EQ(a.transform().position(), at);
  // While disabled the agent refuses destinations as well as standing still.
  EXPECT_FALSE(a.setDestination(Vec3(8, 0, 2)));

  // Moved from outside while off (a reset), then back on: it walks from where it was put.
  a.transform().setPosition(Vec3(15, 0, 5));
  a.setEnabled(true);
  ASSERT_TRUE(a.setDestination(Vec3(18, 0, 5)));
  // Both points lie in the same room, so the path is straight: 18 - 15 = 3 m. A remainder of the
  // old path or position would give another figure.
  EXPECT_NEAR(a.remainingDistance(), 3.f, 0.05f);
  // A warp moves the agent at once and drops its path, so it needs a new destination before it
  // walks again.
  ASSERT_TRUE(a.warp(Vec3(2, 0, 8)));
  EXPECT_FALSE(a.hasPath());
  EXPECT_NEAR(a.transform().position().x, 2.f, 1e-3f);
}

TEST(NavMeshAgent, WalksUpStairsOnTheSurface) {
  Level l(navtest::gallery(true));
  NavMeshAgent& a = l.agent(Vec3(9, 0, 9.5f));
  ASSERT_TRUE(a.setDestination(Vec3(9, 2.7f, 2)));
  EXPECT_EQ(a.pathStatus(), NavPath::Complete);
  float highest = 0.f;
  // Stepped one frame at a time, for 8 s in all, so that the height is checked along the whole
  // climb and not just at the top.
  for (int i = 0; i < 60 * 8; ++i) {
    l.w.step(navtest::kFrame);
    const Vec3 p = a.transform().position();
    highest = std::max(highest, p.y);
    // On the steps the surface is between the step edges' heights.
    if (p.z > 4.f && p.z < 8.5f) {
      // The stairs rise 0.18 m for every 0.3 m, from z = 8.5 down to z = 4: 15 steps, 2.7 m. At z
      // = 7 the line gives 0.18 x 1.5 / 0.3 = 0.9. The slack is a little more than one step.
      EXPECT_NEAR(p.y, 0.18f * (8.5f - p.z) / 0.3f, 0.25f) << "z " << p.z;
    }
  }
  EXPECT_NEAR(a.transform().position().y, 2.7f, 0.05f);
  EXPECT_LT(flat(a.transform().position(), Vec3(9, 0, 2)), 0.05f);
  // Catches an agent that overshoots the upper floor and settles back, which the final height
  // alone would not show.
  EXPECT_LE(highest, 2.75f);
}

TEST(NavMeshAgent, TurnsNoFasterThanItsAngularSpeed) {
  Level l(twoRooms(8.f, 10.f));
  NavMeshAgent& a = l.agent(Vec3(5, 0, 2));  // facing +z
  a.angularSpeed = 90.f;
  ASSERT_TRUE(a.setDestination(Vec3(5, 0, 0.6f)));  // behind it
  run(l.w, 0.5f);
  const Vec3 f = a.transform().forward();
  // Half a second at 90 degrees a second turns it 45 degrees. With the target straight behind,
  // either way round is as short, so the sign is ignored.
  EXPECT_NEAR(std::abs(glm::degrees(std::atan2(f.x, f.z))), 45.f, 2.f);
  // With this off the agent walks to the new point without turning, so its facing must stay
  // exactly as it was.
  a.updateRotation = false;
  a.setDestination(Vec3(8, 0, 2));
  run(l.w, 0.5f);
  EXPECT_EQ(a.transform().forward(), f);
}

TEST(NavOverlays, DrawNavmeshEdgesAndEachAgentsCornersWhenSwitchedOn) {
  Level l(twoRooms(8.f, 10.f));
  DebugDraw& draw = l.w.service<DebugDraw>();
  std::size_t drawn = 0;  // what a renderer's draw hook would see
  // The count is taken inside the draw stage, at the moment when drawing would happen, and read
  // after the step.
  l.w.addStageHook(Stage::Draw, [&](float) { drawn = draw.lines().size(); });
  NavMeshAgent& a = l.agent(Vec3(5, 0, 2));
  a.setDestination(Vec3(15, 0, 2));
  l.w.step(navtest::kFrame);
  EXPECT_EQ(drawn, 0u);
  draw.setOverlay("paths", true);
  l.w.step(navtest::kFrame);
  const std::size_t pathLines = drawn;
  // A line joins each corner to the next, so n corners give n - 1 lines. Two or more mean that the
  // path has at least one bend.
  EXPECT_EQ(pathLines, a.remainingCorners().size() - 1);
  EXPECT_GE(pathLines, 2u);
  draw.setOverlay("navmesh", true);
  l.w.step(navtest::kFrame);
  // Overlays add up: the path lines are still there, and the mesh edges come on top of them.
  EXPECT_GT(drawn, pathLines + 4);
}

// --- scenario commands

struct Stage {
  // The members below all hang on this world, so it has to come first. From this struct on, the
  // plain name Stage means the fixture and hides the enum whose Draw was used above.
  World w;
  NavMesh& mesh = w.service<NavMesh>();
  Object& player = w.create("Player");
  Object& camera = w.create("MainCamera", &player);
  // The frame runner holds the fixture's own address, so a Stage must stay where it was built.
  ScenarioContext ctx{w, [this](int n) {
                        for (int i = 0; i < n; ++i) w.step(navtest::kFrame);
                      }};
  Stage() {
    registerNavCommands();
    // Eye height above the player's feet. The camera is a child of the player and turns and moves
    // with it; the pitch checks below rest on this 1.6 m.
    camera.transform().setLocalPosition(Vec3(0, 1.6f, 0));
  }
  CommandResult run(std::vector<std::string> args) { return (*ScenarioCommands::find(args[0]))(ctx, args); }
};

TEST(NavCommands, GotoStandsThePlayerInFrontOfTheObjectOnTheMeshFacingIt) {
  Stage s;
  s.mesh.build(twoRooms(8.f, 10.f));
  Object& locker = s.w.create("Locker");
  locker.transform().setPosition(Vec3(5, 1.0f, 5));
  // The quarter turn swings forward from +z to +x. In front of the locker is therefore x = 5 + 1.5
  // = 6.5, and a player who faces it looks along -x.
  locker.transform().setRotation(glm::angleAxis(glm::radians(90.f), kUp));  // forward +x
  ASSERT_EQ(s.run({"goto", "Locker"}).status, CommandResult::Status::Ok);
  const Vec3 p = s.player.transform().position();
  EXPECT_NEAR(p.x, 6.5f, 0.05f);
  EXPECT_NEAR(p.z, 5.f, 0.05f);
  EXPECT_NEAR(p.y, 0.f, 0.15f) << "on the floor, not at the locker's height";
  const Vec3 f = s.player.transform().forward();
  EXPECT_NEAR(f.x, -1.f, 1e-3f);
  // The camera at 1.6 m looks down at the locker's centre at 1 m, 1.5 m away.
  const Vec3 look = s.camera.transform().forward();
  // The eye is 0.6 m above the target at 1.5 m distance, which is a pitch of about 22 degrees
  // down.
  EXPECT_NEAR(std::atan2(look.y, glm::length(Vec2(look.x, look.z))), std::atan2(-0.6f, 1.5f), 0.03f);
}

TEST(NavCommands, FaceTurnsThePlayerOnlyAboutItsUpAxis) {
  Stage s;
  Object& target = s.w.create("Valve");
  // High up and to the side, so that both turns show. The body takes only the heading, -x; the
  // camera has 3.4 m to rise over 3 m, about 49 degrees up. No mesh is built, as face does not
  // need one.
  target.transform().setPosition(Vec3(-3, 5, 0));
  ASSERT_EQ(s.run({"face", "Valve"}).status, CommandResult::Status::Ok);
  const Vec3 f = s.player.transform().forward();
  EXPECT_NEAR(f.x, -1.f, 1e-3f);
  EXPECT_NEAR(f.y, 0.f, 1e-4f);
  EXPECT_GT(s.camera.transform().forward().y, 0.5f) << "the camera pitches up";
}

TEST(NavCommands, WalktoWalksThePlayerRoundTheWallThroughTheMover) {
  Stage s;
  s.mesh.build(twoRooms(8.f, 10.f));
  s.player.transform().setPosition(Vec3(5, 0, 2));
  Object& target = s.w.create("Target");
  target.transform().setPosition(Vec3(15, 0, 2));
  int calls = 0;
  float walked = 0.f;
  // The mover does the actual moving: it receives the displacement of each step and has to apply
  // it to the body. Adding up the lengths gives the distance really walked.
  setWalkMover([&](Object& body, Vec3 delta) {
    ++calls;
    walked += glm::length(delta);
    body.transform().translate(delta);
  });
  const double start = s.w.time().time;
  const CommandResult r = s.run({"walkto", "Target"});
  // The mover outlives the test unless it is taken out, and it refers to locals of this one. It is
  // cleared before the ASSERT, which would otherwise return early and leave it set.
  setWalkMover(nullptr);
  ASSERT_EQ(r.status, CommandResult::Status::Ok) << r.message;
  EXPECT_LE(flat(s.player.transform().position(), target.transform().position()), 1.5f);
  EXPECT_GT(calls, 0);
  // The way round is at least 15.6 m and the walk may end 1.5 m short, so about 14 m are expected.
  // Straight through the wall it would be under 10.
  EXPECT_GT(walked, 13.f) << "round by the doorway, not through the wall";
  EXPECT_NEAR(s.w.time().time - start, walked / 3.f, 0.1f) << "at 3 m/s";
}

// Pushes its object a centimetre a frame for a few frames, as a controller pushed off a wall does.
class Drift : public Behaviour<Drift> {
 public:
  void Update() override {
    // Waits until the player is well into the second room, so the pushes come in the later part of
    // the walk. They add up to 12 cm.
    if (frames > 0 && object().transform().position().x > 13.f) {
      object().transform().translate(Vec3(0.f, 0.f, 0.01f));
      --frames;
    }
  }
  int frames = 12;
};

TEST(NavCommands, WalktoEndsWithTheBodyAtRestSoThatAFaceAimsFromWhereItStands) {
  Stage s;
  s.mesh.build(twoRooms(8.f, 10.f));
  s.player.transform().setPosition(Vec3(5, 0, 2));
  Drift& drift = s.player.add<Drift>();
  s.w.create("Target").transform().setPosition(Vec3(15, 0, 2));
  ASSERT_EQ(s.run({"walkto", "Target"}).status, CommandResult::Status::Ok);
  EXPECT_EQ(drift.frames, 0) << "still drifting when the walk ended";
  const Vec3 at = s.player.transform().position();
  // One more frame with no change in position shows that nothing was still moving the body when
  // the command returned.
  s.w.step(navtest::kFrame);
  EXPECT_EQ(s.player.transform().position(), at);
}

// Carries its object along +x, 3 cm a frame, for a second: a target still on the move.
class Slide : public Behaviour<Slide> {
 public:
  void Update() override {
    if (frames <= 0) return;
    object().transform().translate(Vec3(0.03f, 0.f, 0.f));
    --frames;
  }
  int frames = 60;
};

TEST(NavCommands, WalktoWaitsForAMovingTargetToComeToRestAndEndsByIt) {
  Stage s;
  s.mesh.build(twoRooms(8.f, 10.f));
  s.player.transform().setPosition(Vec3(12, 0, 2));
  Object& target = s.w.create("Target");
  // The target starts 1 m from the player, inside the 1.5 m reach, and slides 60 x 0.03 = 1.8 m to
  // x = 14.8. A walk that ended at once would leave the player 2.8 m away.
  target.transform().setPosition(Vec3(13, 0, 2));  // within reach already, but leaving
  Slide& slide = target.add<Slide>();
  ASSERT_EQ(s.run({"walkto", "Target"}).status, CommandResult::Status::Ok);
  EXPECT_EQ(slide.frames, 0) << "the walk ended while the target still moved";
  EXPECT_LE(flat(s.player.transform().position(), target.transform().position()), 1.5f);
}

TEST(NavCommands, FailuresSayWhatIsWrong) {
  Stage s;
  s.w.create("Target").transform().setPosition(Vec3(15, 0, 5));
  struct Case {
    std::vector<std::string> args;
    CommandResult::Status status;
    std::string says;
  };
  // These run before a mesh is built, which the first case depends on. A wrong call is Malformed
  // and answers with its usage; a sound call that cannot be carried out is Failed and names the
  // cause.
  const std::vector<Case> before = {
      {{"walkto", "Target"}, CommandResult::Status::Failed, "no navmesh"},
      {{"goto", "Nobody"}, CommandResult::Status::Failed, "no object named \"Nobody\""},
      {{"face"}, CommandResult::Status::Malformed, "face NAME"},
  };
  for (const Case& c : before) {
    const CommandResult r = s.run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
  }
  s.mesh.build(twoRooms(0.f, 0.f));
  s.player.transform().setPosition(Vec3(5, 0, 5));
  // Unlike an agent, which takes a partial path, walkto fails when the target cannot be reached.
  const CommandResult walled = s.run({"walkto", "Target"});
  EXPECT_EQ(walled.status, CommandResult::Status::Failed);
  EXPECT_NE(walled.message.find("no path"), std::string::npos) << walled.message;
  // An inactive player counts as missing, and the message gives the name that was looked for.
  s.player.setActive(false);
  const CommandResult noPlayer = s.run({"goto", "Target"});
  EXPECT_NE(noPlayer.message.find("\"Player\""), std::string::npos) << noPlayer.message;
}

}  // namespace
}  // namespace lk
