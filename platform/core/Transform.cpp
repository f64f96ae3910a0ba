/*
 * Keeps a tree of local poses and derives world values from it. Setters store local values,
 * converting world input through the parent first, and end in markDirty(), which flags the whole
 * subtree and tells its listeners. The matrix is rebuilt only when next asked for, whereas world
 * rotation and scale are multiplied up the chain on each call.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <charconv>

#include "platform/core/Object.h"

namespace lk {

// Each segment is matched against direct children only. For "Door#2/Handle" the head becomes
// "Door", the first Door is passed over and "Handle" is looked up under the second.
Transform* Transform::find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  // "name#N" is the N-th child of that name (counted from 1), for siblings that share a name.
  int wanted = 0;
  if (auto hash = head.rfind('#'); hash != std::string_view::npos && hash + 1 < head.size()) {
    int n = 0;
    auto [ptr, ec] = std::from_chars(head.data() + hash + 1, head.data() + head.size(), n);
    // The digits must run to the end of the segment, so "Box#2a" is kept as a plain name.
    if (ec == std::errc() && ptr == head.data() + head.size() && n >= 1) {
      wanted = n;
      head = head.substr(0, hash);
    }
  }
  int seen = 0;
  for (Transform* c : children_) {
    if (c->object().name() != head) continue;
    if (wanted > 0 && ++seen != wanted) continue;
    if (slash == std::string_view::npos) return c;
    if (Transform* deeper = c->find(path.substr(slash + 1))) return deeper;
    // A numbered segment names one sibling; without a number, the next one of that name is tried.
    if (wanted > 0) return nullptr;
  }
  return nullptr;
}

bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  // Read before the links change, or the pose would be computed against the new parent.
  Vec3 pos = position();
  Quat rot = rotation();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    // Scale is not compensated: localScale_ stays as it was, so the world size may change.
    setPositionAndRotation(pos, rot);
  } else {
    markDirty();
  }
  owner_->hierarchyChanged();
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  markDirty();
}
void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  markDirty();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  markDirty();
}
void Transform::setLocalEulerAngles(const Vec3& d) { setLocalRotation(eulerDegrees(d.x, d.y, d.z)); }

const Mat4& Transform::localToWorld() const {
  if (dirty_) {
    Mat4 local = glm::translate(Mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.f), localScale_);
    world_ = parent_ ? parent_->localToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

Quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::lossyScale() const {
  // Componentwise, ignoring rotation: a parent's (2, 1, 1) with a local (1, 3, 1) gives (2, 3, 1).
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(const Vec3& p) {
  if (parent_) {
    setLocalPosition(Vec3(parent_->worldToLocal() * Vec4(p, 1.f)));
  } else {
    setLocalPosition(p);
  }
}

void Transform::setRotation(const Quat& q) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
  Vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  // Within about 2.6 degrees of the `up` line the sideways axis is ill-defined, so another
  // reference is used.
  Vec3 u = std::abs(glm::dot(dir, up)) > 0.999f ? kForward : up;
  setRotation(lookRotation(dir, u));
}

void Transform::rotateLocal(const Vec3& axis, float degrees) {
  setLocalRotation(localRotation_ * glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

void Transform::markDirty() {
  ++changeCount_;
  ++version_;
  // Set before the listeners run, so one that reads this transform's matrix gets a fresh one.
  dirty_ = true;
  notifyListeners();
  for (Transform* c : children_) c->markDirty();
}

void Transform::notifyListeners() const {
  // Walks the live vector, so transformChanged() must not add or remove listeners on this
  // transform.
  for (TransformListener* l : listeners_) l->transformChanged();
}

void Transform::removeListener(TransformListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

}  // namespace lk
