// The display settings of the real menu's settings panel: the stored frame-rate cap and vsync
// reach the window's loop when the scene starts, a change applies at once and is stored.
#include <gtest/gtest.h>

#include "platform/render/RenderSettings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/window/Window.h"
#include "setup/StoredKeys.h"
#include "tests/unit/menus/menu_fixture.h"

namespace lk {
namespace {

// The tests open the real menu and compare the places a display setting lives in: the control on
// the panel, the service that applies it and the stored key. What should hold from the start is
// stored before open(). What the player changes goes through SettingsButton and DisplayTab first,
// then the control, and is checked without stepping a frame in between.
TEST(DisplaySettings, TheStoredCapAndVsyncHoldFromTheStartAndAnUnofferedCapLeavesTheScenesOwn) {
  struct Case {
    int storedCap;
    int vsync;
    int shownIndex, targetFrameRate, vSyncCount;
  };
  // 60 and 144 are offered, at indices 2 and 4. 75 is not, so the dropdown falls back to index 0
  // and the target stays at the scene's -1, while the stored vsync still applies.
  for (const Case c : {Case{60, 0, 2, 60, 0}, Case{144, 1, 4, 144, 1}, Case{75, 1, 0, -1, 1}}) {
    MenuFixture m;
    keys::SettingFrameRateCap.set(c.storedCap);
    keys::SettingVSync.set(c.vsync);
    m.open();
    const QualitySettings& q = m.w.service<QualitySettings>();
    EXPECT_EQ(q.targetFrameRate, c.targetFrameRate) << "stored cap " << c.storedCap;
    EXPECT_EQ(q.vSyncCount, c.vSyncCount) << "stored cap " << c.storedCap;
    EXPECT_EQ(m.component<Dropdown>("FrameRateCapDropdown").value(), c.shownIndex) << "stored cap " << c.storedCap;
  }
}

TEST(DisplaySettings, AChangeAppliesAtOnceIsStoredAndNoCapGivesBackTheScenesTarget) {
  MenuFixture m;
  m.open();
  QualitySettings& q = m.w.service<QualitySettings>();
  // Taken before any change, because index 0 must later bring back this very number and not a
  // fixed default.
  const int own = q.targetFrameRate;
  m.press("SettingsButton");
  m.press("DisplayTab");
  // Index 1 is the 30 cap; what gets stored is the rate itself, not the index.
  m.component<Dropdown>("FrameRateCapDropdown").setValue(1);
  m.component<Toggle>("VSyncToggle").setIsOn(false);
  EXPECT_EQ(q.targetFrameRate, 30);
  EXPECT_EQ(q.vSyncCount, 0);
  EXPECT_EQ(keys::SettingFrameRateCap.get(), 30);
  EXPECT_EQ(keys::SettingVSync.get(), 0);
  m.component<Dropdown>("FrameRateCapDropdown").setValue(0);
  EXPECT_EQ(q.targetFrameRate, own);
  EXPECT_EQ(keys::SettingFrameRateCap.get(), 0);
}

TEST(DisplaySettings, TheWindowIsAskedForTheChosenModeOnlyOnceThePlayerHasChosenOne) {
  MenuFixture m;
  Window& window = m.w.service<Window>();
  m.open();
  Window::Mode asked;
  EXPECT_FALSE(window.takeModeRequest(asked)) << "nothing chosen: the window stays as started";
  m.press("SettingsButton");
  m.press("DisplayTab");
  m.component<Dropdown>("ResolutionDropdown").setValue(2);
  // The assertion stops the test if no request came, since asked would then hold nothing worth
  // comparing.
  ASSERT_TRUE(window.takeModeRequest(asked));
  // A request carries the whole mode: picking a resolution alone asks for it in a window, as the
  // full-screen toggle is still off.
  EXPECT_EQ(asked, (Window::Mode{false, 1920, 1080}));
  m.component<Toggle>("FullScreenToggle").setIsOn(true);
  ASSERT_TRUE(window.takeModeRequest(asked));
  EXPECT_TRUE(asked.fullscreen);
  EXPECT_EQ(keys::SettingResolution.get(), "1920x1080");
  EXPECT_EQ(keys::SettingFullScreen.get(), 1);

  MenuFixture next;  // the next start asks for the stored mode at once
  // Stored after the fixture is built and before open(). A windowed mode is expected below
  // although full screen was stored as 1 above, so the new fixture starts from keys of its own.
  keys::SettingResolution.set("1600x900");
  Window& again = next.w.service<Window>();
  next.open();
  ASSERT_TRUE(again.takeModeRequest(asked));
  EXPECT_EQ(asked, (Window::Mode{false, 1600, 900}));
}

TEST(DisplaySettings, BrightnessScalesTheScenesAmbientLightLiftsTheMarksAndLeavesWithTheScene) {
  MenuFixture m;
  m.open();
  RenderSettings& look = m.w.service<RenderSettings>();
  // Copied by value, because look is the live service and its ambient light changes with the
  // slider.
  const Vec4 own = look.ambientLight;
  const Image& left = m.component<Image>("Mark1");
  const Image& right = m.component<Image>("Mark3");
  const float leftBefore = left.color.r;
  EXPECT_LT(leftBefore, right.color.r) << "more light on the right";
  m.press("SettingsButton");
  m.press("DisplayTab");
  m.component<Slider>("BrightnessSlider").setValue(2.f);
  EXPECT_FLOAT_EQ(look.ambientLight.r, own.r * 2.f);
  EXPECT_GT(left.color.r, leftBefore);
  EXPECT_FLOAT_EQ(keys::SettingBrightness.get(), 2.f);
  m.w.loadScene(kGameScene);
  // loadScene only asks for the change; the light is compared once the pending load has been
  // applied.
  m.w.applyPendingSceneLoad();
  EXPECT_EQ(look.ambientLight, own) << "the next scene starts from its own light";
}

}  // namespace
}  // namespace lk
