// The display settings of the real menu's settings panel: the stored frame-rate cap and vsync
// reach the window's loop when the scene starts, a change applies at once and is stored.
#include <gtest/gtest.h>

#include "platform/render/RenderSettings.h"
#include "platform/ui/Controls.h"
#include "setup/StoredKeys.h"
#include "tests/unit/menus/menu_fixture.h"

namespace lk {
namespace {

TEST(DisplaySettings, TheStoredCapAndVsyncHoldFromTheStartAndAnUnofferedCapLeavesTheScenesOwn) {
  struct Case {
    int storedCap;
    int vsync;
    int shownIndex, targetFrameRate, vSyncCount;
  };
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
  const int own = q.targetFrameRate;
  m.press("SettingsButton");
  m.press("DisplayTab");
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

}  // namespace
}  // namespace lk
