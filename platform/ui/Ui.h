// The UI service: lays out every active canvas each frame, routes touches and the mouse to
// the controls under them, moves a focus through the controls with the arrow keys (and the
// pad's d-pad, which stands for them in menus), answers "is this pointer over UI", and presses
// controls by name for headless runs. Drawing is UiRenderer's (windowed) business; this part is pure state.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"

namespace lk {

// One visible UI object of this frame, in draw order.
struct UiNode {
  Object* object = nullptr;
  UiRect rect;               // reference pixels
  float alpha = 1.f;         // product of the groups above and on it
  bool interactable = true;  // every group above and on it is interactable
  bool blocksRaycasts = true;
};

class Ui : public Service {
 public:
  explicit Ui(World& world);

  // Recomputes nodes() from the canvases as they are now.
  void layout();
  const std::vector<UiNode>& nodes() const { return nodes_; }
  // The reference screen's size and scale for a window: canvas size in reference pixels, and
  // window pixels per reference pixel.
  static float scaleFor(Vec2 windowSize);
  Vec2 canvasSize() const;
  float scale() const;
  Vec2 toReference(Vec2 windowPixels) const { return windowPixels / scale(); }
  // Rectangle of an object as laid out this frame (false when it is not visible).
  bool rectOf(const Object& o, UiRect& out) const;

  // A pointer (window pixels) is over a UI element that takes the pointer: a control, or an
  // image or text with raycastTarget, in a subtree whose groups block raycasts.
  bool pointerOverUi(Vec2 windowPixels) const;

  // Presses the Button (click) or Toggle (flip) named by path or name, as a finger would: only
  // when it is active, interactable and every group above it is interactable and takes input.
  // On refusal returns false with the reason in `error`.
  static bool press(World& world, std::string_view name, std::string* error = nullptr);
  // Sets a Dropdown (an option's caption, or its index) or a Slider (a number) as a finger
  // would, under the same conditions as press.
  static bool choose(World& world, std::string_view name, std::string_view value, std::string* error = nullptr);

  // Feeds the pointers (Input's touches, or its mouse) to the controls; runs on Stage::Input
  // after Input's own step.
  void processPointers();

  // --- keyboard and pad focus (only while the pointer is free: a locked pointer means the
  // player plays, and the arrows walk)
  // Arrows move the focus to the nearest control that way (Left and Right change a focused
  // slider or dropdown instead); Enter presses a button, flips a toggle, opens a dropdown
  // (then Up/Down pick and Enter takes); Escape presses the visible `cancel` button. The first
  // key only shows the focus, on the first reachable control in building order. A control
  // can take focus when a pointer at its centre would reach it, so nothing hidden behind a
  // panel is reached.
  void processKeys();
  Selectable* focused() const { return static_cast<Selectable*>(focused_.getComponent()); }
  // The focus is drawn once a key moved it, until the mouse or a finger is used again.
  bool focusShown() const { return focusShown_ && focused(); }
  int dropdownHighlight() const { return listIndex_; }
  void focus(Selectable* s);
  // A screen waiting for a key (a binding) takes the keys from the focus until it lets go.
  void takeKeys(Component& by) { keysTakenBy_ = ComponentRefBase(&by); }
  void releaseKeys(Component& by) {
    if (keysTakenBy_.getComponent() == &by) keysTakenBy_ = ComponentRefBase();
  }
  bool keysTaken() const {
    Component* by = keysTakenBy_.getComponent();
    return by && by->isActiveAndEnabled();
  }

  // The open dropdown's option rectangles, in reference pixels, below (or above) the box.
  static std::vector<UiRect> dropdownItemRects(const Dropdown& d, const UiRect& box, float canvasHeight);

  // --- used by Canvas
  void addCanvas(Canvas& c);
  void removeCanvas(Canvas& c);

 private:
  struct Capture {
    ComponentRefBase control;
    UiRect rect;
  };
  void visit(Object& o, const UiRect& parent, float alpha, bool interactable, bool blocks);
  const UiNode* hit(Vec2 ref) const;
  void pointerBegan(int id, Vec2 ref);
  void pointerMoved(int id, Vec2 ref);
  void pointerEnded(int id, Vec2 ref);
  bool dropdownPointer(Vec2 ref);
  bool focusable(const UiNode& n) const;
  std::vector<const UiNode*> focusables() const;
  void moveFocus(Vec2 direction, const std::vector<const UiNode*>& candidates);
  bool stepFocused(int step);
  void activateFocused();
  void pressCancel(const std::vector<const UiNode*>& candidates);
  void focusFirst(const std::vector<const UiNode*>& candidates);

  World& world_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<UiNode> nodes_;
  std::vector<Canvas*> order_;  // layout's, reused frame after frame
  std::map<int, Capture> captures_;  // pointer id -> the control it went down on
  Ref<Dropdown> expanded_;
  ComponentRefBase focused_;
  bool focusShown_ = false;
  int listIndex_ = -1;  // the option the keys point at in the open dropdown
  ComponentRefBase keysTakenBy_;
};

// Scenario command: ui NAME.
void registerUiCommands();

}  // namespace lk
