// Physics query cost on a facility-sized level: 100 m x 60 m, three floors, ~500 box colliders
// (slabs, room walls with door gaps, crates), a few trigger volumes.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace lk;

constexpr float kFloorHeight = 3.5f;

void addBox(World& w, const Vec3& at, const Vec3& size, bool trigger = false) {
  Object& o = w.create("Box");
  o.transform().setPosition(at);
  auto& b = o.add<BoxCollider>();
  b.size = size;
  b.isTrigger = trigger;
  if (trigger) o.setLayer("trig");
}

int buildLevel(World& w) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(-48.f, 48.f), z(-28.f, 28.f);
  for (int f = 0; f < 3; ++f) {
    const float y = f * kFloorHeight;
    addBox(w, {0, y - 0.15f, 0}, {100, 0.3f, 60});
    // Rooms of 10 m: walls along z every 10 m of x, and along x every 10 m of z, each 10 m
    // segment with a 1.2 m door gap.
    for (int i = 0; i <= 10; ++i)
      for (int s = 0; s < 6; ++s)
        addBox(w, {-50.f + i * 10.f, y + 1.5f, -30.f + s * 10.f + 4.4f}, {0.2f, 3.f, 8.8f});
    for (int j = 0; j <= 6; ++j)
      for (int s = 0; s < 10; ++s)
        addBox(w, {-50.f + s * 10.f + 4.4f, y + 1.5f, -30.f + j * 10.f}, {8.8f, 3.f, 0.2f});
    for (int c = 0; c < 30; ++c) addBox(w, {x(rng), y + 0.4f, z(rng)}, {0.8f, 0.8f, 0.8f});
    for (int t = 0; t < 5; ++t) addBox(w, {x(rng), y + 1.f, z(rng)}, {3, 2, 3}, true);
  }
  return static_cast<int>(w.service<PhysicsWorld>().colliderCount());
}

struct Ray {
  Vec3 origin, dir;
};

std::vector<Ray> makeRays(int n) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> x(-49.f, 49.f), z(-29.f, 29.f), a(0.f, 6.2831853f), pitch(-0.3f, 0.3f);
  std::uniform_int_distribution<int> floor(0, 2);
  std::vector<Ray> rays;
  for (int i = 0; i < n; ++i) {
    const float yaw = a(rng), p = pitch(rng);
    rays.push_back({{x(rng), floor(rng) * kFloorHeight + 1.6f, z(rng)},
                    {std::cos(yaw) * std::cos(p), std::sin(p), std::sin(yaw) * std::cos(p)}});
  }
  return rays;
}

// 1,000 sight-length (20 m) ray casts on every layer, triggers included.
void BM_Raycast1000(benchmark::State& state) {
  World w;
  const int colliders = buildLevel(w);
  PhysicsWorld& physics = w.service<PhysicsWorld>();
  for (int i = 0; i < 120; ++i) w.step(1.f / 60.f);
  const std::vector<Ray> rays = makeRays(1000);
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const Ray& r : rays) hits += physics.raycast(r.origin, r.dir, 20.f).has_value();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["colliders"] = colliders;
  state.counters["hits"] = hits;
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Raycast1000)->Unit(benchmark::kMicrosecond);

// The 4 m interaction ray with the trig layer masked out.
void BM_InteractionRay1000(benchmark::State& state) {
  World w;
  buildLevel(w);
  PhysicsWorld& physics = w.service<PhysicsWorld>();
  for (int i = 0; i < 120; ++i) w.step(1.f / 60.f);
  const std::vector<Ray> rays = makeRays(1000);
  const unsigned mask = ~Layers::mask({"trig"});
  for (auto _ : state) {
    int hits = 0;
    for (const Ray& r : rays) hits += physics.raycast(r.origin, r.dir, 4.f, mask).has_value();
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InteractionRay1000)->Unit(benchmark::kMicrosecond);

// One fixed step of the level with a walking player (one move per step).
void BM_StepWithWalkingPlayer(benchmark::State& state) {
  World w;
  buildLevel(w);
  Object& player = w.create("Player");
  player.transform().setPosition({-45, 0.1f, -25});
  auto& cc = player.add<CharacterController>();
  cc.center = {0, 1, 0};
  PhysicsWorld& physics = w.service<PhysicsWorld>();
  float t = 0;
  for (auto _ : state) {
    t += 1.f / 60.f;
    cc.move(Vec3(std::cos(t), -0.5f, std::sin(t)) * (5.f / 60.f));
    physics.step(1.f / 60.f);
  }
}
BENCHMARK(BM_StepWithWalkingPlayer)->Unit(benchmark::kMicrosecond);

// A frame of a level with `statics` plain colliders that stay put and 10 agents (kinematic
// bodies) that move and look around (5 rays each) and a walking player: what the resting
// level adds to a frame. `fullSync` is the old path, every collider re-synced before each ray
// once anything moved.
void frameWithStatics(benchmark::State& state, bool fullSync) {
  World w;
  const int statics = static_cast<int>(state.range(0));
  buildLevel(w);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> x(-49.f, 49.f), z(-29.f, 29.f);
  const int levelColliders = static_cast<int>(w.service<PhysicsWorld>().colliderCount());
  for (int i = levelColliders; i < statics; ++i) addBox(w, {x(rng), 2.8f, z(rng)}, {0.3f, 0.3f, 0.3f});
  std::vector<Object*> agents;
  for (int i = 0; i < 10; ++i) {
    Object& a = w.create("Agent");
    a.transform().setPosition({x(rng), 1.f, z(rng)});
    a.add<CapsuleCollider>().height = 1.8f;
    a.add<Rigidbody>().isKinematic = true;
    agents.push_back(&a);
  }
  Object& player = w.create("Player");
  player.transform().setPosition({-45, 0.1f, -25});
  auto& cc = player.add<CharacterController>();
  cc.center = {0, 1, 0};
  PhysicsWorld& physics = w.service<PhysicsWorld>();
  for (int i = 0; i < 120; ++i) w.step(1.f / 60.f);
  float t = 0;
  int hits = 0;
  for (auto _ : state) {
    t += 1.f / 60.f;
    cc.move(Vec3(std::cos(t), -0.5f, std::sin(t)) * (5.f / 60.f));
    for (std::size_t i = 0; i < agents.size(); ++i) {
      Transform& tf = agents[i]->transform();
      tf.setPosition(tf.position() + Vec3(std::cos(t + i), 0.f, std::sin(t + i)) * 0.05f);
      for (int r = 0; r < 5; ++r) {
        if (fullSync) physics.syncAll();
        const float a = t + static_cast<float>(r);
        hits += physics.raycast(tf.position() + Vec3(0, 0.6f, 0), {std::cos(a), 0.f, std::sin(a)}, 20.f).has_value();
      }
    }
    physics.step(1.f / 60.f);
  }
  benchmark::DoNotOptimize(hits);
  state.counters["colliders"] = static_cast<double>(physics.colliderCount());
  state.SetLabel(fullSync ? "old: every collider synced before each ray"
                          : "goal: 5,000 resting colliders cost the same as 500");
}
void BM_FrameWithStatics(benchmark::State& state) { frameWithStatics(state, false); }
void BM_FrameWithStatics_OldFullSync(benchmark::State& state) { frameWithStatics(state, true); }
BENCHMARK(BM_FrameWithStatics)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithStatics_OldFullSync)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
