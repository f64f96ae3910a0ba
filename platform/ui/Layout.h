// Where UI lives and how it is laid out: a Canvas roots a tree of UI objects, a RectTransform
// places an object in its parent's rectangle, a CanvasGroup fades and locks a whole subtree.
//
// Everything is in reference pixels of a 1920x1080 screen, origin top-left, y down; the
// renderer scales the reference screen to the window (matching width and height halfway, so
// wider windows get more room at the sides, anchors keep things at their edges).
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lk {

constexpr Vec2 kReferenceResolution{1920.f, 1080.f};

struct UiRect {
  Vec2 min{0.f}, max{0.f};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// The root of a UI tree. Canvases draw in `sortOrder`, then creation order; inside one, later
// siblings draw on top and take the pointer first.
class Canvas : public Behaviour<Canvas> {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void inspect(Inspector& in) override { in.field("sortOrder", sortOrder); }

  int sortOrder = 0;
};

// Anchors and pivot are fractions of the parent's rectangle (0,0 top-left, 1,1 bottom-right).
// The rectangle's size is the anchors' span plus `sizeDelta`; its pivot sits `anchoredPosition`
// away from the anchors' point at the pivot fraction. An object without one fills its parent.
class RectTransform final : public Behaviour<RectTransform> {
 public:
  RectTransform() = default;
  // A fixed-size box whose anchor and pivot are both `anchor` (e.g. {0.5, 1} bottom centre).
  RectTransform(Vec2 anchor, Vec2 position, Vec2 size)
      : anchorMin(anchor), anchorMax(anchor), pivot(anchor), anchoredPosition(position), sizeDelta(size) {}
  // Stretched over the parent, inset by `inset` reference pixels on every side.
  static RectTransform stretch(float inset = 0.f) {
    RectTransform r;
    r.anchorMin = Vec2(0.f);
    r.anchorMax = Vec2(1.f);
    r.sizeDelta = Vec2(-2.f * inset);
    return r;
  }

  UiRect computeRect(const UiRect& parent) const;
  void inspect(Inspector& in) override;

  Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
  Vec2 anchoredPosition{0.f};  // reference pixels
  Vec2 sizeDelta{100.f};       // reference pixels
};

// Alpha, interactable and blocksRaycasts multiply down the hierarchy: a child of a group at
// alpha 0.5 with its own 0.5 shows at 0.25; a non-interactable group locks every control below.
class CanvasGroup final : public Behaviour<CanvasGroup> {
 public:
  CanvasGroup() = default;
  explicit CanvasGroup(float a, bool interact = true, bool blocks = true)
      : alpha(a), interactable(interact), blocksRaycasts(blocks) {}
  void inspect(Inspector& in) override {
    in.field("alpha", alpha);
    in.field("interactable", interactable);
    in.field("blocksRaycasts", blocksRaycasts);
  }

  float alpha = 1.f;          // 0..1
  bool interactable = true;   // controls below take presses
  bool blocksRaycasts = true; // the subtree takes the pointer at all
};

class World;
class Object;

// A UI object: a child of `parent` with its rectangle (scene builders make many).
Object& addUiObject(World& world, const std::string& name, Object& parent, const RectTransform& rect,
                    bool active = true);

}  // namespace lk
