// Layout, graphics and control components: their state rules and inspected fields.
#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Ui.h"

namespace lk {

namespace {

// The inspector knows Vec3, not Vec2 or Vec4: edit through a Vec3 and copy back.
void field2(Inspector& in, std::string_view name, Vec2& v) {
  // The third component is padding: it goes in as 0 and is dropped on the way back.
  Vec3 t(v, 0.f);
  in.field(name, t);
  v = Vec2(t);
}

// Alpha gets a field of its own because a Vec3 has no room for it. It is edited in place, so the
// rebuilt colour takes the new alpha along with the new rgb.
void colorField(Inspector& in, Vec4& c) {
  Vec3 rgb(c);
  in.field("color", rgb);
  in.field("colorAlpha", c.a);
  c = Vec4(rgb, c.a);
}

void enumField(Inspector& in, std::string_view name, auto& e) {
  int v = static_cast<int>(e);
  in.field(name, v);
  e = static_cast<std::remove_reference_t<decltype(e)>>(v);
}

}  // namespace

// --- layout

void Canvas::OnEnable() { world().service<Ui>().addCanvas(*this); }

void Canvas::OnDisable() {
  // A canvas can be disabled when there is no Ui service, and then there is nothing to leave.
  if (Ui* ui = world().findService<Ui>()) ui->removeCanvas(*this);
}

// The anchors pick a box inside the parent, sizeDelta is added to that box's size, and the pivot
// is the point that anchoredPosition moves. In an 800x600 parent at the origin, with anchors and
// pivot at 0.5 and sizeDelta (200, 100), the rect runs from (300, 250) to (500, 350). With anchors
// 0 to 1 and sizeDelta (-20, -20) it stretches instead, from (10, 10) to (790, 590).
UiRect RectTransform::computeRect(const UiRect& parent) const {
  Vec2 ps = parent.size();
  Vec2 a0 = parent.min + anchorMin * ps;
  Vec2 a1 = parent.min + anchorMax * ps;
  Vec2 size = (a1 - a0) + sizeDelta;
  Vec2 pivotAt = a0 + (a1 - a0) * pivot + anchoredPosition;
  UiRect r;
  r.min = pivotAt - pivot * size;
  r.max = r.min + size;
  return r;
}

void RectTransform::inspect(Inspector& in) {
  field2(in, "anchorMin", anchorMin);
  field2(in, "anchorMax", anchorMax);
  field2(in, "pivot", pivot);
  field2(in, "anchoredPosition", anchoredPosition);
  field2(in, "sizeDelta", sizeDelta);
}

// --- graphics

void Image::inspect(Inspector& in) {
  colorField(in, color);
  enumField(in, "sprite", sprite);
  in.field("filled", filled);
  enumField(in, "fillMethod", fillMethod);
  in.field("fillAmount", fillAmount);
  in.field("raycastTarget", raycastTarget);
}

void Text::inspect(Inspector& in) {
  in.field("text", text);
  in.field("fontSize", fontSize);
  colorField(in, color);
  enumField(in, "alignment", alignment);
  in.field("bold", bold);
}

// --- controls

void Button::inspect(Inspector& in) {
  in.field("interactable", interactable);
  in.field("label", label);
  in.op("Click", [this] { onClick.invoke(); });
}

// The new state is stored before listeners run, so they read it back correctly, and one that sets
// the same value again stops at the first line.
void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.invoke(on);
}

void Toggle::inspect(Inspector& in) {
  in.field("interactable", interactable);
  // Edits a copy, so that a change goes through setIsOn() and reaches the listeners.
  bool on = isOn_;
  in.field("isOn", on);
  setIsOn(on);
}

float Slider::clampValue(float v) const {
  // The ends may be given in reverse, and std::clamp needs them in order: minValue 10 with
  // maxValue 0 still allows 0 to 10.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
  // Clamped before the comparison, so pushing a 0 to 10 slider from 10 to 15 counts as no change
  // and notifies nobody.
  v = clampValue(v);
  if (v == value_) return;
  value_ = v;
  onValueChanged.invoke(v);
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

float Slider::normalizedValue() const {
  // Equal ends would divide by zero, so they give 0. Reversed ends work: from 10 to 0, a value of
  // 7.5 gives -2.5 / -10 = 0.25. The clamp covers ends that were changed after the value was set.
  return maxValue == minValue ? 0.f : std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::inspect(Inspector& in) {
  in.field("interactable", interactable);
  in.field("minValue", minValue);
  in.field("maxValue", maxValue);
  // The range is edited first, so the value is clamped to the new one: lowering maxValue from 10
  // to 5 with the value at 8 sets it to 5 and notifies listeners.
  float v = value_;
  in.field("value", v);
  setValue(v);
}

int Dropdown::clampValue(int v) const {
  // An empty list has no last index to clamp to, so the value falls back to 0.
  return options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::setValue(int v) {
  v = clampValue(v);
  if (v == value_) return;
  value_ = v;
  onValueChanged.invoke(v);
}

void Dropdown::setValueWithoutNotify(int v) { value_ = clampValue(v); }

const std::string& Dropdown::caption() const {
  // The result is a reference, so the empty caption needs storage that outlives the call. It is
  // used when there are no options or the list has shrunk below value_.
  static const std::string none;
  return value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(value_)] : none;
}

void Dropdown::inspect(Inspector& in) {
  in.field("interactable", interactable);
  int v = value_;
  in.field("value", v);
  setValue(v);
}

void TabControl::Start() {
  // The listeners stay on the buttons, so a second Start() must not add them again, or one click
  // would select twice.
  if (!hooked_) {
    hooked_ = true;
    // The listener belongs to the button, which may outlast this control, so it holds a Ref and
    // tests it before use. It captures the tab's position, so an empty slot does not shift the
    // tabs after it.
    Ref<TabControl> self(this);
    for (std::size_t i = 0; i < tabs.size(); ++i)
      if (tabs[i])
        if (Button* b = tabs[i]->get<Button>())
          b->onClick.add([self, i] {
            if (self) self->select(static_cast<int>(i));
          });
  }
  select(selected);
}

// Every panel is set even when the index stays the same, which is how Start() shows the first
// panel without a change event. An index past the end takes the last panel: 7 with three panels
// becomes 2.
void TabControl::select(int index) {
  if (panels.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(panels.size()) - 1);
  bool changed = index != selected;
  selected = index;
  for (std::size_t i = 0; i < panels.size(); ++i)
    if (panels[i]) panels[i]->setActive(static_cast<int>(i) == index);
  if (changed) onTabChanged.invoke(index);
}

void TabControl::inspect(Inspector& in) {
  in.field("tabs", tabs);
  in.field("panels", panels);
  in.field("selected", selected);
}

void Joystick::reset() {
  Horizontal = Vertical = 0.f;
  moving = false;
  held_ = false;
}

// Turns a pixel offset into axes within the unit circle. With radius 50, (30, -40) gives
// Horizontal 0.6 and Vertical 0.8, while (0, -100) has length 2 and is scaled back to Vertical 1.
// The dead zone affects moving but leaves the axes as they are.
void Joystick::drag(Vec2 offset) {
  Vec2 v = radius > 0.f ? offset / radius : Vec2(0.f);
  float len = glm::length(v);
  if (len > 1.f) v /= len, len = 1.f;
  Horizontal = v.x;
  Vertical = -v.y;  // screen y runs down, the stick's up is positive
  moving = held_ && len > deadZone;
}

void Joystick::inspect(Inspector& in) {
  in.field("Horizontal", Horizontal);
  in.field("Vertical", Vertical);
  in.field("moving", moving);
  in.field("radius", radius);
  in.op("Reset", [this] { reset(); });
}

}  // namespace lk
