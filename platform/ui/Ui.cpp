/*
 * Turns each frame's touches, mouse and keys into actions on controls. In the Input stage layout
 * flattens the canvases into nodes_ in drawing order, then pointers and after them keys act on
 * that list; hit, rectOf and focusables answer from it too. A press files its control in captures_
 * under the pointer's id, and later moves and the lift go to that control wherever the pointer is.
 * Keys work through focused_ and listIndex_, and both paths share expanded_, the open dropdown.
 * press and choose go by name through the object tree instead.
 */
#include "platform/ui/Ui.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scenario/Replay.h"

namespace lk {

namespace {

// Files the mouse in captures_, where touches are filed under their finger ids.
constexpr int kMousePointer = -1;

// An enabled control takes the pointer by itself, an image or text only with raycastTarget set.
// Disabled components are passed over, so a press can go through them to whatever lies beneath.
bool takesPointer(const Object& o) {
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (dynamic_cast<const Selectable*>(c.get())) return true;
    if (auto* img = dynamic_cast<const Image*>(c.get()); img && img->raycastTarget) return true;
    if (auto* txt = dynamic_cast<const Text*>(c.get()); txt && txt->raycastTarget) return true;
  }
  return false;
}

// Null when the object has no enabled control, as with a plain panel that merely stops touches;
// pointerBegan and focusable test for that.
Selectable* selectableOf(const Object& o) {
  for (const auto& c : o.components())
    if (c->enabled())
      if (auto* s = dynamic_cast<Selectable*>(c.get())) return s;
  return nullptr;
}

}  // namespace

Ui::Ui(World& world) : world_(world) {
  world_.service<Input>();  // its edges are taken first in the Input stage
  // Pointers must come first: processPointers runs the layout whose nodes processKeys reads.
  world_.addStageHook(Stage::Input, [this](float) {
    processPointers();
    processKeys();
  });
}

// --- canvases and layout

void Ui::addCanvas(Canvas& c) {
  // A canvas listed twice would be visited twice by layout and leave duplicate nodes.
  for (const auto& r : canvases_)
    if (r.get() == &c) return;
  canvases_.emplace_back(&c);
}

void Ui::removeCanvas(Canvas& c) {
  std::erase_if(canvases_, [&c](const Ref<Canvas>& r) { return !r || r.get() == &c; });
}

float Ui::scaleFor(Vec2 windowSize) {
  // Geometric mean of the width and height ratios: neither axis dominates.
  float sx = windowSize.x / kReferenceResolution.x, sy = windowSize.y / kReferenceResolution.y;
  // A 3840x1080 window has ratios 2 and 1, so the scale is about 1.41 and the canvas about
  // 2715x764 reference pixels. The tiny floor keeps the scale above zero for a window of no size,
  // since callers divide by it.
  float s = std::sqrt(std::max(sx, 1e-6f) * std::max(sy, 1e-6f));
  return s > 0.f ? s : 1.f;
}

float Ui::scale() const { return scaleFor(world_.service<Input>().screenSize()); }

Vec2 Ui::canvasSize() const { return world_.service<Input>().screenSize() / scale(); }

void Ui::layout() {
  // Pointers to nodes handed out by hit or focusables end here, so they must not be kept from one
  // frame to the next.
  nodes_.clear();
  // Dead references have to go first, because the loop below follows each one without a test.
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  std::vector<Canvas*>& order = order_;
  order.clear();
  for (const auto& r : canvases_)
    if (r->isActiveAndEnabled()) order.push_back(r.get());
  // Creation order breaks ties (serials grow with creation), so the order is total and needs
  // no stable sort (whose buffer would come from the heap every frame).
  std::sort(order.begin(), order.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->serial() < b->serial();
  });
  UiRect screen{Vec2(0.f), canvasSize()};
  for (Canvas* c : order) {
    // A canvas nested in another canvas's tree is drawn by the outer one.
    if (c->object().parent() && c->object().parent()->getInParent<Canvas>()) continue;
    visit(c->object(), screen, 1.f, true, true);
  }
}

// Alpha and both flags are passed by value, so a group affects its own object and those below it
// but not its siblings. An inactive object ends the walk, and nothing under it gets a node.
void Ui::visit(Object& o, const UiRect& parent, float alpha, bool interactable, bool blocks) {
  if (!o.activeInHierarchy() || o.destroyed()) return;
  UiRect rect = parent;
  if (auto* rt = o.get<RectTransform>(); rt && rt->enabled()) rect = rt->computeRect(parent);
  o.forEach<CanvasGroup>([&](CanvasGroup& g) {
    if (!g.enabled()) return;
    // Clamped so that a group cannot undo the fade of one above: 1.5 inside 0.5 gives 0.5, not
    // 0.75.
    alpha *= std::clamp(g.alpha, 0.f, 1.f);
    interactable = interactable && g.interactable;
    blocks = blocks && g.blocksRaycasts;
  });
  // The parent is stored before its children, which is the drawing order; hit scans backwards to
  // meet the topmost first.
  nodes_.push_back({&o, rect, alpha, interactable, blocks});
  for (Transform* child : o.transform().children()) visit(child->object(), rect, alpha, interactable, blocks);
}

bool Ui::rectOf(const Object& o, UiRect& out) const {
  for (const UiNode& n : nodes_)
    if (n.object == &o) return out = n.rect, true;
  return false;
}

// Alpha plays no part here: a fully faded group still takes the pointer unless its blocksRaycasts
// is off. The node found may also be locked, which callers check for themselves.
const UiNode* Ui::hit(Vec2 ref) const {
  for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
    if (it->blocksRaycasts && it->rect.contains(ref) && takesPointer(*it->object)) return &*it;
  return nullptr;
}

std::vector<UiRect> Ui::dropdownItemRects(const Dropdown& d, const UiRect& box, float canvasHeight) {
  std::vector<UiRect> out;
  float h = box.size().y;
  float total = h * static_cast<float>(d.options.size());
  // Opens downward when the list fits there or when it would not fit above either. On a canvas
  // 1080 high, a box from 900 to 950 with four options needs 200: 1150 is too low and 700 is on
  // the screen, so the rows start at 700, 750, 800 and 850.
  bool below = box.max.y + total <= canvasHeight || box.min.y - total < 0.f;
  for (std::size_t i = 0; i < d.options.size(); ++i) {
    float y = below ? box.max.y + h * static_cast<float>(i) : box.min.y - total + h * static_cast<float>(i);
    out.push_back({Vec2(box.min.x, y), Vec2(box.max.x, y + h)});
  }
  return out;
}

bool Ui::pointerOverUi(Vec2 windowPixels) const {
  Vec2 ref = windowPixels / scale();
  // The open list's rows have no nodes and can reach outside the box, so hit alone would miss
  // them.
  if (expanded_ && expanded_->expanded) {
    UiRect box;
    if (rectOf(expanded_->object(), box))
      for (const UiRect& r : dropdownItemRects(*expanded_, box, canvasSize().y))
        if (r.contains(ref)) return true;
  }
  return hit(ref) != nullptr;
}

// --- pointers

void Ui::processPointers() {
  layout();
  Input& in = world_.service<Input>();
  float s = scale();

  // A control that went away or let go (a reset joystick) loses its pointer.
  std::erase_if(captures_, [](const auto& kv) {
    auto* sel = static_cast<Selectable*>(kv.second.control.getComponent());
    return !sel || !sel->isActiveAndEnabled() || !sel->held_;
  });
  if (expanded_ && (!expanded_->isActiveAndEnabled() || !expanded_->expanded)) expanded_ = Ref<Dropdown>();

  for (const Touch& t : in.touches()) {
    // Touches arrive in window pixels, while nodes are in reference pixels.
    Vec2 ref = t.position / s;
    switch (t.phase) {
      case TouchPhase::Began: pointerBegan(t.fingerId, ref); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: pointerMoved(t.fingerId, ref); break;
      case TouchPhase::Ended: pointerEnded(t.fingerId, ref); break;
    }
  }
  if (!in.touchFromMouse) {
    Vec2 ref = in.mousePosition() / s;
    if (in.getMouseButtonDown(MouseButton::Left)) pointerBegan(kMousePointer, ref);
    else if (in.getMouseButton(MouseButton::Left)) pointerMoved(kMousePointer, ref);
    // Tested apart from the branches above, so a click pressed and released within one frame gets
    // both its start and its end.
    if (in.getMouseButtonUp(MouseButton::Left)) pointerEnded(kMousePointer, ref);
  }
}

bool Ui::dropdownPointer(Vec2 ref) {
  Dropdown* d = expanded_.get();
  // With no list open the touch is left to the usual hit test. Otherwise a touch on a row picks
  // it, and one on the box or elsewhere closes the list with the value unchanged.
  if (!d || !d->expanded) return false;
  UiRect box;
  bool onBox = rectOf(d->object(), box) && box.contains(ref);
  if (!onBox && rectOf(d->object(), box)) {
    auto items = dropdownItemRects(*d, box, canvasSize().y);
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].contains(ref)) d->setValue(static_cast<int>(i));
  }
  d->expanded = false;
  expanded_ = Ref<Dropdown>();
  return true;  // any touch while the list is open closes it and goes nowhere else
}

void Ui::pointerBegan(int id, Vec2 ref) {
  if (dropdownPointer(ref)) return;
  const UiNode* n = hit(ref);
  // A locked control or plain panel on top ends the press here; it does not fall through to what
  // is underneath.
  if (!n || !n->interactable) return;
  Selectable* sel = selectableOf(*n->object);
  if (!sel || !sel->interactable) return;
  sel->held_ = true;
  // Keeps the rectangle as it was at the press, so a drag maps to the same span even if the layout
  // shifts meanwhile.
  captures_[id] = {ComponentRefBase(sel), n->rect};
  if (auto* b = dynamic_cast<Button*>(sel)) b->onPointerDown.invoke();
  // The press counts as a first move, so a slider jumps to the touched point at once. The capture
  // has to be stored before this, as pointerMoved looks it up.
  pointerMoved(id, ref);
}

void Ui::pointerMoved(int id, Vec2 ref) {
  auto it = captures_.find(id);
  if (it == captures_.end()) return;
  Component* c = it->second.control.getComponent();
  const UiRect& r = it->second.rect;
  if (auto* sl = dynamic_cast<Slider*>(c)) {
    // On a slider from x 400 to 800, a pointer at 500 gives 0.25, which is 2.5 in a range of 0 to
    // 10. Beyond either end it stays at that end, and a box of no width gives the minimum.
    float t = r.size().x > 0.f ? std::clamp((ref.x - r.min.x) / r.size().x, 0.f, 1.f) : 0.f;
    sl->setValue(sl->minValue + t * (sl->maxValue - sl->minValue));
  } else if (auto* j = dynamic_cast<Joystick*>(c)) {
    j->drag(ref - r.center());
  }
}

void Ui::pointerEnded(int id, Vec2 ref) {
  auto it = captures_.find(id);
  if (it == captures_.end()) return;
  auto* sel = static_cast<Selectable*>(it->second.control.getComponent());
  // The control is read out before its entry is erased, and the entry is gone before a handler can
  // run.
  captures_.erase(it);
  if (!sel) return;
  sel->held_ = false;
  // Released over the control, which is still visible and unlocked: that is a press.
  bool over = false;
  // Uses the current node, not the captured rectangle, so a control locked since the press is not
  // clicked, and one without a node leaves over false.
  for (const UiNode& n : nodes_)
    if (n.object == &sel->object()) over = n.interactable && sel->interactable && n.rect.contains(ref);
  if (auto* b = dynamic_cast<Button*>(sel)) {
    // Sent even when the lift lands off the button, so hold-style buttons learn of the release;
    // onClick needs over as well.
    b->onPointerUp.invoke();
    if (over) b->onClick.invoke();
  } else if (auto* t = dynamic_cast<Toggle*>(sel)) {
    if (over) t->setIsOn(!t->isOn());
  } else if (auto* d = dynamic_cast<Dropdown*>(sel)) {
    if (over && !d->options.empty()) {
      // Opening on the lift rather than the press keeps dropdownPointer from taking the same touch
      // as the one that closes the list.
      d->expanded = true;
      expanded_ = Ref<Dropdown>(d);
    }
  } else if (auto* j = dynamic_cast<Joystick*>(sel)) {
    j->reset();
  }
}

// --- keyboard and pad focus

bool Ui::focusable(const UiNode& n) const {
  // Nearly invisible controls are refused here because hit ignores alpha and would still find
  // them.
  if (!n.interactable || !n.blocksRaycasts || n.alpha < 0.05f) return false;
  Selectable* sel = selectableOf(*n.object);
  if (!sel || !sel->interactable || dynamic_cast<Joystick*>(sel)) return false;
  // Reachable: what a pointer at its centre would take is this control.
  const UiNode* top = hit(n.rect.center());
  return top && top->object == n.object;
}

std::vector<const UiNode*> Ui::focusables() const {
  std::vector<const UiNode*> out;
  for (const UiNode& n : nodes_)
    if (focusable(n)) out.push_back(&n);
  return out;
}

void Ui::focus(Selectable* s) {
  focused_ = ComponentRefBase(s);
  // The index belongs to the list of the control focused before, so a change of focus ends the
  // walk through it.
  listIndex_ = -1;
}

// The nearest control past the focused one's edge that way, by the gaps between the two boxes
// along the way and to the side (a row's toggle under a row's slider is straight below even
// when their centres are not); between equals, the one whose centre is nearest the line.
// Sideways, a control on the same row comes first: rows line up, columns of mixed widths do not.
void Ui::moveFocus(Vec2 direction, const std::vector<const UiNode*>& candidates) {
  UiRect from;
  if (!focused() || !rectOf(focused()->object(), from)) return;
  // Distance between two spans, zero when they touch or overlap: 100 to 200 against 230 to 300
  // gives 30.
  auto gap = [](float aMin, float aMax, float bMin, float bMax) { return std::max({0.f, bMin - aMax, aMin - bMax}); };
  const bool horizontal = direction.x != 0.f;
  // Sideways, the first pass accepts only boxes that share some height with the focused one, and
  // the second drops that limit. Up and down have no such limit in either pass.
  for (bool sameRowOnly : {horizontal, false}) {
    const UiNode* best = nullptr;
    float bestScore = 0.f;
    for (const UiNode* n : candidates) {
      if (n->object == &focused()->object()) continue;
      const UiRect& r = n->rect;
      const Vec2 c = r.center();
      // Only the candidate's centre has to be past the edge, so a box that partly overlaps the
      // focused one still counts.
      const bool beyond = horizontal ? (direction.x > 0.f ? c.x > from.max.x : c.x < from.min.x)
                                     : (direction.y > 0.f ? c.y > from.max.y : c.y < from.min.y);
      if (!beyond) continue;
      const float along = horizontal ? gap(from.min.x, from.max.x, r.min.x, r.max.x) : gap(from.min.y, from.max.y, r.min.y, r.max.y);
      const float across = horizontal ? gap(from.min.y, from.max.y, r.min.y, r.max.y) : gap(from.min.x, from.max.x, r.min.x, r.max.x);
      if (sameRowOnly && across > 0.f) continue;
      const float offset = horizontal ? std::fabs(c.y - from.center().y) : std::fabs(c.x - from.center().x);
      // The lowest score wins. Going down, a box 20 away with no side gap and centres 150 apart
      // scores 20 + 0 + 15 = 35; one 10 away but 40 to the side, centres 190 apart, scores 10 + 40
      // + 19 = 69. Sideways, the gap across weighs three times as much. On a tie the earlier
      // candidate stays.
      const float score = along + (horizontal ? 3.f : 1.f) * across + 0.1f * offset;
      if (!best || score < bestScore) best = n, bestScore = score;
    }
    if (best) return focus(selectableOf(*best->object));
  }
}

bool Ui::stepFocused(int step) {
  Selectable* sel = focused();
  if (auto* s = dynamic_cast<Slider*>(sel)) {
    const float range = s->maxValue - s->minValue;
    // Twenty steps cross the range: 0 to 1 moves by 0.05. Whole-number sliders round the step but
    // move by at least 1, so 0 to 100 goes by 5 and 0 to 4 by 1.
    const float by = s->wholeNumbers ? std::max(1.f, std::round(range / 20.f)) : range / 20.f;
    s->setValue(s->value() + by * static_cast<float>(step));
    // True even when the value is already at its end, so Left and Right do not leave a slider or
    // dropdown.
    return true;
  }
  if (auto* d = dynamic_cast<Dropdown*>(sel)) {
    d->setValue(d->value() + step);
    return true;
  }
  return false;
}

void Ui::activateFocused() {
  Selectable* sel = focused();
  if (auto* b = dynamic_cast<Button*>(sel)) {
    b->onClick.invoke();
  } else if (auto* t = dynamic_cast<Toggle*>(sel)) {
    t->setIsOn(!t->isOn());
  } else if (auto* d = dynamic_cast<Dropdown*>(sel); d && !d->options.empty()) {
    d->expanded = true;
    expanded_ = Ref<Dropdown>(d);
    // An index of zero or more is what lets processKeys walk the list; it starts on the present
    // choice.
    listIndex_ = d->value();
  }
}

// The first in building order: builders put a panel's main control first.
void Ui::focusFirst(const std::vector<const UiNode*>& candidates) {
  focus(candidates.empty() ? nullptr : selectableOf(*candidates.front()->object));
}

void Ui::pressCancel(const std::vector<const UiNode*>& candidates) {
  // The topmost: a panel drawn over another takes the key first.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
    if (auto* b = (*it)->object->get<Button>(); b && b->enabled() && b->cancel) {
      // Dropped before the handler runs; if the handler sets no focus, a later pass of processKeys
      // picks one from the panel then in front.
      focus(nullptr);
      b->onClick.invoke();
      return;
    }
}

void Ui::processKeys() {
  Input& in = world_.service<Input>();
  // Only the mark is hidden. focused_ stays, so the next key shows it in the same place if it can
  // still be reached.
  if (in.mouseDelta() != Vec2(0.f) || in.getMouseButtonDown(MouseButton::Left) || !in.touches().empty())
    focusShown_ = false;
  if (in.cursorLocked()) return;
  if (keysTaken()) return;

  const bool up = in.getKeyDown(Key::Up), down = in.getKeyDown(Key::Down);
  const bool left = in.getKeyDown(Key::Left), right = in.getKeyDown(Key::Right);
  const bool enter = in.getKeyDown(Key::Return), back = in.getKeyDown(Key::Escape);
  const bool any = up || down || left || right || enter || back;

  // An open list: Up and Down walk it, Enter takes, Escape closes.
  if (Dropdown* d = expanded_.get(); d && d->expanded && listIndex_ >= 0) {
    if (!any) return;
    focusShown_ = true;
    const int last = static_cast<int>(d->options.size()) - 1;
    if (up) listIndex_ = std::max(0, listIndex_ - 1);
    if (down) listIndex_ = std::min(last, listIndex_ + 1);
    // Walking the list moves only the index; the value changes, and its listeners hear of it, on
    // Enter.
    if (enter) d->setValue(listIndex_);
    if (enter || back) {
      d->expanded = false;
      expanded_ = Ref<Dropdown>();
      listIndex_ = -1;
    }
    // Stops here so that the same keys do not also move the focus behind the list.
    return;
  }

  if (!any) {
    // A focus that went out of reach (its panel closed) moves to the panel now in front, if
    // the keys were in use; otherwise the next key starts anew.
    if (Selectable* f = focused()) {
      bool reachable = false;
      for (const UiNode& n : nodes_)
        if (n.object == &f->object()) reachable = focusable(n);
      if (!reachable) focus(nullptr);
    }
    // focusShown_ serves as the record that keys were in use, and it outlives the focus cleared
    // just above.
    if (!focused() && focusShown_) focusFirst(focusables());
    return;
  }
  const std::vector<const UiNode*> candidates = focusables();
  if (back) {
    // Handled before the focus is looked at, so Escape works even when no control is focused or
    // marked.
    pressCancel(candidates);
    return;
  }
  bool valid = false;
  // The focused control may have been hidden, covered or locked since the last key, so it must be
  // among this frame's candidates.
  for (const UiNode* n : candidates) valid = valid || (focused() && n->object == &focused()->object());
  if (!valid || !focusShown_) {
    // The first key only shows where the focus is.
    if (!valid) focusFirst(candidates);
    // Stays false when there was nothing to focus, so the next key tries again.
    focusShown_ = focused() != nullptr;
    return;
  }
  focusShown_ = true;
  if (enter) return activateFocused();
  // A slider or dropdown uses Left and Right itself; for other controls they move the focus.
  if ((left || right) && stepFocused(right ? 1 : -1)) return;
  moveFocus(up ? Vec2(0.f, -1.f) : down ? Vec2(0.f, 1.f) : left ? Vec2(-1.f, 0.f) : Vec2(1.f, 0.f), candidates);
}

// --- headless press

namespace {

// The control named by path or name that a finger could reach now, or null with the reason.
// `wanted` names the kinds `fits` accepts, for the message.
Selectable* reachable(World& world, std::string_view name, bool (*fits)(Selectable*), const char* wanted,
                      std::string* error) {
  auto fail = [error](std::string why) -> Selectable* {
    if (error) *error = std::move(why);
    return nullptr;
  };
  std::string quoted = "\"" + std::string(name) + "\"";
  Object* o = world.findPath(name);
  // The path is tried first, but an inactive match gives way to the object found by name, if there
  // is one. Otherwise it is kept, so the message can say it is not active.
  if (!o || !o->activeInHierarchy())
    if (Object* active = world.find(name)) o = active;
  if (!o) return fail("no UI object named " + quoted);
  if (!o->activeInHierarchy()) return fail(quoted + " is not active");
  Selectable* sel = nullptr;
  for (Selectable* s : o->getAll<Selectable>())
    if (!sel && fits(s)) sel = s;
  if (!sel) return fail(quoted + " has no " + wanted);
  if (!sel->enabled()) return fail(quoted + ": its " + std::string(sel->typeName()) + " is disabled");
  if (!sel->interactable) return fail(quoted + " is not interactable");
  // Starts at the object itself and climbs to the root, since a group at any level can lock the
  // control. This reads the tree rather than nodes_, so it needs no layout pass.
  for (Object* p = o; p; p = p->parent())
    for (CanvasGroup* g : p->getAll<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable) return fail(quoted + " is locked: the group on \"" + p->path() + "\" is not interactable");
      if (!g->blocksRaycasts) return fail(quoted + " cannot be reached: the group on \"" + p->path() + "\" does not block raycasts");
    }
  return sel;
}

}  // namespace

bool Ui::press(World& world, std::string_view name, std::string* error) {
  auto pressable = [](Selectable* s) { return dynamic_cast<Button*>(s) || dynamic_cast<Toggle*>(s); };
  Selectable* sel = reachable(world, name, pressable, "Button or Toggle", error);
  if (!sel) return false;
  ReplayRecorder::note("press \"" + std::string(name) + "\"");
  // Stays alive until the function returns, so it spans whatever the handler sets off.
  ReplayRecorder::Suspend inner;
  if (auto* button = dynamic_cast<Button*>(sel)) button->onClick.invoke();
  else if (auto* toggle = dynamic_cast<Toggle*>(sel)) toggle->setIsOn(!toggle->isOn());
  return true;
}

bool Ui::choose(World& world, std::string_view name, std::string_view value, std::string* error) {
  auto choosable = [](Selectable* s) { return dynamic_cast<Dropdown*>(s) || dynamic_cast<Slider*>(s); };
  Selectable* sel = reachable(world, name, choosable, "Dropdown or Slider", error);
  if (!sel) return false;
  ReplayRecorder::note("choose \"" + std::string(name) + "\" \"" + std::string(value) + "\"");
  ReplayRecorder::Suspend inner;
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  const std::string text(value);
  if (auto* d = dynamic_cast<Dropdown*>(sel)) {
    // Option text is matched before the value is read as an index. With options "30" and "60",
    // "60" picks the second by its text, "1" picks it by index, and "2" fails.
    for (std::size_t i = 0; i < d->options.size(); ++i)
      if (d->options[i] == text) {
        d->setValue(static_cast<int>(i));
        return true;
      }
    int index = -1;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    // The whole text must be a number within the list, so "1x" and "-1" are refused.
    if (ec != std::errc() || ptr != text.data() + text.size() || index < 0 ||
        index >= static_cast<int>(d->options.size()))
      return fail("\"" + std::string(name) + "\" has no option \"" + text + "\"");
    d->setValue(index);
    return true;
  }
  if (auto* s = dynamic_cast<Slider*>(sel)) {
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // The empty text needs its own test: strtof reads nothing, and its end pointer would equal the
    // end of the text.
    if (text.empty() || end != text.c_str() + text.size()) return fail("not a number for a slider: \"" + text + "\"");
    s->setValue(v);
    return true;
  }
  return false;
}

Object& addUiObject(World& world, const std::string& name, Object& parent, const RectTransform& rect, bool active) {
  Object& o = world.create(name, &parent);
  o.add<RectTransform>(rect);
  // Comes after the rectangle is added, so the object has its place before it is switched on or
  // off.
  o.setActive(active);
  return o;
}

}  // namespace lk
