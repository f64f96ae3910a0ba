// The free camera that looks round the facility before the player arrives.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "scenes/game/FreeFlyCamera.h"

namespace lk {
namespace {

TEST(FreeFlyCamera, FliesAlongItsViewAndTurnsWithTheMouse) {
  World w;
  Object& cam = w.create("MainCamera");
  auto& fly = cam.add<FreeFlyCamera>();
  Input& in = w.service<Input>();
  w.step(1.f / 60.f);
  in.setKey(Key::W, true);
  for (int i = 0; i < 120; ++i) w.step(1.f / 60.f);
  in.setKey(Key::W, false);
  Vec3 p = cam.transform().position();
  EXPECT_GT(p.z, 3.f) << "forward is +Z";
  EXPECT_NEAR(p.x, 0.f, 1e-3f);

  in.moveMouse({100.f, 0.f});  // to the right
  w.step(1.f / 60.f);
  EXPECT_GT(fly.yaw, 10.f);
  EXPECT_GT(cam.transform().forward().x, 0.1f) << "a mouse move to the right turns right";
  in.moveMouse({0.f, 1000.f});  // far down (window y grows downward)
  w.step(1.f / 60.f);
  EXPECT_FLOAT_EQ(fly.pitch, 85.f) << "looking down stops short of straight down";
}

}  // namespace
}  // namespace lk
