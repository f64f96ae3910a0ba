// World labels: what a frame costs when 100 labels keep their text (the compare alone), and
// when every one of them changes (a countdown ticking over), headless.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/SceneKit.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Graphics.h"

namespace {

constexpr int kLabels = 100;

std::vector<lk::Text*> labels(lk::World& world) {
  std::vector<lk::Text*> out;
  lk::Object& root = world.create("Signs");
  for (int i = 0; i < kLabels; ++i)
    out.push_back(&lk::addWorldLabel(world, root, "Sign" + std::to_string(i), "00:00", 0.2f, lk::Vec4(1.f),
                                     lk::Vec3(static_cast<float>(i), 0.f, 0.f), lk::Vec4(0.f, 0.f, 0.f, 1.f)));
  return out;
}

void BM_WorldTextUnchangedFrame(benchmark::State& state) {
  lk::World world;
  std::vector<lk::Text*> texts = labels(world);
  world.step(1.f / 60.f);
  for (auto _ : state) {
    for (lk::Text* t : texts) t->text = "00:00";  // what a countdown writes every frame
    world.step(1.f / 60.f);
  }
}
BENCHMARK(BM_WorldTextUnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_WorldTextEveryLabelChanges(benchmark::State& state) {
  lk::World world;
  std::vector<lk::Text*> texts = labels(world);
  world.step(1.f / 60.f);
  int tick = 0;
  for (auto _ : state) {
    std::string shown = (++tick % 2) ? "12:34" : "56:78";
    for (lk::Text* t : texts) t->text = shown;
    world.step(1.f / 60.f);
  }
}
BENCHMARK(BM_WorldTextEveryLabelChanges)->Unit(benchmark::kMicrosecond);

}  // namespace
