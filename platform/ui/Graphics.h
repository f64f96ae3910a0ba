// What UI shows: images (procedural sprites with a fill) and text labels.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lk {

// The game ships no image files: sprites are drawn from shapes.
enum class Sprite : int {
  Solid,          // rectangle, corners rounded by `cornerRadius`
  Circle,         // disc filling the smaller side
  Ring,           // circle outline `thickness` thick
  Vignette,       // the colour at the edges, clear in the middle
  BloodSplatter,  // blood blobs and drips around the edges over a red vignette
};

enum class FillMethod : int { Horizontal, Vertical, Radial360 };

class Image : public Behaviour<Image> {
 public:
  Image() = default;
  explicit Image(Vec4 c, Sprite s = Sprite::Solid) : color(c), sprite(s) {}
  void inspect(Inspector& in) override;

  Vec4 color{1.f};
  Sprite sprite = Sprite::Solid;
  bool filled = false;        // draw only `fillAmount` of it
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.f;     // 0..1; horizontal from the left, vertical from the bottom, radial clockwise from the top
  float cornerRadius = 0.f;   // reference pixels, Solid only
  float thickness = 8.f;      // reference pixels, Ring only
  std::uint32_t seed = 1;     // BloodSplatter's pattern
  // Takes the pointer (and counts for "pointer over UI"). Off by default so that full-screen
  // overlays never swallow touches; panels that must stop touches reaching the game set it.
  bool raycastTarget = false;
};

enum class TextAnchor : int {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Behaviour<Text> {
 public:
  Text() = default;
  Text(std::string t, float size, TextAnchor a = TextAnchor::MiddleCenter, bool b = false)
      : text(std::move(t)), fontSize(size), alignment(a), bold(b) {}
  void inspect(Inspector& in) override;

  std::string text;
  float fontSize = 36.f;     // reference pixels
  Vec4 color{0.92f, 0.92f, 0.92f, 1.f};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool shadow = false;       // a dark copy behind: legible on a bright spot of the world
  bool wrap = true;          // break lines at the rectangle's width
  bool raycastTarget = false;
};

}  // namespace lk
