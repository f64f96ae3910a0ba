// A headless ImGui frame built from a UI with every kind of widget and the console open:
// catches crashes and asserts in the drawing code, not how it looks.
#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/debug/Console.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiDraw.h"
#include "scenes/menu/MenuScene.h"

namespace lk {
namespace {

// Builds the menu scene, adds further widgets to its canvas, and runs two ImGui frames with no
// window or renderer behind them. Within a frame the order is fixed: step the world, open the
// ImGui frame, lay out, draw the UI and console, then render. The closing counts show that
// vertices and nodes really were produced.
TEST(UiDraw, AFrameWithEveryWidgetAndTheConsoleBuildsHeadless) {
  World w;
  w.create("Logged");
  logInfo("a line for the console");
  buildMenuScene(w);
  Object& canvas = *w.findPath("Canvas");
  auto place = [&w, &canvas](const char* name, float y) -> Object& {
    Object& o = w.create(name, &canvas);
    o.add<RectTransform>(Vec2(0.f), Vec2(100.f, y), Vec2(500.f, 80.f));
    return o;
  };
  place("Ring", 50.f).add<Image>(Vec4(1.f), Sprite::Ring);
  Image& bar = place("FillBar", 100.f).add<Image>(Vec4(1.f), Sprite::Circle);
  bar.filled = true;
  bar.fillMethod = FillMethod::Radial360;
  bar.fillAmount = 0.6f;
  place("Blood", 150.f).add<Image>(Vec4(0.5f, 0.f, 0.f, 1.f), Sprite::BloodSplatter);
  place("Long", 200.f).add<Text>("a text long enough to wrap over more than one line of its box", 30.f);
  place("Music", 300.f).add<Toggle>("Music", true);
  place("Volume", 400.f).add<Slider>(0.f, 1.f, 0.5f);
  place("Quality", 500.f).add<Dropdown>(std::vector<std::string>{"High", "Medium", "Low"}).expanded = true;
  place("Joystick", 700.f).add<Joystick>().Horizontal = 0.5f;

  ImGuiContext* ctx = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // A null name keeps ImGui from loading or saving its settings file, so a run neither depends on
  // an earlier one nor leaves a file behind.
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(1280.f, 720.f);
  io.DeltaTime = 1.f / 60.f;
  io.FontDefault = io.Fonts->AddFontDefault();
  UiFonts fonts = addUiFonts(*io.Fonts);
  unsigned char* pixels = nullptr;
  int tw = 0, th = 0;
  // Fetching the pixels builds the font atlas, which ImGui needs before NewFrame when no renderer
  // does it. Fonts must therefore be added above this call.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &tw, &th);
  ASSERT_NE(fonts.bold, nullptr);

  Console console;
  console.open = true;
  console.select(w.findPath("PlayButton"));
  w.service<Input>().setScreenSize({1280.f, 720.f});
  Ui& ui = w.service<Ui>();
  for (int frame = 0; frame < 2; ++frame) {
    w.step(1.f / 60.f);
    ImGui::NewFrame();
    ui.layout();
    drawUi(ui, &w.service<Input>(), *ImGui::GetBackgroundDrawList(), fonts);
    console.draw(w);
    ImGui::Render();
  }
  // The draw data belongs to the context, so it is read before the context is destroyed.
  EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 1000);
  EXPECT_GT(ui.nodes().size(), 10u);
  ImGui::DestroyContext(ctx);
}

}  // namespace
}  // namespace lk
