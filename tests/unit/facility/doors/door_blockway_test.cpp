// The blocking locker: a timed push started by its button, stopped by letting go.
#include <gtest/gtest.h>

#include "facility/doors/BlockwayLocker.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

namespace lk {
namespace {

// Runs a BlockwayLocker against a real animator, bar and button in a bare world. A test starts the
// push either through the button's click event or by calling OnButtonDown, steps the world, then
// reads progress from the bar, the animator's IsMoving flag and the locker itself. The locker's
// three references are wired before the first step, and each test builds its own rig, so no push
// carries over.
struct Blockway {
  Blockway() {
    Object& lockerObject = world.create("Locker");
    AnimatorController c;
    c.state("Still", nullptr).boolean("IsMoving");
    animator = &lockerObject.add<Animator>();
    animator->setController(std::move(c));
    bar = &world.create("Bar").add<Image>();
    button = &world.create("PushButton").add<Button>();
    push = &world.create("Blockway").add<BlockwayLocker>();
    push->locker = lockerObject;
    push->progressBar = bar;
    push->actionButton = button;
    world.step(1.f / 60.f);
  }
  void seconds(float s) {
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one: 3.55 s gives 213 steps.
    for (int i = 0; i < static_cast<int>(s * 60.f + 0.5f); ++i) world.step(1.f / 60.f);
  }
  World world;
  Animator* animator = nullptr;
  Image* bar = nullptr;
  Button* button = nullptr;
  BlockwayLocker* push = nullptr;
};

TEST(DoorBlockway, APressPushesForSevenSecondsAndLeavesTheBarFull) {
  Blockway b;
  b.button->onClick.invoke();
  EXPECT_TRUE(b.animator->getBool("IsMoving"));
  b.seconds(3.5f);
  EXPECT_NEAR(b.bar->fillAmount, 0.5f, 0.01f);
  b.button->onClick.invoke();  // pressing again while pushing does not restart it
  // 3.5 + 3.55 = 7.05 s, just past the end. Had the second press restarted the push, it would be
  // only about half done here.
  b.seconds(3.55f);
  EXPECT_FALSE(b.animator->getBool("IsMoving"));
  EXPECT_FALSE(b.push->pushing());
  EXPECT_GE(b.bar->fillAmount, 1.f);
}

TEST(DoorBlockway, LettingGoStopsThePushAndEmptiesTheBar) {
  Blockway b;
  b.push->OnButtonDown();
  b.seconds(2.f);
  b.push->OnButtonUp();
  EXPECT_FALSE(b.animator->getBool("IsMoving"));
  EXPECT_EQ(b.bar->fillAmount, 0.f);
  b.push->OnButtonDown();
  b.seconds(1.f);
  // The tolerance is a little over one 1/60 s step. Time kept from the first push would read about
  // 3 s.
  EXPECT_NEAR(b.push->elapsed(), 1.f, 0.02f) << "a new push starts from nothing";
}

}  // namespace
}  // namespace lk
