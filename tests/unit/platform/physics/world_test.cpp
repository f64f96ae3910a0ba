// Ray and line casts, overlaps, triggers, rigid bodies and ignored pairs on tiny scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/unit/platform/physics/physics_fixture.h"
#include "platform/core/Inspector.h"
#include "platform/debug/DebugDraw.h"

namespace lk {
namespace {

using namespace physics_test;

// Along +Z from the origin: a trigger on "trig" at z 3, a crate at z 5, a wall on "Wall" at z 10.
class PhysicsRays : public ::testing::Test {
 protected:
  // The boxes are 1 m deep, so their near faces are at z 2.5, 4.5 and 9.5, which are the distances
  // the tests expect. No frame is run: queries must see new colliders straight away.
  void SetUp() override {
    Object& t = box(w, "Volume", {0, 0, 3}, {1, 1, 1}, true);
    t.setLayer("trig");
    box(w, "Crate", {0, 0, 5}, {1, 1, 1});
    box(w, "Wall", {0, 0, 10}, {4, 4, 1}).setLayer("Wall");
  }
  World w;
  PhysicsWorld& physics = w.service<PhysicsWorld>();
};

struct RayCase {
  const char* what;
  unsigned mask;
  bool hitTriggers;
  float maxDistance;
  // When this is null the distance below is not looked at.
  const char* expected;  // nullptr: no hit
  float distance;
};

TEST_F(PhysicsRays, ARayStopsAtTheFirstColliderItsMaskAndTriggerRuleAllow) {
  const unsigned all = kAllLayers;
  const unsigned noTrig = ~Layers::mask({"trig"});
  const RayCase cases[] = {
      {"every layer: the trigger volume first", all, true, 50, "Volume", 2.5f},
      {"triggers skipped by flag", all, false, 50, "Crate", 4.5f},
      {"trig layer masked out", noTrig, true, 50, "Crate", 4.5f},
      {"only the wall layer", Layers::mask({"Wall"}), true, 50, "Wall", 9.5f},
      {"too short to reach the crate", noTrig, true, 4.f, nullptr, 0},
      {"a mask with no layers", 0u, true, 50, nullptr, 0},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The direction has length 2 on purpose: distances must still come out in metres along the
    // ray, not in multiples of the vector given.
    auto hit = physics.raycast({0, 0, 0}, {0, 0, 2}, c.maxDistance, c.mask, c.hitTriggers);
    if (!c.expected) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), c.expected);
    EXPECT_EQ(hit->collider, hit->object->get<Collider>());
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // The ray starts at the origin and runs along z, so the point's z equals the distance.
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.f, 1e-3f);
  }
}

TEST_F(PhysicsRays, ARayThatStartsInsideAColliderPassesOutOfIt) {
  // Starts at the crate's centre. The crate is not reported, neither at distance 0 nor at its far
  // face, and the wall behind it is the first hit.
  auto hit = physics.raycast({0, 0, 5}, {0, 0, 1}, 50, ~Layers::mask({"trig"}));
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->name(), "Wall");
}

TEST(PhysicsRayMath, ARayThroughTurnedAndScaledBoxesStopsWhereTheFirstBoxReallyIs) {
  World w;
  // A fixed seed gives the same boxes and rays on each run of a build, so a failing ray number can
  // be looked up again.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-6.f, 6.f), size(0.3f, 2.f), angle(0.f, 360.f);
  std::vector<Object*> boxes;
  for (int i = 0; i < 20; ++i) {
    Object& o = box(w, "B" + std::to_string(i), {u(rng), u(rng), u(rng)}, {size(rng), size(rng), size(rng)});
    o.transform().setRotation(eulerDegrees(angle(rng), angle(rng), angle(rng)));
    // Uneven scale on top of a turn: a collider that ignored the scale or applied it along the
    // wrong axes would be hit at another distance.
    o.transform().setLocalScale({size(rng), 1.f, size(rng)});
    boxes.push_back(&o);
  }
  PhysicsWorld& physics = w.service<PhysicsWorld>();
  // Marching along the ray in 2 mm steps, testing each point against every box.
  std::vector<Mat4> toLocal;
  std::vector<Vec3> halves;
  for (Object* o : boxes) {
    // The inverse transform takes out the scale too, so points are compared with half of the
    // collider's unscaled size.
    toLocal.push_back(o->transform().worldToLocal());
    halves.push_back(o->get<BoxCollider>()->size * 0.5f);
  }
  // The slow reference answer: returns the distance of the first marched point inside a box and
  // sets `who`, or returns -1 and leaves `who` alone. 10000 steps of 2 mm cover 20 m, the same
  // reach as the ray cast it is compared with.
  auto firstInside = [&](const Vec3& from, const Vec3& d, Object*& who) {
    for (int step = 0; step < 10000; ++step) {
      const Vec4 p(from + d * (static_cast<float>(step) * 2e-3f), 1.f);
      for (std::size_t b = 0; b < boxes.size(); ++b) {
        const Vec3 local(toLocal[b] * p);
        const Vec3& half = halves[b];
        if (std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z) {
          who = boxes[b];
          return static_cast<float>(step) * 2e-3f;
        }
      }
    }
    return -1.f;
  };
  int hits = 0;
  for (int i = 0; i < 40; ++i) {
    // From outside the cluster towards somewhere near one of the boxes.
    const Vec3 from = glm::normalize(Vec3(u(rng), u(rng), u(rng))) * 11.f;
    // The jitter is at most 0.6 m on each axis, so many rays hit the box they aim at, some pass
    // its edge, and others meet another box first.
    const Vec3 target = boxes[static_cast<std::size_t>(i) % boxes.size()]->transform().position() +
                        Vec3(u(rng), u(rng), u(rng)) * 0.1f;
    const Vec3 d = glm::normalize(target - from);
    Object* who = nullptr;
    const float t = firstInside(from, d, who);
    // Box centres can lie up to about 10.4 m from the origin, so a start 11 m out may be inside
    // one. The ray cast passes out of such a box while the march stops at once, so the two can't
    // be compared.
    if (t == 0.f) continue;  // starts inside a box
    auto hit = physics.raycast(from, d, 20.f);
    // Both must agree on a miss as well as on a hit.
    ASSERT_EQ(hit.has_value(), t > 0.f) << "ray " << i;
    if (!hit) continue;
    ++hits;
    EXPECT_EQ(hit->object, who) << "ray " << i;
    // The march overshoots the true surface by up to one 2 mm step, and the extra millimetre
    // allows for rounding.
    EXPECT_NEAR(hit->distance, t, 3e-3f) << "ray " << i;
  }
  // Guards the test itself: if nearly all rays missed, the comparisons above would pass without
  // proving much.
  EXPECT_GT(hits, 25) << "most rays are aimed at a box";
}

TEST_F(PhysicsRays, ALineCastHitsOnlyWhatLiesBetweenItsTwoPoints) {
  const unsigned noTrig = ~Layers::mask({"trig"});
  // The crate's near face is at z 4.5, so an end point at 4.4 stops just before it and one at 4.6
  // lies just inside.
  EXPECT_FALSE(physics.linecast({0, 0, 0}, {0, 0, 4.4f}, noTrig).has_value());
  auto hit = physics.linecast({0, 0, 0}, {0, 0, 4.6f}, noTrig);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->name(), "Crate");
  // Backwards from behind the wall: the wall's far face comes first.
  hit = physics.linecast({0, 0, 12}, {0, 0, 0}, noTrig);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->name(), "Wall");
  EXPECT_NEAR(hit->point.z, 10.5f, 1e-3f);
}

TEST_F(PhysicsRays, RaycastAllListsEveryColliderNearestFirst) {
  // With no mask or trigger flag given, the trigger volume is listed too.
  auto hits = physics.raycastAll({0, 0, 0}, {0, 0, 1}, 50);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].object->name(), "Volume");
  EXPECT_EQ(hits[1].object->name(), "Crate");
  EXPECT_EQ(hits[2].object->name(), "Wall");
}

// Moving colliders are walked before resting ones: a far moving hit must not hide a nearer
// resting one, nor a near one skipped by the mask stop the ray.
TEST(PhysicsRayOrder, AmongManyRestingAndMovingCollidersTheRayStopsAtTheNearestItMayHit) {
  World w;
  PhysicsWorld& physics = w.service<PhysicsWorld>();
  // Posts stand at z 2, 4, ... 80 with a half depth of 0.25, so the first one's near face is at z
  // 1.75 and the last one's far face at 80.25.
  for (int i = 1; i <= 40; ++i) box(w, "Post" + std::to_string(i), {0, 0, 2.f * i}, {0.5f, 0.5f, 0.5f}).setLayer("Wall");
  // One mover between Post3 (z 6) and Post4 (z 8), the other between Post20 (z 40) and Post21 (z
  // 42), so either kind of collider can be the nearest, depending on where the ray starts.
  for (float z : {7.f, 41.f}) {
    Object& m = box(w, z < 10.f ? "NearMover" : "FarMover", {0, 0, z}, {0.5f, 0.5f, 0.5f});
    m.add<Rigidbody>().isKinematic = true;
  }
  run(w, 2);
  // The posts are all on "Wall" and the movers are not, so `noWall` leaves the movers alone to be
  // hit.
  const unsigned all = kAllLayers, noWall = ~Layers::mask({"Wall"});
  struct Case {
    const char* what;
    float from, dir;
    unsigned mask;
    const char* expected;
    float z;
  } cases[] = {
      {"forward from the start: the first post", 0.f, 1.f, all, "Post1", 1.75f},
      {"from between posts: the near mover", 6.5f, 1.f, all, "NearMover", 6.75f},
      {"past the near mover: the post behind it", 7.5f, 1.f, all, "Post4", 7.75f},
      {"backwards from the end: the last post", 85.f, -1.f, all, "Post40", 80.25f},
      {"backwards from beside the far mover", 41.5f, -1.f, all, "FarMover", 41.25f},
      {"posts masked out: the near mover", 0.f, 1.f, noWall, "NearMover", 6.75f},
      {"posts masked out, past the near mover: the far one", 8.f, 1.f, noWall, "FarMover", 40.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto hit = physics.raycast({0, 0, c.from}, {0, 0, c.dir}, 100.f, c.mask);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), c.expected);
    EXPECT_NEAR(hit->point.z, c.z, 1e-3f);
  }
}

TEST_F(PhysicsRays, ADisabledOrInactiveColliderIsNotHitUntilItReturns) {
  const unsigned noTrig = ~Layers::mask({"trig"});
  Object* crate = w.find("Crate");
  // No frame is run between a change and its query, so switching a collider or its object must
  // reach the queries at once. The crate is enabled again before its object is switched off, so
  // each way is tested alone.
  crate->get<Collider>()->setEnabled(false);
  EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, 50, noTrig)->object->name(), "Wall");
  crate->get<Collider>()->setEnabled(true);
  crate->setActive(false);
  EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, 50, noTrig)->object->name(), "Wall");
  crate->setActive(true);
  EXPECT_EQ(physics.raycast({0, 0, 0}, {0, 0, 1}, 50, noTrig)->object->name(), "Crate");
}

// Plain colliders are only looked at again when something tells: each way must reach the world
// after the level has settled.
TEST_F(PhysicsRays, ALevelColliderChangedAfterItSettledIsSeenWhereAndAsItIsNow) {
  const unsigned noTrig = ~Layers::mask({"trig"});
  // Name of the first collider along +Z from the origin, or "nothing". Trigger volumes on "trig"
  // are masked out unless another mask is passed.
  auto first = [&](float maxDistance = 50.f, unsigned mask = ~Layers::mask({"trig"})) -> std::string {
    auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, maxDistance, mask);
    return hit ? hit->object->name() : "nothing";
  };
  // Lets the colliders come to rest first, so that the changes below are not picked up merely
  // because the level is new.
  run(w, 10);
  Object* crate = w.find("Crate");
  ASSERT_EQ(first(), "Crate");

  crate->setLayer("trig");
  EXPECT_EQ(first(), "Wall") << "a new layer counts at once";
  crate->setLayer(0);
  run(w, 5);
  ASSERT_EQ(first(), "Crate");

  std::string error;
  // Writes the field from text, without a setter that could tell the physics world. At 6 m deep
  // the crate's near face moves from z 4.5 to 2, which brings it within the 4 m ray used below.
  ASSERT_TRUE(writeField(*crate->get<BoxCollider>(), "size", "1 1 6", error)) << error;
  run(w, 1);
  EXPECT_EQ(first(4.f, noTrig), "Crate") << "a size written through the inspector counts at the next step";

  crate->transform().setPosition({3, 0, 5});
  EXPECT_EQ(first(), "Wall") << "a move counts at once";
  run(w, 5);
  crate->transform().setPosition({0, 0, 5});
  // A plain field write, made after the move was already reported. If it were lost, the crate
  // would still be 6 m deep and the 4 m ray would hit it at z 2.
  crate->get<BoxCollider>()->size = Vec3(1.f);
  run(w, 1);
  EXPECT_EQ(first(4.f, noTrig), "nothing") << "a field set in the frame it moved counts at the next step";
  // The full-length ray still finds the crate, so the miss above comes from its new size and not
  // from a lost collider.
  EXPECT_EQ(first(), "Crate");
}

TEST_F(PhysicsRays, OverlapSphereFindsTheCollidersItTouchesOnItsMask) {
  // Sorted because the order of the overlap result is not part of what is tested.
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->object().name());
    std::sort(out.begin(), out.end());
    return out;
  };
  // The sphere covers z 3..5, which touches the volume (2.5..3.5) and the crate (4.5..5.5). At z
  // 7.5 it covers 6.5..8.5 and falls between the crate and the wall.
  EXPECT_EQ(names(physics.overlapSphere({0, 0, 4}, 1.f)), (std::vector<std::string>{"Crate", "Volume"}));
  EXPECT_EQ(names(physics.overlapSphere({0, 0, 4}, 1.f, ~Layers::mask({"trig"}))), (std::vector<std::string>{"Crate"}));
  EXPECT_TRUE(physics.overlapSphere({0, 0, 7.5f}, 1.f).empty());
}

// A door: a hinge object with the leaf as a child, 1 m out along +X, across the ray at z 2.
TEST(PhysicsDoor, ADoorSwungByItsTransformLetsTheRayThroughOnceOpen) {
  for (bool kinematic : {false, true}) {
    SCOPED_TRACE(kinematic ? "kinematic body" : "static collider");
    World w;
    PhysicsWorld& physics = w.service<PhysicsWorld>();
    Object& hinge = w.create("DoorParent");
    hinge.transform().setPosition({-1, 0, 2});
    Object& leaf = box(w, "Door", {0, 0, 2}, {2, 2, 0.1f}, false, &hinge);
    // The same door is tried with and without a body, since the two kinds of collider must both
    // follow a parent that moves.
    if (kinematic) leaf.add<Rigidbody>().isKinematic = true;
    run(w, 1);
    ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, 5).has_value());
    // Turning the hinge about y swings the child's offset from +X to -Z, so the leaf's centre goes
    // from (0, 0, 2) to (-1, 0, 1) and it no longer crosses x 0.
    hinge.transform().setLocalRotation(eulerDegrees(0, 90, 0));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 5).has_value()) << "queries see the moved door at once";
    // Asked again after a step, in case stepping put the body back to its old pose.
    run(w, 1);
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, 5).has_value());
    const Bounds b = leaf.get<Collider>()->bounds();
    EXPECT_NEAR(b.center().x, -1.f, 0.05f);
    EXPECT_NEAR(b.center().z, 1.f, 0.05f);
  }
}

TEST(PhysicsMesh, AMeshColliderIsHitByRaysAndHoldsBodiesAndControllers) {
  World w;
  Object& ground = w.create("Ground");
  ground.transform().setPosition({0, 1, 0});
  // Four corners and two triangles in the object's own space. The object stands at y 1, so hits
  // and resting heights are measured from there.
  ground.add<MeshCollider>().setMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
  auto hit = w.service<PhysicsWorld>().raycast({1, 5, 1}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, &ground);
  EXPECT_NEAR(hit->point.y, 1.f, 1e-4f);
  // The sign is left open: the test asks for a level surface, not for which way the triangle
  // faces.
  EXPECT_NEAR(std::abs(hit->normal.y), 1.f, 1e-4f);
  Object& ball = w.create("Ball");
  ball.transform().setPosition({-2, 4, 0});
  ball.add<SphereCollider>().radius = 0.25f;
  ball.add<Rigidbody>();
  Object& player = w.create("Player");
  player.transform().setPosition({2, 1.5f, 0});
  auto& cc = player.add<CharacterController>();
  cc.center = {0, 1, 0};
  for (int i = 0; i < 120; ++i) {
    w.step(kFrame);
    // `move` takes a distance, so 5 m/s is scaled by the frame time. Two seconds are plenty for
    // the player's 0.5 m drop and for the ball's fall of 2.75 m.
    cc.move({0, -5 * kFrame, 0});
  }
  // The surface at 1 m plus the ball's radius of 0.25. The controller rests at its skin width
  // above the surface instead.
  EXPECT_NEAR(ball.transform().position().y, 1.25f, 0.05f);
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(player.transform().position().y, 1.f + cc.skinWidth, 0.01f);
}

// ---------------------------------------------------------------- triggers

enum class Leave { WalkOut, DeactivateBody, DestroyBody, DisableBodyCollider, DeactivateTrigger };

struct LeaveCase {
  const char* what;
  Leave how;
};

TEST(PhysicsTrigger, ATriggerReportsEnterOnceStayWhileInsideAndExitOnce) {
  const LeaveCase cases[] = {
      {"the body moves out", Leave::WalkOut},
      {"the body is deactivated inside", Leave::DeactivateBody},
      {"the body is destroyed inside", Leave::DestroyBody},
      {"the body's collider is disabled inside", Leave::DisableBodyCollider},
      {"the trigger itself is deactivated", Leave::DeactivateTrigger},
  };
  for (const LeaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the world, so it is destroyed after it. The body's own journal can't be read
    // once the body is gone.
    std::vector<std::string> bodyHeard;  // outlives the body and the world
    World w;
    Object& volume = box(w, "Volume", {0, 0, 0}, {2, 2, 2}, true);
    Journal& vj = volume.add<Journal>();
    Object& body = w.create("Body");
    body.transform().setPosition({0, 0, -5});
    body.add<SphereCollider>().radius = 0.25f;
    body.add<Rigidbody>().isKinematic = true;
    body.add<Journal>().copyTo = &bodyHeard;
    run(w, 3);
    EXPECT_TRUE(vj.events.empty());
    body.transform().setPosition({0, 0, 0});
    run(w, 5);
    EXPECT_EQ(vj.count("enter Body"), 1);
    // Five frames inside: the first reports the enter and the other four a stay each.
    EXPECT_EQ(vj.count("stay Body"), 4);
    EXPECT_EQ(std::count(bodyHeard.begin(), bodyHeard.end(), "enter Volume"), 1) << "both objects hear it";
    // The ways a pair can end. In all but the first nothing moves apart: one side just stops
    // taking part, and the exit must still be sent.
    switch (c.how) {
      case Leave::WalkOut: body.transform().setPosition({0, 0, 5}); break;
      case Leave::DeactivateBody: body.setActive(false); break;
      case Leave::DestroyBody: w.destroy(body); break;
      case Leave::DisableBodyCollider: body.get<Collider>()->setEnabled(false); break;
      case Leave::DeactivateTrigger: volume.setActive(false); break;
    }
    run(w, 5);
    EXPECT_EQ(vj.count("exit Body"), 1);
    EXPECT_EQ(std::count(bodyHeard.begin(), bodyHeard.end(), "exit Volume"), 1);
    EXPECT_EQ(vj.count("enter Body"), 1);
    // The first exit found in the list. If there were none the count below would be 0 and pass, so
    // it relies on the check above that found exactly one.
    auto exit = std::find(vj.events.begin(), vj.events.end(), "exit Body");
    EXPECT_EQ(std::count(exit, vj.events.end(), "stay Body"), 0) << "no stay after the exit";
  }
}

// A pair at rest is not looked at again until a side moves: then it must be. The volume is
// turned a quarter of a right angle so that its bounds still hold the ball after the ball
// left the box itself (the pair stays in Bullet's broadphase and only the narrow phase tells).
TEST(PhysicsTrigger, APairAtRestStillHearsEitherSideMoveOutAndBackIn) {
  for (bool volumeMoves : {false, true}) {
    SCOPED_TRACE(volumeMoves ? "the volume moves" : "the body moves");
    World w;
    Object& volume = box(w, "Volume", {0, 0, 0}, {2, 2, 2}, true);
    // Turned by 45 degrees, the 2 m box has bounds reaching sqrt(2), about 1.41, along x and z,
    // while its faces stay 1 m from the centre.
    volume.transform().setRotation(glm::angleAxis(glm::radians(45.f), kUp));
    Journal& vj = volume.add<Journal>();
    Object& body = w.create("Body");
    body.add<SphereCollider>().radius = 0.25f;
    body.add<Rigidbody>().isKinematic = true;
    // Out past the box's edge, inside its bounds: the corner of the bounds the box misses.
    auto place = [&](bool inside) {
      // At (1, 0, 1) the ball's centre is 1.41 m from the middle, so its nearest point is 1.16 m
      // out, clear of the face at 1 m. Its own bounds end at 1.25, still inside the volume's 1.41.
      const Vec3 offset = inside ? Vec3(0.f) : Vec3(1.f, 0.f, 1.f);
      // Moving the volume the opposite way gives the same relative position, so both rounds expect
      // the same counts.
      if (volumeMoves) volume.transform().setPosition(-offset);
      else body.transform().setPosition(offset);
    };
    place(true);
    // More frames than the enter needs, so that the pair is at rest before a side moves.
    run(w, 10);
    EXPECT_EQ(vj.count("enter Body"), 1);
    EXPECT_EQ(vj.count("exit Body"), 0);
    place(false);
    run(w, 10);
    EXPECT_EQ(vj.count("exit Body"), 1);
    EXPECT_EQ(vj.count("enter Body"), 1);
    place(true);
    run(w, 10);
    EXPECT_EQ(vj.count("enter Body"), 2);
    EXPECT_EQ(vj.count("exit Body"), 1);
  }
}

// Triggers are told apart by their shapes' true outlines, margins and all: a ball, a capsule
// or a box resting on the volume's top face enters; one a few centimetres above it does not.
TEST(PhysicsTrigger, ABodyTouchingTheVolumesFaceEntersAndOneJustAboveItDoesNot) {
  enum class Shape { Sphere, Capsule, Box };
  struct Case {
    Shape shape;
    // Negative when the body reaches into the volume.
    float gap;  // metres between the body's bottom and the volume's top
    bool enters;
  };
  const Case cases[] = {
      {Shape::Sphere, -0.2f, true},   {Shape::Sphere, 0.f, true},   {Shape::Sphere, 0.05f, false},
      {Shape::Capsule, -0.2f, true},  {Shape::Capsule, 0.f, true},  {Shape::Capsule, 0.05f, false},
      {Shape::Box, -0.2f, true},      {Shape::Box, 0.f, true},      {Shape::Box, 0.05f, false},
      {Shape::Capsule, -1.5f, true},  // deep inside: its core inside the volume's
  };
  for (const Case& c : cases) {
    // Puts the shape in the hundreds and adds the gap in centimetres: a capsule at -0.2 shows as
    // 100 - 20 = 80.
    SCOPED_TRACE(static_cast<int>(c.shape) * 100 + static_cast<int>(c.gap * 100.f));
    World w;
    Object& volume = box(w, "Volume", {0, 0, 0}, {4, 2, 4}, true);  // top face at y 1
    Journal& vj = volume.add<Journal>();
    Object& body = w.create("Body");
    // Fits the sphere of radius 0.25 and the 0.5 m box. The capsule replaces it with half its
    // height.
    float halfHeight = 0.25f;
    switch (c.shape) {
      case Shape::Sphere: body.add<SphereCollider>().radius = 0.25f; break;
      case Shape::Capsule: {
        auto& capsule = body.add<CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.8f;
        halfHeight = 0.9f;
        break;
      }
      case Shape::Box: body.add<BoxCollider>().size = Vec3(0.5f); break;
    }
    body.add<Rigidbody>().isKinematic = true;
    // Puts the body's bottom exactly `gap` above the top face at y 1. For the deep capsule the
    // centre is at 1 + 0.9 - 1.5 = 0.4. The small shift in x and z keeps the shapes from being
    // lined up on their centres.
    body.transform().setPosition({0.3f, 1.f + halfHeight + c.gap, -0.2f});
    run(w, 3);
    EXPECT_EQ(vj.count("enter Body"), c.enters ? 1 : 0);
  }
}

TEST(PhysicsTrigger, ABodyThatReturnsEntersAgain) {
  World w;
  Journal& vj = box(w, "Volume", {0, 0, 0}, {2, 2, 2}, true).add<Journal>();
  Object& body = w.create("Body");
  body.add<SphereCollider>().radius = 0.25f;
  body.add<Rigidbody>().isKinematic = true;
  // The body is created at the origin, inside the volume, so the first enter comes without any
  // movement.
  run(w, 2);
  // Nothing moves here: leaving and returning come from the active flag alone, and the return has
  // to count as a new enter.
  body.setActive(false);
  run(w, 2);
  body.setActive(true);
  run(w, 2);
  EXPECT_EQ(vj.count("enter Body"), 2);
  EXPECT_EQ(vj.count("exit Body"), 1);
}

// Switches off the trigger volume's collider the first time it is entered.
class OneShotVolume : public Behaviour<OneShotVolume> {
 public:
  void OnTriggerEnter(Collider& other) override {
    // Works from either side: on the player `other` is the trigger volume, on the volume itself
    // `other` is the player and its own collider is meant.
    Collider* volume = other.isTrigger ? &other : object().get<Collider>();
    // Runs inside the enter callback, while the other side may not have been told yet.
    volume->setEnabled(false);
  }
};

TEST(PhysicsTrigger, AVolumeSwitchedOffOnEntryReportsEnterToBothSidesThenExitOnce) {
  for (bool handlerOnPlayer : {false, true}) {
    SCOPED_TRACE(handlerOnPlayer ? "the player switches it off" : "the volume switches itself off");
    World w;
    Object& volume = box(w, "WarningTrig", {0, 1, 0}, {2, 2, 2}, true);
    Journal& vj = volume.add<Journal>();
    Object& player = w.create("Player");
    player.transform().setPosition({0, 0, -5});
    player.add<CharacterController>().center = {0, 1, 0};
    Journal& pj = player.add<Journal>();
    (handlerOnPlayer ? player : volume).add<OneShotVolume>();
    run(w, 2);
    // One move carries the player 5 m into the volume between two steps. The trigger does not
    // block it.
    player.get<CharacterController>()->move({0, 0, 5});
    run(w, 3);
    // The whole list is compared, so a stay between the two, a second enter or a missing exit all
    // fail.
    EXPECT_EQ(vj.events, (std::vector<std::string>{"enter Player", "exit Player"}));
    EXPECT_EQ(pj.events, (std::vector<std::string>{"enter WarningTrig", "exit WarningTrig"}));
  }
}

TEST(PhysicsTrigger, TwoPlainCollidersNeverReportToEachOther) {
  World w;
  Journal& vj = box(w, "Volume", {0, 0, 0}, {2, 2, 2}, true).add<Journal>();
  // Lies fully inside the volume, but neither object has a body or a controller, and the overlap
  // alone must not raise an event.
  box(w, "Shelf", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  run(w, 3);
  EXPECT_TRUE(vj.events.empty());
}

// A moving volume standing on a floor, beside a box that moves and a static trigger volume.
TEST(PhysicsTrigger, AVolumeThatIgnoresStaticMeetsWhatMovesAndTriggersButNotTheFloor) {
  for (bool ignores : {false, true}) {
    SCOPED_TRACE(ignores);
    World w;
    box(w, "Floor", {0, -0.5f, 0}, {10, 1, 10});
    box(w, "Zone", {0, 1, 0}, {1, 1, 1}, true);
    box(w, "Crate", {0.5f, 1, 0}, {0.5f, 0.5f, 0.5f}).add<Rigidbody>().isKinematic = true;
    // Spans y 0..2, so its lower face just touches the floor's top at y 0, and it overlaps both
    // the zone and the crate.
    Object& hunter = box(w, "Hunter", {0, 1, 0}, {1, 2, 1}, true);
    hunter.get<BoxCollider>()->ignoresStatic = ignores;
    hunter.add<Rigidbody>().isKinematic = true;
    Journal& j = hunter.add<Journal>();
    run(w, 3);
    // The zone does not move either, yet it is still met: the flag leaves out static solid
    // colliders, not static triggers.
    EXPECT_EQ(j.count("enter Zone"), 1);
    EXPECT_EQ(j.count("enter Crate"), 1);
    EXPECT_EQ(j.count("enter Floor"), ignores ? 0 : 1);
  }
}

TEST(PhysicsTrigger, ACharacterControllerIsSeenByTriggersAndRays) {
  World w;
  Journal& vj = box(w, "Volume", {0, 1, 0}, {2, 2, 2}, true).add<Journal>();
  Object& player = w.create("Player");
  player.transform().setPosition({0, 0, -5});
  auto& cc = player.add<CharacterController>();
  cc.center = {0, 1, 0};
  run(w, 2);
  auto hit = w.service<PhysicsWorld>().raycast({0, 1, -10}, {0, 0, 1}, 20);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object, &player);
  // The controller stands at z -5 and the ray meets its capsule 0.5 m earlier, at the capsule's
  // radius.
  EXPECT_NEAR(hit->point.z, -5.5f, 1e-2f);
  cc.move({0, 0, 5});
  run(w, 2);
  EXPECT_EQ(vj.count("enter Player"), 1);
}

// ---------------------------------------------------------------- rigid bodies

TEST(PhysicsBody, ARigidBodyFallsLandsAndReportsTheCollisionToBothSides) {
  World w;
  Object& floor = box(w, "Floor", {0, -0.5f, 0}, {10, 1, 10});
  Journal& fj = floor.add<Journal>();
  Object& ball = w.create("Ball");
  ball.transform().setPosition({0, 5, 0});
  ball.add<SphereCollider>().radius = 0.5f;
  auto& rb = ball.add<Rigidbody>();
  Journal& bj = ball.add<Journal>();
  // After half a second of free fall it has dropped about 1.2 m and moves at nearly 4.9 m/s, so
  // both limits below leave some room.
  run(w, 30);
  EXPECT_LT(ball.transform().position().y, 4.f) << "falling";
  EXPECT_LT(rb.velocity().y, -3.f);
  run(w, 150);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(rb.velocity().y, 0.f, 0.1f);
  EXPECT_EQ(bj.count("hit Floor"), 1) << "one enter for a body that comes to rest";
  EXPECT_EQ(fj.count("hit Ball"), 1);
  EXPECT_EQ(bj.last.object, &floor);
  // The ball's record has the normal pointing up, from the floor towards the ball.
  EXPECT_NEAR(bj.last.normal.y, 1.f, 1e-2f);
  EXPECT_NEAR(bj.last.point.y, 0.f, 0.05f);
  // Dropped from 4.5 m: about 9.4 m/s downwards when it met the floor.
  EXPECT_NEAR(bj.last.relativeVelocity.y, -9.4f, 0.5f);
  // Each side gets its own velocity relative to the other, so the floor sees the same speed with
  // the opposite sign.
  EXPECT_NEAR(fj.last.relativeVelocity.y, 9.4f, 0.5f);
}

TEST(PhysicsBody, ACopyOfAnInactiveTemplateFallsOnItsOwn) {
  World w;
  box(w, "Floor", {0, -0.5f, 0}, {10, 1, 10});
  Object& crowbar = box(w, "Crowbar", {0, 3, 0}, {1, 0.2f, 0.2f});
  crowbar.add<Rigidbody>();
  // Switched off before the first frame, so the template must not fall, while its copy is
  // simulated.
  crowbar.setActive(false);
  Object& copy = w.instantiate(crowbar, Vec3(2, 3, 0), Quat(1, 0, 0, 0));
  run(w, 120);
  EXPECT_EQ(copy.name(), "Crowbar(Clone)");
  EXPECT_NEAR(copy.transform().position().y, 0.1f, 0.05f);
  EXPECT_FLOAT_EQ(crowbar.transform().position().y, 3.f) << "the template is not simulated";
  // Straight down through the spot where the template hangs at y 3. The ray must go on to the
  // floor, and the copy at x 2 is out of its way.
  EXPECT_FALSE(w.service<PhysicsWorld>().raycast({0, 10, 0}, {0, -1, 0}, 20)->object == &crowbar);
  // The copied body has to use the copy's own collider. Sharing the template's would tie it to an
  // inactive object.
  EXPECT_NE(copy.get<Rigidbody>()->collider(), crowbar.get<Collider>());
}

TEST(PhysicsBody, ForcesImpulsesAndGravitySwitchChangeTheVelocity) {
  World w;
  Object& o = w.create("Puck");
  o.add<SphereCollider>();
  auto& rb = o.add<Rigidbody>();
  rb.mass = 2.f;
  rb.useGravity = false;
  run(w, 1);
  rb.addForce({4, 0, 0}, ForceMode::Impulse);
  // An impulse acts at once, with no step in between: 4 / 2 kg = 2 m/s.
  EXPECT_NEAR(rb.velocity().x, 2.f, 1e-4f);
  rb.addForce({0, 0, 120}, ForceMode::Force);  // 60 N·s/s for one 1/60 s step on 2 kg: +1 m/s
  run(w, 1);
  EXPECT_NEAR(rb.velocity().z, 1.f, 1e-3f);
  EXPECT_NEAR(rb.velocity().y, 0.f, 1e-6f) << "no gravity";
  const float x = o.transform().position().x;
  // One second at 2 m/s gives 2 m, so the speed holds without gravity and the impulse is not
  // applied again.
  run(w, 60);
  EXPECT_NEAR(o.transform().position().x - x, 2.f, 0.05f);
  rb.useGravity = true;
  run(w, 30);
  EXPECT_LT(rb.velocity().y, -4.f);
  rb.setVelocity({0, 0, 0});
  // Read back before any step, so it must be exactly zero.
  EXPECT_EQ(rb.velocity(), Vec3(0.f));
}

TEST(PhysicsBody, AKinematicBodyTurnedDynamicStartsToFall) {
  World w;
  Object& plank = box(w, "Plank", {0, 3, 0}, {1, 0.1f, 0.2f});
  auto& rb = plank.add<Rigidbody>();
  rb.isKinematic = true;
  run(w, 30);
  EXPECT_FLOAT_EQ(plank.transform().position().y, 3.f);
  // A plain field write in the middle of play: the following steps have to pick it up. Half a
  // second of falling is about 1.2 m, which takes the plank from 3 m to below 2.
  rb.isKinematic = false;
  run(w, 30);
  EXPECT_LT(plank.transform().position().y, 2.f);
}

TEST(PhysicsBody, ABodyRestingOnAMovingKinematicPlatformIsCarriedAlong) {
  World w;
  Object& platform = box(w, "Lift", {0, -0.5f, 0}, {4, 1, 4});
  platform.add<Rigidbody>().isKinematic = true;
  Object& crate = box(w, "Crate", {0, 0.5f, 0}, {1, 1, 1});
  crate.add<Rigidbody>();
  run(w, 30);
  for (int i = 0; i < 60; ++i) {
    // 60 moves of 1/60 m add up to 1 m. The crate is not a child of the lift and moves through
    // contact alone, so it may lag behind but must not overtake the lift.
    platform.transform().translate({1.f / 60.f, 0, 0});
    w.step(kFrame);
  }
  EXPECT_GT(crate.transform().position().x, 0.7f) << "friction drags it; it slips while the platform starts";
  EXPECT_LE(crate.transform().position().x, 1.01f);
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

struct PassCase {
  const char* what;
  bool ignorePair;
  bool layersApart;
  bool passes;
};

TEST(PhysicsBody, IgnoredPairsAndSeparatedLayersLetABodyPassThrough) {
  const PassCase cases[] = {
      {"nothing set: the crate lands", false, false, false},
      {"the pair is ignored", true, false, true},
      {"their layers do not collide", false, true, true},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    PhysicsWorld& physics = w.service<PhysicsWorld>();
    Object& floor = box(w, "Floor", {0, -0.5f, 0}, {10, 1, 10});
    Object& crate = box(w, "Crate", {0, 2, 0}, {1, 1, 1});
    crate.setLayer("Debris");
    crate.add<Rigidbody>();
    Journal& j = crate.add<Journal>();
    // Each case has its own world, so neither setting carries over to the next.
    if (c.ignorePair) physics.ignoreCollision(*crate.get<Collider>(), *floor.get<Collider>());
    // The floor was left on layer 0, so this turns off exactly the pair of layers that the crate
    // and the floor are on.
    if (c.layersApart) physics.setLayerCollision(Layers::index("Debris"), 0, false);
    run(w, 90);
    if (c.passes) {
      EXPECT_LT(crate.transform().position().y, -1.f);
      // Passing through must also be silent: no collision is reported for a pair that is filtered
      // out.
      EXPECT_TRUE(j.events.empty());
    } else {
      EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
      EXPECT_EQ(j.count("hit Floor"), 1);
    }
  }
}

TEST(PhysicsBody, IgnoringAPairThatAlreadyTouchesLetsItGo) {
  World w;
  PhysicsWorld& physics = w.service<PhysicsWorld>();
  Object& floor = box(w, "Floor", {0, -0.5f, 0}, {10, 1, 10});
  Object& crate = box(w, "Crate", {0, 0.5f, 0}, {1, 1, 1});
  crate.add<Rigidbody>();
  run(w, 30);
  // Makes sure that the crate rests on the floor first. The point is that a contact which already
  // exists is dropped, not that a new one is prevented.
  ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
  physics.ignoreCollision(*crate.get<Collider>(), *floor.get<Collider>());
  run(w, 60);
  EXPECT_LT(crate.transform().position().y, -1.f);
}

TEST(PhysicsDebug, TheCollidersAndTriggersOverlaysDrawTheirVolumes) {
  World w;
  box(w, "Wall", {0, 0, 0}, {1, 1, 1});
  box(w, "Volume", {5, 0, 0}, {1, 1, 1}, true);
  auto& draw = w.service<DebugDraw>();
  // Both services are fetched before the hook below is added, which sets the order of the draw
  // hooks.
  w.service<PhysicsWorld>();
  // Registered after the physics world's own draw hook, so it sees this frame's lines.
  std::size_t lines = 0;
  w.addStageHook(Stage::Draw, [&](float) { lines = draw.lines().size(); });
  w.step(kFrame);
  // Both overlays are off until they are asked for.
  EXPECT_EQ(lines, 0u);
  draw.setOverlay("triggers", true);
  w.step(kFrame);
  // A box has 12 edges and one line is drawn for each, for the trigger volume alone.
  EXPECT_EQ(lines, 12u) << "one wire box";
  draw.setOverlay("colliders", true);
  w.step(kFrame);
  // 12 lines for the wall and 12 for the volume. If the colliders overlay drew the trigger as
  // well, there would be 36.
  EXPECT_EQ(lines, 24u);
}

}  // namespace
}  // namespace lk
