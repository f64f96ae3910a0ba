// The character controller on small fixtures: floors, steps, walls and a low ceiling.
#include <gtest/gtest.h>

#include "tests/unit/platform/physics/physics_fixture.h"

namespace lk {
namespace {

using namespace physics_test;

// A floor whose top is at y 0, and a 2 m player whose feet are at its origin.
class PhysicsController : public ::testing::Test {
 protected:
  void SetUp() override {
    box(w, "Floor", {0, -0.5f, 0}, {40, 1, 40});
    player.setTag("Player");
    player.transform().setPosition({0, 0.1f, 0});
    cc.center = {0, 1, 0};
    journal = &player.add<Journal>();
    run(w, 1);
  }
  // Walks for `frames` frames at `velocity` m/s with a small downward pull, as a player does.
  unsigned walk(const Vec3& velocity, int frames) {
    unsigned flags = 0;
    for (int i = 0; i < frames; ++i) {
      w.step(kFrame);
      flags = cc.move((velocity + Vec3(0, -2.f, 0)) * kFrame);
    }
    return flags;
  }
  Vec3 feet() const { return player.transform().position(); }

  World w;
  PhysicsWorld& physics = w.service<PhysicsWorld>();
  Object& player = w.create("Player");
  CharacterController& cc = player.add<CharacterController>();
  Journal* journal = nullptr;
};

TEST_F(PhysicsController, StandsGroundedOnAFloorAtSkinDistance) {
  EXPECT_FALSE(cc.isGrounded());
  EXPECT_EQ(walk({0, 0, 0}, 10), CollisionBelow);
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(feet().y, cc.skinWidth, 0.01f);
  EXPECT_NEAR(cc.velocity().y, 0.f, 1e-3f) << "resting";
  EXPECT_EQ(cc.collisionFlags(), CollisionBelow);
}

TEST_F(PhysicsController, FallsWhenThereIsNoFloorAndIsNotGrounded) {
  player.transform().setPosition({0, 5, 0});
  EXPECT_EQ(cc.move({0, -1, 0}), CollisionNone);
  EXPECT_FALSE(cc.isGrounded());
  EXPECT_NEAR(feet().y, 4.f, 1e-4f);
}

struct StepCase {
  const char* what;
  float height;
  bool climbs;
};

TEST_F(PhysicsController, ClimbsAStepUpToTheStepOffsetAndIsStoppedByAHigherOne) {
  const StepCase cases[] = {
      {"a 0.2 m step", 0.2f, true},
      {"a 0.28 m step", 0.28f, true},
      {"a 0.5 m ledge", 0.5f, false},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    Object& step = box(w, "Step", {0, c.height * 0.5f, 3.f}, {4, c.height, 2});
    cc.teleport({0, 0.1f, 0});
    walk({0, 0, 0}, 5);
    walk({0, 0, 3}, 60);
    if (c.climbs) {
      EXPECT_GT(feet().z, 2.5f);
      EXPECT_NEAR(feet().y, c.height + cc.skinWidth, 0.02f);
      EXPECT_TRUE(cc.isGrounded());
    } else {
      EXPECT_LT(feet().z, 2.f - cc.radius + 0.01f);
      EXPECT_NEAR(feet().y, cc.skinWidth, 0.02f);
      EXPECT_TRUE(cc.collisionFlags() & CollisionSides);
    }
    w.destroy(step);
    run(w, 1);
  }
}

TEST_F(PhysicsController, WalksUpARampWithinTheSlopeLimitButNotASteeperOne) {
  for (float degrees : {25.f, 65.f}) {
    SCOPED_TRACE(degrees);
    // A long board tilted about x so that it rises towards +z from z 1.
    Object& ramp = w.create("Ramp");
    const float rad = glm::radians(degrees);
    ramp.transform().setPosition({0, 4.f * std::sin(rad) - 0.1f, 1.f + 4.f * std::cos(rad)});
    ramp.transform().setRotation(eulerDegrees(-degrees, 0, 0));
    ramp.add<BoxCollider>().size = {4, 0.2f, 8};
    cc.teleport({0, 0.1f, 0});
    walk({0, 0, 0}, 5);
    walk({0, 0, 3}, 60);
    if (degrees < cc.slopeLimit) {
      EXPECT_GT(feet().y, 0.5f) << "climbed";
      EXPECT_TRUE(cc.isGrounded());
    } else {
      EXPECT_LT(feet().y, cc.stepOffset + 0.1f) << "held at the foot";
      EXPECT_LT(feet().z, 1.5f);
    }
    w.destroy(ramp);
    run(w, 1);
  }
}

TEST_F(PhysicsController, StopsAtAWallAndSlidesAlongIt) {
  Object& wall = box(w, "Wall", {0, 1.5f, 3}, {20, 3, 1});
  walk({0, 0, 0}, 5);
  // Straight at it: stops a skin short of the wall's face (z 2.5), touching its side.
  EXPECT_EQ(walk({0, 0, 4}, 60), CollisionSides | CollisionBelow);
  EXPECT_NEAR(feet().z, 2.5f - cc.radius - cc.skinWidth, 0.02f);
  ASSERT_FALSE(journal->controllerHits.empty());
  const ControllerHit* wallHit = nullptr;
  for (const auto& h : journal->controllerHits)
    if (h.object == &wall) wallHit = &h;
  ASSERT_NE(wallHit, nullptr);
  EXPECT_NEAR(wallHit->normal.z, -1.f, 1e-2f);
  EXPECT_NEAR(wallHit->moveDirection.z, glm::normalize(Vec3(0, -2, 4)).z, 1e-3f);
  EXPECT_EQ(wallHit->collider, wall.get<Collider>());
  // Diagonally into it: the part along the wall goes on.
  const float z = feet().z;
  walk({3, 0, 3}, 60);
  EXPECT_NEAR(feet().x, 3.f, 0.05f);
  EXPECT_NEAR(feet().z, z, 0.01f);
}

TEST_F(PhysicsController, AHeadBumpUnderALowCeilingIsAboveOnly) {
  walk({0, 0, 0}, 5);
  // Ceiling 0.3 m above the 2 m head.
  box(w, "Ceiling", {0, 2.3f + cc.skinWidth + 0.5f, 0}, {4, 1, 4});
  EXPECT_EQ(cc.move({0, 0.5f, 0}), CollisionAbove);
  EXPECT_FALSE(cc.isGrounded());
  EXPECT_NEAR(feet().y + cc.height, 2.3f, 0.01f) << "rises until a skin short of the ceiling";
  // Crouching under it: a shorter capsule clears the ceiling.
  cc.setHeight(1.f);
  cc.setCenter({0, 0.5f, 0});
  EXPECT_EQ(cc.move({0, 0.5f, 0}), CollisionNone);
}

TEST_F(PhysicsController, AnIgnoredColliderDoesNotBlockTheController) {
  Object& plank = box(w, "Plank", {0, 1, 2}, {4, 2, 0.2f});
  walk({0, 0, 0}, 5);
  walk({0, 0, 3}, 30);
  ASSERT_LT(feet().z, 1.5f);
  physics.ignoreCollision(*plank.get<Collider>(), cc);
  walk({0, 0, 3}, 30);
  EXPECT_GT(feet().z, 2.5f);
}

TEST_F(PhysicsController, ARayFromInsideTheCapsulePassesOutOfIt) {
  walk({0, 0, 0}, 5);
  auto hit = physics.raycast(feet() + Vec3(0, 0.1f, 0), {0, -1, 0}, 2.f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->name(), "Floor");
}

TEST_F(PhysicsController, AColliderMovedIntoTheCapsulePushesItOut) {
  walk({0, 0, 0}, 5);
  box(w, "Door", {0, 1, 0.6f}, {4, 2, 0.2f});  // overlaps the capsule's front by 0.4 m
  walk({0, 0, 0}, 2);
  EXPECT_LT(feet().z, 0.5f - cc.radius + 0.01f);
}

}  // namespace
}  // namespace lk
