// Camera projection and frustum maths, headless, on literal cases.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"

namespace lk {
namespace {

// Checks the camera's projections, rays, visibility tests and lookup against values worked out by
// hand. A fixture supplies a world with one camera at the origin looking along +Z, and the tests
// move or turn it before asking. Points go to viewport or screen space, rays lead back, and boxes
// are held against the frustum planes. Camera lookup and box transforms need no such camera and
// stand alone. Results are compared within this tolerance, since the turns leave small rounding
// errors.
constexpr float kEps = 1e-4f;

// A square screen and a 90 degree camera: the view's edges are at 45 degrees, easy to reason about.
struct RenderCamera : ::testing::Test {
  RenderCamera() {
    // Equal sides give an aspect of 1, and the tangent of half of 90 degrees is 1, so at depth d
    // the view reaches d to each side. Most expected numbers below rest on this.
    world.service<Screen>().width = 1000;
    world.service<Screen>().height = 1000;
    Object& o = world.create("Eye");
    cam = &o.add<Camera>();
    cam->fieldOfView = 90.f;
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 100.f;
  }
  World world;
  // Points into an object owned by world, so it is good for as long as the fixture lives.
  Camera* cam = nullptr;
};

void expectNear(const Vec3& got, const Vec3& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
  EXPECT_NEAR(got.z, want.z, kEps) << what;
}

TEST_F(RenderCamera, APointStraightAheadProjectsToTheViewportCentre) {
  // The third number is the depth in world units, 10 here, and not a value scaled to between 0 and
  // 1.
  expectNear(cam->worldToViewportPoint({0.f, 0.f, 10.f}), {0.5f, 0.5f, 10.f}, "ahead");
}

TEST_F(RenderCamera, ViewportPointsFollowTheCamerasPlaceAndTurn) {
  struct Case {
    const char* what;
    Vec3 camPos;
    float yaw;  // degrees about Y
    Vec3 point;
    Vec3 viewport;
  };
  // With the view reaching as far sideways as it is deep, x = 2 at depth 4 gives 0.5 + 0.5 * 2 / 4
  // = 0.75. A yaw of 90 turns forward from +Z to +X, which puts +Z on the left edge.
  const Case cases[] = {
      {"right edge at 45 degrees", {0, 0, 0}, 0.f, {10, 0, 10}, {1.f, 0.5f, 10.f}},
      {"left edge", {0, 0, 0}, 0.f, {-10, 0, 10}, {0.f, 0.5f, 10.f}},
      {"top edge, y runs up", {0, 0, 0}, 0.f, {0, 5, 5}, {0.5f, 1.f, 5.f}},
      {"halfway to the right", {0, 0, 0}, 0.f, {2, 0, 4}, {0.75f, 0.5f, 4.f}},
      {"moved camera", {3, 2, 1}, 0.f, {3, 2, 11}, {0.5f, 0.5f, 10.f}},
      {"turned to +X", {0, 0, 0}, 90.f, {7, 0, 0}, {0.5f, 0.5f, 7.f}},
      {"turned to +X, +Z is on the left", {0, 0, 0}, 90.f, {7, 0, 7}, {0.f, 0.5f, 7.f}},
      {"behind has negative depth", {0, 0, 0}, 0.f, {0, 0, -4}, {0.5f, 0.5f, -4.f}},
  };
  for (const Case& c : cases) {
    // Place and turn are both set for each case, so nothing carries over from the one before.
    cam->transform().setPosition(c.camPos);
    cam->transform().setRotation(eulerDegrees(0.f, c.yaw, 0.f));
    Vec3 got = cam->worldToViewportPoint(c.point);
    // Behind the camera only the sign of the depth is checked; the x and y in that case are not
    // compared.
    if (c.viewport.z < 0.f) {
      EXPECT_LT(got.z, 0.f) << c.what;
    } else {
      expectNear(got, c.viewport, c.what);
    }
  }
}

TEST_F(RenderCamera, ScreenPointsArePixelsOfTheCamerasRect) {
  world.service<Screen>().width = 1600;
  world.service<Screen>().height = 800;
  // The rect is x, y, width and height as fractions of the screen. The view starts at pixel 800,
  // so its centre is 800 + 400 = 1200, and its lower left corner is (800, 0) because y counts from
  // the bottom.
  cam->rect = {0.5f, 0.f, 0.5f, 1.f};  // the right half: an 800x800 view
  EXPECT_NEAR(cam->aspect(), 1.f, kEps);
  expectNear(cam->worldToScreenPoint({0.f, 0.f, 10.f}), {1200.f, 400.f, 10.f}, "centre of the right half");
  expectNear(cam->worldToScreenPoint({-10.f, -10.f, 10.f}), {800.f, 0.f, 10.f}, "bottom-left corner of the rect");
}

TEST_F(RenderCamera, AViewportRayPassesBackThroughTheSameViewportPoint) {
  cam->transform().setPosition({1.f, 1.5f, -2.f});
  cam->transform().setRotation(eulerDegrees(20.f, -35.f, 0.f));
  for (Vec3 v : {Vec3(0.25f, 0.75f, 0.f), Vec3(0.5f, 0.5f, 0.f), Vec3(0.9f, 0.1f, 0.f)}) {
    Ray ray = cam->viewportPointToRay(v);
    EXPECT_NEAR(glm::length(ray.direction), 1.f, kEps);
    // The 6 is a distance along the ray, not a depth, so the way back is checked for x and y, and
    // for depth only that it lies past the near plane.
    Vec3 back = cam->worldToViewportPoint(ray.getPoint(6.f));
    EXPECT_NEAR(back.x, v.x, kEps);
    EXPECT_NEAR(back.y, v.y, kEps);
    EXPECT_GT(back.z, cam->nearClipPlane);
  }
  Ray centre = cam->viewportPointToRay({0.5f, 0.5f, 0.f});
  Vec3 fwd = cam->transform().forward();
  EXPECT_NEAR(glm::dot(centre.direction, fwd), 1.f, kEps) << "the centre ray is the camera's forward";
}

TEST_F(RenderCamera, BoundsAreVisibleWhenAnyPartIsInsideTheFrustum) {
  struct Case {
    const char* what;
    BoundingBox box;
    bool visible;
  };
  // Boxes are a centre and half sizes. The straddling one spans x from -11.5 to -9.5, and at depth
  // 10 the edge is at -10. The one just past ends at -11.5, while its far side, at depth 11, sees
  // only to -11. The near plane at 0.5 cuts the box from 0.2 to 0.6 but not the one ending at 0.3.
  const Case cases[] = {
      {"ahead", {{0, 0, 10}, {0.5f, 0.5f, 0.5f}}, true},
      {"a point behind", {{0, 0, -5}, {0, 0, 0}}, false},
      {"a box behind", {{0, 0, -5}, {1, 1, 1}}, false},
      {"straddling the left edge", {{-10.5f, 0, 10}, {1, 1, 1}}, true},
      {"just past the left edge", {{-12.5f, 0, 10}, {1, 1, 1}}, false},
      {"closer than the near plane", {{0, 0, 0.2f}, {0.1f, 0.1f, 0.1f}}, false},
      {"crossing the near plane", {{0, 0, 0.4f}, {0.2f, 0.2f, 0.2f}}, true},
      {"beyond the far plane", {{0, 0, 120}, {5, 5, 5}}, false},
      {"around the camera", {{0, 0, 0}, {3, 3, 3}}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cam->isVisible(c.box), c.visible) << c.what;
    EXPECT_EQ(cam->isVisible(c.box.min(), c.box.max()), c.visible) << c.what << " (given as corners)";
  }
}

TEST_F(RenderCamera, FrustumPlanesFaceInwardAndFollowTheCamera) {
  cam->transform().setPosition({5.f, 0.f, 0.f});
  cam->transform().setRotation(eulerDegrees(0.f, 180.f, 0.f));  // looking down -Z
  FrustumPlanes planes = cam->frustumPlanes();
  Vec3 inside(5.f, 0.f, -10.f);
  // A positive distance means the inner side, so a point in view must be positive for each plane.
  for (const Plane& p : planes) EXPECT_GT(p.signedDistance(inside), 0.f);
  EXPECT_FALSE(cam->isVisible({{5.f, 0.f, 10.f}, {1.f, 1.f, 1.f}})) << "what was ahead is now behind";
  // The order of the planes matters to callers: index 4 is near and 5 is far. The camera looks
  // down -Z, so they lie at z = -0.5 and z = -100.
  EXPECT_NEAR(planes[4].signedDistance({5.f, 0.f, -0.5f}), 0.f, kEps) << "the near plane sits at nearClipPlane";
  EXPECT_NEAR(planes[5].signedDistance({5.f, 0.f, -100.f}), 0.f, 1e-2f) << "the far plane sits at farClipPlane";
}

TEST(RenderCameraLookup, MainPrefersTheTaggedCameraAndAllAreOrderedByDepth) {
  World world;
  Object& a = world.create("Overlay");
  Camera& overlay = a.add<Camera>();
  overlay.depth = 5.f;
  Object& b = world.create("Eyes");
  Camera& eyes = b.add<Camera>();
  eyes.depth = -1.f;
  b.setTag("MainCamera");
  Object& c = world.create("Off");
  c.add<Camera>().setEnabled(false);

  EXPECT_EQ(Camera::main(world), &eyes);
  std::vector<Camera*> all = Camera::allCameras(world);
  ASSERT_EQ(all.size(), 2u) << "the disabled camera is left out";
  // Lower depth comes first: -1 before 5, the reverse of the order of creation.
  EXPECT_EQ(all[0], &eyes);
  EXPECT_EQ(all[1], &overlay);
  // Switches off the whole object rather than the camera on it; the lookup has to respect both.
  b.setActive(false);
  EXPECT_EQ(Camera::main(world), &overlay) << "without the tagged one, the first enabled camera";
  c.setTag("MainCamera");
  EXPECT_EQ(Camera::main(world), &overlay) << "a switched-off camera is never the main one, tagged or not";
  Object& d = world.create("Later");
  d.add<Camera>().depth = -9.f;
  EXPECT_EQ(Camera::main(world), &overlay) << "the first by creation, whatever the depths";
}

TEST(RenderBounds, ATurnedAndScaledBoxStillHoldsItsCorners) {
  BoundingBox b{{1.f, 0.f, 0.f}, {2.f, 1.f, 0.5f}};
  // Read from right to left: scale by 2, turn, then lift by 3. The half sizes (2, 1, 0.5) become
  // (4, 2, 1), and the quarter turn swaps x and z to give (1, 2, 4).
  Mat4 m = glm::translate(Mat4(1.f), Vec3(0.f, 3.f, 0.f)) * glm::mat4_cast(eulerDegrees(0.f, 90.f, 0.f)) *
           glm::scale(Mat4(1.f), Vec3(2.f));
  BoundingBox t = b.transformed(m);
  EXPECT_NEAR(t.extents.x, 1.f, kEps);  // z extent 0.5 scaled 2, turned onto x
  EXPECT_NEAR(t.extents.y, 2.f, kEps);
  EXPECT_NEAR(t.extents.z, 4.f, kEps);
  // The centre goes through the same matrix as a point: (1, 0, 0) scales to (2, 0, 0), turns to
  // (0, 0, -2) and is lifted to (0, 3, -2).
  Vec3 c = Vec3(m * Vec4(b.center, 1.f));
  EXPECT_NEAR(glm::distance(t.center, c), 0.f, kEps);
}

}  // namespace
}  // namespace lk
