// Position, rotation and scale of an object relative to its parent. World values are cached
// and recomputed only after a change up the hierarchy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace lk {

class Object;

// Told when a transform, or one above it, changes: what mirrors a transform elsewhere (a
// collider in the physics world) queues itself instead of scanning every frame.
class TransformListener {
 public:
  virtual void transformChanged() = 0;

 protected:
  ~TransformListener() = default;
};

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& object() const { return *owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* child(int i) const { return children_.at(static_cast<std::size_t>(i)); }
  // A descendant by name, or by a "a/b/c" path below this one; active or not. A segment
  // "name#N" picks the N-th (from 1) of several siblings with that name.
  Transform* find(std::string_view path) const;
  // Re-parents; with `keepWorld` the object stays where it is in the world.
  void setParent(Transform* parent, bool keepWorld = true);
  bool isChildOf(const Transform& ancestor) const;

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  void setLocalEulerAngles(const Vec3& degrees);

  Vec3 position() const;
  Quat rotation() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  Vec3 transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.f)); }
  Vec3 inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.f)); }
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }

  void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
  // Turns so that forward points at `target`.
  void lookAt(const Vec3& target, const Vec3& up = kUp);
  // Turns about a local axis by degrees.
  void rotateLocal(const Vec3& axis, float degrees);

  // Bumped on every change to this transform or one above it; lets physics and rendering
  // skip objects that did not move.
  unsigned version() const { return version_; }
  // Bumped on every change to any transform; lets physics skip its per-collider scan when
  // nothing moved since the last one.
  static std::uint64_t changeCount() { return changeCount_; }
  void addListener(TransformListener* l) { listeners_.push_back(l); }
  void removeListener(TransformListener* l);
  void notifyListeners() const;

 private:
  friend class World;
  void markDirty();

  Object* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::vector<TransformListener*> listeners_;
  Vec3 localPosition_{0.f};
  Quat localRotation_{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale_{1.f};
  mutable Mat4 world_{1.f};
  mutable bool dirty_ = true;
  unsigned version_ = 0;
  static inline std::uint64_t changeCount_ = 0;
};

}  // namespace lk
