// The render registry holds exactly the live renderers, lights and cameras, as they come and go.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistry.h"

namespace lk {
namespace {

// Components are added, switched and destroyed, and the registry's lists are read after each
// change to see who is in them. Counting for exactly one match means a component registered twice
// fails the presence checks, just as a missing one does. The camera test reads its order through
// Camera::allCameras and changes depths between two calls.
template <typename T>
bool holds(const std::vector<T*>& list, const T* item) {
  return std::count(list.begin(), list.end(), item) == 1;
}

TEST(RenderRegistry, FollowsEnableActivationAndDestruction) {
  World world;
  Object& parent = world.create("Room");
  Object& box = world.create("Box", &parent);
  MeshRenderer& r = box.add<MeshRenderer>();
  Light& lamp = box.add<Light>();
  RenderRegistry& reg = world.service<RenderRegistry>();
  EXPECT_TRUE(holds(reg.renderers(), &r));
  EXPECT_TRUE(holds(reg.lights(), &lamp));

  // Only the parent is switched; the box's own flag is untouched, so the lists must follow the
  // state inherited from above.
  parent.setActive(false);
  EXPECT_FALSE(holds(reg.renderers(), &r)) << "an inactive parent takes it out";
  EXPECT_FALSE(holds(reg.lights(), &lamp));
  parent.setActive(true);
  EXPECT_TRUE(holds(reg.renderers(), &r)) << "and back, once";
  lamp.setEnabled(false);
  EXPECT_FALSE(holds(reg.lights(), &lamp));

  Object& hidden = world.create("Template");
  hidden.setActive(false);
  MeshRenderer& never = hidden.add<MeshRenderer>();
  EXPECT_FALSE(holds(reg.renderers(), &never)) << "never live, never listed";

  world.destroy(box);
  // The list is read only after a step has followed destroy. It is then empty because the
  // template's renderer never entered it.
  world.step(1.f / 60.f);
  EXPECT_TRUE(reg.renderers().empty());
}

TEST(RenderRegistry, CamerasByDepthThenCreationAsDepthsChange) {
  World world;
  Camera& a = world.create("A").add<Camera>();
  Camera& b = world.create("B").add<Camera>();
  Camera& c = world.create("C").add<Camera>();
  // depth is a plain field, so writing it announces nothing; the order has to reflect the depths
  // as they are when asked. Here c comes first at -1, and a and b tie at 0 in creation order.
  c.depth = -1.f;
  std::vector<Camera*> order = Camera::allCameras(world);
  EXPECT_EQ(order, (std::vector<Camera*>{&c, &a, &b}));
  c.depth = 0.f;
  // Now b and c tie at 0 and a stands at 2, which gives b, c, a.
  a.depth = 2.f;
  b.setEnabled(false);
  b.setEnabled(true);  // re-registered last, still ordered by creation among equals
  order = Camera::allCameras(world);
  EXPECT_EQ(order, (std::vector<Camera*>{&b, &c, &a}));
}

}  // namespace
}  // namespace lk
