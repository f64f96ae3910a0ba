// A box that cuts its footprint out of the navmesh while it is enabled and active (a door
// leaf standing open). A moving obstacle is lifted while it moves and carved again once it
// has stood still for a moment, so a swinging door does not rebuild tiles every frame.
// Switched on, it carves at once, unless told to wait until it has stood still: a door leaf
// switched on as it starts to swing open would otherwise shut its doorway for a few frames,
// and an agent walking through would find its way cut off at its feet.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

namespace lk {

class NavMeshObstacle final : public Behaviour<NavMeshObstacle> {
 public:
  NavMeshObstacle() = default;
  NavMeshObstacle(const NavMeshObstacle& other);
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
  void inspect(Inspector& in) override;

  // The box in world space: its centre, half extents (scaled) and yaw.
  NavObstacleShape worldShape() const;
  // Its footprints at each rest pose, and where it stands when it carves from the start, for
  // the navmesh's input: the tiles are then split along them from the build on, and carving
  // there in play only switches polygons.
  void addRestFootprints(std::vector<NavObstacleShape>& out) const;
  // Cut out of the mesh right now.
  bool carved() const { return id_ >= 0; }

  Vec3 center{0.f};                     // local to the object
  Vec3 size{1.f};                       // local, full extents
  bool carving = true;                  // off: the obstacle leaves the mesh alone
  bool carveOnlyStationary = true;      // lifted while moving
  float carvingMoveThreshold = 0.1f;    // metres (or a tenth of a radian of yaw) counted as a move
  float carvingTimeToStationary = 0.5f; // seconds still before it is carved again
  bool carveOnEnable = true;            // off: switched on, it first stands still that long
  // Local poses (in its parent) its object comes to rest at while carving: a door leaf swung
  // open, an elevator door slid aside.
  struct RestPose {
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
  };
  std::vector<RestPose> restPoses;

 private:
  void carve(const NavObstacleShape& shape);
  void lift();
  bool differs(const NavObstacleShape& a, const NavObstacleShape& b, float threshold) const;
  NavObstacleShape shapeUnder(const Mat4& localToWorld) const;

  NavMesh::ObstacleId id_ = -1;
  NavObstacleShape carvedShape_;
  NavObstacleShape lastShape_;
  float stillFor_ = 0.f;
};

}  // namespace lk
