// Turns the laid-out UI into Dear ImGui draw commands: no ImGui widgets, only shapes and text
// on a draw list, so the look is the game's own. Needs an ImGui context (for the font atlas)
// but no window or GPU, which is what lets a test build a frame headless.
#pragma once

struct ImDrawList;
struct ImFont;
struct ImFontAtlas;

namespace lk {

class Ui;
class Input;

struct UiFonts {
  ImFont* regular = nullptr;
  ImFont* bold = nullptr;
};

// The system's DejaVu Sans and Sans Bold, baked large so that scaled text stays crisp; ImGui's
// built-in font when they are missing (logged once).
UiFonts addUiFonts(ImFontAtlas& atlas);

// Draws every node of ui.nodes() (call ui.layout() first) in window pixels. With `input` the
// mouse highlights what it hovers.
void drawUi(const Ui& ui, const Input* input, ImDrawList& list, const UiFonts& fonts);

}  // namespace lk
