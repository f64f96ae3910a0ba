// The menus' look in one place: panels, titles, buttons and rows of labelled controls, laid
// out on the 1920x1080 reference screen. Every menu builder (main menu, options screen,
// settings, pause) makes its widgets here so the screens read as one game.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"

namespace lk {

class World;
class Object;

namespace menu {

inline const Vec4 kBlood{0.78f, 0.1f, 0.08f, 1.f};
inline const Vec4 kPale{0.86f, 0.84f, 0.8f, 1.f};
inline const Vec4 kDim{0.6f, 0.58f, 0.55f, 1.f};
inline constexpr float kRowHeight = 64.f;    // reference pixels per control row
inline constexpr float kLabelSize = 34.f;

// A box of `size` whose centre sits at `anchor` (fractions of the parent) plus `offset`.
RectTransform centredAt(Vec2 anchor, Vec2 size, Vec2 offset = Vec2(0.f));
// A full-screen panel: a CanvasGroup on it (so it fades) and, when `backdrop`, a dark plate
// that takes the pointer so nothing behind it is pressed.
Object& panel(World& w, const std::string& name, Object& parent, bool backdrop = true);
// A framed box centred on the panel, `size` reference pixels.
Object& frame(World& w, const std::string& name, Object& parent, Vec2 centre, Vec2 size);
Text& title(World& w, Object& parent, const std::string& text, float y, float size = 84.f);
Text& label(World& w, const std::string& name, Object& parent, const RectTransform& rect, const std::string& text,
            float size = kLabelSize, Vec4 color = kPale, TextAnchor anchor = TextAnchor::MiddleCenter);
// A button of `size` centred at `centre` (fractions of the parent).
Button& button(World& w, const std::string& name, Object& parent, Vec2 centre, Vec2 size, const std::string& text,
               float textSize = 40.f);

// Tab buttons along the top of `parent` ("<id>Tab"), and under them one page per tab
// ("<id>Page") filling `parent`; the selected tab's page shows, with a bar under its button.
struct Tab {
  std::string id, caption;
};
struct TabPages {
  TabControl* control = nullptr;
  std::vector<Object*> pages;
};
inline constexpr float kTabBarHeight = 110.f;  // reference pixels the tab bar takes from the top
TabPages tabs(World& w, Object& parent, const std::vector<Tab>& tabs, float tabWidth = 320.f);

// Rows of "label   control" stacked down a column, for settings and options.
class Rows {
 public:
  // The column fills `parent` from `top` (reference pixels below its top edge); labels take
  // `labelWidth`, controls the rest.
  Rows(World& w, Object& parent, float top, float labelWidth = 420.f, float width = 1100.f);

  Dropdown& dropdown(const std::string& name, const std::string& text, std::vector<std::string> options, int value = 0);
  Toggle& toggle(const std::string& name, const std::string& text, bool on);
  Slider& slider(const std::string& name, const std::string& text, float min, float max, float value);
  Button& button(const std::string& name, const std::string& text, const std::string& caption);
  Text& note(const std::string& name, const std::string& text);
  // The last control's object (its label is its child).
  Object& lastRow() const { return *last_; }
  void gap(float pixels) { y_ += pixels; }
  float y() const { return y_; }

 private:
  Object& row(const std::string& name, const std::string& text, float height, float width);
  World& w_;
  Object& parent_;
  float y_;
  float labelWidth_, width_;
  Object* last_ = nullptr;
};

}  // namespace menu
}  // namespace lk
