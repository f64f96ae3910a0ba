// A character that walks the navmesh: given a destination it plans a path and, each frame,
// moves its object's transform along it on the mesh surface, turning to face its motion.
// An unreachable destination is not an error: the agent walks as far as the mesh allows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

namespace lk {

class NavMeshAgent : public Behaviour<NavMeshAgent> {
 public:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void inspect(Inspector& in) override;

  // Plans a path to `target` (re-planned only when it moved). False when the agent is off
  // the mesh or disabled, or `target` is nowhere near the mesh; the agent then stands.
  bool setDestination(const Vec3& target);
  const Vec3& destination() const { return destination_; }
  // A path from the agent's position, without following it.
  bool calculatePath(const Vec3& target, NavPath& path);
  // Forgets the path; the agent stops.
  void resetPath();
  // Puts the agent at the mesh point nearest `position` (path forgotten); false when there
  // is none.
  bool warp(const Vec3& position);

  // Metres along the path from the agent to its end (0 without a path).
  float remainingDistance() const { return remaining_; }
  // Metres per second, as it actually moved this frame.
  const Vec3& velocity() const { return velocity_; }
  // Something left to walk.
  bool hasPath() const { return path_.status != NavPath::Invalid && next_ < path_.corners.size(); }
  NavPath::Status pathStatus() const { return path_.status; }
  bool isOnNavMesh() const { return onMesh_; }
  // The path as planned, from where it was planned.
  const NavPath& path() const { return path_; }
  // Where the agent stands, then the corners still ahead.
  std::vector<Vec3> remainingCorners() const;
  // The next corner it walks to (its own position without a path).
  Vec3 steeringTarget() const;

  float speed = 3.5f;              // metres per second, top speed along the path
  float angularSpeed = 120.f;      // degrees per second
  float acceleration = 8.f;        // metres per second squared; <= 0 changes speed at once
  float stoppingDistance = 0.f;    // metres from the path's end where it stops
  bool autoBraking = true;         // slows down for the path's end
  bool isStopped = false;          // stands (slowing down) while keeping its path
  bool updateRotation = true;      // turns the object to face its motion
  float baseOffset = 0.f;          // the object's origin stands this far above the surface

 private:
  NavMesh& mesh() const;
  bool placeAt(const Vec3& feet);
  void replan();
  void followPath(float dt);
  void turn(float dt);
  void refreshRemaining();
  void writeTransform();
  Vec3 feetOfTransform() const;

  Vec3 destination_{0.f};
  bool hasDestination_ = false;
  NavPath path_;
  std::size_t next_ = 0;          // index of the corner walked to
  bool onMesh_ = false;
  Vec3 position_{0.f};            // on the surface
  std::uint64_t polygon_ = 0;
  std::uint64_t placedVersion_ = 0; // of the mesh `polygon_` was found on
  std::uint64_t meshVersion_ = 0;   // of the mesh the path was planned on
  Vec3 written_{0.f};             // the transform position last written (to notice warps)
  bool replanSoon_ = false;
  float currentSpeed_ = 0.f;
  float remaining_ = 0.f;
  Vec3 velocity_{0.f};
};

}  // namespace lk
