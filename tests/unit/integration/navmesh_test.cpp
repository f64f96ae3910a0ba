// The navmesh built from a scene's static colliders, and a door obstacle on it.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/nav/NavFromColliders.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Physics.h"

namespace lk {
namespace {

Object& box(World& w, const char* name, Vec3 center, Vec3 size) {
  Object& o = w.create(name);
  o.transform().setPosition(center);
  o.add<BoxCollider>().size = size;
  return o;
}

TEST(Integration, TheNavmeshFollowsTheStaticCollidersAndItsDoor) {
  World w;
  // Two rooms joined by a doorway in a wall at z = 0.
  box(w, "Floor", {0, -0.1f, 0}, {10, 0.2f, 20});
  box(w, "WallLeft", {-3, 1.5f, 0}, {4, 3, 0.3f});
  box(w, "WallRight", {3, 1.5f, 0}, {4, 3, 0.3f});
  Object& trigger = box(w, "CP", {0, 1, 5}, {2, 2, 2});
  trigger.get<BoxCollider>()->isTrigger = true;
  Object& crate = box(w, "Crate", {2, 0.5f, 5}, {1, 1, 1});
  crate.add<Rigidbody>();

  NavInput input = navInputFromColliders(w);
  EXPECT_EQ(input.indices.size(), 3u * 12u * 3u) << "floor and two walls; no trigger, no moving crate";
  NavMesh& nav = w.service<NavMesh>();
  ASSERT_TRUE(nav.build(input));

  NavPath path;
  nav.calculatePath({0, 0, -6}, {0, 0, 6}, path);
  EXPECT_EQ(path.status, NavPath::Status::Complete);
  EXPECT_LT(path.length(), 13.f) << "straight through the doorway";

  NavMeshObstacle* obstacle;
  {
    World::BuildScope build(w);  // wired before it wakes, as a scene builder does
    Object& door = w.create("DoorObstacle");
    door.transform().setPosition({0, 1, 0});
    obstacle = &door.add<NavMeshObstacle>();
    obstacle->size = {2.2f, 2, 0.6f};
  }
  nav.calculatePath({0, 0, -6}, {0, 0, 6}, path);
  EXPECT_EQ(path.status, NavPath::Status::Partial) << "a shut doorway blocks the way";
  obstacle->setEnabled(false);
  nav.calculatePath({0, 0, -6}, {0, 0, 6}, path);
  EXPECT_EQ(path.status, NavPath::Status::Complete);
}

}  // namespace
}  // namespace lk
