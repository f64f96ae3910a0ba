#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scenario/Replay.h"

namespace lk {

namespace {

struct KeyNameEntry {
  std::string_view name;
  Key key;
};

// Canonical names first (keyName reports them), aliases after.
constexpr KeyNameEntry kNamedKeys[] = {
    {"escape", Key::Escape},       {"return", Key::Return},         {"space", Key::Space},
    {"tab", Key::Tab},             {"backspace", Key::Backspace},   {"delete", Key::Delete},
    {"backquote", Key::Backquote}, {"leftshift", Key::LeftShift},   {"rightshift", Key::RightShift},
    {"leftcontrol", Key::LeftControl}, {"rightcontrol", Key::RightControl},
    {"leftalt", Key::LeftAlt},     {"rightalt", Key::RightAlt},     {"up", Key::Up},
    {"down", Key::Down},           {"left", Key::Left},             {"right", Key::Right},
    {"esc", Key::Escape},          {"enter", Key::Return},          {"`", Key::Backquote},
    {"grave", Key::Backquote},     {"shift", Key::LeftShift},       {"lshift", Key::LeftShift},
    {"rshift", Key::RightShift},   {"ctrl", Key::LeftControl},      {"control", Key::LeftControl},
    {"leftctrl", Key::LeftControl}, {"lctrl", Key::LeftControl},    {"rightctrl", Key::RightControl},
    {"rctrl", Key::RightControl},  {"alt", Key::LeftAlt},           {"uparrow", Key::Up},
    {"downarrow", Key::Down},      {"leftarrow", Key::Left},        {"rightarrow", Key::Right},
};

std::string normalise(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != ' ' && c != '_') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

Key keyFromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_GRAVE: return Key::Backquote;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    default: return Key::Unknown;
  }
}

int buttonIndex(MouseButton b) { return static_cast<int>(b); }

float moveToward(float from, float to, float step) {
  if (std::fabs(to - from) <= step) return to;
  return from + (to > from ? step : -step);
}

}  // namespace

Key keyFromName(std::string_view name) {
  std::string n = normalise(name);
  if (n.size() == 1) {
    char c = n[0];
    if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (c - '0'));
  }
  if (n.size() >= 2 && n[0] == 'f') {
    int f = 0;
    for (std::size_t i = 1; i < n.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(n[i]))) { f = 0; break; }
      f = f * 10 + (n[i] - '0');
    }
    if (f >= 1 && f <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + f - 1);
  }
  for (const auto& e : kNamedKeys)
    if (e.name == n) return e.key;
  return Key::Unknown;
}

std::string_view keyName(Key key) {
  static const std::array<std::string, static_cast<std::size_t>(Key::Count)> names = [] {
    std::array<std::string, static_cast<std::size_t>(Key::Count)> out;
    out[0] = "Unknown";
    for (int i = 0; i < 26; ++i) out[static_cast<std::size_t>(static_cast<int>(Key::A) + i)] = std::string(1, static_cast<char>('A' + i));
    for (int i = 0; i < 10; ++i) out[static_cast<std::size_t>(static_cast<int>(Key::Num0) + i)] = std::string(1, static_cast<char>('0' + i));
    for (int i = 0; i < 12; ++i) out[static_cast<std::size_t>(static_cast<int>(Key::F1) + i)] = "F" + std::to_string(i + 1);
    for (const auto& e : kNamedKeys) {
      auto& slot = out[static_cast<std::size_t>(e.key)];
      if (slot.empty()) slot = std::string(e.name);
    }
    return out;
  }();
  auto i = static_cast<std::size_t>(key);
  return i < names.size() ? std::string_view(names[i]) : std::string_view("Unknown");
}

Input::Input(World& world) : world_(world) {
  world_.addStageHook(Stage::Input, [this](float) { beginFrame(world_.time().unscaledDeltaTime); });
}

// --- reading

bool Input::getKey(Key key) const { return keys_[static_cast<std::size_t>(key)].held; }
bool Input::getKeyDown(Key key) const { return keys_[static_cast<std::size_t>(key)].pressed; }
bool Input::getKeyUp(Key key) const { return keys_[static_cast<std::size_t>(key)].released; }

bool Input::getMouseButton(MouseButton b) const { return buttons_[static_cast<std::size_t>(buttonIndex(b))].held; }
bool Input::getMouseButtonDown(MouseButton b) const { return buttons_[static_cast<std::size_t>(buttonIndex(b))].pressed; }
bool Input::getMouseButtonUp(MouseButton b) const { return buttons_[static_cast<std::size_t>(buttonIndex(b))].released; }

float Input::rawKeyAxis(int axis) const {
  auto held = [this](Key a, Key b) { return getKey(a) || getKey(b); };
  bool neg = axis == 0 ? held(Key::A, Key::Left) : held(Key::S, Key::Down);
  bool pos = axis == 0 ? held(Key::D, Key::Right) : held(Key::W, Key::Up);
  return (pos ? 1.f : 0.f) - (neg ? 1.f : 0.f);
}

float Input::getAxis(std::string_view name) const {
  if (name == "Horizontal") return axis_[0];
  if (name == "Vertical") return axis_[1];
  return getAxisRaw(name);
}

float Input::getAxisRaw(std::string_view name) const {
  if (name == "Horizontal") return rawKeyAxis(0);
  if (name == "Vertical") return rawKeyAxis(1);
  if (name == "Mouse X") return mouseDelta_.x * mouseAxisScale;
  if (name == "Mouse Y") return -mouseDelta_.y * mouseAxisScale;
  return 0.f;
}

const Touch* Input::touch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

// --- the frame's edges

void Input::press(KeyState& k, bool down) {
  if (down == k.held) return;
  k.held = down;
  (down ? k.downEvent : k.upEvent) = true;
}

void Input::takeEdges(KeyState& k) {
  k.pressed = k.downEvent;
  k.released = k.upEvent;
  k.downEvent = k.upEvent = false;
}

void Input::beginFrame(float unscaledDt) {
  for (Key k : tappedNow_) press(keys_[static_cast<std::size_t>(k)], false);
  tappedNow_.swap(tapped_);
  tapped_.clear();
  for (KeyState& k : keys_) takeEdges(k);
  for (KeyState& b : buttons_) takeEdges(b);
  physicalPressed_.swap(physicalDown_);
  physicalDown_.clear();

  mouseDelta_ = mouseMotion_;
  mouseMotion_ = Vec2(0.f);

  for (int a = 0; a < 2; ++a) {
    float target = rawKeyAxis(a);
    float& v = axis_[static_cast<std::size_t>(a)];
    if (target != 0.f && v * target < 0.f) v = 0.f;  // reversing snaps through rest
    v = moveToward(v, target, (target == 0.f ? axisGravity : axisSensitivity) * unscaledDt);
  }

  touches_.clear();
  for (RawTouch& r : raw_) {
    Touch t;
    t.fingerId = r.id;
    t.position = r.position;
    if (!r.reportedBegan) {
      r.reportedBegan = true;
      t.phase = TouchPhase::Began;
    } else {
      t.deltaPosition = r.position - r.lastPosition;
      t.phase = r.lifted ? TouchPhase::Ended
                         : (t.deltaPosition != Vec2(0.f) ? TouchPhase::Moved : TouchPhase::Stationary);
    }
    r.lastPosition = r.position;
    touches_.push_back(t);
  }
  // A finger that lifted is gone once its Ended frame has been reported; one that went down
  // and up between two frames still gets its Began frame first.
  std::erase_if(raw_, [this](const RawTouch& r) {
    const Touch* t = touch(r.id);
    return t && t->phase == TouchPhase::Ended;
  });
}

// --- feeding

namespace {
std::string exactText(float v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? p : buf);
}
std::string pointText(Vec2 p) { return exactText(p.x) + " " + exactText(p.y); }
}  // namespace

void Input::setKey(Key key, bool down) {
  if (key == Key::Unknown || key == Key::Count) return;
  ReplayRecorder::note("key \"" + std::string(keyName(key)) + "\" " + (down ? "1" : "0"));
  ReplayRecorder::Suspend inner;
  if (down) physicalDown_.push_back(key);
  const Key game = keyMap_[static_cast<std::size_t>(key)];
  if (game == Key::Unknown) return;
  press(keys_[static_cast<std::size_t>(game)], down);
}

void Input::tapKey(Key key) {
  if (key == Key::Unknown || key == Key::Count) return;
  ReplayRecorder::note("tap \"" + std::string(keyName(key)) + "\"");
  ReplayRecorder::Suspend inner;
  setKey(key, true);
  if (const Key game = keyMap_[static_cast<std::size_t>(key)]; game != Key::Unknown) tapped_.push_back(game);
}

Input::KeyMap Input::identityKeyMap() {
  KeyMap m{};
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<Key>(i);
  return m;
}

void Input::setKeyMap(const KeyMap& map) {
  // A key held through the change would never see its release under the new map.
  for (KeyState& k : keys_) press(k, false);
  keyMap_ = map;
  keyMap_[static_cast<std::size_t>(Key::Unknown)] = Key::Unknown;
}

void Input::setMouseButton(MouseButton b, bool down) {
  ReplayRecorder::note("button " + std::to_string(buttonIndex(b)) + (down ? " 1" : " 0"));
  ReplayRecorder::Suspend inner;
  press(buttons_[static_cast<std::size_t>(buttonIndex(b))], down);
  if (touchFromMouse && b == MouseButton::Left)
    down ? touchDown(kMouseFinger, mousePosition_) : touchUp(kMouseFinger, mousePosition_);
}

void Input::moveMouse(Vec2 delta) {
  // Motion that is no number would turn the view into NaN for good.
  if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
  ReplayRecorder::note("mouse " + pointText(delta));
  ReplayRecorder::Suspend inner;
  mouseMotion_ += delta;
  mousePosition_ += delta;
  if (touchFromMouse && getMouseButton(MouseButton::Left)) touchMove(kMouseFinger, mousePosition_);
}

void Input::setMousePosition(Vec2 position) {
  ReplayRecorder::note("pointer " + pointText(position));
  ReplayRecorder::Suspend inner;
  mousePosition_ = position;
  if (touchFromMouse && getMouseButton(MouseButton::Left)) touchMove(kMouseFinger, mousePosition_);
}

int Input::freeTouchId() const {
  for (int id = 0;; ++id) {
    bool used = std::any_of(raw_.begin(), raw_.end(), [id](const RawTouch& r) { return r.id == id; });
    if (!used) return id;
  }
}

Input::RawTouch* Input::raw(std::int64_t finger) {
  for (RawTouch& r : raw_)
    if (r.finger == finger && !r.lifted) return &r;
  return nullptr;
}

void Input::touchDown(std::int64_t finger, Vec2 position) {
  ReplayRecorder::note("touch down " + std::to_string(finger) + " " + pointText(position));
  if (RawTouch* r = raw(finger)) {
    r->position = position;
    return;
  }
  raw_.push_back({finger, freeTouchId(), position, position});
}

void Input::touchMove(std::int64_t finger, Vec2 position) {
  ReplayRecorder::note("touch move " + std::to_string(finger) + " " + pointText(position));
  if (RawTouch* r = raw(finger)) r->position = position;
}

void Input::touchUp(std::int64_t finger, Vec2 position) {
  ReplayRecorder::note("touch up " + std::to_string(finger) + " " + pointText(position));
  if (RawTouch* r = raw(finger)) {
    r->position = position;
    r->lifted = true;
  }
}

void Input::setCursorLocked(bool locked) {
  if (locked == cursorLocked_) return;
  cursorLocked_ = locked;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

void Input::releaseAll() {
  ReplayRecorder::note("release");
  for (KeyState& k : keys_) press(k, false);
  for (KeyState& b : buttons_) press(b, false);
  for (RawTouch& r : raw_) r.lifted = true;
}

bool Input::handleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return true;
      setKey(keyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;  // a finger, reported as a touch
      mouseMotion_ += Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
      setMousePosition(Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      mousePosition_ = Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) setMouseButton(MouseButton::Left, down);
      else if (e.button.button == SDL_BUTTON_RIGHT) setMouseButton(MouseButton::Right, down);
      else if (e.button.button == SDL_BUTTON_MIDDLE) setMouseButton(MouseButton::Middle, down);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 p(e.tfinger.x * screenSize_.x, e.tfinger.y * screenSize_.y);
      auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) touchDown(id, p);
      else if (e.type == SDL_FINGERMOTION) touchMove(id, p);
      else touchUp(id, p);
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        setScreenSize(Vec2(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)));
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        releaseAll();
      return false;
    default:
      return false;
  }
}

}  // namespace lk
