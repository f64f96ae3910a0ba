// The head look-at motor over an animated pose.
#include <gtest/gtest.h>

#include "tests/unit/test_frames.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/anim/HeadLookAt.h"
#include "platform/core/World.h"

namespace lk {
namespace {

float yawOf(const Vec3& f) { return glm::degrees(std::atan2(f.x, f.z)); }

// An enemy facing +Z with its head up a neck; the player stands 45 degrees to its right.
struct EnemyFixture {
  World w;
  Object& enemy = w.create("Grandpa");
  Object& neck = w.create("Neck", &enemy);
  Object& head = w.create("Head", &neck);
  Object& player = w.create("Player");
  HeadLookAt* look = nullptr;
  EnemyFixture() {
    neck.transform().setLocalPosition(Vec3(0.f, 1.5f, 0.f));
    head.transform().setLocalPosition(Vec3(0.f, 0.2f, 0.f));
    player.transform().setPosition(head.transform().position() + Vec3(5.f, 0.f, 5.f));
    look = &enemy.add<HeadLookAt>();
    look->bonePath = "Neck/Head";
    look->target = player;
    look->maxAngle = 90.f;
  }
  float headYaw() const { return yawOf(head.transform().forward()); }
};

TEST(AnimLookAt, TurnsTheBoneTowardTheTargetOverTheClipAndLetsGoWhenOff) {
  EnemyFixture f;
  auto& anim = f.enemy.add<Animator>();
  AnimatorController c;
  // A looping idle that sways the head, so the clip writes the bone every frame.
  c.state("Idle", AnimationClip::yawKeys("Neck/Head", {{0.f, -5.f}, {0.5f, 5.f}, {1.f, -5.f}}).looping());
  anim.setController(std::move(c));
  f.look->active = true;
  run(f.w, 0.3f);
  EXPECT_NEAR(f.headYaw(), 45.f, 0.1f);
  Vec3 toPlayer = glm::normalize(f.player.transform().position() - f.head.transform().position());
  EXPECT_GT(glm::dot(f.head.transform().forward(), toPlayer), 0.9999f);

  f.look->active = false;
  f.w.step(kFrame);
  EXPECT_LE(std::abs(f.headYaw()), 5.01f) << "the clip's sway is back";
}

TEST(AnimLookAt, TheTurnFollowsTheTargetAndTheBodysFacing) {
  EnemyFixture f;
  f.look->active = true;
  f.enemy.transform().setLocalRotation(eulerDegrees(0.f, 90.f, 0.f));  // now facing +X
  f.player.transform().setPosition(f.head.transform().position() + Vec3(5.f, 0.f, -5.f));
  f.w.step(kFrame);
  EXPECT_NEAR(f.headYaw(), 135.f, 0.1f);
  EXPECT_NEAR(yawOf(f.head.transform().localRotation() * kForward), 45.f, 0.1f);
}

struct LimitCase {
  float weight;
  float maxAngle;
  float expectedYaw;
};

class AnimLookAtLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(AnimLookAtLimits, WeightAndMaximumAngleHoldFrameAfterFrame) {
  EnemyFixture f;  // no animator: the motor must not turn further on its own output
  f.look->active = true;
  f.look->weight = GetParam().weight;
  f.look->maxAngle = GetParam().maxAngle;
  run(f.w, 0.5f);
  EXPECT_NEAR(f.headYaw(), GetParam().expectedYaw, 0.1f);
  f.look->setEnabled(false);
  EXPECT_NEAR(f.headYaw(), 0.f, 1e-3f) << "switched off, the bone gets its pose back";
}

INSTANTIATE_TEST_SUITE_P(AnimLookAtCases, AnimLookAtLimits,
                         ::testing::Values(LimitCase{1.f, 90.f, 45.f}, LimitCase{1.f, 30.f, 30.f},
                                           LimitCase{0.5f, 90.f, 22.5f}, LimitCase{0.f, 90.f, 0.f}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace lk
