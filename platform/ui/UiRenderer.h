// Draws the UI and the debug console into the window through Dear ImGui's SDL2 and OpenGL3
// back ends. The window owner wires it: init() once the GL context exists, every SDL event
// through handleSdlEvent() before Input sees it, and newFrame() + draw() as an overlay after
// the 3D scene each frame. Headless runs never create one.
#pragma once

#include <functional>

#include "platform/core/World.h"
#include "platform/debug/Console.h"
#include "platform/ui/UiDraw.h"

struct SDL_Window;
union SDL_Event;
struct ImGuiContext;

namespace lk {

class UiRenderer {
 public:
  explicit UiRenderer(World& world) : world_(world) {}
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // `glslVersion`: "#version 330 core" on desktop, "#version 300 es" on a phone.
  bool init(SDL_Window* window, void* glContext, const char* glslVersion = "#version 330 core");
  void shutdown();

  // F1 or ` toggles the console. While the console is open and ImGui wants the keyboard or
  // mouse, presses go to it (true: the event is taken); releases always pass on, so no key
  // stays held in Input.
  bool handleSdlEvent(const SDL_Event& event);

  void newFrame();
  // Lays out and draws the game UI, then the console, and renders to the bound framebuffer.
  void draw();

  Console& console() { return console_; }
  // Asked when F1 is pressed and while the console is open: the game opens it only for
  // developers. Unset, the console is always allowed (the tools).
  std::function<bool()> consoleAllowed;

 private:
  World& world_;
  SDL_Window* window_ = nullptr;
  ImGuiContext* context_ = nullptr;
  UiFonts fonts_;
  Console console_;
  bool frameBegun_ = false;
};

}  // namespace lk
