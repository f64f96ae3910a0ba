/*
 * Walks an object over the mesh by keeping its own surface point and polygon, from which the
 * transform is written. Setting a destination plans the corners at once; each Update then checks
 * that the agent still stands on a usable polygon, re-plans if needed, spends the frame's distance
 * along the corners, and only then derives velocity and heading. An Update that finds no mesh
 * keeps the destination, so the next one tries again.
 */
#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {
namespace {

// Ends a walk just inside the stopping distance, so that "remaining <= stopping" holds on
// the frame it stops despite rounding.
constexpr float kArriveSlack = 1e-3f;
// A target this close to the last one keeps the current path.
constexpr float kSameDestination = 1e-3f;
// The agent searches for the mesh this far around its feet.
const Vec3 kPlaceExtents{0.5f, 1.5f, 0.5f};

// Zero faces +Z and +X is a quarter turn, hence x before z: (1, 0, 0) gives pi/2.
float yawOf(const Vec3& dir) { return std::atan2(dir.x, dir.z); }

}  // namespace

NavMesh& NavMeshAgent::mesh() const { return world().service<NavMesh>(); }

// The inverse of writeTransform: with baseOffset 1 and the object at height 3, the feet are at 2.
Vec3 NavMeshAgent::feetOfTransform() const { return transform().position() - kUp * baseOffset; }

void NavMeshAgent::OnEnable() {
  mesh().registerAgent(*this);
  onMesh_ = false;
  resetPath();
  if (mesh().built()) placeAt(feetOfTransform());
}

void NavMeshAgent::OnDisable() {
  if (NavMesh* m = world().findService<NavMesh>()) m->unregisterAgent(*this);
  resetPath();
  velocity_ = Vec3(0.f);
  currentSpeed_ = 0.f;
}

// Finds the surface without moving the object: written_ takes the transform as it stands, so its
// gap to position_ is not taken for an outside move. On failure position_ and polygon_ keep their
// old values.
bool NavMeshAgent::placeAt(const Vec3& feet) {
  auto at = mesh().locate(feet, kPlaceExtents);
  placedVersion_ = mesh().version();
  if (!at) {
    onMesh_ = false;
    return false;
  }
  onMesh_ = true;
  position_ = at->position;
  polygon_ = at->polygon;
  written_ = transform().position();
  return true;
}

void NavMeshAgent::resetPath() {
  path_.clear();
  next_ = 0;
  hasDestination_ = false;
  remaining_ = 0.f;
  replanSoon_ = false;
}

bool NavMeshAgent::warp(const Vec3& position) {
  resetPath();
  if (!mesh().built()) return false;
  auto at = mesh().locate(position, kPlaceExtents);
  if (!at) return false;
  onMesh_ = true;
  position_ = at->position;
  polygon_ = at->polygon;
  placedVersion_ = mesh().version();
  velocity_ = Vec3(0.f);
  currentSpeed_ = 0.f;
  writeTransform();
  return true;
}

bool NavMeshAgent::calculatePath(const Vec3& target, NavPath& path) {
  path.clear();
  if (!onMesh_ && !(mesh().built() && placeAt(feetOfTransform()))) return false;
  return mesh().calculatePath(position_, target, path);
}

bool NavMeshAgent::setDestination(const Vec3& target) {
  if (!isActiveAndEnabled()) return false;
  if (!onMesh_ && !(mesh().built() && placeAt(feetOfTransform()))) return false;
  const bool same = hasDestination_ && glm::length(target - destination_) <= kSameDestination;
  destination_ = target;
  hasDestination_ = true;
  // The old plan stands only if the mesh has not changed since and no blocked step has asked for a
  // new one.
  if (same && !replanSoon_ && meshVersion_ == mesh().version()) return path_.status != NavPath::Invalid;
  replan();
  return path_.status != NavPath::Invalid;
}

void NavMeshAgent::replan() {
  replanSoon_ = false;
  meshVersion_ = mesh().version();
  // Corner 0 is where the agent already stands, so walking starts at corner 1.
  next_ = 1;
  if (!mesh().calculatePath(position_, destination_, path_)) next_ = 0;
  refreshRemaining();
}

void NavMeshAgent::refreshRemaining() {
  if (!hasPath()) {
    remaining_ = 0.f;
    return;
  }
  // The first leg runs from the agent, not from the corner behind it: 2 m to the next corner and
  // legs of 3 and 4 beyond give 9.
  float total = glm::length(path_.corners[next_] - position_);
  for (std::size_t i = next_ + 1; i < path_.corners.size(); ++i)
    total += glm::length(path_.corners[i] - path_.corners[i - 1]);
  remaining_ = total;
}

std::vector<Vec3> NavMeshAgent::remainingCorners() const {
  std::vector<Vec3> out;
  if (!onMesh_) return out;
  out.push_back(position_);
  if (hasPath()) out.insert(out.end(), path_.corners.begin() + static_cast<std::ptrdiff_t>(next_), path_.corners.end());
  return out;
}

Vec3 NavMeshAgent::steeringTarget() const { return hasPath() ? path_.corners[next_] : position_; }

void NavMeshAgent::Update() {
  NavMesh& nav = mesh();
  if (!nav.built()) {
    onMesh_ = false;
    velocity_ = Vec3(0.f);
    return;
  }
  // Moved from outside (a reset, a cutscene), or the mesh under it changed (a tile rebuilt
  // takes its polygon away, a door closes it): find the mesh again, and the way from there.
  // Checked here, not only where the path is planned: the brain re-plans before the agent
  // moves, and a polygon that is gone would hold it where it stands.
  const bool movedOutside = onMesh_ && glm::length(transform().position() - written_) > 1e-4f;
  const bool meshChanged = meshVersion_ != nav.version();
  // Tested apart from meshChanged, since setDestination may have planned on a newer mesh than the
  // one the polygon was found on.
  const bool surfaceChanged = onMesh_ && (placedVersion_ != nav.version() || !nav.validPolygon(polygon_));
  if (!onMesh_ || movedOutside || surfaceChanged) {
    const Vec3 was = position_;
    // After an outside move the transform says where to look; when only the mesh changed, the
    // agent's own surface point does.
    if (!placeAt(movedOutside || !onMesh_ ? feetOfTransform() : position_)) {
      velocity_ = Vec3(0.f);
      return;
    }
    if (surfaceChanged && !movedOutside && position_ != was) writeTransform();
  }
  if (hasDestination_ && (meshChanged || movedOutside || surfaceChanged || replanSoon_)) replan();
  else meshVersion_ = nav.version();

  const float dt = world().time().deltaTime;
  const Vec3 before = position_;
  followPath(dt);
  velocity_ = dt > 0.f ? (position_ - before) / dt : Vec3(0.f);
  if (position_ != before) {
    turn(dt);
    writeTransform();
  }
}

void NavMeshAgent::followPath(float dt) {
  const float toStop = remaining_ - stoppingDistance;
  if (!hasPath() || toStop <= 0.f || dt <= 0.f) {
    currentSpeed_ = 0.f;
    return;
  }
  float desired = isStopped ? 0.f : std::max(0.f, speed);
  // The highest speed that can still brake to zero in the distance left, sqrt(2as): at 8 m/s² with
  // 1 m to go, 4 m/s.
  if (autoBraking && acceleration > 0.f) desired = std::min(desired, std::sqrt(2.f * acceleration * toStop));
  if (acceleration <= 0.f) currentSpeed_ = desired;
  else if (currentSpeed_ < desired) currentSpeed_ = std::min(desired, currentSpeed_ + acceleration * dt);
  else currentSpeed_ = std::max(desired, currentSpeed_ - acceleration * dt);

  float budget = currentSpeed_ * dt;
  if (budget <= 0.f) return;
  // The last step ends just past the stopping line: with 0.6 m remaining and a stopping distance
  // of 0.5, it covers 0.101 and leaves 0.499.
  if (budget >= toStop) budget = std::min(remaining_, toStop + kArriveSlack);

  NavMesh& nav = mesh();
  // One frame may pass several corners: with 0.5 m to spend and a corner 0.2 m away, 0.3 m carries
  // on toward the next.
  while (budget > 1e-6f && next_ < path_.corners.size()) {
    const Vec3 corner = path_.corners[next_];
    const Vec3 delta = corner - position_;
    const float d = glm::length(delta);
    // Also true for a corner at zero distance, so the division by d below never meets a zero.
    const bool reaches = d <= budget;
    const Vec3 aim = reaches ? corner : position_ + delta * (budget / d);
    const Vec3 got = nav.moveAlongSurface(polygon_, position_, aim);
    // Only horizontal distances are compared, since the surface may lie above or below the
    // straight line between corners.
    const float planned = glm::length(Vec2(aim.x - position_.x, aim.z - position_.z));
    const float moved = glm::length(Vec2(got.x - position_.x, got.z - position_.z));
    position_ = got;
    if (moved + 1e-3f < planned) {  // the way is no longer open: plan again next frame
      replanSoon_ = true;
      break;
    }
    if (!reaches) break;
    budget -= d;
    ++next_;
  }
  refreshRemaining();
  // On the last corner exactly: nothing left, not a rounding error's worth.
  if (next_ >= path_.corners.size()) remaining_ = 0.f;
}

void NavMeshAgent::turn(float dt) {
  if (!updateRotation) return;
  const Vec3 flat(velocity_.x, 0.f, velocity_.z);
  if (glm::length(flat) < 1e-4f) return;
  const float target = yawOf(flat);
  const Vec3 f = transform().forward();
  const float current = yawOf(Vec3(f.x, 0.f, f.z));
  // Takes the short way round: from -170 to 170 degrees the raw difference is 340, which becomes
  // -20.
  float diff = std::remainder(target - current, 2.f * glm::pi<float>());
  const float maxStep = glm::radians(std::max(0.f, angularSpeed)) * dt;
  diff = std::clamp(diff, -maxStep, maxStep);
  // Built from yaw alone, so pitch and roll are dropped.
  transform().setRotation(glm::angleAxis(current + diff, kUp));
}

void NavMeshAgent::writeTransform() {
  transform().setPosition(position_ + kUp * baseOffset);
  // Read back rather than computed, so that rounding inside the transform does not look like an
  // outside move next frame.
  written_ = transform().position();
}

void NavMeshAgent::inspect(Inspector& in) {
  in.field("speed", speed);
  in.field("angularSpeed", angularSpeed);
  in.field("acceleration", acceleration);
  in.field("stoppingDistance", stoppingDistance);
  in.field("autoBraking", autoBraking);
  in.field("isStopped", isStopped);
  in.field("updateRotation", updateRotation);
  in.field("baseOffset", baseOffset);
  // Read-only views: writes land in copies.
  Vec3 dest = destination_;
  in.field("destination", dest);
  float remaining = remaining_;
  in.field("remainingDistance", remaining);
  Vec3 vel = velocity_;
  in.field("velocity", vel);
  bool has = hasPath();
  in.field("hasPath", has);
  int status = static_cast<int>(path_.status);
  in.field("pathStatus", status);
  in.op("ResetPath", [this] { resetPath(); });
}

}  // namespace lk
