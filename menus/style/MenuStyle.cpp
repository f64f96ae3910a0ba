/*
 * Builds menu widgets under a given parent with shared colours and sizes, and returns the part a
 * caller is likely to adjust further. The free functions put a widget exactly where they are told.
 * Rows instead keeps a running height, y_, that each added row moves down, so the order of calls
 * is the order on screen from top to bottom.
 */
#include "menus/style/MenuStyle.h"

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk::menu {

Object& panel(World& w, const std::string& name, Object& parent, bool backdrop) {
  Object& p = addUiObject(w, name, parent, RectTransform::stretch());
  p.add<CanvasGroup>(1.f);
  if (backdrop) {
    // The plate is added before the caller's own contents, which makes it child 0.
    // PlayfabManager::showPanel counts on that when it looks for the title and body by position.
    Image& plate = addUiObject(w, "Plate", p, RectTransform::stretch()).add<Image>(Vec4(0.f, 0.f, 0.f, 0.55f));
    plate.raycastTarget = true;
  }
  return p;
}

RectTransform centredAt(Vec2 anchor, Vec2 size, Vec2 offset) {
  RectTransform r(anchor, offset, size);
  // With the pivot in the middle, the box's centre rather than an edge or corner lands on the
  // anchor plus offset.
  r.pivot = Vec2(0.5f);
  return r;
}

Object& frame(World& w, const std::string& name, Object& parent, Vec2 centre, Vec2 size) {
  Object& f = addUiObject(w, name, parent, centredAt(centre, size));
  Image& back = f.add<Image>(Vec4(0.03f, 0.03f, 0.035f, 0.92f));
  back.cornerRadius = 18.f;
  back.raycastTarget = true;
  return f;
}

Text& title(World& w, Object& parent, const std::string& text, float y, float size) {
  RectTransform r(Vec2(0.5f, 0.f), Vec2(0.f, y), Vec2(1500.f, size * 1.3f));
  Text& t = addUiObject(w, "Title", parent, r).add<Text>(text, size, TextAnchor::MiddleCenter, true);
  t.color = kBlood;
  return t;
}

Text& label(World& w, const std::string& name, Object& parent, const RectTransform& rect, const std::string& text,
            float size, Vec4 color, TextAnchor anchor) {
  Text& t = addUiObject(w, name, parent, rect).add<Text>(text, size, anchor);
  t.color = color;
  return t;
}

Button& button(World& w, const std::string& name, Object& parent, Vec2 centre, Vec2 size, const std::string& text,
               float textSize) {
  Button& b = addUiObject(w, name, parent, centredAt(centre, size)).add<Button>(text);
  b.labelSize = textSize;
  return b;
}

TabPages tabs(World& w, Object& parent, const std::vector<Tab>& list, float tabWidth) {
  TabPages out;
  out.control = &parent.add<TabControl>();
  const float n = static_cast<float>(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Centres the whole strip on the parent. With three tabs of 320 the buttons sit at -320, 0 and
    // 320; each is 24 narrower than its step, which leaves the gap between neighbours.
    const float x = (static_cast<float>(i) - (n - 1.f) / 2.f) * tabWidth;
    Button& b = addUiObject(w, list[i].id + "Tab", parent, RectTransform(Vec2(0.5f, 0.f), Vec2(x, 20.f),
                                                                       Vec2(tabWidth - 24.f, 70.f)))
                    .add<Button>(list[i].caption);
    b.labelSize = 34.f;
    Object& page = addUiObject(w, list[i].id + "Page", parent, RectTransform::stretch());
    // The bar belongs to the page, so it shows exactly while its page does.
    addUiObject(w, "SelectedTab", page, RectTransform(Vec2(0.5f, 0.f), Vec2(x, 94.f), Vec2(tabWidth - 24.f, 6.f)))
        .add<Image>(kBlood);
    // Tabs and panels are matched by index, so both lists must grow together in the same pass.
    out.control->tabs.push_back(b.object());
    out.control->panels.push_back(page);
    out.pages.push_back(&page);
  }
  return out;
}

Rows::Rows(World& w, Object& parent, float top, float labelWidth, float width)
    : w_(w), parent_(parent), y_(top), labelWidth_(labelWidth), width_(width) {}

// The control itself is the row: its label hangs off its left edge as a child, so hiding the
// control hides its label with it.
Object& Rows::row(const std::string& name, const std::string& text, float height, float width) {
  // The controls' shared left edge, measured from the column's centre line. With width 1100 and
  // labels 420 it is -550 + 420 = -130, so a 680 wide slider is centred at -130 + 340 = 210.
  const float left = -width_ / 2.f + labelWidth_;
  // A control lower than the row is centred in it: a 48 high slider starts (64 - 48) / 2 = 8 below
  // y_.
  RectTransform r(Vec2(0.5f, 0.f), Vec2(left + width / 2.f, y_ + (kRowHeight - height) / 2.f), Vec2(width, height));
  Object& o = addUiObject(w_, name, parent_, r);
  RectTransform lr(Vec2(0.f, 0.5f), Vec2(-30.f, 0.f), Vec2(labelWidth_ - 30.f, kRowHeight));
  // The pivot on the label's right edge makes it end 30 left of the control. At 390 wide it then
  // starts 420 left of the control, which is the column's left edge.
  lr.pivot = Vec2(1.f, 0.5f);
  label(w_, "Label", o, lr, text, kLabelSize, kPale, TextAnchor::MiddleLeft);
  y_ += kRowHeight + 14.f;
  last_ = &o;
  return o;
}

Dropdown& Rows::dropdown(const std::string& name, const std::string& text, std::vector<std::string> options, int value) {
  return row(name, text, kRowHeight, width_ - labelWidth_).add<Dropdown>(std::move(options), value);
}

Toggle& Rows::toggle(const std::string& name, const std::string& text, bool on) {
  return row(name, text, 56.f, 56.f).add<Toggle>("", on);
}

Slider& Rows::slider(const std::string& name, const std::string& text, float min, float max, float value) {
  return row(name, text, 48.f, width_ - labelWidth_).add<Slider>(min, max, value);
}

Button& Rows::button(const std::string& name, const std::string& text, const std::string& caption) {
  // The cap stops a button from stretching over the whole control column, as a slider does.
  Button& b = row(name, text, kRowHeight, std::min(360.f, width_ - labelWidth_)).add<Button>(caption);
  b.labelSize = 32.f;
  return b;
}

Text& Rows::note(const std::string& name, const std::string& text) {
  RectTransform r(Vec2(0.5f, 0.f), Vec2(0.f, y_), Vec2(width_, kRowHeight));
  Text& t = label(w_, name, parent_, r, text, 28.f, kDim, TextAnchor::MiddleLeft);
  y_ += kRowHeight;
  // A note has no control, so lastRow() gives the text object itself.
  last_ = &t.object();
  return t;
}

}  // namespace lk::menu
