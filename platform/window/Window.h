// The desktop window: SDL2 with an OpenGL 3.3 core context, and the frame loop that feeds
// SDL events to the input and UI layers, steps the world, draws it and the overlays, and
// swaps. Only platform code sees SDL; the game never includes this header.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"

union SDL_Event;
struct SDL_Window;

namespace lk {

struct WindowOptions {
  bool fullscreen = false;        // desktop-sized borderless window
  bool windowed = false;          // forces a window even when fullscreen is asked for
  int width = 1280, height = 720;
  std::string screenshotPath;     // when set: write a PNG after screenshotSeconds, then exit 0
  float screenshotSeconds = 1.f;  // real seconds of running
  // When set, the screenshot waits for this instead of the seconds (a replay's last frame).
  std::function<bool()> screenshotWhen;
  bool touch = false;             // touch controls requested (read by input and UI)
  // A replay: every frame steps exactly this many seconds (0: real time), and `beforeStep`
  // runs before each step; when it returns false the window closes.
  float fixedStep = 0.f;
  std::function<bool()> beforeStep;
  int stepsPerFrame = 1;  // with a fixed step: fast-forward, this many steps per drawn frame
  // > 0: this many frames as fast as they go (no vsync, no frame cap), each finished on the
  // GPU, then their times printed (FrameStats) and exit 0.
  int benchFrames = 0;
};

// Exit codes of runWindowed.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitNoDisplay = 3;

// Registries of the window, a service so input and UI can register before the loop starts.
class Window : public Service {
 public:
  explicit Window(World&) {}

  // A handler that returns true consumes the event: later handlers do not see it.
  using EventHandler = std::function<bool(const SDL_Event&)>;
  int addEventHandler(EventHandler handler);
  void removeEventHandler(int id);
  // Called after the world is drawn, before the swap (the UI draws with ImGui here).
  int addOverlayDrawer(std::function<void()> draw);
  void removeOverlayDrawer(int id);
  // Called once the window and its GL context exist (at once if they already do): the UI
  // starts its ImGui back ends here.
  void addOpenHandler(std::function<void()> onOpen);
  // Called once while the GL context still exists, before the window closes (ImGui shutdown).
  void addCloseHandler(std::function<void()> onClose);

  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }  // an SDL_GLContext
  bool isOpen() const { return window_ != nullptr; }
  // Drawable size in pixels (0 while closed).
  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  bool touch() const { return touch_; }

  // Hides the cursor and reports relative motion (first-person look). Kept until changed;
  // applied when the window opens if asked before.
  void setRelativeMouse(bool on);
  bool relativeMouse() const { return relativeMouse_; }
  // The display mode a settings screen asks for: full screen (the desktop's size) or a window
  // of the given size. The loop applies it before the next frame; headless it is only kept.
  struct Mode {
    bool fullscreen = false;
    int width = 1280, height = 720;
    bool operator==(const Mode&) const = default;
  };
  void requestMode(const Mode& mode) {
    requestedMode_ = mode;
    modeRequested_ = true;
  }
  const Mode& requestedMode() const { return requestedMode_; }
  // The loop's side: true once per request.
  bool takeModeRequest(Mode& out) {
    if (!modeRequested_) return false;
    modeRequested_ = false;
    out = requestedMode_;
    return true;
  }
  // Ends the loop after the current frame (the quit operation uses this).
  void requestClose() { closeRequested_ = true; }
  bool closeRequested() const { return closeRequested_; }

  // --- used by the loop
  bool dispatch(const SDL_Event& event);
  void drawOverlays();
  void attach(SDL_Window* window, void* context, bool touch);
  void detach();
  void setDrawableSize(int w, int h) {
    drawableWidth_ = w;
    drawableHeight_ = h;
  }

 private:
  template <typename F>
  struct Entry {
    int id;
    F fn;
  };
  std::vector<Entry<EventHandler>> handlers_;
  std::vector<Entry<std::function<void()>>> overlays_;
  std::vector<std::function<void()>> openHandlers_;
  std::vector<std::function<void()>> closeHandlers_;
  int nextId_ = 1;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  bool touch_ = false;
  bool relativeMouse_ = false;
  bool closeRequested_ = false;
  Mode requestedMode_;
  bool modeRequested_ = false;
};

// Opens the window and runs until it is closed; `perFrame` runs after each world step.
// Returns kExitNoDisplay with a one-line message on stderr when there is no display.
int runWindowed(World& world, const WindowOptions& options, std::function<void()> perFrame = {});

// A hidden window with a current GL 3.3 core context, for drawing offscreen (benchmarks,
// tools). Null, with `error` set, when there is no display.
class OffscreenGl {
 public:
  static std::unique_ptr<OffscreenGl> create(int width, int height, std::string* error = nullptr);
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

 private:
  OffscreenGl() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

// The current framebuffer's pixels as RGB rows top to bottom (for screenshots).
std::vector<unsigned char> readPixels(int width, int height, unsigned framebuffer = 0);

}  // namespace lk
