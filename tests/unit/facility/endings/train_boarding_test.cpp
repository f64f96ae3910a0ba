// The train at the platform, in the built facility: a player who walks off the platform edge
// towards it steps onto its floor and into its boarding volume.
#include <gtest/gtest.h>

#include "facility/endings/InTrain.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "facility/plan/FacilityBuilder.h"

namespace lk {
namespace {

constexpr float kFrame = 1.f / 60.f;

class TrainBoarding : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(loadFacilityPlan(facilityAssetDir(), plan, error)) << error;
    FacilityBuildOptions options;
    options.visuals = false;
    options.navMesh = false;
    buildFacility(world, plan, options);
    Object* volume = world.findPath("InTrain");
    ASSERT_NE(volume, nullptr);
    inTrain = &volume->add<InTrain>();
    // The train stands at the platform: the edge's barrier is gone, as on its arrival.
    Object* barrier = world.findPath("ColliderTrain");
    ASSERT_NE(barrier, nullptr);
    barrier->setActive(false);
  }

  // The player's capsule, feet on the platform's last row of cells before the track, level
  // with the boarding volume.
  CharacterController& player() {
    const FloorPlan& fp = plan.floor(3);
    const Vec3 at = world.findPath("InTrain")->transform().position();
    const int col = static_cast<int>(at.x / 2.f);
    int row = 0;
    while (row < fp.height && fp.at(col, row).kind != CellKind::Track) ++row;
    EXPECT_LT(row, fp.height) << "no track below the boarding volume";
    Object& o = world.create("Player");
    o.setTag("Player");
    o.setLayer(Layers::index("Player"));
    const float floorY = world.findPath("StationPos")->transform().position().y;
    o.transform().setPosition(Vec3(at.x, floorY + 1.02f, 2.f * row - 1.f));
    CharacterController& cc = o.add<CharacterController>();
    cc.height = 2.f;
    cc.radius = 0.4f;
    cc.stepOffset = 0.35f;
    return cc;
  }

  FacilityPlan plan;
  World world;
  InTrain* inTrain = nullptr;
};

TEST_F(TrainBoarding, aPlayerWalkingOffThePlatformEdgeBoardsTheTrain) {
  CharacterController& cc = player();
  const float platformY = cc.transform().position().y;
  for (int i = 0; i < 10; ++i) {
    world.step(kFrame);
    cc.move(Vec3(0.f, -2.f, 0.f) * kFrame);
  }
  ASSERT_FALSE(inTrain->PlayerInTrain) << "the volume starts clear of the platform";
  for (int i = 0; i < 90 && !inTrain->PlayerInTrain; ++i) {
    world.step(kFrame);
    cc.move(Vec3(0.f, -2.f, 4.f) * kFrame);  // walking south, towards the track
  }
  EXPECT_TRUE(inTrain->PlayerInTrain);
  EXPECT_NEAR(cc.transform().position().y, platformY, 0.1f) << "the car's floor is level with the platform";
}

}  // namespace
}  // namespace lk
