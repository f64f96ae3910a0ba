// Colliders: shapes that follow their object's transform in the physics world. Without a
// Rigidbody a collider is static; moving its transform (an animated door) moves it along.
// With a Rigidbody on the same object, the first collider there is the body's shape; further
// colliders on that object (and colliders on child objects) just follow the transform.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleIndexVertexArray;

namespace lk {

// The fields that shape a collider, compared each step to notice edits (no allocation).
struct ShapeKey {
  float v[16] = {};  // shape fields, centre, body fields
  int n = 0;
  void add(std::initializer_list<float> values) {
    for (float f : values) v[n++] = f;
  }
  bool operator==(const ShapeKey& o) const {
    if (n != o.n) return false;
    for (int i = 0; i < n; ++i)
      if (v[i] != o.v[i]) return false;
    return true;
  }
};

class Collider : public Component, public TransformListener {
 public:
  Collider();
  Collider(const Collider& other);
  ~Collider() override;

  void OnEnable() override;
  void OnDisable() override;
  void inspect(Inspector& in) override;

  // World box around the collider as the physics world has it (the transform's box when it
  // is not in the world).
  Bounds bounds() const;
  // The Rigidbody this collider is the shape of, if any.
  Rigidbody* attachedRigidbody() const { return body_; }
  bool inWorld() const { return object_ != nullptr; }

  bool isTrigger = false;
  Vec3 center{0.f};  // local offset of the shape from the object's origin
  bool ignoresStatic = false;  // meets no static solid (see PhysicsWorld.h)

  // --- used by the physics world
  // Builds or rebuilds the Bullet object when a field, the scale or the body changed.
  void syncToWorld(PhysicsWorld& physics, bool force);
  // Pose of the shape's centre in the world (the transform with the centre offset applied).
  virtual void shapePose(Vec3& position, Quat& rotation) const;
  btCollisionObject* collisionObject() const { return object_.get(); }
  void removeFromWorld(PhysicsWorld& physics);
  bool moves() const;  // has a body or is a controller
  virtual bool isController() const { return false; }
  // Queues this collider for the next sync (its transform moved, or a field may have changed).
  void transformChanged() override;

 protected:
  // The shape for the current fields at this world scale.
  virtual std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) = 0;
  // Fields that shape the collider, to notice changes made after it was built.
  virtual void shapeKey(ShapeKey& out) const = 0;
  // Debug outline.
  virtual void drawShape(class DebugDraw& draw, const Vec4& color) const;
  friend class PhysicsWorld;
  friend class Rigidbody;

  PhysicsWorld* physics_ = nullptr;
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;
  Rigidbody* body_ = nullptr;
  ShapeKey builtKey_;
  Vec3 builtScale_{0.f};
  bool builtTrigger_ = false;
  bool builtIgnoresStatic_ = false;
  int builtLayer_ = -1;
  unsigned syncedVersion_ = ~0u;
  bool registered_ = false;
  bool queued_ = false;  // in the physics world's list of colliders to sync
  bool listedMoving_ = false;  // in its list of bodies and controllers, checked every step
  // Its pose (Bullet's basis and origin) at the last two steps whose narrow phase met it.
  std::uint64_t poseStep_ = ~std::uint64_t(0);
  std::array<float, 12> posePrev_{}, poseNow_{};
};

class BoxCollider : public Behaviour<BoxCollider, Collider> {
 public:
  void inspect(Inspector& in) override;
  Vec3 size{1.f};  // metres, before the transform's scale

 protected:
  std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) override;
  void shapeKey(ShapeKey& out) const override;
  void drawShape(DebugDraw& draw, const Vec4& color) const override;
};

class SphereCollider : public Behaviour<SphereCollider, Collider> {
 public:
  void inspect(Inspector& in) override;
  float radius = 0.5f;  // metres, scaled by the largest scale axis

 protected:
  std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) override;
  void shapeKey(ShapeKey& out) const override;
};

// Upright (local Y) capsule; `height` is the full height including both caps.
class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
 public:
  void inspect(Inspector& in) override;
  float radius = 0.5f;  // metres
  float height = 2.f;   // metres, at least 2 × radius

 protected:
  std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) override;
  void shapeKey(ShapeKey& out) const override;
};

// A static triangle mesh (level geometry). It never simulates: with a Rigidbody it only
// follows the transform.
class MeshCollider : public Behaviour<MeshCollider, Collider> {
 public:
  MeshCollider();
  MeshCollider(const MeshCollider& other);
  ~MeshCollider() override;
  // Local vertices and triangle indices (three per triangle); rebuilt at the next step.
  void setMesh(std::vector<Vec3> vertices, std::vector<int> indices);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }

 protected:
  std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) override;
  void shapeKey(ShapeKey& out) const override;

 private:
  std::vector<Vec3> vertices_;
  std::vector<int> indices_;
  std::vector<float> scaled_;  // what Bullet reads: vertices at the built scale
  std::unique_ptr<btTriangleIndexVertexArray> mesh_;
  int revision_ = 0;
};

}  // namespace lk
