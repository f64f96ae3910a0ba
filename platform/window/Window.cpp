/*
 * Owns the SDL window and GL context for the length of a run and drives the frame loop. Window is
 * the meeting point: other layers register handlers with it, possibly before anything is open, and
 * runWindowed() calls them through attach(), dispatch(), drawOverlays() and detach(). Each pass of
 * the loop polls events, applies a requested mode, steps the world, draws the overlays and then
 * swaps, or stops after a screenshot. Whatever uses GL has to be released before the context is
 * deleted, which fixes the order of the shutdown. OffscreenGl sets up a hidden window with the
 * same GL attributes, without the loop.
 */
#include "platform/window/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/Log.h"
#include "platform/debug/FrameStats.h"
#include "platform/render/Png.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"

namespace lk {

int Window::addEventHandler(EventHandler handler) {
  // Handlers are asked in the order they were added, so an earlier one can keep an event from a
  // later one. Ids come from a counter shared with the overlays, but each remove call searches its
  // own list.
  handlers_.push_back({nextId_, std::move(handler)});
  return nextId_++;
}

void Window::removeEventHandler(int id) {
  std::erase_if(handlers_, [id](const auto& e) { return e.id == id; });
}

int Window::addOverlayDrawer(std::function<void()> draw) {
  overlays_.push_back({nextId_, std::move(draw)});
  return nextId_++;
}

void Window::removeOverlayDrawer(int id) {
  std::erase_if(overlays_, [id](const auto& e) { return e.id == id; });
}

void Window::addOpenHandler(std::function<void()> onOpen) {
  // The handler is stored even when it has just run, so it runs again if a window is attached
  // later.
  if (window_ && onOpen) onOpen();
  openHandlers_.push_back(std::move(onOpen));
}

void Window::addCloseHandler(std::function<void()> onClose) { closeHandlers_.push_back(std::move(onClose)); }

void Window::setRelativeMouse(bool on) {
  // Remembered even without a window; attach() applies it when one opens.
  relativeMouse_ = on;
  if (window_) SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

bool Window::dispatch(const SDL_Event& event) {
  // A copy: a handler may register or remove handlers while it runs.
  auto handlers = handlers_;
  // Since the loop walks the copy, a handler removed during this event can still be called for it,
  // and one added now waits for the next event.
  for (auto& h : handlers)
    if (h.fn && h.fn(event)) return true;
  return false;
}

void Window::drawOverlays() {
  // Copied for the same reason as in dispatch(). Overlays run in the order they were added, so
  // later ones draw over earlier ones.
  auto overlays = overlays_;
  for (auto& o : overlays)
    if (o.fn) o.fn();
}

void Window::attach(SDL_Window* window, void* context, bool touch) {
  // The fields are set before the open handlers run, because those may ask for sdlWindow() or
  // glContext(). closeRequested_ is cleared so that a request from an earlier run does not end
  // this one at once.
  window_ = window;
  context_ = context;
  touch_ = touch;
  closeRequested_ = false;
  if (relativeMouse_) SDL_SetRelativeMouseMode(SDL_TRUE);
  auto open = openHandlers_;
  for (auto& o : open)
    if (o) o();
}

void Window::detach() {
  // The close handlers come first, while the window and context are still there for them to use.
  auto close = closeHandlers_;
  for (auto& c : close)
    if (c) c();
  window_ = nullptr;
  context_ = nullptr;
  drawableWidth_ = drawableHeight_ = 0;
}

// GL returns rows from the bottom up and images are stored from the top down, so the rows are
// copied in reverse: with height 720, output row 0 comes from row 719. The GL context must be
// current.
std::vector<unsigned char> readPixels(int width, int height, unsigned framebuffer) {
  std::vector<unsigned char> bottomUp(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  if (framebuffer == 0) glReadBuffer(GL_BACK);
  // By default GL pads each row to a multiple of 4 bytes. A row 3 pixels wide is 9 bytes and would
  // take 12, which would overrun the tightly sized buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<unsigned char> out(bottomUp.size());
  std::size_t row = static_cast<std::size_t>(width) * 3;
  for (int y = 0; y < height; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row),
                row, out.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
  return out;
}

namespace {

// Must run before the window is created, as SDL chooses the window's pixel format from these
// values.
void setGlAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

}  // namespace

int runWindowed(World& world, const WindowOptions& options, std::function<void()> perFrame) {
  // No X and no Wayland: say so in one line before SDL's probing prints its own complaints.
  if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "lockdown: no display available (DISPLAY is not set); use --headless to run without a window\n");
    return kExitNoDisplay;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "lockdown: no display available (%s); use --headless to run without a window\n",
                 SDL_GetError());
    return kExitNoDisplay;
  }
  // Without a display SDL falls back to drivers that show nothing; a game nobody can see would
  // run until killed. Only an explicit SDL_VIDEODRIVER may choose them.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    std::fprintf(stderr, "lockdown: no display available (only the %s video driver); use --headless to run without a window\n",
                 driver.c_str());
    SDL_Quit();
    return kExitNoDisplay;
  }
  // Sound is the audio layer's business; a machine without a sound device still plays.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) logWarning("Window: no audio device (", SDL_GetError(), ")");
  // Pads already plugged in arrive as device-added events on the first poll, like hot-plugged ones.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) logWarning("Window: no gamepad support (", SDL_GetError(), ")");

  setGlAttributes();
  // No high-DPI drawable: window and drawable pixels stay the same, as input and UI assume.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
  // windowed wins when both options are set.
  if (options.fullscreen && !options.windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* sdlWindow = SDL_CreateWindow("Lockdown", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           std::max(1, options.width), std::max(1, options.height), flags);
  if (!sdlWindow) {
    std::fprintf(stderr, "lockdown: cannot open a window (%s)\n", SDL_GetError());
    SDL_Quit();
    return kExitNoDisplay;
  }
  SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
  if (!context) {
    std::fprintf(stderr, "lockdown: no OpenGL 3.3 core context (%s)\n", SDL_GetError());
    SDL_DestroyWindow(sdlWindow);
    SDL_Quit();
    return kExitNoDisplay;
  }
  // The GL calls below and the open handlers run by attach() need a current context.
  SDL_GL_MakeCurrent(sdlWindow, context);
  logInfo("Window: ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ", OpenGL ",
          reinterpret_cast<const char*>(glGetString(GL_VERSION)));

  Window& window = world.service<Window>();
  Renderer& renderer = world.service<Renderer>();
  QualitySettings& quality = world.service<QualitySettings>();
  Screen& screen = world.service<Screen>();
  window.attach(sdlWindow, context, options.touch);

  // Neither of the values used below, so the first frame sets the swap interval whatever the
  // driver's default is.
  int swapInterval = -100;
  FrameStats bench(options.benchFrames);
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  const Uint64 start = last;
  bool running = true;
  int exitCode = kExitOk;
  while (running) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) running = false;
      // SDL sends SDL_QUIT when its last window closes, so the close event is checked as well in
      // case another window exists.
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
      // Handlers see the quit and close events too, and the queue is emptied before the loop ends.
      window.dispatch(event);
    }
    if (!running || window.closeRequested()) break;

    if (Window::Mode mode; window.takeModeRequest(mode)) {
      // Full screen is left before the size is set, so that the size applies to the normal window.
      // Sizes have a floor of 320x240.
      SDL_SetWindowFullscreen(sdlWindow, mode.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      if (!mode.fullscreen) {
        SDL_SetWindowSize(sdlWindow, std::max(320, mode.width), std::max(240, mode.height));
        SDL_SetWindowPosition(sdlWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      }
    }

    // A benchmark turns vsync off, or its times would measure the display's refresh rate.
    int wanted = quality.vSyncCount > 0 && options.benchFrames == 0 ? 1 : 0;
    if (wanted != swapInterval) {
      SDL_GL_SetSwapInterval(wanted);
      swapInterval = wanted;
    }

    if (options.benchFrames > 0) bench.begin();
    Uint64 now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
    last = now;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(sdlWindow, &w, &h);
    window.setDrawableSize(w, h);
    screen.width = w;
    // Read again each frame, as the window can be resized.
    screen.height = h;
    // A fast-forwarded replay steps several recorded frames per drawn one (the scene is drawn
    // in the step's draw stage, so only the batch's last step draws); the last drawn frame is
    // still the one the replay ends on.
    const int batch = std::max(1, options.stepsPerFrame);
    int stepped = 0;
    bool drawn = false;
    for (; stepped < batch; ++stepped) {
      // beforeStep can end a batch early. If it refuses the first step, nothing new happened and
      // the loop ends. If it refuses the third of four, two steps have run, neither of them drew,
      // and the frame is rendered separately below.
      if (options.beforeStep && !options.beforeStep()) break;
      // With stepsPerFrame 4, the steps numbered 0 to 2 run without a target and step 3 draws into
      // the window.
      drawn = stepped == batch - 1;
      if (drawn) renderer.setTarget(w, h, 0);
      else renderer.clearTarget();
      // A long stall (loading, a debugger) must not tunnel the physics.
      world.step(options.fixedStep > 0.f ? options.fixedStep : std::min(dt, 0.1f));
      if (perFrame) perFrame();
    }
    if (stepped == 0) break;
    if (!drawn) renderer.render(w, h, 0);
    // Overlays draw into whatever framebuffer is bound, so the window's own one and the full
    // viewport are set again first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    window.drawOverlays();

    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency);
    // screenshotWhen replaces the timer when it is set. Otherwise the time is real time since the
    // loop began, not stepped time, so a fast-forwarded replay does not bring it closer.
    const bool shoot = options.screenshotWhen ? options.screenshotWhen() : elapsed >= options.screenshotSeconds;
    if (!options.screenshotPath.empty() && shoot) {
      // Read before the swap, because the back buffer's contents are undefined after it. The
      // overlays are already drawn, so they are in the picture.
      std::vector<unsigned char> rgb = readPixels(w, h, 0);
      if (writePng(options.screenshotPath, w, h, rgb)) {
        logInfo("Window: screenshot written to ", options.screenshotPath);
      } else {
        std::fprintf(stderr, "lockdown: cannot write screenshot %s\n", options.screenshotPath.c_str());
        exitCode = kExitFailure;
      }
      break;
    }
    SDL_GL_SwapWindow(sdlWindow);
    if (options.benchFrames > 0) {
      glFinish();  // the frame counts once the GPU (the software rasteriser's threads) is done
      bench.end();
      if (bench.count() >= options.benchFrames) {
        bench.print(stdout);
        const RenderStats& drawn = renderer.lastStats();
        std::printf("last frame: %d draws (%d of them merged static batches), %d culled, quality %d\n", drawn.drawCalls,
                    drawn.batches, drawn.culled, quality.qualityLevel());
        break;
      }
      // Skips the frame cap below, which would hold a benchmark back.
      continue;
    }

    // Hold the target frame rate when vsync does not.
    if (quality.targetFrameRate > 0) {
      double frame = 1.0 / quality.targetFrameRate;
      // Counts from when this frame's clock was read, so stepping, drawing and the swap are
      // included. At 60 frames a second a frame has 16.67 ms; after 10 ms of work the wait of 6.67
      // ms is cut to 6 whole milliseconds.
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
      if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000.0));
    }
  }

  renderer.clearTarget();
  // The renderer's GPU objects and those of the close handlers go while the context is still
  // current; after that the context, the window and SDL itself can follow.
  renderer.releaseGpu();
  window.detach();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(sdlWindow);
  SDL_Quit();
  return exitCode;
}

// Each failure after this first check returns null by dropping gl, whose destructor frees whatever
// was created and gives back the video subsystem. The reason goes to error if the caller passed
// one.
std::unique_ptr<OffscreenGl> OffscreenGl::create(int width, int height, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  setGlAttributes();
  std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
  gl->window_ = SDL_CreateWindow("offscreen", 0, 0, std::max(1, width), std::max(1, height),
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!gl->window_) {
    if (error) *error = std::string("no window: ") + SDL_GetError();
    return nullptr;
  }
  gl->context_ = SDL_GL_CreateContext(gl->window_);
  if (!gl->context_) {
    if (error) *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(gl->window_, gl->context_);
  // Offscreen drawing has no screen to keep pace with, so a swap should not wait for a refresh.
  SDL_GL_SetSwapInterval(0);
  return gl;
}

// Also runs on a half-built object when create() fails, hence the null checks. SDL counts
// subsystem users, so this undoes the one init made in create() and leaves video running for
// others.
OffscreenGl::~OffscreenGl() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace lk
