// The 3D physics world: a Bullet world stepped at the fixed rate, named layers with a collision
// matrix, ray / line / sphere queries, rigid bodies, triggers and the character controller.
//
// Rules the game can rely on:
// - Every collider lives on its object's layer; a pair of colliders interacts only when the
//   matrix lets their layers collide and the pair is not ignored. Colliders of one object
//   never interact with each other.
// - A pair interacts (contacts, triggers) only when at least one side moves: it has a
//   Rigidbody (dynamic or kinematic) or is a CharacterController. So a trigger volume detects
//   bodies and the player's controller, never a plain collider, even one whose transform is
//   moved by code or animation.
// - A collider with ignoresStatic set meets nothing static that is solid (walls, floors, door
//   leaves): only what moves and trigger volumes. For a volume that only listens for moving
//   things, it saves the narrow phase against the floor it stands on.
// - OnCollisionEnter needs a dynamic (non-kinematic) body on one side; the controller reports
//   what it bumps into through OnControllerColliderHit instead.
// - Trigger and collision callbacks go to every component of both objects, enabled or not.
//   A trigger's exit is also reported (once) when either side is disabled, deactivated or
//   destroyed while inside. Collider pointers in callbacks are good for the frame; keep a
//   Ref<Collider> to hold on to one.
// - Queries see colliders where their transforms are now: a collider whose transform (or one
//   above it) changes queues itself, and only queued colliders are synced, so what did not
//   move costs nothing. Edited fields (size, centre, isTrigger, isKinematic ...) take effect at
//   the next fixed step, or at once after syncAll(): a body's and a controller's are looked at
//   every step; a plain collider's when it was added, moved, inspected or given a new mesh in
//   that step (set a plain collider's fields as it is made, or call syncAll() after a later edit).
// - Ignored pairs survive a collider being switched off and on; they go when it is freed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;
class btCollisionObject;
struct btDbvtNode;
struct btBroadphasePair;
struct btDispatcherInfo;

namespace lk {

class Collider;
class Rigidbody;
class CharacterController;

inline constexpr unsigned kAllLayers = 0xffffffffu;

// World axis-aligned box.
struct Bounds {
  Vec3 min{0.f};
  Vec3 max{0.f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  bool contains(const Vec3& p) const { return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max)); }
};

struct RaycastHit {
  Vec3 point{0.f};
  Vec3 normal{0.f};     // unit, facing the ray
  float distance = 0;   // metres from the origin
  Collider* collider = nullptr;
  Object* object = nullptr;
};

// A contact reported to one side: `collider` and `object` are the other side's.
struct Collision {
  Collider* collider = nullptr;
  Object* object = nullptr;
  Vec3 point{0.f};
  Vec3 normal{0.f};            // unit, from the other side towards this one
  Vec3 relativeVelocity{0.f};  // this side's velocity minus the other's, just before contact (m/s)
};

// One surface a CharacterController touched during move().
struct ControllerHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Object* object = nullptr;
  Vec3 point{0.f};
  Vec3 normal{0.f};         // unit, away from the surface
  Vec3 moveDirection{0.f};  // unit direction of the whole move that hit it
  float moveLength = 0;     // metres requested
};

class PhysicsWorld : public Service {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  void setGravity(const Vec3& g);
  Vec3 gravity() const { return gravity_; }

  // Layers by index (Layers::index). All pairs collide by default.
  void setLayerCollision(int a, int b, bool collide);
  bool layersCollide(int a, int b) const;

  // First hit along `dir` (normalised here) within maxDistance on layerMask. Rays that start
  // inside a collider do not hit that collider.
  std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& dir, float maxDistance,
                                    unsigned layerMask = kAllLayers, bool hitTriggers = true);
  std::optional<RaycastHit> linecast(const Vec3& from, const Vec3& to, unsigned layerMask = kAllLayers,
                                     bool hitTriggers = true);
  // Every collider along the ray, nearest first, one hit per collider.
  std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& dir, float maxDistance,
                                     unsigned layerMask = kAllLayers, bool hitTriggers = true);
  // Colliders touching or inside the sphere.
  std::vector<Collider*> overlapSphere(const Vec3& center, float radius, unsigned layerMask = kAllLayers,
                                       bool hitTriggers = true);

  // Switches contacts, triggers and controller blocking off (or back on) between two colliders.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool isIgnoring(const Collider& a, const Collider& b) const;

  // Pushes moved transforms into the physics world (before every query and move; free when no
  // transform changed). syncAll() also applies edited fields of every collider.
  void syncTransforms();
  void syncAll();
  // One fixed step; the world calls it from the fixed-step stage.
  void step(float dt);

  std::size_t colliderCount() const { return colliders_.size(); }

  // --- used by the physics components
  void add(Collider& c);
  void remove(Collider& c);
  void forget(Collider& c);  // the collider is being freed
  void rebuildObject(Object& o);  // a Rigidbody came or went
  void queue(Collider& c);        // to sync before the next query and step
  void built(Collider& c);        // it is in Bullet anew, perhaps with or without a body
  bool canInteract(const Collider& a, const Collider& b) const;
  btDiscreteDynamicsWorld& bullet() { return *dynamics_; }
  // A collider a ray crosses, at `fraction` of its length.
  struct RayCandidate {
    Collider* collider;
    float fraction;
    Vec3 normal;
  };

 private:
  struct PairKey {
    Collider* a;
    Collider* b;
    bool operator==(const PairKey&) const = default;
  };
  struct PairHash {
    std::size_t operator()(const PairKey& k) const {
      return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
    }
  };
  struct Touch {
    bool trigger = false;
    bool reportCollision = false;
    std::uint64_t seen = 0;  // the last step that found the pair touching
  };
  struct Contact {
    PairKey key;
    float distance;
    Vec3 point;
    Vec3 normal;  // from key.b towards key.a
  };
  static PairKey key(Collider* a, Collider* b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

  void castRay(const Vec3& origin, const Vec3& dir, float maxDistance, unsigned layerMask, bool hitTriggers, bool all,
               std::vector<RaycastHit>& out);
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  static bool standsStill(Collider& c);
  void collectContacts();
  void dispatchEnterStayExit();
  void dropPairsOf(Collider& c);
  void drawOverlays();
  void refreshAll();

  World& world_;
  Vec3 gravity_{0.f, -9.81f, 0.f};
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::vector<Collider*> colliders_;
  std::vector<Collider*> queued_;   // moved, added or inspected since the last step
  std::vector<Collider*> moving_;   // with a body or a controller: checked every step
  std::vector<Collider*> scratch_;  // a copy to walk while syncing may change the lists
  unsigned layerMatrix_[32];
  std::set<std::pair<const Collider*, const Collider*>> ignored_;
  using Touching = std::unordered_map<PairKey, Touch, PairHash>;
  Touching touching_;  // pairs touching after the last step
  std::vector<Touching::node_type> spareTouches_;
  bool dispatching_ = false;
  std::vector<std::pair<Collider*, Collider*>> deferredExits_;  // (removed, other)
  // Reused step after step: a steady step allocates nothing.
  std::uint64_t contactStep_ = 0;
  std::vector<Contact> contacts_, enters_;
  std::vector<PairKey> stays_, leaving_;
  std::vector<RayCandidate> rayHits_;
  std::vector<RaycastHit> rayResults_;
  std::vector<const btDbvtNode*> rayStack_;
  std::size_t builtSinceBalance_ = 0;
  int balanceIn_ = 0;  // steps until Bullet's tree is rebalanced
};

}  // namespace lk
