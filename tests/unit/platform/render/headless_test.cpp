// Rendering stays out of the way without a window: no GL is touched, and the window reports
// a missing display instead of crashing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/DemoScene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"

namespace lk {
namespace {

TEST(RenderHeadless, AWorldWithARendererStepsWithoutAGlContext) {
  World world;
  buildRenderDemo(world);
  world.service<Renderer>();  // created as a window would, but never given a target
  for (int i = 0; i < 30; ++i) world.step(1.f / 60.f);  // any GL call here would crash: there is no context
  EXPECT_EQ(world.service<Renderer>().lastStats().cameras, 0);
  EXPECT_FALSE(world.findObjectsOfType<MeshRenderer>().empty());
  ASSERT_NE(Camera::main(world), nullptr);
  EXPECT_EQ(Camera::main(world)->object().name(), "MainCamera");
}

// Restores an environment variable when the test ends.
class EnvGuard {
 public:
  explicit EnvGuard(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvGuard() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(RenderHeadless, WithoutADisplayTheWindowExitsWithCode3) {
  EnvGuard display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER"), runtime("XDG_RUNTIME_DIR");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("XDG_RUNTIME_DIR");
  struct Case {
    const char* display;
    const char* driver;
  };
  // Nothing set; X asked for and not there; a dead display that leaves SDL only invisible drivers.
  for (Case c : {Case{"", ""}, Case{"", "x11"}, Case{":12345", ""}}) {
    const std::string forced = std::string(c.display) + "/" + c.driver;
    if (*c.display) setenv("DISPLAY", c.display, 1);
    else unsetenv("DISPLAY");
    if (*c.driver) setenv("SDL_VIDEODRIVER", c.driver, 1);
    else unsetenv("SDL_VIDEODRIVER");
    World world;
    bool ranFrame = false;
    testing::internal::CaptureStderr();
    int code = runWindowed(world, WindowOptions{}, [&] { ranFrame = true; });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, kExitNoDisplay) << forced;
    EXPECT_FALSE(ranFrame) << forced;
    std::string ours = err.substr(err.find("lockdown:") == std::string::npos ? 0 : err.find("lockdown:"));
    EXPECT_NE(ours.find("no display"), std::string::npos) << err;
    EXPECT_EQ(std::count(ours.begin(), ours.end(), '\n'), 1) << "one line: " << err;
  }
}

}  // namespace
}  // namespace lk
