// Cull zones: what lies in a zone is seen only from inside it; the facility's floors are zones,
// each seen from anywhere a player can stand on it and from the elevator's glide between them.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/CullZone.h"
#include "facility/plan/FacilityBuilder.h"

namespace lk {
namespace {

TEST(CullZone, WhatLiesInAZoneIsSeenOnlyFromInsideIt) {
  World w;
  Object& zoned = w.create("Floor");
  CullZone& zone = zoned.add<CullZone>(BoundingBox::fromMinMax(Vec3(-10.f, 0.f, -10.f), Vec3(10.f, 4.f, 10.f)));
  Object& deep = w.create("Wall", &w.create("Structure", &zoned));
  Object& free = w.create("Player");
  struct Case {
    const Object* object;
    Vec3 eye;
    bool seen;
  } cases[] = {
      {&deep, {0.f, 1.6f, 0.f}, true},    // inside, through a parent that has no zone
      {&deep, {0.f, 6.6f, 0.f}, false},   // from the floor above
      {&deep, {30.f, 1.6f, 0.f}, false},  // from outside, level with it
      {&free, {0.f, 6.6f, 0.f}, true},    // no zone: seen from anywhere
  };
  for (const Case& c : cases)
    EXPECT_EQ(CullZone::visibleFrom(*c.object, c.eye), c.seen) << c.object->name() << " from y " << c.eye.y;
  zone.setEnabled(false);
  EXPECT_TRUE(CullZone::visibleFrom(deep, {0.f, 6.6f, 0.f})) << "a disabled zone hides nothing";
}

TEST(CullZone, EachFloorIsSeenFromAllOfItselfAndTheGlideButNotFromTheOthers) {
  FacilityPlan plan;
  std::string error;
  ASSERT_TRUE(loadFacilityPlan(facilityAssetDir(), plan, error)) << error;
  World w;
  buildFacility(w, plan, FacilityBuildOptions{.colliders = false, .visuals = false, .navMesh = false});
  for (int f = 1; f <= 3; ++f) {
    Object* floor = w.findPath("Facility/Floor" + std::to_string(f));
    ASSERT_NE(floor, nullptr);
    const float level = plan.levelOf(f);
    // Crouched, standing, jumping; and down in the track's pit.
    for (float eye : {level + 0.9f, level + 1.6f, level + 2.6f, level - plan.pitDepth + 1.f})
      EXPECT_TRUE(CullZone::visibleFrom(*floor, Vec3(30.f, eye, 20.f))) << "floor " << f << " from y " << eye;
    for (int other = 1; other <= 3; ++other) {
      if (other == f) continue;
      EXPECT_FALSE(CullZone::visibleFrom(*floor, Vec3(30.f, plan.levelOf(other) + 1.6f, 20.f)))
          << "floor " << f << " from floor " << other;
    }
  }
  // The eye never falls between two floors while the cabin glides up.
  for (float y = plan.levelOf(1) + 1.6f; y <= plan.levelOf(3) + 1.6f; y += 0.05f) {
    bool any = false;
    for (int f = 1; f <= 3; ++f) any = any || CullZone::visibleFrom(*w.findPath("Facility/Floor" + std::to_string(f)), Vec3(30.f, y, 20.f));
    EXPECT_TRUE(any) << "no floor seen from y " << y;
  }
}

}  // namespace
}  // namespace lk
