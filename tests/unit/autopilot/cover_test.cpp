// Running for cover: which ways to a locker a chaser cuts off.
#include <gtest/gtest.h>

#include "autopilot/Cover.h"

namespace lk {
namespace {

struct Case {
  const char* what;
  std::vector<Vec3> way;
  Vec3 chaser;
  bool cut;
};

TEST(Cover, AWayIsCutOffWhereTheChaserGetsThereFirst) {
  // The player runs at 5 m/s, the chaser at 3 and grasps within 3 m.
  const Case cases[] = {
      {"straight away from it", {{0, 0, 0}, {0, 0, 20}}, {0, 0, -15}, false},
      {"down the corridor where it comes from", {{0, 0, 0}, {0, 0, -15}}, {0, 0, -20}, true},
      {"round a corner that leads back past it", {{0, 0, 0}, {0, 0, 12}, {-8, 0, 12}}, {-8, 0, 20}, true},
      {"across its way well ahead of it", {{0, 0, 0}, {10, 0, 0}}, {5, 0, 30}, false},
      {"starting within its grasp", {{0, 0, 0}, {0, 0, 5}}, {0, 0, -2}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(cutOff(c.way, c.chaser, 5.f, 3.f), c.cut) << c.what;
}

TEST(Cover, AFasterChaserCutsOffMore) {
  const std::vector<Vec3> way{{0, 0, 0}, {20, 0, 0}};
  const Vec3 chaser{20, 0, 16};
  EXPECT_FALSE(cutOff(way, chaser, 5.f, 3.f));
  EXPECT_TRUE(cutOff(way, chaser, 5.f, 9.f));
}

}  // namespace
}  // namespace lk
