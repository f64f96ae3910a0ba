/*
 * Runs one ImGui context that carries both the game UI and the debug console. init() builds the
 * context, fonts and back ends; after that a frame is newFrame(), which opens the ImGui frame,
 * then draw(), which lays out and records the UI, adds the console and renders. A non-null
 * context_ marks the renderer as started, and the event and frame calls return early without it.
 * frameBegun_ links the two frame calls, so draw() opens a frame itself when none is open.
 */
#include "platform/ui/UiRenderer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace lk {

namespace {

// StyleColorsDark writes the whole palette, so it comes before the overrides; the other way round
// the red accents would be lost.
void styleConsole() {
  ImGuiStyle& st = ImGui::GetStyle();
  ImGui::StyleColorsDark(&st);
  st.WindowRounding = 6.f;
  st.FrameRounding = 4.f;
  st.Colors[ImGuiCol_WindowBg] = ImVec4(0.06f, 0.06f, 0.07f, 0.94f);
  st.Colors[ImGuiCol_Header] = ImVec4(0.35f, 0.08f, 0.08f, 0.8f);
  st.Colors[ImGuiCol_HeaderHovered] = ImVec4(0.45f, 0.1f, 0.1f, 0.9f);
  st.Colors[ImGuiCol_TitleBgActive] = ImVec4(0.3f, 0.06f, 0.06f, 1.f);
  st.Colors[ImGuiCol_Tab] = ImVec4(0.2f, 0.06f, 0.06f, 1.f);
  st.Colors[ImGuiCol_TabActive] = ImVec4(0.45f, 0.1f, 0.1f, 1.f);
  st.Colors[ImGuiCol_CheckMark] = ImVec4(0.9f, 0.3f, 0.25f, 1.f);
}

bool isRelease(const SDL_Event& e) { return e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_FINGERUP; }

}  // namespace

UiRenderer::~UiRenderer() { shutdown(); }

bool UiRenderer::init(SDL_Window* window, void* glContext, const char* glslVersion) {
  if (context_) return true;
  window_ = window;
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the console's layout is not worth a file next to the game
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the game locks and hides the pointer
  styleConsole();
  // The console keeps ImGui's own small font (the first one is the default); the game's text
  // uses the large baked ones.
  io.FontDefault = io.Fonts->AddFontDefault();
  // Added before the first frame, when the OpenGL back end turns the font atlas into a texture.
  fonts_ = addUiFonts(*io.Fonts);
  if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init(glslVersion)) {
    logError("UI renderer could not start its ImGui back ends");
    shutdown();
    return false;
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  world_.service<Input>().setScreenSize(Vec2(static_cast<float>(w), static_cast<float>(h)));
  return true;
}

void UiRenderer::shutdown() {
  if (!context_) return;
  ImGui::SetCurrentContext(context_);
  // init() also comes here when a back end failed to start, so each is shut down only if it
  // registered its data. Both need the context, so that is destroyed last.
  if (ImGui::GetIO().BackendRendererUserData) ImGui_ImplOpenGL3_Shutdown();
  if (ImGui::GetIO().BackendPlatformUserData) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
  context_ = nullptr;
  frameBegun_ = false;
}

bool UiRenderer::handleSdlEvent(const SDL_Event& e) {
  if (!context_) return false;
  ImGui::SetCurrentContext(context_);
  // Key repeats are skipped, or holding F1 would flip the console open and shut. When
  // consoleAllowed says no, the key goes on like any other.
  if (e.type == SDL_KEYDOWN && !e.key.repeat &&
      (e.key.keysym.scancode == SDL_SCANCODE_F1 || e.key.keysym.scancode == SDL_SCANCODE_GRAVE) &&
      (!consoleAllowed || consoleAllowed())) {
    console_.toggle();
    return true;
  }
  // Fed even while the console is closed, so ImGui's view of the mouse and held keys is current
  // when it opens.
  ImGui_ImplSDL2_ProcessEvent(&e);
  if (!console_.open || isRelease(e)) return false;
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
    case SDL_MOUSEMOTION: return io.WantCaptureMouse;
    default: return false;
  }
}

void UiRenderer::newFrame() {
  if (!context_) return;
  ImGui::SetCurrentContext(context_);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  world_.service<Input>().setScreenSize(Vec2(static_cast<float>(w), static_cast<float>(h)));
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  frameBegun_ = true;
}

void UiRenderer::draw() {
  if (!context_) return;
  if (!frameBegun_) newFrame();
  ImGui::SetCurrentContext(context_);
  Ui& ui = world_.service<Ui>();
  ui.layout();
  // The background list lies behind ImGui's windows, so the console ends up on top of the game UI.
  drawUi(ui, &world_.service<Input>(), *ImGui::GetBackgroundDrawList(), fonts_);
  // The account can change (or the scene) while the console is open.
  if (console_.open && consoleAllowed && !consoleAllowed()) console_.open = false;
  console_.draw(world_);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  frameBegun_ = false;
}

}  // namespace lk
