// A ball joint: holds this object's body to another body at one point and lets it swing freely
// about it (a ragdoll's limbs). Both objects need a Rigidbody and a collider; the joint connects
// once both bodies are in the physics world and reconnects when either is rebuilt.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class btTypedConstraint;

namespace lk {

class PhysicsWorld;
class Rigidbody;

class Joint : public Behaviour<Joint> {
 public:
  Joint() = default;
  // A copy carries the settings; it connects its own bodies.
  Joint(const Joint& o) : Behaviour(o), connectedBody(o.connectedBody), anchor(o.anchor) {}
  ~Joint() override;

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void inspect(Inspector& in) override;

  bool connected() const { return constraint_ != nullptr; }
  // --- used by the physics world: one of the bodies is leaving it.
  void release(PhysicsWorld& physics);
  static constexpr int kConstraintType = 0x4a6f;  // marks our constraints among Bullet's

  Ref<Rigidbody> connectedBody;
  Vec3 anchor{0.f};  // the joint's point in this object's space, metres

 private:
  void connect();

  struct Deleter {
    void operator()(btTypedConstraint* c) const;
  };
  std::unique_ptr<btTypedConstraint, Deleter> constraint_;
};

}  // namespace lk
