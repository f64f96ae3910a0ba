#include "platform/render/LightSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace lk {
namespace {

LightSet setOf(std::vector<int> v) {
  std::array<int, LightSet::kMax> a{};
  for (std::size_t i = 0; i < v.size() && i < a.size(); ++i) a[i] = v[i];
  return LightSet::of(a, static_cast<int>(v.size()));
}

std::vector<int> lightsOf(const LightSet& s) { return {s.lights.begin(), s.lights.begin() + s.count}; }

TEST(RenderLightSet, PiecesShareADrawOnlyWhileTheirLightsFitTheCap) {
  struct Case {
    std::vector<int> group, piece;
    int cap;
    bool joins;
    std::vector<int> after;
  };
  const Case cases[] = {
      {{3, 1}, {1, 3}, 4, true, {1, 3}},              // the same lights, in another order
      {{1, 2}, {2, 5}, 4, true, {1, 2, 5}},           // together three
      {{1, 2}, {3, 4}, 4, true, {1, 2, 3, 4}},        // exactly the cap
      {{1, 2, 3}, {4, 5}, 4, false, {1, 2, 3}},       // one over: the group stays as it was
      {{1, 2, 3, 4}, {1, 2, 3, 5}, 4, false, {1, 2, 3, 4}},  // two pieces cut to their nearest four
      {{7}, {}, 2, true, {7}},                        // a piece no lamp reaches
      {{1, 2}, {3}, 2, false, {1, 2}},                // the lowest quality's cap
  };
  for (const Case& c : cases) {
    LightSet g = setOf(c.group);
    EXPECT_EQ(g.join(setOf(c.piece), c.cap), c.joins) << "cap " << c.cap;
    EXPECT_EQ(lightsOf(g), c.after) << "cap " << c.cap;
  }
}

TEST(RenderLightSet, APieceCountsEachLightOnce) {
  EXPECT_EQ(lightsOf(setOf({4, 2, 4, 2})), (std::vector<int>{2, 4}));
  LightSet g = setOf({2, 4});
  EXPECT_TRUE(g.join(setOf({4, 2, 4}), 2));
  EXPECT_EQ(lightsOf(g), (std::vector<int>{2, 4}));
}

}  // namespace
}  // namespace lk
