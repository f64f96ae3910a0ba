// The overlays: guards, self-scheduled fade-outs and the day-text timeline, on a tiny scene.
#include <gtest/gtest.h>

#include "tests/unit/test_frames.h"

#include "platform/audio/AudioSource.h"

#include <string>
#include <vector>

#include "effects/Fading.h"
#include "effects/StartFade.h"
#include "platform/core/World.h"
#include "platform/ui/Layout.h"

namespace lk {
namespace {

// One world with a single Fading whose overlays are wired by hand. A test sets alphas or calls a
// fade method, steps the world for a known time and reads the alpha back by object name, so times
// are counted from construction or from the call. The starting alphas matter: the black screen,
// Controls and Settings start at 1, the day text, need text and blood screens at 0.
struct FadingScene {
  World w;
  Fading* fading = nullptr;
  AudioSource* daySound = nullptr;

  // The name given here is the one alpha() later looks up, so each overlay needs its own.
  CanvasGroup& group(const char* name, float alpha) {
    return w.create(name).add<CanvasGroup>(alpha);
  }

  // Both flags false means a game. They and the references are set while the build scope is still
  // open, before the first step.
  explicit FadingScene(bool menu = false, bool ending = false) {
    World::BuildScope build(w);
    daySound = &w.create("Aud").add<AudioSource>();
    // With this off, a playing sound can only mean that something started it later, which is what
    // the day-text checks rely on.
    daySound->playOnAwake = false;
    Object& escape = w.create("EscapeText");
    // Hidden from the start, so that finding it active later proves the escape turned it on.
    escape.setActive(false);
    Fading& f = w.create("Fader").add<Fading>();
    f.Menu = menu;
    f.Ending = ending;
    f.BlackScreen = &group("BlackScreen", 1.f);
    f.DaysText = &group("DaysText", 0.f);
    f.NeedText = &group("NeedText", 0.f);
    f.Controls = &group("Controls", 1.f);
    f.Settings = &group("Settings", 1.f);
    f.YsmeraMomBloodScreen = &group("YsmeraMomBloodScreen", 0.f);
    f.YsmeraChildBloodScreen = &group("YsmeraChildBloodScreen", 0.f);
    f.LowHealthBloodScreen = &group("LowHealthBloodScreen", 0.f);
    f.EscapeText = escape;
    f.Aud = daySound;
    fading = &f;
  }
  // The name must be one of the overlays built above, since both lookups are dereferenced
  // directly.
  float alpha(const char* name) { return w.findPath(name)->get<CanvasGroup>()->alpha; }
};

TEST(Fading, AGameOpensOnBlackShowsTheDayTextAndClearsTheBlackFromTwoToFourSeconds) {
  FadingScene s;
  s.w.step(kFrame);
  // Controls was built at 1, so a zero after one frame shows that the game's opening hid it.
  EXPECT_FLOAT_EQ(s.alpha("Controls"), 0.f);
  EXPECT_TRUE(s.daySound->isPlaying()) << "the day sound comes with the day text";

  run(s.w, 1.f);  // day text fading in over 1.5 s, black held
  EXPECT_NEAR(s.alpha("DaysText"), 1.f / 1.5f, 0.03f);
  EXPECT_FLOAT_EQ(s.alpha("BlackScreen"), 1.f);

  run(s.w, 0.9f);  // t = 1.9: text fully in, black not yet moving
  EXPECT_FLOAT_EQ(s.alpha("DaysText"), 1.f);
  EXPECT_FLOAT_EQ(s.alpha("BlackScreen"), 1.f);

  run(s.w, 1.1f);  // t = 3.0: text half out (from 2.0 over 1.5 s), black half clear
  // At t = 3 the text is 1 s into a fade-out of 1.5 s, so 1 - 0.667 leaves 0.333; the black is 1 s
  // into its 2 s, which leaves 0.5.
  EXPECT_NEAR(s.alpha("DaysText"), 1.f - 1.f / 1.5f, 0.03f);
  EXPECT_NEAR(s.alpha("BlackScreen"), 0.5f, 0.03f);

  run(s.w, 1.1f);  // t = 4.1
  EXPECT_FLOAT_EQ(s.alpha("DaysText"), 0.f);
  EXPECT_FLOAT_EQ(s.alpha("BlackScreen"), 0.f);
  EXPECT_FALSE(s.daySound->isPlaying()) << "played once, not again";
}

TEST(Fading, TheMenuClearsTheBlackAfterTwoSecondsAndAnEndingLeavesItAlone) {
  struct Case {
    bool menu, ending;
    float blackAtFiveSeconds;
  };
  for (Case c : {Case{true, false, 0.f}, Case{false, true, 1.f}}) {
    SCOPED_TRACE(c.menu ? "menu" : "ending");
    FadingScene s(c.menu, c.ending);
    // Stopping at exactly 2 s pins the start of the menu's fade: the black must still be whole
    // here and gone by 5 s.
    run(s.w, 2.f);
    EXPECT_FLOAT_EQ(s.alpha("BlackScreen"), 1.f);
    run(s.w, 3.f);
    EXPECT_FLOAT_EQ(s.alpha("BlackScreen"), c.blackAtFiveSeconds);
    EXPECT_FLOAT_EQ(s.alpha("DaysText"), 0.f) << "no day text outside the game";
    EXPECT_FLOAT_EQ(s.alpha("Controls"), 1.f);
    EXPECT_FALSE(s.daySound->isPlaying());
  }
}

TEST(Fading, EachBloodScreenFadesInThenSchedulesItsOwnFadeOutAfterTwoSeconds) {
  struct Case {
    const char* screen;
    // A pointer to member lets one loop drive the three fade-ins, which differ in screen and
    // durations.
    void (Fading::*fadeIn)();
    float inSeconds, outSeconds;
  };
  const Case cases[] = {
      {"YsmeraMomBloodScreen", &Fading::FadeInYsmeraMomBloodScreen, 0.5f, 5.f},
      {"YsmeraChildBloodScreen", &Fading::FadeInYsmeraChildBloodScreen, 0.5f, 2.f},
      {"LowHealthBloodScreen", &Fading::FadeInLowHealthBloodScreen, 1.f, 5.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    // Menu mode keeps the day-text timeline out of the run.
    FadingScene s(true);
    (s.fading->*c.fadeIn)();
    // Half the fade-in gives half the alpha: 0.25 s of 0.5 s, or 0.5 s of 1 s.
    run(s.w, c.inSeconds / 2.f);
    EXPECT_NEAR(s.alpha(c.screen), 0.5f, 0.04f);
    // Whatever the fade-in time, this brings the clock to t = 1.95, just before the fade-out.
    run(s.w, 1.95f - c.inSeconds / 2.f);  // shown until the fade-out starts at t = 2
    EXPECT_FLOAT_EQ(s.alpha(c.screen), 1.f);
    // For the 5 s fade-out this runs 2.55 s to t = 4.5, which is 2.5 s after its start at t = 2,
    // hence 0.5.
    run(s.w, c.outSeconds / 2.f + 0.05f);
    EXPECT_NEAR(s.alpha(c.screen), 0.5f, 0.03f);
    run(s.w, c.outSeconds / 2.f + 0.1f);
    EXPECT_FLOAT_EQ(s.alpha(c.screen), 0.f);
  }
}

TEST(Fading, TwoPelliraHitsWithinTwoSecondsShowTheBloodOnce) {
  FadingScene s(true);
  s.fading->FadeInYsmeraMomBloodScreen();
  run(s.w, 1.5f);
  s.fading->FadeInYsmeraMomBloodScreen();  // alpha 1: ignored, no second fade-out scheduled
  run(s.w, 1.5f);                          // t = 3: one second into the 5 s fade-out
  float falling = s.alpha("YsmeraMomBloodScreen");
  EXPECT_NEAR(falling, 0.8f, 0.03f);
  s.fading->FadeInYsmeraMomBloodScreen();  // 0.8 is above 0.1: still ignored
  run(s.w, 0.5f);
  // A fade-in accepted at 0.8 would have raised the alpha instead.
  EXPECT_LT(s.alpha("YsmeraMomBloodScreen"), falling) << "the screen kept fading out";
  // Ends at t = 7.1, just past the end of the one fade-out, which runs from 2 to 7.
  run(s.w, 3.6f);
  EXPECT_FLOAT_EQ(s.alpha("YsmeraMomBloodScreen"), 0.f);
}

TEST(Fading, AScheduledFadeOutFindingTheScreenBelowNinetyPercentDoesNothing) {
  FadingScene s(true);
  s.fading->FadeInYsmeraChildBloodScreen();
  run(s.w, 1.f);
  // The fade-in ended at 0.5 s, so nothing is writing the alpha at t = 1 and the forced value
  // stays until the scheduled fade-out looks at it at t = 2.
  s.w.findPath("YsmeraChildBloodScreen")->get<CanvasGroup>()->alpha = 0.5f;
  run(s.w, 2.f);
  EXPECT_FLOAT_EQ(s.alpha("YsmeraChildBloodScreen"), 0.5f);
}

TEST(Fading, LowHealthBloodWaitsForPellirasScreenToBeHidden) {
  FadingScene s(true);
  s.w.findPath("YsmeraMomBloodScreen")->get<CanvasGroup>()->alpha = 0.5f;
  s.fading->FadeInLowHealthBloodScreen();
  run(s.w, 1.f);
  EXPECT_FLOAT_EQ(s.alpha("LowHealthBloodScreen"), 0.f);

  // Exactly 0.1 already counts as hidden; 0.5 above did not.
  s.w.findPath("YsmeraMomBloodScreen")->get<CanvasGroup>()->alpha = 0.1f;
  s.w.findPath("LowHealthBloodScreen")->get<CanvasGroup>()->alpha = 0.5f;  // its own alpha is no guard
  s.fading->FadeInLowHealthBloodScreen();
  run(s.w, 1.f);
  EXPECT_FLOAT_EQ(s.alpha("LowHealthBloodScreen"), 1.f);
}

TEST(Fading, AQuickFadeBlacksOutAndClearsItselfASecondLater) {
  FadingScene s(true, true);  // an ending: nothing else moves the black screen
  // The scene starts black, so it has to be cleared first for the rise to show.
  s.w.findPath("BlackScreen")->get<CanvasGroup>()->alpha = 0.f;
  s.fading->QuickFade();
  run(s.w, 0.95f);
  EXPECT_FLOAT_EQ(s.alpha("BlackScreen"), 1.f);
  run(s.w, 0.5f);  // t = 1.45: half-way back
  EXPECT_NEAR(s.alpha("BlackScreen"), 0.5f, 0.04f);
  run(s.w, 0.5f);
  EXPECT_FLOAT_EQ(s.alpha("BlackScreen"), 0.f);
}

TEST(Fading, TheTimedModeEscapeBlacksOutAndShowsTheEscapeText) {
  FadingScene s(true, true);
  s.w.findPath("BlackScreen")->get<CanvasGroup>()->alpha = 0.f;
  s.fading->FadeInTimedModeEscape();
  // Checked before any step: the text is switched on within the call itself, while the black needs
  // time.
  EXPECT_TRUE(s.w.findPath("EscapeText")->activeSelf());
  run(s.w, 1.05f);
  EXPECT_FLOAT_EQ(s.alpha("BlackScreen"), 1.f);
}

TEST(Fading, ControlsAskedToFadeInEveryFrameArriveInOneSecond) {
  FadingScene s(true);
  s.w.findPath("Controls")->get<CanvasGroup>()->alpha = 0.f;
  for (int i = 0; i < 61; ++i) {
    // A call that restarted the running fade on each frame would keep it from arriving within
    // these 61 frames.
    s.fading->FadeInControls();
    s.w.step(kFrame);
  }
  EXPECT_FLOAT_EQ(s.alpha("Controls"), 1.f);
}

// --- StartFade

struct Panel {
  World w;
  Object* panel = nullptr;
  CanvasGroup* group = nullptr;
  StartFade* fade = nullptr;
  Panel() {
    World::BuildScope build(w);
    panel = &w.create("Panel");
    // Built opaque, so an alpha under 0.1 after one step shows that the fade began again from
    // zero.
    group = &panel->add<CanvasGroup>(1.f, false);
    fade = &panel->add<StartFade>();
  }
};

TEST(StartFade, AShownPanelFadesInFromZeroAndBecomesInteractable) {
  Panel p;
  p.w.step(kFrame);
  EXPECT_TRUE(p.group->interactable);
  EXPECT_LT(p.group->alpha, 0.1f);
  run(p.w, 0.5f);
  EXPECT_FLOAT_EQ(p.group->alpha, 1.f);
}

TEST(StartFade, DeactivateLocksThePanelAndHidesItOnceFadedOut) {
  Panel p;
  run(p.w, 1.f);
  p.fade->Deactivate();
  EXPECT_FALSE(p.group->interactable);
  run(p.w, 0.3f);
  EXPECT_TRUE(p.panel->activeSelf());
  // 0.3 s into a fade of 0.5 s leaves 1 - 0.6 = 0.4, and the panel must stay active until the
  // alpha runs out.
  EXPECT_NEAR(p.group->alpha, 0.4f, 0.04f);
  run(p.w, 0.25f);
  EXPECT_FALSE(p.panel->activeSelf());

  p.panel->setActive(true);  // shown again: fades in afresh
  // No step lies between, so the reset of alpha and interactable happens on activation.
  EXPECT_FLOAT_EQ(p.group->alpha, 0.f);
  EXPECT_TRUE(p.group->interactable);
  run(p.w, 0.6f);
  EXPECT_FLOAT_EQ(p.group->alpha, 1.f);
}

TEST(StartFade, APanelShownAgainWhileFadingOutStaysShown) {
  Panel p;
  run(p.w, 1.f);
  p.fade->Deactivate();
  run(p.w, 0.2f);
  p.panel->setActive(false);
  p.panel->setActive(true);
  // The dropped fade-out had about 0.3 s left, so a hide that survived the toggle would strike
  // within this second.
  run(p.w, 1.f);
  EXPECT_TRUE(p.panel->activeSelf()) << "the fade-out's hide was dropped with it";
  EXPECT_FLOAT_EQ(p.group->alpha, 1.f);
}

}  // namespace
}  // namespace lk
