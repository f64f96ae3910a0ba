// Facilities working together: an animated door carries its collider with it.
#include <gtest/gtest.h>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace lk {
namespace {

TEST(Integration, ADoorClipSwingsItsColliderSoARayPassesOnceItIsOpen) {
  World w;
  // A doorway across the x axis: the leaf hangs from a hinge at x = 0 and fills x 0..1.
  Object& door = w.create("DoorParent");
  Object& hinge = w.create("Hinge", &door);
  Object& leaf = w.create("Leaf", &hinge);
  // Half the leaf's width from the hinge, so turning the hinge swings the box about its edge. At
  // 90 degrees the leaf lies along z near x = 0, and the ray at x = 0.5 misses it.
  leaf.transform().setLocalPosition({0.5f, 1.f, 0.f});
  auto& box = leaf.add<BoxCollider>();
  box.size = {1.f, 2.f, 0.1f};
  AnimatorController c;
  c.state("Close", AnimationClip::rotateY("Hinge", 90, 0, 1.f), 1.f, false);
  c.state("Open", AnimationClip::rotateY("Hinge", 0, 90, 1.f), 1.f, false);
  c.defaultState("Close", 0, 1.f);
  auto& animator = door.add<Animator>();
  animator.setController(std::move(c));
  PhysicsWorld& physics = w.service<PhysicsWorld>();

  auto rayThrough = [&] { return physics.raycast({0.5f, 1.f, -3.f}, kForward, 6.f); };
  // Close turns the hinge from 90 down to 0, so a door that played it from the beginning would
  // still be open after one step. The default state has to start at the clip's end.
  w.step(1.f / 60.f);
  auto hit = rayThrough();
  ASSERT_TRUE(hit) << "the shut door blocks the doorway";
  EXPECT_EQ(hit->object, &leaf);

  animator.play("Open", 0, 0.f);
  // 30 of the clip's 60 frames, about 45 degrees: the leaf then reaches x = 0.71 and still covers
  // x = 0.5.
  for (int i = 0; i < 30; ++i) w.step(1.f / 60.f);
  EXPECT_TRUE(rayThrough()) << "half open, the leaf still crosses the ray";
  for (int i = 0; i < 40; ++i) w.step(1.f / 60.f);
  EXPECT_FALSE(rayThrough()) << "swung open, the doorway is clear";

  animator.play("Close", 0, 0.f);
  for (int i = 0; i < 70; ++i) w.step(1.f / 60.f);
  EXPECT_TRUE(rayThrough()) << "shut again";
}

}  // namespace
}  // namespace lk
