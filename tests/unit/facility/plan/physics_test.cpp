// The built facility's colliders: the floor under every walkable cell carries the name and
// tag the player's footsteps and falling objects read, and everything the player clicks can
// be hit by the interaction ray from in front of it.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "facility/plan/FacilityBuilder.h"

namespace lk {
namespace {

struct PhysicsFixture {
  FacilityPlan plan;
  World world;
  PhysicsWorld* physics = nullptr;
  PhysicsFixture() {
    std::string error;
    EXPECT_TRUE(loadFacilityPlan(facilityAssetDir(), plan, error)) << error;
    buildFacility(world, plan, FacilityBuildOptions{.colliders = true, .visuals = false, .navMesh = false});
    physics = &world.service<PhysicsWorld>();
    physics->syncAll();
  }
};

PhysicsFixture& fixture() {
  static PhysicsFixture f;
  return f;
}

bool isStructure(const Object* o) {
  return o && o->parent() && o->parent()->name() == "Structure";
}

TEST(FacilityPhysics, UnderEveryWalkableCellLiesAFloorTaggedForFootstepsAndFalls) {
  PhysicsFixture& fx = fixture();
  for (int f = 1; f <= 3; ++f) {
    const FloorPlan& fp = fx.plan.floor(f);
    for (int r = 0; r < fp.height; ++r)
      for (int c = 0; c < fp.width; ++c) {
        if (!fp.walkable(c, r)) continue;
        Vec3 eye = fx.plan.cellCenter({f, c, r}) + Vec3(0.3f, 1.6f, 0.3f);
        const RaycastHit* floor = nullptr;
        auto hits = fx.physics->raycastAll(eye, -kUp, 3.f, kAllLayers, false);
        for (const RaycastHit& h : hits)
          if (isStructure(h.object)) {
            floor = &h;
            break;
          }
        ASSERT_NE(floor, nullptr) << "floor " << f << " cell " << c << "," << r << ": nothing under it";
        EXPECT_NEAR(floor->point.y, fx.plan.levelOf(f), 1e-3f) << "floor " << f << " cell " << c << "," << r;
        EXPECT_EQ(floor->object->tag(), "floor");
        bool metal = fp.at(c, r).surface == Surface::Metal;
        EXPECT_EQ(floor->object->name(), metal ? "MetalSP" : "Floor") << "floor " << f << " cell " << c << "," << r;
      }
  }
}

TEST(FacilityPhysics, TheInteractionRayFindsEveryInteractableFromInFrontOfIt) {
  PhysicsFixture& fx = fixture();
  const unsigned aimable = ~(1u << Layers::index("trig"));
  int checked = 0;
  for (const Placement& p : fx.plan.placements) {
    if (p.tag != "Interactable" || !p.active || !p.inside.empty() || p.preset > 1) continue;
    if (p.group.rfind("/ExtremeLocks", 0) == 0 || p.group.rfind("/RovedorLocks", 0) == 0) continue;
    Vec3 target = fx.plan.worldPosition(p);
    Object* expected = nullptr;
    for (Object* o : fx.world.objects())
      if (o->name() == p.name && glm::length(o->transform().position() - target) < 1e-3f) expected = o;
    ASSERT_NE(expected, nullptr) << p.name;
    if (Collider* c = expected->get<Collider>()) target = c->bounds().center();
    float yaw = glm::radians(p.yawDegrees);
    Vec3 front(std::sin(yaw), 0.f, std::cos(yaw));
    // the player stands a step in front, eyes at 1.6 m
    Vec3 eye = fx.plan.cellCenter(p.cell) + front * 1.2f + Vec3(0.f, 1.6f, 0.f);
    Vec3 dir = target - eye;
    auto hit = fx.physics->raycast(eye, dir, 4.f, aimable);
    ASSERT_TRUE(hit) << p.name << " (line " << p.line << ") is not hit from in front of it";
    EXPECT_EQ(hit->object, expected) << p.name << " (line " << p.line << ") is hidden behind "
                                     << hit->object->path();
    ++checked;
  }
  EXPECT_GT(checked, 40);
  // Lockers and door leaves, which the plans place rather than the placements file.
  int doors = 0, lockers = 0;
  for (Object* o : fx.world.objects()) {
    bool locker = o->name() == "LockerDoorOpen";
    bool door = o->name() == "DoorParent" || o->name() == "RedDoorParent" || o->name() == "BlueDoorParent" ||
                o->name() == "SecurityDoorParent" || o->name().rfind("DoorParentDouble", 0) == 0;
    if (!locker && !door) continue;
    Object* holder = locker ? o->parent() : o;
    while (door && holder->name().rfind("Door", 0) == 0 && holder->name().find("Parent") != std::string::npos)
      holder = holder->parent();
    Vec3 target = o->get<Collider>()->bounds().center();
    for (float side : {1.f, -1.f}) {
      if (locker && side < 0) continue;  // a locker is opened from the room
      Vec3 eye = Vec3(target.x, holder->transform().position().y + 1.6f, target.z) +
                 holder->transform().forward() * (1.2f * side);
      auto hit = fx.physics->raycast(eye, target - eye, 4.f, aimable);
      ASSERT_TRUE(hit) << o->path();
      EXPECT_EQ(hit->object, o) << o->path() << " is hidden behind " << hit->object->path();
    }
    (locker ? lockers : doors)++;
  }
  EXPECT_EQ(doors, 19 + 6);
  EXPECT_EQ(lockers, static_cast<int>(buildLayout(fx.plan).lockers.size()));
}

// Whatever lies in the safe, in any preset, is out of the ray's reach while the door is shut,
// from wherever in front one looks, and in reach once the door swings open on its hinge.
TEST(FacilityPhysics, TheSafeHidesWhatLiesInItUntilItsDoorSwingsOpen) {
  PhysicsFixture& fx = fixture();
  const unsigned aimable = ~(1u << Layers::index("trig"));
  Object* door = fx.world.findPath("Facility/Floor1/Offices/SafedoorHolder");
  Object* body = fx.world.findPath("Facility/Floor1/Offices/SafeBody");
  ASSERT_NE(door, nullptr);
  ASSERT_NE(body, nullptr);
  auto isSafe = [&](const Object* o) { return o == door || (o && o->parent() == body); };
  const Quat shut = door->transform().localRotation();
  const Vec3 front = door->transform().forward();
  const Vec3 side = door->transform().right();
  int items = 0;
  for (const Placement& p : fx.plan.placements) {
    if (p.inside != "Safe") continue;
    ++items;
    Object* group = fx.world.findPath("Facility" + p.group);
    ASSERT_NE(group, nullptr) << p.group;
    Object* item = group->child(p.name);
    ASSERT_NE(item, nullptr) << p.group << "/" << p.name;
    // One preset at a time: the others' items lie in the same spot.
    std::vector<std::pair<Object*, bool>> presets;
    for (int k = 1; k <= 5; ++k)
      if (Object* g = fx.world.findPath("Facility/Preset" + std::to_string(k))) {
        presets.emplace_back(g, g->activeSelf());
        g->setActive(false);
      }
    const bool wasActive = group->activeSelf();
    group->setActive(true);
    door->transform().setLocalRotation(shut);
    fx.physics->syncAll();
    const Vec3 target = item->get<Collider>()->bounds().center();
    const Vec3 base = fx.plan.cellCenter(p.cell);
    // standing a step back, crouching close, and off to either side
    const Vec3 eyes[] = {base + front * 1.2f + Vec3(0.f, 1.6f, 0.f), base + front * 0.5f + Vec3(0.f, 1.0f, 0.f),
                         base + front * 0.8f + side * 0.7f + Vec3(0.f, 1.6f, 0.f),
                         base + front * 0.8f - side * 0.7f + Vec3(0.f, 1.2f, 0.f)};
    for (const Vec3& eye : eyes) {
      auto hit = fx.physics->raycast(eye, target - eye, 4.f, aimable);
      ASSERT_TRUE(hit) << p.group << "/" << p.name;
      EXPECT_TRUE(isSafe(hit->object)) << p.group << "/" << p.name << ": the ray stops at " << hit->object->path();
    }
    auto shutHit = fx.physics->raycast(eyes[0], target - eyes[0], 4.f, aimable);
    ASSERT_TRUE(shutHit);
    EXPECT_EQ(shutHit->object, door) << "the closed door, not the body, is what one clicks";
    // open: the free edge swings out into the room about the hinge's vertical axis
    door->transform().setLocalRotation(shut * glm::angleAxis(glm::radians(-100.f), kUp));
    fx.physics->syncAll();
    auto hit = fx.physics->raycast(eyes[0], target - eyes[0], 4.f, aimable);
    ASSERT_TRUE(hit) << p.group << "/" << p.name;
    EXPECT_EQ(hit->object, item) << p.group << "/" << p.name << " stays hidden behind " << hit->object->path();
    door->transform().setLocalRotation(shut);
    group->setActive(wasActive);
    for (auto [g, active] : presets) g->setActive(active);
    fx.physics->syncAll();
  }
  EXPECT_EQ(items, 5) << "one thing in the safe per preset";
}

// Wall-mounted things (buttons, switches, slots, padlocks) hang on something: right behind
// their back lies a wall, a door or the thing they are fixed to, not the middle of a room.
TEST(FacilityPhysics, WallMountedThingsHaveSomethingSolidRightBehindThem) {
  PhysicsFixture& fx = fixture();
  const unsigned solid = ~(1u << Layers::index("trig"));
  int checked = 0;
  for (Object* o : fx.world.objects()) {
    auto* box = o->get<BoxCollider>();
    if (!box || box->isTrigger || box->center.y != 0.f || o->tag() != "Interactable") continue;
    // not mounted: door slabs and boards across openings, the safe's and cabinets' doors over
    // their fronts
    const std::string& name = o->name();
    if (name == "MainDoor" || name == "Plank" || name == "SafedoorHolder" || name == "CabinetDoor") continue;
    const Vec3 back = -o->transform().forward();
    const Vec3 from = o->transform().localToWorld() * Vec4(box->center - Vec3(0.f, 0.f, box->size.z * 0.5f - 0.01f), 1.f);
    auto hits = fx.physics->raycastAll(from, back, 0.06f, solid, false);
    bool behind = false;
    for (const RaycastHit& h : hits) behind = behind || h.object != o;
    EXPECT_TRUE(behind) << o->path() << " hangs in the air";
    ++checked;
  }
  EXPECT_GT(checked, 10);
}

// The ambulance's escape drives it straight ahead: out through the garage door, so that is
// the first thing in front of its nose.
TEST(FacilityPhysics, TheAmbulanceFacesTheGarageDoor) {
  PhysicsFixture& fx = fixture();
  Object* ambulance = fx.world.findPath("Facility/Floor1/Garage/Ambulance");
  Object* door = fx.world.findPath("Facility/Floor1/Doors/GarageDoor");
  ASSERT_NE(ambulance, nullptr);
  ASSERT_NE(door, nullptr);
  const Vec3 from = ambulance->transform().position() + Vec3(0.f, 1.f, 0.f);
  const Object* first = nullptr;
  float nearest = 1e9f;
  for (const RaycastHit& h : fx.physics->raycastAll(from, ambulance->transform().forward(), 20.f, kAllLayers, false))
    if (h.object != ambulance && h.distance < nearest) {
      nearest = h.distance;
      first = h.object;
    }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, door) << "ahead of the ambulance lies " << first->path();
}

// From the lever's room the shut secret gate is more of the wall: its face lies in the wall's
// plane, not recessed in an opening.
TEST(FacilityPhysics, TheSecretGateIsFlushWithTheWallOnTheLeversSide) {
  PhysicsFixture& fx = fixture();
  Object* gate = fx.world.findPath("Facility/Floor1/Doors/SecretGate");
  const Placement* lever = fx.plan.find("Lever");
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(lever, nullptr);
  const Vec3 centre = gate->get<Collider>()->bounds().center();
  Vec3 in = gate->transform().forward();
  if (glm::dot(fx.plan.worldPosition(*lever) - centre, in) > 0.f) in = -in;  // from the lever towards the gate
  const Vec3 along = gate->transform().right();
  const Vec3 eye = Vec3(centre.x, 1.6f, centre.z) - in * 3.f;
  auto onGate = fx.physics->raycast(eye, in, 6.f, kAllLayers, false);
  ASSERT_TRUE(onGate);
  EXPECT_EQ(onGate->object, gate);
  for (float side : {-1.f, 1.f}) {
    auto onWall = fx.physics->raycast(eye + along * (side * 2.f), in, 6.f, kAllLayers, false);
    ASSERT_TRUE(onWall);
    EXPECT_TRUE(isStructure(onWall->object)) << onWall->object->path();
    EXPECT_NEAR(onWall->distance, onGate->distance, 0.01f) << "the gate stands out of, or back from, the wall";
  }
}

// The escape's shot looks out through the main exit: the outer wall is open there, and only
// the main door stands in the way.
TEST(FacilityPhysics, TheMainExitIsAnOpeningShutByTheMainDoorAlone) {
  PhysicsFixture& fx = fixture();
  Object* door = fx.world.findPath("Facility/Floor1/MainEntrance/MainDoor");
  ASSERT_NE(door, nullptr);
  const Vec3 out = -door->transform().forward();  // the door faces into the facility
  const Vec3 eye = door->transform().position() - out * 1.5f + Vec3(0.f, 0.3f, 0.f);
  auto hit = fx.physics->raycast(eye, out, 6.f, kAllLayers, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, door);
  door->setActive(false);
  fx.physics->syncAll();
  hit = fx.physics->raycast(eye, out, 6.f, kAllLayers, false);
  EXPECT_FALSE(hit) << "the ray stops at " << hit->object->path();
  door->setActive(true);
  fx.physics->syncAll();
}

// Where the train waits before it is called, and where it goes when it leaves: inside a
// tunnel, floored and roofed, not out in the void past the station's walls.
TEST(FacilityPhysics, TheTrackRunsOnIntoTunnelsWhereTheTrainWaits) {
  PhysicsFixture& fx = fixture();
  Object* train = fx.world.findPath("Facility/Floor3/Station/Train");
  ASSERT_NE(train, nullptr);
  const Vec3 at = train->transform().position(), along = train->transform().forward();
  for (float ahead : {-80.f, 80.f}) {
    const Vec3 inside = at + along * ahead + Vec3(0.f, 1.5f, 0.f);
    auto floor = fx.physics->raycast(inside, -kUp, 5.f, kAllLayers, false);
    auto roof = fx.physics->raycast(inside, kUp, 5.f, kAllLayers, false);
    EXPECT_TRUE(floor && roof) << "the tunnel " << (ahead < 0 ? "behind" : "ahead of") << " the train";
    auto end = fx.physics->raycast(inside, along * (ahead < 0 ? -1.f : 1.f), 60.f, kAllLayers, false);
    EXPECT_TRUE(end) << "the tunnel is closed at its far end";
  }
}

TEST(FacilityPhysics, VolumesAreTriggersAndTheirBoxesHaveThePlacedSize) {
  PhysicsFixture& fx = fixture();
  for (const Placement& p : fx.plan.placements) {
    if (p.size == Vec3(0.f)) continue;
    for (Object* o : fx.world.objects()) {
      if (o->name() != p.name || glm::length(o->transform().position() - fx.plan.worldPosition(p)) > 1e-3f)
        continue;
      auto* box = o->get<BoxCollider>();
      ASSERT_NE(box, nullptr) << p.name;
      EXPECT_EQ(box->isTrigger, p.layer == "trig") << p.name;
      EXPECT_EQ(box->size, p.size) << p.name;
    }
  }
}

}  // namespace
}  // namespace lk
