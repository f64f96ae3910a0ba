/*
 * Paints the UI into an ImGui draw list, reading the Ui's laid-out nodes without changing them.
 * For one call of drawUi, a Painter visits the nodes in draw order and turns each enabled
 * component it recognises into filled shapes, strokes and text. Geometry is kept in reference
 * pixels and is scaled to window pixels at the point of drawing. Open dropdowns are collected on
 * the way and their lists painted in a second pass, so that pass must come last. Fonts are put
 * into the atlas separately, beforehand, and handed in for each draw.
 */
#include "platform/ui/UiDraw.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace lk {

namespace {

constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Glyphs are rasterised once at this size, and textIn scales them to the size each text asks for.
constexpr float kBakedFontSize = 64.f;
constexpr float kPi = 3.14159265358979f;

// The palette: near-black steel with a dried-blood accent.
const Vec4 kFill{0.12f, 0.13f, 0.16f, 0.94f};
const Vec4 kFillHover{0.18f, 0.19f, 0.23f, 0.96f};
const Vec4 kFillPressed{0.42f, 0.06f, 0.06f, 0.98f};
const Vec4 kBorder{0.52f, 0.09f, 0.09f, 1.f};
const Vec4 kInk{0.93f, 0.91f, 0.88f, 1.f};
const Vec4 kTrack{0.05f, 0.05f, 0.06f, 0.9f};
// The keyboard and pad focus: warm and bright, unlike anything else on a menu.
const Vec4 kFocus{1.f, 0.8f, 0.36f, 1.f};
constexpr float kDisabledAlpha = 0.45f;

// The colour's own alpha and the node's alpha multiply, and the clamp keeps the product within 0
// to 1 before it is packed.
ImU32 col(const Vec4& c, float alpha) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.f, 1.f)));
}

// Checked first because ImGui treats a font file it cannot open as a programming error and
// asserts.
bool fileExists(const char* path) { return std::ifstream(path).good(); }

// Small deterministic generator for the splatter pattern (the same blood every frame).
struct Lcg {
  std::uint32_t s;
  // The state wraps modulo 2^32. Its upper 24 bits are divided by 2^24, which a float holds
  // exactly, so the result runs from 0 up to but not including 1.
  float next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.f;
  }
  float range(float a, float b) { return a + (b - a) * next(); }
};

class Painter {
 public:
  Painter(const Ui& ui, const Input* input, ImDrawList& list, const UiFonts& fonts)
      : s_(ui.scale()), list_(list), fonts_(fonts) {
    // The mouse gives hover only when it isn't standing in for a finger. The comma ties both
    // assignments to the condition, and the position is divided by the scale to match the nodes'
    // reference pixels.
    if (input && !input->touchFromMouse) mouse_ = input->mousePosition() / s_, hasMouse_ = true;
    canvasHeight_ = ui.canvasSize().y;
    // focusShown() is true only with a live focused control, so the dereference holds. Otherwise
    // focused_ stays null and no node gets a ring.
    if (ui.focusShown()) focused_ = &ui.focused()->object(), listIndex_ = ui.dropdownHighlight();
  }

  void node(const UiNode& n) {
    const Object& o = *n.object;
    // Components are painted in the order the object holds them, so an Image ahead of a Button on
    // one object ends up under it.
    for (const auto& c : o.components()) {
      if (!c->enabled()) continue;
      Component* p = c.get();
      if (auto* img = dynamic_cast<Image*>(p)) image(*img, n);
      else if (auto* txt = dynamic_cast<Text*>(p)) text(*txt, n);
      else if (auto* b = dynamic_cast<Button*>(p)) button(*b, n);
      else if (auto* t = dynamic_cast<Toggle*>(p)) toggle(*t, n);
      else if (auto* sl = dynamic_cast<Slider*>(p)) slider(*sl, n);
      else if (auto* d = dynamic_cast<Dropdown*>(p)) dropdown(*d, n);
      else if (auto* j = dynamic_cast<Joystick*>(p)) joystick(*j, n);
    }
    if (&o == focused_) {
      // Works on a copy, so only the ring is widened. sliderKnob reads just the height, so moving
      // the left side doesn't change the amount added on the right.
      UiRect r = n.rect;
      // A slider's knob overhangs its ends: the ring goes round it.
      if (o.get<Slider>()) r.min.x -= sliderKnob(r), r.max.x += sliderKnob(r);
      focusRing(r, n.alpha);
    }
  }

  // Open dropdown lists go over everything else.
  void overlays() {
    // Filled by dropdown() while the nodes were painted, so this finds nothing if it runs before
    // them.
    for (const auto& [d, n] : open_) {
      // The rectangles come from the Ui's own static function. Each index is also used on
      // d->options below, so there must not be more rectangles than options.
      auto items = Ui::dropdownItemRects(*d, n.rect, canvasHeight_);
      for (std::size_t i = 0; i < items.size(); ++i) {
        bool chosen = static_cast<int>(i) == d->value();
        const bool keyed = &d->object() == focused_ && static_cast<int>(i) == listIndex_;
        bool hover = (hasMouse_ && items[i].contains(mouse_)) || keyed;
        // The chosen option's fill wins over hover. An option that is both chosen and pointed at
        // by the keys is still told apart by the ring drawn next.
        box(items[i], chosen ? kFillPressed : hover ? kFillHover : kFill, n.alpha, 0.f, false);
        if (keyed) focusRing(items[i], n.alpha);
        UiRect inner{items[i].min + Vec2(24.f, 0.f), items[i].max - Vec2(24.f, 0.f)};
        textIn(fonts_.regular, items[i].size().y * 0.5f, kInk, n.alpha, inner, d->options[i], TextAnchor::MiddleLeft, false);
      }
    }
  }

 private:
  ImVec2 px(Vec2 ref) const { return ImVec2(ref.x * s_, ref.y * s_); }
  float len(float ref) const { return ref * s_; }

  // The focused control counts as hovered, so keys and pad light it up just as the mouse does.
  bool hovered(const UiNode& n) const { return (hasMouse_ && n.rect.contains(mouse_)) || n.object == focused_; }

  // Shared by slider() and the focus ring so that both agree on the overhang. A height of 60 gives
  // a radius of 27; a height of 20 would give 9 and is raised to 14.
  static float sliderKnob(const UiRect& r) { return std::max(14.f, r.size().y * 0.45f); }

  // A bright frame with a soft halo, a few pixels outside the control so its own border shows.
  void focusRing(const UiRect& r, float alpha) {
    // The frame is 5 wide and centred 7 outside the control, covering about 4.5 to 9.5. The halo
    // is 6 wide at 13, covering 10 to 16, so it begins where the frame ends. The minimum widths
    // keep both visible in a small window.
    const float rounding = std::min(18.f, r.size().y * 0.3f);
    const ImVec2 a = px(r.min - Vec2(7.f)), b = px(r.max + Vec2(7.f));
    list_.AddRect(px(r.min - Vec2(13.f)), px(r.max + Vec2(13.f)), col(Vec4(Vec3(kFocus), 0.3f), alpha),
                  len(rounding + 6.f), 0, std::max(1.f, len(6.f)));
    list_.AddRect(a, b, col(kFocus, alpha), len(rounding), 0, std::max(2.f, len(5.f)));
  }
  float controlAlpha(const UiNode& n, const Selectable& c) const {
    // Either a group above or the control itself can disable it. With a group alpha of 0.8, a
    // disabled control is drawn at 0.8 * 0.45 = 0.36.
    return n.alpha * (n.interactable && c.interactable ? 1.f : kDisabledAlpha);
  }
  const Vec4& stateFill(const UiNode& n, const Selectable& c) const {
    // Held is tested first, so a pressed control keeps its pressed fill while the pointer is also
    // over it. Disabled controls get no hover fill. The returned reference is to a file-level
    // constant, so it stays valid.
    if (c.held()) return kFillPressed;
    if (hovered(n) && n.interactable && c.interactable) return kFillHover;
    return kFill;
  }

  void box(const UiRect& r, const Vec4& fill, float alpha, float rounding, bool border) {
    list_.AddRectFilled(px(r.min), px(r.max), col(fill, alpha), len(rounding));
    // The stroke is centred on the edge, so about half its width lies outside the rectangle.
    if (border) list_.AddRect(px(r.min), px(r.max), col(kBorder, alpha), len(rounding), 0, std::max(1.f, len(3.f)));
  }

  // --- images

  void pie(Vec2 centre, float radius, float from, float amount, ImU32 c) {
    // `from` is in radians and `amount` is a fraction of a full turn. Since y grows downwards,
    // growing angles go clockwise. A quarter turn gets 16 triangles; an amount of 0.01 would round
    // down to none and gets 3.
    int segments = std::max(3, static_cast<int>(64.f * amount));
    ImVec2 m = px(centre);
    for (int i = 0; i < segments; ++i) {
      float a0 = from + amount * 2.f * kPi * static_cast<float>(i) / static_cast<float>(segments);
      float a1 = from + amount * 2.f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
      list_.AddTriangleFilled(m, px(centre + radius * Vec2(std::cos(a0), std::sin(a0))),
                              px(centre + radius * Vec2(std::cos(a1), std::sin(a1))), c);
    }
  }

  void vignette(const UiRect& r, const Vec4& colour, float alpha, float depth) {
    // The transparent end keeps the same red, green and blue, so the gradient fades in alpha alone
    // and doesn't drift towards black.
    ImU32 c = col(colour, alpha), clear = col(Vec4(Vec3(colour), 0.f), 1.f);
    float d = depth * std::min(r.size().x, r.size().y);
    ImVec2 a = px(r.min), b = px(r.max);
    float t = len(d);
    // Corner colours go top left, top right, bottom right, bottom left. The four bands overlap in
    // the corners, which therefore come out denser than the edges.
    list_.AddRectFilledMultiColor(a, ImVec2(b.x, a.y + t), c, c, clear, clear);
    list_.AddRectFilledMultiColor(ImVec2(a.x, b.y - t), b, clear, clear, c, c);
    list_.AddRectFilledMultiColor(a, ImVec2(a.x + t, b.y), c, clear, clear, c);
    list_.AddRectFilledMultiColor(ImVec2(b.x - t, a.y), b, clear, c, c, clear);
  }

  void splatter(const UiRect& r, const Image& img, float alpha) {
    vignette(r, img.color, alpha * 0.7f, 0.35f);
    // The seed alone fixes the pattern within a given rectangle. Every blob draws from this one
    // sequence, so adding, removing or reordering a draw changes all that follows it.
    Lcg rng{img.seed * 2654435761u + 1u};
    Vec2 size = r.size();
    float unit = std::min(size.x, size.y);
    for (int i = 0; i < 36; ++i) {
      // A blob hugs one of the four edges; the middle of the screen stays readable.
      int edge = static_cast<int>(rng.next() * 4.f) % 4;
      // Multiplying two draws favours small depths, keeping most blobs near the edge. With a
      // shorter side of 1080 the depth stays below about 238 and averages about 59.
      float along = rng.next(), depth = rng.next() * rng.next() * 0.22f * unit;
      Vec2 p = edge == 0 ? Vec2(r.min.x + along * size.x, r.min.y + depth)
             : edge == 1 ? Vec2(r.min.x + along * size.x, r.max.y - depth)
             : edge == 2 ? Vec2(r.min.x + depth, r.min.y + along * size.y)
                         : Vec2(r.max.x - depth, r.min.y + along * size.y);
      float radius = rng.range(0.015f, 0.07f) * unit;
      Vec4 shade(img.color.r * rng.range(0.55f, 1.f), img.color.g * 0.6f, img.color.b * 0.6f, img.color.a);
      list_.AddCircleFilled(px(p), len(radius), col(shade, alpha * rng.range(0.7f, 0.95f)), 32);
      // Three droplets around each blob, their centres 1.1 to 2.2 blob radii away, so they sit at
      // its rim or beyond.
      for (int k = 0; k < 3; ++k) {
        float ang = rng.range(0.f, 2.f * kPi), dist = radius * rng.range(1.1f, 2.2f);
        list_.AddCircleFilled(px(p + dist * Vec2(std::cos(ang), std::sin(ang))), len(radius * rng.range(0.12f, 0.3f)),
                              col(shade, alpha * 0.85f), 12);
      }
    }
    for (int i = 0; i < 9; ++i) {  // drips from the top edge
      float x = r.min.x + rng.next() * size.x, w = rng.range(0.004f, 0.01f) * unit;
      float h = rng.range(0.05f, 0.3f) * size.y;
      list_.AddRectFilled(px(Vec2(x - w / 2, r.min.y)), px(Vec2(x + w / 2, r.min.y + h)), col(img.color, alpha * 0.9f));
      // The radius of 0.9 w is wider than the streak's half width, so the drip ends in a bead.
      list_.AddCircleFilled(px(Vec2(x, r.min.y + h)), len(w * 0.9f), col(img.color, alpha * 0.9f), 12);
    }
  }

  void image(const Image& img, const UiNode& n) {
    float alpha = n.alpha;
    if (alpha <= 0.f || img.color.a <= 0.f) return;
    UiRect r = n.rect;
    // fillAmount counts only on a filled image; otherwise the whole sprite is drawn.
    float fill = img.filled ? std::clamp(img.fillAmount, 0.f, 1.f) : 1.f;
    if (fill <= 0.f) return;
    bool radial = img.filled && img.fillMethod == FillMethod::Radial360;
    if (img.filled && !radial) {
      // A horizontal fill keeps the left edge and the other linear fill keeps the bottom one. From
      // x 100 to 300 at 0.25, the right edge moves to 150.
      if (img.fillMethod == FillMethod::Horizontal) r.max.x = r.min.x + r.size().x * fill;
      else r.min.y = r.max.y - r.size().y * fill;
    }
    ImU32 c = col(img.color, alpha);
    // Taken from the whole rectangle, not the shortened r, so centre and radius stay put as the
    // fill changes.
    Vec2 centre = n.rect.center();
    float radius = std::min(n.rect.size().x, n.rect.size().y) * 0.5f;
    switch (img.sprite) {
      case Sprite::Solid:
        if (radial) {
          // The pie's radius is half the diagonal, so it reaches the corners: 50 for a 60 by 80
          // rectangle. The clip trims it back to the rectangle and must be popped before anything
          // else is drawn. It starts at -kPi / 2, the top.
          list_.PushClipRect(px(n.rect.min), px(n.rect.max), true);
          pie(centre, glm::length(n.rect.size()) * 0.5f, -kPi / 2, fill, c);
          list_.PopClipRect();
        } else list_.AddRectFilled(px(r.min), px(r.max), c, len(img.cornerRadius));
        break;
      case Sprite::Circle:
        if (radial) pie(centre, radius, -kPi / 2, fill, c);
        else list_.AddCircleFilled(px(centre), len(radius), c, 64);
        break;
      case Sprite::Ring: {
        // Strokes are centred on their path, so the path is pulled in by half the thickness. A
        // radius of 50 and a thickness of 10 give a path at 45 and a ring from 40 to 50.
        float mid = radius - img.thickness * 0.5f;
        if (radial) {
          list_.PathArcTo(px(centre), len(mid), -kPi / 2, -kPi / 2 + fill * 2.f * kPi, std::max(8, static_cast<int>(64 * fill)));
          list_.PathStroke(c, 0, len(img.thickness));
        } else {
          list_.AddCircle(px(centre), len(mid), c, 64, len(img.thickness));
        }
        break;
      }
      case Sprite::Vignette: vignette(r, img.color, alpha, 0.4f); break;
      case Sprite::BloodSplatter: splatter(r, img, alpha); break;
    }
  }

  // --- text

  void textIn(ImFont* font, float size, const Vec4& colour, float alpha, const UiRect& r, const std::string& str,
              TextAnchor align, bool wrap, bool shadow = false) {
    if (!font || str.empty() || alpha <= 0.f) return;
    float sizePx = len(size), widthPx = len(r.size().x);
    // ImGui's word wrap wants a scale relative to the font's own size, which also lets the
    // fallback font work here.
    float scale = sizePx / font->FontSize;
    struct Line { const char* b; const char* e; };
    // Lines are pointer pairs into str, with no text copied, so str must stay unchanged until they
    // are drawn.
    std::vector<Line> lines;
    const char* p = str.data();
    const char* end = p + str.size();
    // The test is <= so that text ending in a newline still yields its last, empty line, which
    // counts towards the height used for alignment.
    while (p <= end) {
      const char* nl = std::find(p, end, '\n');
      const char* b = p;
      while (wrap && widthPx > 0.f && b < nl) {
        const char* cut = font->CalcWordWrapPositionA(scale, b, nl, widthPx);
        // Stops when the rest fits on one line, or when the wrap made no progress, which would
        // otherwise loop forever. The rest is then added as one line below.
        if (cut >= nl || cut == b) break;
        lines.push_back({b, cut});
        b = cut;
        while (b < nl && (*b == ' ' || *b == '\t')) ++b;
      }
      lines.push_back({b, nl});
      if (nl == end) break;
      p = nl + 1;
    }
    // Relies on TextAnchor listing its values row by row, three columns each: value 5 gives row 1,
    // column 2, the middle right. Reordering the enum would move every text.
    int row = static_cast<int>(align) / 3, column = static_cast<int>(align) % 3;
    float lineH = sizePx * 1.12f, totalH = lineH * static_cast<float>(lines.size());
    ImVec2 min = px(r.min), max = px(r.max);
    // Nothing is clipped: text taller than the rectangle spills over both ends when centred, and
    // past the opposite edge otherwise.
    float y = row == 0 ? min.y : row == 1 ? (min.y + max.y - totalH) * 0.5f : max.y - totalH;
    ImU32 c = col(colour, alpha);
    const ImU32 dark = col(Vec4(0.f, 0.f, 0.f, 0.85f * colour.a), alpha);
    const float offset = std::max(1.f, std::round(sizePx * 0.06f));
    for (const Line& l : lines) {
      float w = font->CalcTextSizeA(sizePx, FLT_MAX, 0.f, l.b, l.e).x;
      float x = column == 0 ? min.x : column == 1 ? (min.x + max.x - w) * 0.5f : max.x - w;
      // Rounded to whole window pixels so glyphs stay sharp. Half of the line's extra 12 percent
      // goes above the glyphs.
      const ImVec2 at(std::round(x), std::round(y + (lineH - sizePx) * 0.5f));
      // Drawn before the line itself so that it lies underneath.
      if (shadow) list_.AddText(font, sizePx, ImVec2(at.x + offset, at.y + offset), dark, l.b, l.e);
      list_.AddText(font, sizePx, at, c, l.b, l.e);
      y += lineH;
    }
  }

  void text(const Text& t, const UiNode& n) {
    textIn(t.bold ? fonts_.bold : fonts_.regular, t.fontSize, t.color, n.alpha, n.rect, t.text, t.alignment, t.wrap,
           t.shadow);
  }

  // --- controls

  void button(const Button& b, const UiNode& n) {
    float alpha = controlAlpha(n, b);
    // A quarter of the height, up to 16: a height of 40 gives 10, a height of 80 would give 20 and
    // is held at 16.
    float rounding = std::min(16.f, n.rect.size().y * 0.25f);
    box(n.rect, stateFill(n, b), alpha, rounding, true);
    // A thin inner highlight on top reads as a physical key.
    UiRect top{n.rect.min + Vec2(rounding, 3.f), Vec2(n.rect.max.x - rounding, n.rect.min.y + 5.f)};
    list_.AddRectFilled(px(top.min), px(top.max), col(Vec4(1.f, 1.f, 1.f, 0.06f), alpha));
    if (!b.label.empty())
      textIn(fonts_.bold, b.labelSize, kInk, alpha, n.rect, b.label, TextAnchor::MiddleCenter, false);
  }

  void toggle(const Toggle& t, const UiNode& n) {
    float alpha = controlAlpha(n, t);
    // The mark is a square as tall as the row, up to 72, centred vertically at the left. The
    // label's size follows it: a side of 72 gives text of 39.6.
    float side = std::min(n.rect.size().y, 72.f);
    UiRect mark{Vec2(n.rect.min.x, n.rect.center().y - side / 2), Vec2(n.rect.min.x + side, n.rect.center().y + side / 2)};
    box(mark, stateFill(n, t), alpha, 10.f, true);
    if (t.isOn()) {
      UiRect inner{mark.min + Vec2(side * 0.22f), mark.max - Vec2(side * 0.22f)};
      list_.AddRectFilled(px(inner.min), px(inner.max), col(Vec4(0.78f, 0.12f, 0.1f, 1.f), alpha), len(6.f));
    }
    UiRect label{Vec2(mark.max.x + 24.f, n.rect.min.y), n.rect.max};
    textIn(fonts_.regular, side * 0.55f, kInk, alpha, label, t.label, TextAnchor::MiddleLeft, false);
  }

  void slider(const Slider& s, const UiNode& n) {
    float alpha = controlAlpha(n, s);
    float h = n.rect.size().y, trackH = std::max(8.f, h * 0.22f);
    float cy = n.rect.center().y, x0 = n.rect.min.x, x1 = n.rect.max.x;
    // Expects a normalised value from 0 to 1. Between x 100 and 500, 0.25 puts the knob at 200. At
    // either end the knob's centre sits on the rectangle's edge, hence the overhang the focus ring
    // allows for.
    float x = x0 + (x1 - x0) * s.normalizedValue();
    list_.AddRectFilled(px({x0, cy - trackH / 2}), px({x1, cy + trackH / 2}), col(kTrack, alpha), len(trackH / 2));
    list_.AddRectFilled(px({x0, cy - trackH / 2}), px({x, cy + trackH / 2}), col(kBorder, alpha), len(trackH / 2));
    float knob = sliderKnob(n.rect);
    list_.AddCircleFilled(px({x, cy}), len(knob), col(s.held() ? kFillPressed : kFillHover, alpha), 32);
    list_.AddCircle(px({x, cy}), len(knob), col(kBorder, alpha), 32, std::max(1.f, len(3.f)));
  }

  void dropdown(const Dropdown& d, const UiNode& n) {
    float alpha = controlAlpha(n, d);
    box(n.rect, stateFill(n, d), alpha, 12.f, true);
    float h = n.rect.size().y;
    // Leaves a square as wide as the control is high at the right end for the arrow.
    UiRect cap{n.rect.min + Vec2(24.f, 0.f), n.rect.max - Vec2(h, 0.f)};
    textIn(fonts_.regular, h * 0.5f, kInk, alpha, cap, d.caption(), TextAnchor::MiddleLeft, false);
    Vec2 c(n.rect.max.x - h * 0.5f, n.rect.center().y);
    float a = h * 0.16f;
    if (d.expanded) list_.AddTriangleFilled(px(c + Vec2(-a, a * 0.6f)), px(c + Vec2(a, a * 0.6f)), px(c + Vec2(0, -a * 0.6f)), col(kInk, alpha));
    else list_.AddTriangleFilled(px(c + Vec2(-a, -a * 0.6f)), px(c + Vec2(a, -a * 0.6f)), px(c + Vec2(0, a * 0.6f)), col(kInk, alpha));
    // Only noted here; overlays() paints the list later. The node is copied, but the dropdown is
    // kept by pointer and must live until then.
    if (d.expanded) open_.push_back({&d, n});
  }

  void joystick(const Joystick& j, const UiNode& n) {
    float alpha = n.alpha;
    Vec2 c = n.rect.center();
    float base = std::min(n.rect.size().x, n.rect.size().y) * 0.5f;
    list_.AddCircleFilled(px(c), len(base), col(Vec4(1.f, 1.f, 1.f, 0.07f), alpha), 64);
    list_.AddCircle(px(c), len(base), col(Vec4(1.f, 1.f, 1.f, 0.22f), alpha), 64, len(4.f));
    // Vertical is negated because y grows downwards on screen. The travel comes from j.radius and
    // not from the drawn base: Horizontal 0.5 with a radius of 100 moves the knob 50 to the right.
    Vec2 knob = c + Vec2(j.Horizontal, -j.Vertical) * j.radius;
    list_.AddCircleFilled(px(knob), len(base * 0.38f), col(Vec4(1.f, 1.f, 1.f, j.held() ? 0.45f : 0.3f), alpha), 48);
  }

  float s_;
  ImDrawList& list_;
  const UiFonts& fonts_;
  // In reference pixels, and meaningful only while hasMouse_ is true.
  Vec2 mouse_{0.f};
  bool hasMouse_ = false;
  float canvasHeight_ = kReferenceResolution.y;
  std::vector<std::pair<const Dropdown*, UiNode>> open_;
  const Object* focused_ = nullptr;
  // -1 matches no option, so no row is marked as keyed.
  int listIndex_ = -1;
};

}  // namespace

UiFonts addUiFonts(ImFontAtlas& atlas) {
  UiFonts fonts;
  ImFontConfig cfg;
  cfg.OversampleH = 2;
  cfg.OversampleV = 1;
  // Latin text plus the arrows the captions point with.
  static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2190, 0x2199, 0};
  // The atlas keeps a pointer to the glyph ranges until it is built, which is why that array is
  // static.
  if (fileExists(kFontRegular)) fonts.regular = atlas.AddFontFromFileTTF(kFontRegular, kBakedFontSize, &cfg, kRanges);
  if (fileExists(kFontBold)) fonts.bold = atlas.AddFontFromFileTTF(kFontBold, kBakedFontSize, &cfg, kRanges);
  if (!fonts.regular || !fonts.bold) {
    logWarning("UI font missing (", kFontRegular, "); using the built-in font");
    ImFont* fallback = atlas.AddFontDefault();
    // Regular is settled before bold, since a missing bold borrows regular. Both pointers are
    // therefore set on return, whichever file was absent.
    if (!fonts.regular) fonts.regular = fallback;
    if (!fonts.bold) fonts.bold = fonts.regular;
  }
  return fonts;
}

// Paints the nodes as last laid out, so Ui::layout() has to run first for them to be current. A
// null input only means no mouse hover.
void drawUi(const Ui& ui, const Input* input, ImDrawList& list, const UiFonts& fonts) {
  Painter painter(ui, input, list, fonts);
  for (const UiNode& n : ui.nodes()) painter.node(n);
  painter.overlays();
}

}  // namespace lk
