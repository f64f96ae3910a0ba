// Alpha fades: replacing, completion calls, scaled and unscaled time.
#include <gtest/gtest.h>

#include "tests/unit/test_frames.h"

#include <vector>

#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Layout.h"

namespace lk {
namespace {

// Each test builds its own World, asks its Tween service for a fade, then steps time with run()
// and reads the alpha, activeCount() and whatever the completion lambdas recorded. Order matters:
// the request comes first, because the fade moves as the world steps. The lambdas capture locals
// by reference, so the world must not be stepped after those locals are gone.
TEST(Tween, ASecondFadeStartsFromTheCurrentAlphaAndEndsAtTheValueRequestedLast) {
  World w;
  CanvasGroup& g = w.create("Group").add<CanvasGroup>(0.f);
  Tween& tw = w.service<Tween>();
  std::vector<const char*> completed;
  tw.fadeAlpha(g, 1.f, 1.f, [&completed] { completed.push_back("in"); });
  run(w, 0.5f);
  float mid = g.alpha;
  EXPECT_NEAR(mid, 0.5f, 0.02f);

  tw.fadeAlpha(g, 0.f, 1.f, [&completed] { completed.push_back("out"); });
  w.step(kFrame);
  // At 60 Hz one frame of a one-second fade from 0.5 takes off about 0.008. Restarting from 1
  // would break this bound, jumping to 0 the next one.
  EXPECT_LT(g.alpha, mid) << "no jump back to either end";
  EXPECT_GT(g.alpha, mid - 0.05f);
  run(w, 1.f);
  EXPECT_FLOAT_EQ(g.alpha, 0.f);
  EXPECT_EQ(completed, std::vector<const char*>{"out"}) << "the replaced fade never completes";
  EXPECT_EQ(tw.activeCount(), 0u);
}

TEST(Tween, ACompletionCallMayStartTheNextFade) {
  World w;
  CanvasGroup& g = w.create("Group").add<CanvasGroup>(0.f);
  Tween& tw = w.service<Tween>();
  bool back = false;
  tw.fadeAlpha(g, 1.f, 0.5f, [&] { tw.fadeAlpha(g, 0.f, 0.5f, [&back] { back = true; }); });
  run(w, 0.55f);
  EXPECT_TRUE(tw.isFading(g));
  run(w, 0.55f);
  EXPECT_FLOAT_EQ(g.alpha, 0.f);
  EXPECT_TRUE(back);
}

TEST(Tween, FadesFollowTheTimeScaleUnlessAskedNotTo) {
  World w;
  CanvasGroup& scaled = w.create("Scaled").add<CanvasGroup>(0.f);
  CanvasGroup& real = w.create("Real").add<CanvasGroup>(0.f);
  // 1.05 s at this scale is 0.0105 s of game time, so the scaled fade has barely begun when the
  // unscaled one is done.
  w.time().timeScale = 0.01f;
  w.service<Tween>().fadeAlpha(scaled, 1.f, 1.f);
  w.service<Tween>().fadeAlphaUnscaled(real, 1.f, 1.f);
  run(w, 1.05f);
  EXPECT_FLOAT_EQ(real.alpha, 1.f);
  EXPECT_NEAR(scaled.alpha, 0.01f, 0.002f);
}

TEST(Tween, AFadeOnADestroyedGroupIsDropped) {
  World w;
  Object& o = w.create("Group");
  CanvasGroup& g = o.add<CanvasGroup>(0.f);
  bool called = false;
  w.service<Tween>().fadeAlpha(g, 1.f, 0.5f, [&called] { called = true; });
  w.destroy(o);
  run(w, 1.f);
  EXPECT_FALSE(called);
  EXPECT_EQ(w.service<Tween>().activeCount(), 0u);
}

}  // namespace
}  // namespace lk
