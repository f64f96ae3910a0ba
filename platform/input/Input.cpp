/*
 * Turns keyboard, mouse, touch and gamepad events into input state that game code polls during a
 * frame. handleSdlEvent, or a direct caller, feeds the set, tap, move and touch methods, which
 * change what is held at once but only gather edges and motion. beginFrame, hooked to
 * Stage::Input, then publishes the gathered edges, mouse motion, smoothed axes and touch list. A
 * key remembers which sources hold it, so keyboard and pad can share one. Pad buttons press game
 * keys or mouse buttons through one of two tables, chosen by whether the cursor is locked.
 */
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

// Lower-cases and drops spaces and underscores, so "Left Shift" and "left_shift" both match
// "leftshift". Names in the tables must already be in this form or they can never match.
std::string normalise(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != ' ' && c != '_') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return out;
}

// Scancodes name physical positions, not the characters of the user's layout. The range cases rely
// on Key listing its letters, digits and function keys in unbroken runs, as SDL does.
Key keyFromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    // SDL puts 0 after 9, while Key has Num0 first, so this digit cannot join the range above.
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

struct PadNameEntry {
  std::string_view name;
  PadButton button;
};

// Looked up after normalise(), so entries are lower case without spaces. Several names may give
// the same button.
constexpr PadNameEntry kPadNames[] = {
    {"a", PadButton::A},           {"b", PadButton::B},           {"x", PadButton::X},
    {"y", PadButton::Y},           {"back", PadButton::Back},     {"select", PadButton::Back},
    {"start", PadButton::Start},   {"leftstick", PadButton::LeftStick}, {"ls", PadButton::LeftStick},
    {"rightstick", PadButton::RightStick}, {"rs", PadButton::RightStick},
    {"leftshoulder", PadButton::LeftShoulder}, {"lb", PadButton::LeftShoulder},
    {"rightshoulder", PadButton::RightShoulder}, {"rb", PadButton::RightShoulder},
    {"dpadup", PadButton::DpadUp}, {"up", PadButton::DpadUp},    {"dpaddown", PadButton::DpadDown},
    {"down", PadButton::DpadDown}, {"dpadleft", PadButton::DpadLeft}, {"left", PadButton::DpadLeft},
    {"dpadright", PadButton::DpadRight}, {"right", PadButton::DpadRight},
    {"lefttrigger", PadButton::LeftTrigger}, {"lt", PadButton::LeftTrigger},
    {"righttrigger", PadButton::RightTrigger}, {"rt", PadButton::RightTrigger},
};

// What each pad button stands for while playing: the game's own keys (so rebinding the
// keyboard leaves the pad alone) and the mouse buttons that fire and use the remote.
constexpr int kMouseLeft = 0, kMouseRight = 1;
// One pad button's target: a key, or an index into buttons_. Key::Unknown means no key and -1 no
// mouse button.
struct PadBinding {
  PadButton button;
  Key key;
  int mouse;
};
constexpr PadBinding kPadPlay[] = {
    {PadButton::A, Key::E, -1},            // use, hide
    {PadButton::B, Key::C, -1},            // crouch / stand
    {PadButton::X, Key::Q, -1},            // drop
    {PadButton::Y, Key::F, -1},            // hold
    {PadButton::LeftShoulder, Key::LeftShift, -1},  // jump
    {PadButton::Start, Key::Escape, -1},   // pause
    {PadButton::Back, Key::Tab, -1},       // skip the cutscene
    {PadButton::DpadUp, Key::W, -1},       {PadButton::DpadDown, Key::S, -1},
    {PadButton::DpadLeft, Key::A, -1},     {PadButton::DpadRight, Key::D, -1},
    {PadButton::RightTrigger, Key::Unknown, kMouseRight},  // the weapon's fire
    {PadButton::LeftTrigger, Key::Unknown, kMouseLeft},    // the remote control
};
constexpr PadBinding kPadMenu[] = {
    {PadButton::DpadUp, Key::Up, -1},      {PadButton::DpadDown, Key::Down, -1},
    {PadButton::DpadLeft, Key::Left, -1},  {PadButton::DpadRight, Key::Right, -1},
    {PadButton::A, Key::Return, -1},       {PadButton::B, Key::Escape, -1},
    {PadButton::Start, Key::Escape, -1},
};

// Radial dead zone, the rest rescaled to 0..1 so the stick still reaches full.
Vec2 deadZoned(Vec2 raw, float zone) {
  // A NaN or infinite reading counts as a centred stick, since it would otherwise spread into the
  // axes and the view.
  if (!std::isfinite(raw.x) || !std::isfinite(raw.y)) return Vec2(0.f);
  raw = glm::clamp(raw, Vec2(-1.f), Vec2(1.f));
  const float len = glm::length(raw);
  // The first test also catches a centred stick with a zone of zero, the second a zone that would
  // make the divisor below zero or negative.
  if (len <= zone || zone >= 1.f) return Vec2(0.f);
  // With a zone of 0.2 a tilt of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5. A raw corner of (1, 1) is
  // 1.41 long, so the cap keeps the result within the unit circle.
  const float scaled = std::min(1.f, (len - zone) / (1.f - zone));
  return raw / len * scaled;
}

// Lands exactly on the target once it is within one step, so an axis settles at 0 or 1 instead of
// swinging around it.
float moveToward(float from, float to, float step) {
  if (std::fabs(to - from) <= step) return to;
  return from + (to > from ? step : -step);
}

}  // namespace

// Accepts single letters and digits, then f1 to f12, then the named table; whatever matches none
// of them gives Key::Unknown. A lone "f" is the letter, because the one-character case comes
// first.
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
      // Zero fails the range test below, so a name such as "f1x" goes on to the table instead of
      // passing as F1.
      if (!std::isdigit(static_cast<unsigned char>(n[i]))) { f = 0; break; }
      f = f * 10 + (n[i] - '0');
    }
    if (f >= 1 && f <= 12) return static_cast<Key>(static_cast<int>(Key::F1) + f - 1);
  }
  for (const auto& e : kNamedKeys)
    if (e.name == n) return e.key;
  return Key::Unknown;
}

// Gives the name that keyFromName reads back to the same key; setKey and tapKey write it into
// their replay notes. The table is built on the first call and kept, so the returned view stays
// valid.
std::string_view keyName(Key key) {
  static const std::array<std::string, static_cast<std::size_t>(Key::Count)> names = [] {
    std::array<std::string, static_cast<std::size_t>(Key::Count)> out;
    out[0] = "Unknown";
    for (int i = 0; i < 26; ++i) out[static_cast<std::size_t>(static_cast<int>(Key::A) + i)] = std::string(1, static_cast<char>('A' + i));
    for (int i = 0; i < 10; ++i) out[static_cast<std::size_t>(static_cast<int>(Key::Num0) + i)] = std::string(1, static_cast<char>('0' + i));
    for (int i = 0; i < 12; ++i) out[static_cast<std::size_t>(static_cast<int>(Key::F1) + i)] = "F" + std::to_string(i + 1);
    for (const auto& e : kNamedKeys) {
      auto& slot = out[static_cast<std::size_t>(e.key)];
      // The first entry for a key wins, which is why canonical names must stand before aliases:
      // Key::Escape gets "escape", and the later "esc" is passed over.
      if (slot.empty()) slot = std::string(e.name);
    }
    return out;
  }();
  auto i = static_cast<std::size_t>(key);
  return i < names.size() ? std::string_view(names[i]) : std::string_view("Unknown");
}

// PadButton::Count stands for "no such button"; setPadButton and tapPadButton ignore it, and the
// getPadButton queries answer false for it.
PadButton padButtonFromName(std::string_view name) {
  const std::string n = normalise(name);
  for (const auto& e : kPadNames)
    if (e.name == n) return e.button;
  return PadButton::Count;
}

Input::Input(World& world) : world_(world) {
  // Uses unscaled time, so axis smoothing and pad look keep their speed when game time is slowed
  // or stopped. The hook holds this, so the Input must still exist whenever the world runs that
  // stage.
  world_.addStageHook(Stage::Input, [this](float) { beginFrame(world_.time().unscaledDeltaTime); });
}

// --- reading

bool Input::getKey(Key key) const { return keys_[static_cast<std::size_t>(key)].held; }
// The down and up queries read flags that change only in beginFrame, so they give the same answer
// throughout a frame. The held state follows the feeding calls at once.
bool Input::getKeyDown(Key key) const { return keys_[static_cast<std::size_t>(key)].pressed; }
bool Input::getKeyUp(Key key) const { return keys_[static_cast<std::size_t>(key)].released; }

bool Input::getMouseButton(MouseButton b) const { return buttons_[static_cast<std::size_t>(buttonIndex(b))].held; }
bool Input::getMouseButtonDown(MouseButton b) const { return buttons_[static_cast<std::size_t>(buttonIndex(b))].pressed; }
bool Input::getMouseButtonUp(MouseButton b) const { return buttons_[static_cast<std::size_t>(buttonIndex(b))].released; }

// Axis 0 is horizontal and any other value vertical. Opposite directions cancel: D and Left held
// together give 0. These are game keys, as they stand after the key map.
float Input::rawKeyAxis(int axis) const {
  auto held = [this](Key a, Key b) { return getKey(a) || getKey(b); };
  bool neg = axis == 0 ? held(Key::A, Key::Left) : held(Key::S, Key::Down);
  bool pos = axis == 0 ? held(Key::D, Key::Right) : held(Key::W, Key::Up);
  return (pos ? 1.f : 0.f) - (neg ? 1.f : 0.f);
}

// The keyboard part is the smoothed axis_, the stick is added unsmoothed, and the sum is clamped:
// 0.7 from keys and 0.6 from the stick give 1. Other names fall through to getAxisRaw.
float Input::getAxis(std::string_view name) const {
  const Vec2 stick = padStick(PadStick::Left);
  if (name == "Horizontal") return std::clamp(axis_[0] + stick.x, -1.f, 1.f);
  if (name == "Vertical") return std::clamp(axis_[1] + stick.y, -1.f, 1.f);
  return getAxisRaw(name);
}

float Input::getAxisRaw(std::string_view name) const {
  const Vec2 stick = padStick(PadStick::Left);
  if (name == "Horizontal") return std::clamp(rawKeyAxis(0) + stick.x, -1.f, 1.f);
  if (name == "Vertical") return std::clamp(rawKeyAxis(1) + stick.y, -1.f, 1.f);
  // Mouse and right stick add up under one scale. The pointer's y grows downwards and the stick's
  // upwards, so only the mouse part is negated below.
  if (name == "Mouse X") return (mouseDelta_.x + padLook_.x) * mouseAxisScale;
  if (name == "Mouse Y") return (-mouseDelta_.y + padLook_.y) * mouseAxisScale;
  return 0.f;
}

// The pointer leads into touches_, which beginFrame rebuilds, so don't keep it past the frame.
const Touch* Input::touch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

// --- the frame's edges

void Input::press(KeyState& k, bool down, Source source) {
  // One bit per source: if keyboard and pad both hold a key, letting go on the pad clears only
  // kPad and the key stays held, with no release edge.
  k.sources = static_cast<std::uint8_t>(down ? (k.sources | source) : (k.sources & ~source));
  const bool held = k.sources != 0;
  // Only a change of the combined state makes an edge, so a repeated press or release does
  // nothing. Both event flags can be set before the next frame, so a press and release between two
  // frames reports both.
  if (held == k.held) return;
  k.held = held;
  (held ? k.downEvent : k.upEvent) = true;
}

// Moves the gathered edges into the flags the queries read, then clears them. It must run once per
// frame: a second run would wipe the edges before anyone saw them.
void Input::takeEdges(KeyState& k) {
  k.pressed = k.downEvent;
  k.released = k.upEvent;
  k.downEvent = k.upEvent = false;
}

// The order matters. Taps from the last frame are released before the edges are taken, so their
// release shows in this frame; the stick look and axes then work from the updated key and pad
// state.
void Input::beginFrame(float unscaledDt) {
  for (Key k : tappedNow_) press(keys_[static_cast<std::size_t>(k)], false);
  // A tap fed before frame N is down during N and is let go at the start of N + 1, so game code
  // sees it held for one whole frame.
  tappedNow_.swap(tapped_);
  tapped_.clear();
  for (PadButton b : padTappedNow_) setPadButton(b, false);
  padTappedNow_.swap(padTapped_);
  padTapped_.clear();
  for (KeyState& k : keys_) takeEdges(k);
  for (KeyState& b : buttons_) takeEdges(b);
  for (KeyState& b : padButtons_) takeEdges(b);
  // Keys as they were pressed before the key map, including those the map sends nowhere.
  physicalPressed_.swap(physicalDown_);
  physicalDown_.clear();

  mouseDelta_ = mouseMotion_;
  mouseMotion_ = Vec2(0.f);
  // The right stick looks by speed, not by distance: its tilt through the curve, per second.
  const Vec2 look = padStick(PadStick::Right);
  const float tilt = glm::length(look);
  // The curve bends the speed and keeps the direction: if padLookExponent were 2, a tilt of 0.5
  // would turn at a quarter of padLookSpeed. Zero tilt is left out because dividing by it gives
  // NaN, and a free cursor gets no look at all. The mouse needs no time factor, being a distance
  // already.
  padLook_ = tilt > 0.f && cursorLocked_
                 ? look / tilt * std::pow(tilt, padLookExponent) * padLookSpeed * unscaledDt
                 : Vec2(0.f);

  for (int a = 0; a < 2; ++a) {
    float target = rawKeyAxis(a);
    float& v = axis_[static_cast<std::size_t>(a)];
    // With a sensitivity of 3 and a step of 0.1 s, an axis at 0.5 whose target turns to -1 drops
    // to 0 here and ends the frame at -0.3.
    if (target != 0.f && v * target < 0.f) v = 0.f;  // reversing snaps through rest
    v = moveToward(v, target, (target == 0.f ? axisGravity : axisSensitivity) * unscaledDt);
  }

  touches_.clear();
  for (RawTouch& r : raw_) {
    Touch t;
    t.fingerId = r.id;
    t.position = r.position;
    // The first report is Began even if the finger has already lifted; Ended then follows in the
    // next frame. Game code therefore sees both phases of the quickest tap.
    if (!r.reportedBegan) {
      r.reportedBegan = true;
      t.phase = TouchPhase::Began;
    } else {
      t.deltaPosition = r.position - r.lastPosition;
      // Lifting outranks movement: a finger that moved and lifted reports Ended, with its last
      // movement still in deltaPosition.
      t.phase = r.lifted ? TouchPhase::Ended
                         : (t.deltaPosition != Vec2(0.f) ? TouchPhase::Moved : TouchPhase::Stationary);
    }
    r.lastPosition = r.position;
    touches_.push_back(t);
  }
  // A finger that lifted is gone once its Ended frame has been reported; one that went down
  // and up between two frames still gets its Began frame first.
  std::erase_if(raw_, [this](const RawTouch& r) {
    // Looks into the list just built, so this must come after the loop. Ids in raw_ are unique, so
    // the match is the finger's own report.
    const Touch* t = touch(r.id);
    return t && t->phase == TouchPhase::Ended;
  });
}

// --- feeding

namespace {
// to_chars writes the shortest text that reads back as the same float, whatever the locale, so a
// replayed position is the one that was fed in.
std::string exactText(float v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? p : buf);
}
std::string pointText(Vec2 p) { return exactText(p.x) + " " + exactText(p.y); }
}  // namespace

void Input::setKey(Key key, bool down) {
  // Neither value is a real key, and both are turned away before they can index the map.
  if (key == Key::Unknown || key == Key::Count) return;
  ReplayRecorder::note("key \"" + std::string(keyName(key)) + "\" " + (down ? "1" : "0"));
  // Created after the note, so that this call is recorded once and the feeding calls nested below
  // it are not recorded as well.
  ReplayRecorder::Suspend inner;
  // Stored before mapping and only on the way down; beginFrame hands the list over as
  // physicalPressed_.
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
  // Keeps the mapped key, because beginFrame releases it directly in keys_ without passing through
  // the map.
  if (const Key game = keyMap_[static_cast<std::size_t>(key)]; game != Key::Unknown) tapped_.push_back(game);
}

// The map in which each key stands for itself, a starting point for rebinding single keys.
Input::KeyMap Input::identityKeyMap() {
  KeyMap m{};
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<Key>(i);
  return m;
}

void Input::setKeyMap(const KeyMap& map) {
  // A key held through the change would never see its release under the new map.
  for (KeyState& k : keys_) press(k, false);
  keyMap_ = map;
  // Whatever the caller's map says here, an unknown key must not press a game key.
  keyMap_[static_cast<std::size_t>(Key::Unknown)] = Key::Unknown;
}

// With touchFromMouse on, the left button also acts as a finger at mousePosition_, so the
// pointer's position has to be set before the press.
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
  // Motion is summed until beginFrame takes it, so several events in one frame all count.
  mouseMotion_ += delta;
  mousePosition_ += delta;
  if (touchFromMouse && getMouseButton(MouseButton::Left)) touchMove(kMouseFinger, mousePosition_);
}

// Places the pointer without adding to the motion behind "Mouse X" and "Mouse Y", so a jump of the
// pointer does not turn the view.
void Input::setMousePosition(Vec2 position) {
  ReplayRecorder::note("pointer " + pointText(position));
  ReplayRecorder::Suspend inner;
  mousePosition_ = position;
  if (touchFromMouse && getMouseButton(MouseButton::Left)) touchMove(kMouseFinger, mousePosition_);
}

// Returns the smallest id not in use: with 0 and 2 taken it gives 1. Lifted fingers still waiting
// for their Ended report keep their ids, so a new finger cannot be mistaken for one of them.
int Input::freeTouchId() const {
  for (int id = 0;; ++id) {
    bool used = std::any_of(raw_.begin(), raw_.end(), [id](const RawTouch& r) { return r.id == id; });
    if (!used) return id;
  }
}

// Skips lifted entries, so a finger that lands again before the next frame starts a new touch
// instead of reviving the old one. The pointer is good only until raw_ changes.
Input::RawTouch* Input::raw(std::int64_t finger) {
  for (RawTouch& r : raw_)
    if (r.finger == finger && !r.lifted) return &r;
  return nullptr;
}

void Input::touchDown(std::int64_t finger, Vec2 position) {
  ReplayRecorder::note("touch down " + std::to_string(finger) + " " + pointText(position));
  // A second down for a finger already on the screen only moves it, so one finger never has two
  // live entries.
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
    // Only marked here: beginFrame still has to report Ended and removes the entry afterwards.
    r->lifted = true;
  }
}

void Input::setCursorLocked(bool locked) {
  if (locked == cursorLocked_) return;
  // The pad's buttons change meaning (play or menu): what they held is let go first.
  releasePadHolds();
  cursorLocked_ = locked;
  // Without SDL video, as in a headless run, the lock is only a flag, which still chooses the pad
  // table and enables stick look.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

void Input::releaseAll() {
  ReplayRecorder::note("release");
  // Both bits are cleared, since a key held by keyboard and pad would stay down if only one let
  // go.
  for (KeyState& k : keys_) press(k, false, static_cast<Source>(kKeyboard | kPad));
  for (KeyState& b : buttons_) press(b, false, static_cast<Source>(kKeyboard | kPad));
  for (KeyState& b : padButtons_) press(b, false, kPad);
  stickSteps_ = {};
  // Fingers are marked, not erased, so game code still gets their Ended phase.
  for (RawTouch& r : raw_) r.lifted = true;
}

// --- the gamepad

bool Input::getPadButton(PadButton b) const {
  return b < PadButton::Count && padButtons_[static_cast<std::size_t>(b)].held;
}
bool Input::getPadButtonDown(PadButton b) const {
  return b < PadButton::Count && padButtons_[static_cast<std::size_t>(b)].pressed;
}
bool Input::getPadButtonUp(PadButton b) const {
  return b < PadButton::Count && padButtons_[static_cast<std::size_t>(b)].released;
}

// The same button means different things by cursor state: A is Key::E while the cursor is locked
// and Key::Return while it is free.
Input::PadTarget Input::padTarget(PadButton b) const {
  if (cursorLocked_) {
    for (const PadBinding& p : kPadPlay)
      if (p.button == b) return {p.key, p.mouse};
  } else {
    for (const PadBinding& p : kPadMenu)
      if (p.button == b) return {p.key, p.mouse};
  }
  return {};
}

// Presses the game's state directly as kPad, past setKey and setMouseButton: the key map does not
// apply, no physical key is listed, and no mouse finger is made.
void Input::pressPadTarget(PadButton b, bool down) {
  const PadTarget t = padTarget(b);
  if (t.key != Key::Unknown) press(keys_[static_cast<std::size_t>(t.key)], down, kPad);
  if (t.mouse >= 0) press(buttons_[static_cast<std::size_t>(t.mouse)], down, kPad);
}

// Drops only the pad's hold on keys and mouse buttons; what the keyboard or mouse holds stays
// down. padButtons_ is left alone, so a button can still read as held after its target was let go.
void Input::releasePadHolds() {
  for (KeyState& k : keys_) press(k, false, kPad);
  for (KeyState& b : buttons_) press(b, false, kPad);
  stickSteps_ = {};
}

void Input::padConnect(std::string name) {
  // One pad at a time: a second connect is ignored until padDisconnect has run.
  if (padConnected_) return;
  ReplayRecorder::note("pad connect \"" + name + "\"");
  padConnected_ = true;
  padName_ = name.empty() ? "Gamepad" : std::move(name);
  logInfo("Gamepad connected: ", padName_);
}

void Input::padDisconnect() {
  if (!padConnected_) return;
  ReplayRecorder::note("pad disconnect");
  ReplayRecorder::Suspend inner;
  // Going through setPadButton gives each held button its release edge and frees its target.
  // releasePadHolds then clears what is left, such as arrows pressed by the stick.
  for (std::size_t i = 0; i < padButtons_.size(); ++i) setPadButton(static_cast<PadButton>(i), false);
  padSticks_ = {Vec2(0.f), Vec2(0.f)};
  releasePadHolds();
  padConnected_ = false;
  logInfo("Gamepad disconnected: ", padName_);
}

void Input::setPadButton(PadButton b, bool down) {
  // A release is accepted without a pad, so a button can always be let go; only presses need a
  // connection.
  if (b >= PadButton::Count || (down && !padConnected_)) return;
  KeyState& k = padButtons_[static_cast<std::size_t>(b)];
  // Trigger motion calls this for each small change of the axis, and only a real change of state
  // goes further.
  if (k.held == down) return;
  ReplayRecorder::note("pad " + std::to_string(static_cast<int>(b)) + (down ? " 1" : " 0"));
  press(k, down, kPad);
  pressPadTarget(b, down);
}

void Input::tapPadButton(PadButton b) {
  if (b >= PadButton::Count || !padConnected_) return;
  ReplayRecorder::note("pad tap " + std::to_string(static_cast<int>(b)));
  ReplayRecorder::Suspend inner;
  setPadButton(b, true);
  // beginFrame lets the button go one frame later, as it does for tapped keys.
  padTapped_.push_back(b);
}

void Input::setPadStick(PadStick s, Vec2 raw) {
  if (!padConnected_) return;
  // The raw position, bit for bit: the dead zone is applied again on the way back in.
  ReplayRecorder::note("stick " + std::to_string(static_cast<int>(s)) + " " + pointText(raw));
  const Vec2 v = deadZoned(raw, padDeadZone);
  padSticks_[static_cast<std::size_t>(s)] = v;
  // Only the left stick walks through menus.
  if (s == PadStick::Left) menuStickSteps(v);
}

// In a menu the left stick steps like the d-pad: a push past 0.6 presses the arrow, back
// under 0.3 lets it go (the gap keeps a wobbling stick from stepping twice).
void Input::menuStickSteps(Vec2 stick) {
  // While playing, the stick is read through getAxis and presses no keys.
  if (cursorLocked_) return;
  // Same order as arrows below, with y pointing up. The directions are judged separately, so a
  // stick at (0.7, 0.7) presses both Up and Right.
  const float along[4] = {stick.y, -stick.y, -stick.x, stick.x};
  constexpr Key arrows[4] = {Key::Up, Key::Down, Key::Left, Key::Right};
  for (std::size_t i = 0; i < 4; ++i) {
    const bool was = stickSteps_[i];
    const bool now = was ? along[i] > 0.3f : along[i] > 0.6f;
    if (now == was) continue;
    stickSteps_[i] = now;
    press(keys_[static_cast<std::size_t>(arrows[i])], now, kPad);
  }
}

void Input::rumble(float strength, float seconds) {
  // Written as "not greater than zero" so that NaN is refused too.
  if (!padConnected_ || !(strength > 0.f) || !(seconds > 0.f)) return;
  // Counted even when no SDL pad is open, as after a direct padConnect.
  ++rumbles_;
  if (sdlPad_) {
    // Strength is clamped before the cast, so it fits 16 bits: 0.5 becomes 32767. The time is
    // capped at 5 seconds, or 5000 ms.
    const auto power = static_cast<Uint16>(std::clamp(strength, 0.f, 1.f) * 65535.f);
    SDL_GameControllerRumble(static_cast<SDL_GameController*>(sdlPad_), power, power,
                             static_cast<Uint32>(std::min(seconds, 5.f) * 1000.f));
  }
}

// Takes the first controller that opens and stops there, as the loop runs only while sdlPad_ is
// null. One that fails to open is logged and skipped.
void Input::openFirstPad() {
  for (int i = 0; i < SDL_NumJoysticks() && !sdlPad_; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* pad = SDL_GameControllerOpen(i);
    if (!pad) {
      logWarning("Gamepad ", i, " cannot be opened (", SDL_GetError(), ")");
      continue;
    }
    sdlPad_ = pad;
    // Events for an open pad carry its instance id, not the index i used to open it, so the id is
    // what later events are compared with.
    sdlPadId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    const char* name = SDL_GameControllerName(pad);
    padConnect(name ? name : "");
  }
}

// Returns true for events taken as input. False leaves the event to the caller, including window
// events that were acted on here.
bool Input::handleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is swallowed, or a held key would be listed as newly pressed in physicalDown_
      // again and again.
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
      // SDL gives finger positions as fractions of the window: 0.5 on a width of 1280 is 640. The
      // size event below keeps screenSize_ current.
      Vec2 p(e.tfinger.x * screenSize_.x, e.tfinger.y * screenSize_.y);
      auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) touchDown(id, p);
      else if (e.type == SDL_FINGERMOTION) touchMove(id, p);
      else touchUp(id, p);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (!sdlPad_) openFirstPad();
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (sdlPad_ && e.cdevice.which == sdlPadId_) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(sdlPad_));
        // The order counts: openFirstPad does nothing while sdlPad_ is set, and padConnect ignores
        // a new pad until padDisconnect has cleared the old one.
        sdlPad_ = nullptr;
        sdlPadId_ = -1;
        padDisconnect();
        openFirstPad();  // a second pad takes over
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      // Events from any pad but the opened one are consumed without effect.
      if (!sdlPad_ || e.cbutton.which != sdlPadId_) return true;
      // The triggers are absent because SDL reports them as axes, handled further down.
      static constexpr std::pair<Uint8, PadButton> kSdlButtons[] = {
          {SDL_CONTROLLER_BUTTON_A, PadButton::A},
          {SDL_CONTROLLER_BUTTON_B, PadButton::B},
          {SDL_CONTROLLER_BUTTON_X, PadButton::X},
          {SDL_CONTROLLER_BUTTON_Y, PadButton::Y},
          {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
          {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
          {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
          {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
          {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
          {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
          {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
          {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
          {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
          {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
      };
      for (const auto& [sdl, button] : kSdlButtons)
        if (e.cbutton.button == sdl) setPadButton(button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (!sdlPad_ || e.caxis.which != sdlPadId_) return true;
      auto* pad = static_cast<SDL_GameController*>(sdlPad_);
      auto axis = [pad](SDL_GameControllerAxis a) {
        // SDL axes run from -32768 to 32767, so the lowest value divides to just under -1 and is
        // clamped.
        return std::max(-1.f, static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.f);
      };
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
        case SDL_CONTROLLER_AXIS_LEFTY:  // SDL's y runs down
          // An event names one axis, but the dead zone is radial and needs both, so the pair is
          // read from the pad.
          setPadStick(PadStick::Left, Vec2(axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)));
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
        case SDL_CONTROLLER_AXIS_RIGHTY:
          setPadStick(PadStick::Right, Vec2(axis(SDL_CONTROLLER_AXIS_RIGHTX), -axis(SDL_CONTROLLER_AXIS_RIGHTY)));
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
          const PadButton b = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? PadButton::LeftTrigger : PadButton::RightTrigger;
          const float pull = axis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
          // Pressing takes more than 0.5, holding only more than 0.3: a pull of 0.4 keeps a held
          // trigger down but does not press a loose one, so a trembling finger does not fire
          // twice.
          setPadButton(b, getPadButton(b) ? pull > 0.3f : pull > 0.5f);
          break;
        }
        default: break;
      }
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
