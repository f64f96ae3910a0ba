// A walking capsule moved by code: move(delta) sweeps it through the level, sliding along walls,
// climbing steps up to stepOffset and reporting what it touched. It is itself a collider on its
// object's layer, so triggers and ray casts see it; it never simulates or feels forces.
// The capsule stays upright and ignores the transform's rotation and scale.
#pragma once

#include <vector>

#include "platform/physics/Collider.h"

class btCapsuleShape;

namespace lk {

enum CollisionFlags : unsigned {
  CollisionNone = 0,
  CollisionSides = 1u << 0,
  CollisionAbove = 1u << 1,
  CollisionBelow = 1u << 2,
};

class CharacterController : public Behaviour<CharacterController, Collider> {
 public:
  void OnEnable() override;
  void inspect(Inspector& in) override;

  // Moves by `delta` (metres, world space) this frame; returns what was touched.
  unsigned move(const Vec3& delta);
  // Puts the capsule at `position` (the object's origin) without sweeping.
  void teleport(const Vec3& position);
  bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }
  unsigned collisionFlags() const { return flags_; }
  // Actual displacement of the last move divided by its frame time (m/s).
  Vec3 velocity() const { return velocity_; }
  // Posture changes (crouching) take effect at once, also for triggers and ray casts.
  void setHeight(float h);
  void setCenter(const Vec3& c);
  void setRadius(float r);

  float height = 2.f;        // metres, full capsule height
  float radius = 0.5f;       // metres
  float stepOffset = 0.3f;   // metres: highest ledge walked onto without jumping
  float slopeLimit = 45.f;   // degrees: steeper surfaces act as walls
  float skinWidth = 0.08f;   // metres kept between the capsule and what it touches

  bool isController() const override { return true; }
  void shapePose(Vec3& position, Quat& rotation) const override;

 protected:
  std::unique_ptr<btCollisionShape> makeShape(const Vec3& scale) override;
  void shapeKey(ShapeKey& out) const override;

 private:
  struct Sweep {
    float travel = 0;  // metres moved
    bool hit = false;
    Vec3 point{0.f}, normal{0.f};
    Collider* collider = nullptr;
  };
  Sweep sweep(const Vec3& from, const Vec3& delta) const;
  void depenetrate(Vec3& pos) const;
  void place(const Vec3& capsuleCenter);

  unsigned flags_ = CollisionNone;
  Vec3 velocity_{0.f};
  bool wasGrounded_ = false;
  std::vector<ControllerHit> hits_;
  std::vector<ControllerHit> delivered_;  // the last move's hits, as they go out
  bool delivering_ = false;
};

}  // namespace lk
