// A simulated body on an object that has a collider: gravity, forces, velocity. Dynamic bodies
// write their object's transform after every fixed step; kinematic ones follow the transform.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

class btRigidBody;

namespace lk {

enum class ForceMode {
  Force,           // newtons, applied over the next step
  Impulse,         // newton-seconds, at once
  VelocityChange,  // m/s, at once, ignoring mass
  Acceleration,    // m/s², over the next step, ignoring mass
};

class Rigidbody : public Behaviour<Rigidbody> {
 public:
  Rigidbody() = default;
  // A copy carries the settings, not the original's simulation.
  Rigidbody(const Rigidbody& o)
      : Behaviour(o), mass(o.mass), isKinematic(o.isKinematic), useGravity(o.useGravity), drag(o.drag),
        angularDrag(o.angularDrag), freezeRotation(o.freezeRotation) {}

  void OnEnable() override;
  void OnDisable() override;
  void inspect(Inspector& in) override;

  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);
  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // The collider that gives this body its shape; null without one (then nothing simulates).
  Collider* collider() const { return collider_; }
  bool isSleeping() const;
  void wakeUp();

  float mass = 1.f;           // kg, > 0
  bool isKinematic = false;   // moved by its transform, pushes dynamic bodies, feels no force
  bool useGravity = true;
  float drag = 0.f;           // linear damping, 0..1 per second
  float angularDrag = 0.05f;  // angular damping, 0..1 per second
  bool freezeRotation = false;

  // --- used by the physics world
  btRigidBody* bullet() const;
  void attach(Collider* c) { collider_ = c; }
  bool simulating() const { return simulating_; }
  void saveVelocity();
  Vec3 velocityBeforeStep() const { return preStepVelocity_; }
  Vec3 pendingVelocity_{0.f};  // kept while there is no Bullet body, handed to the next one
  Vec3 pendingAngular_{0.f};

 private:
  Collider* collider_ = nullptr;
  Vec3 preStepVelocity_{0.f};
  bool simulating_ = false;
};

}  // namespace lk
