#include "platform/nav/NavCommands.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/scenario/Commands.h"
#include "platform/scenario/Replay.h"

namespace lk {
namespace {

constexpr float kStandOff = 1.5f;       // metres in front of the object for goto
constexpr float kWalkSpeed = 3.f;       // metres per second for walkto
constexpr float kArriveWithin = 1.5f;   // metres (horizontal) that count as there
constexpr float kSameFloor = 2.5f;      // metres of height that still count as there
constexpr double kGiveUpAfter = 120.0;  // seconds of game time
constexpr double kReplanEvery = 1.0;    // seconds of game time
constexpr int kSettleFrames = 30;       // at most, after arriving, for the body to come to rest
constexpr float kAtRest = 1e-3f;        // metres moved in a frame that count as resting
// How far below the player's origin its feet may be (a capsule's centre).
const Vec3 kFeetExtents{0.5f, 2.5f, 0.5f};

WalkMover& mover() {
  static WalkMover m;
  return m;
}

void moveBody(Object& body, const Vec3& delta) {
  ReplayRecorder::note(replayMoveEvent(delta));
  if (mover()) mover()(body, delta);
  else body.transform().translate(delta);
}

std::string fmt(float metres) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", metres);
  return buf;
}

float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// An object by path or unique name, else the first active one of that name.
Object* resolve(World& world, const std::string& name) {
  if (Object* o = world.findPath(name)) return o;
  return world.find(name);
}

struct Actors {
  Object* player = nullptr;
  Object* target = nullptr;
  CommandResult error;
};

Actors actors(ScenarioContext& ctx, const std::vector<std::string>& args) {
  Actors a;
  if (args.size() != 2) {
    a.error = CommandResult::malformed(args[0] + " takes one object name: " + args[0] + " NAME");
    return a;
  }
  a.player = ctx.world.find("Player");
  if (!a.player) {
    a.error = CommandResult::failed(args[0] + " " + args[1] + ": there is no active object named \"Player\"");
    return a;
  }
  a.target = resolve(ctx.world, args[1]);
  if (!a.target) a.error = CommandResult::failed(args[0] + ": there is no object named \"" + args[1] + "\"");
  return a;
}

LookPitcher& lookPitcher() {
  static LookPitcher pitcher;
  return pitcher;
}

// Turns the player toward `at` about Y; its "MainCamera" child, if any, pitches to it.
void face(Object& player, const Vec3& at) {
  const Vec3 from = player.transform().position();
  const Vec3 flat(at.x - from.x, 0.f, at.z - from.z);
  if (glm::length(flat) > 1e-4f)
    player.transform().setRotation(glm::angleAxis(std::atan2(flat.x, flat.z), kUp));
  if (Object* camera = player.child("MainCamera")) {
    const Vec3 eye = camera->transform().position();
    const float pitchDown = -glm::degrees(std::atan2(at.y - eye.y, flatDistance(at, eye)));
    if (!lookPitcher() || !lookPitcher()(player, pitchDown)) {
      // Turning about +X by a positive angle tips forward down.
      camera->transform().setLocalRotation(glm::angleAxis(glm::radians(pitchDown), kRight));
    }
  }
}

// How high the player's origin stands above the mesh (0 when it is not over the mesh).
float heightAboveMesh(NavMesh& mesh, const Vec3& position) {
  auto at = mesh.locate(position, kFeetExtents);
  if (!at) return 0.f;
  return std::clamp(position.y - at->position.y, 0.f, kFeetExtents.y);
}

CommandResult gotoCommand(ScenarioContext& ctx, const std::vector<std::string>& args) {
  Actors a = actors(ctx, args);
  if (!a.player || !a.target) return a.error;
  const Transform& t = a.target->transform();
  Vec3 ahead = t.forward();
  ahead.y = 0.f;
  ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : kForward;
  Vec3 spot = t.position() + ahead * kStandOff;

  NavMesh* mesh = ctx.world.findService<NavMesh>();
  if (mesh && mesh->built()) {
    const float lift = heightAboveMesh(*mesh, a.player->transform().position());
    // The spot may fall in a wall or past a table's edge: the nearest floor within a metre.
    if (auto on = mesh->locate(spot, Vec3(1.f, kFeetExtents.y, 1.f))) spot = on->position + kUp * lift;
  }
  a.player->transform().setPosition(spot);
  face(*a.player, t.position());
  return CommandResult::ok();
}

CommandResult faceCommand(ScenarioContext& ctx, const std::vector<std::string>& args) {
  Actors a = actors(ctx, args);
  if (!a.player || !a.target) return a.error;
  face(*a.player, a.target->transform().position());
  return CommandResult::ok();
}

bool arrived(const Vec3& body, const Vec3& goal) {
  return flatDistance(body, goal) <= kArriveWithin && std::abs(body.y - goal.y) <= kSameFloor;
}

CommandResult walktoCommand(ScenarioContext& ctx, const std::vector<std::string>& args) {
  Actors a = actors(ctx, args);
  if (!a.player || !a.target) return a.error;
  NavMesh* mesh = ctx.world.findService<NavMesh>();
  if (!mesh || !mesh->built()) return CommandResult::failed("walkto " + args[1] + ": there is no navmesh");

  World& world = ctx.world;
  Object& body = *a.player;
  const ObjectRef bodyRef = body.ref();
  const ObjectRef targetRef = a.target->ref();
  NavPath path;
  std::size_t next = 1;
  float lift = 0.f;
  const auto plan = [&]() -> CommandResult {
    const Vec3 from = body.transform().position();
    const Vec3 goal = targetRef->transform().position();
    if (!mesh->calculatePath(from, goal, path))
      return CommandResult::failed("walkto " + args[1] + ": no path from Player to it (one of them is off the navmesh)");
    if (path.status == NavPath::Partial && !arrived(path.corners.back(), goal))
      return CommandResult::failed("walkto " + args[1] + ": no path; the navmesh ends " +
                                   fmt(flatDistance(path.corners.back(), goal)) + " m short of it");
    lift = heightAboveMesh(*mesh, from);
    next = 1;
    return CommandResult::ok();
  };
  if (CommandResult r = plan(); r.status != CommandResult::Status::Ok) return r;

  const double started = world.time().time;
  double planned = started;
  // Scaled time may crawl (a pause); real frames are bounded too.
  const int frameCap = static_cast<int>(kGiveUpAfter / ctx.frameSeconds) * 100;
  // Where the target stood a frame ago: a target on the move (a door swinging, a cabin
  // gliding, an enemy) is not arrived at until it comes to rest by the body.
  std::optional<Vec3> lastGoal;
  for (int frame = 0; frame < frameCap; ++frame) {
    if (!bodyRef || !targetRef) return CommandResult::failed("walkto " + args[1] + ": Player or target destroyed");
    const Vec3 here = body.transform().position();
    const Vec3 goal = targetRef->transform().position();
    const bool targetResting = lastGoal && glm::length(goal - *lastGoal) < kAtRest;
    lastGoal = goal;
    if (world.time().time - started > kGiveUpAfter) {
      if (arrived(here, goal))
        return CommandResult::failed("walkto " + args[1] + ": it is still moving after 120 s");
      return CommandResult::failed("walkto " + args[1] + ": still " + fmt(flatDistance(here, goal)) +
                                   " m away after 120 s");
    }
    if (arrived(here, goal)) {
      // There, and it moves: stand and watch it (walking on would push what it rests against).
      if (!targetResting) {
        ctx.runFrames(1);
        continue;
      }
      // The body may still be settling (pushed off a wall it brushed, stepping down): what a
      // following `face` aims from is where it comes to rest.
      for (int f = 0; f < kSettleFrames && bodyRef; ++f) {
        const Vec3 before = body.transform().position();
        ctx.runFrames(1);
        if (!bodyRef || glm::length(body.transform().position() - before) < kAtRest) break;
      }
      return CommandResult::ok();
    }
    if (world.time().time - planned >= kReplanEvery) {
      planned = world.time().time;
      if (CommandResult r = plan(); r.status != CommandResult::Status::Ok) return r;
    }
    float step = kWalkSpeed * ctx.frameSeconds * world.time().timeScale;
    Vec3 delta(0.f);
    Vec3 at = here;
    while (step > 0.f && next < path.corners.size()) {
      const Vec3 corner = path.corners[next] + kUp * lift;
      const Vec3 d = corner - at;
      const float len = glm::length(d);
      if (len <= step) {
        delta += d;
        at = corner;
        step -= len;
        ++next;
      } else {
        delta += d * (step / len);
        step = 0.f;
      }
    }
    if (next >= path.corners.size() && glm::length(delta) < 1e-6f) {
      // At the path's end but not there: the body was held back; plan again next frame.
      planned = world.time().time - kReplanEvery;
    }
    if (glm::length(delta) > 0.f) moveBody(body, delta);
    ctx.runFrames(1);
  }
  return CommandResult::failed("walkto " + args[1] + ": game time did not advance");
}

}  // namespace

void walkBodyBy(World& world, Vec3 delta) {
  if (Object* body = world.find("Player")) moveBody(*body, delta);
}

void setWalkMover(WalkMover m) { mover() = std::move(m); }

void setLookPitcher(LookPitcher pitcher) { lookPitcher() = std::move(pitcher); }

void registerNavCommands() {
  ScenarioCommands::add("goto", gotoCommand, fixedShape(2, "goto NAME"));
  ScenarioCommands::add("face", faceCommand, fixedShape(2, "face NAME"));
  ScenarioCommands::add("walkto", walktoCommand, fixedShape(2, "walkto NAME"));
}

}  // namespace lk
