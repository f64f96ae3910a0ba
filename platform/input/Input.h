// Keyboard, mouse, touch and gamepad state for the frame: what is held, what went down or up since the
// last frame, named axes and the touches. Fed by SDL events between frames (handleSdlEvent) or
// by the injection calls that tests and scenarios use; the frame's edges are taken on
// Stage::Input, so "pressed" is true for exactly one frame.
//
// Screen positions are window pixels, origin top-left, y down. The "Mouse Y" axis is positive
// upward.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

union SDL_Event;

namespace lk {

enum class Key : int {
  Unknown = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Escape, Return, Space, Tab, Backspace, Delete, Backquote,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Up, Down, Left, Right,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

// "W", "e", "Escape"/"Esc", "LeftShift"/"Left Shift"/"Shift", "LeftControl"/"LeftCtrl"/"Ctrl",
// "Space", "Up", "F1", "Backquote"/"`" ...; case and spaces do not matter. Unknown for others.
Key keyFromName(std::string_view name);
std::string_view keyName(Key key);

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2 };

// A game controller's buttons in SDL's standard layout (A at the bottom, as on most pads); the
// triggers count as buttons once pulled past half way.
enum class PadButton : int {
  A, B, X, Y, Back, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, LeftTrigger, RightTrigger,
  Count
};
enum class PadStick : int { Left = 0, Right = 1 };

// "A", "Start", "LB"/"LeftShoulder", "LT"/"LeftTrigger", "Up"/"DpadUp", "LeftStick"/"LS" ...;
// case and spaces do not matter. Count for others.
PadButton padButtonFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;        // small and stable while the finger is down; reused afterwards
  Vec2 position{0.f};      // window pixels
  Vec2 deltaPosition{0.f}; // pixels moved since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class Input : public Service {
 public:
  explicit Input(World& world);

  // --- reading (valid for the whole frame)
  bool getKey(Key key) const;      // held
  bool getKeyDown(Key key) const;  // went down since the last frame
  bool getKeyUp(Key key) const;    // went up since the last frame
  bool getKey(std::string_view name) const { return getKey(keyFromName(name)); }
  bool getKeyDown(std::string_view name) const { return getKeyDown(keyFromName(name)); }
  bool getKeyUp(std::string_view name) const { return getKeyUp(keyFromName(name)); }

  // "Horizontal" (A/D, Left/Right), "Vertical" (S/W, Down/Up): smoothed toward the raw value
  // at `axisSensitivity` units per second, back to 0 at `axisGravity`, snapping to 0 when the
  // direction reverses (the usual engine axis). "Mouse X", "Mouse Y": this frame's mouse
  // motion in pixels times `mouseAxisScale`. Unknown names read 0.
  float getAxis(std::string_view name) const;
  // -1, 0 or 1 for the key axes; the same as getAxis for the mouse axes.
  float getAxisRaw(std::string_view name) const;

  bool getMouseButton(MouseButton b) const;
  bool getMouseButtonDown(MouseButton b) const;
  bool getMouseButtonUp(MouseButton b) const;
  Vec2 mousePosition() const { return mousePosition_; }
  Vec2 mouseDelta() const { return mouseDelta_; }  // pixels this frame, y down

  // Fingers on a touch screen, and the mouse's left button when `touchFromMouse` is set.
  // A touch is reported Began on its first frame and Ended once, on the frame after it lifted.
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch* touch(int fingerId) const;

  // The pointer locked to the window and hidden (mouse look), or free and visible. Headless,
  // only the flag changes.
  void setCursorLocked(bool locked);
  bool cursorLocked() const { return cursorLocked_; }

  // Window size in pixels; touch screens report normalised positions.
  void setScreenSize(Vec2 size) { screenSize_ = size; }
  Vec2 screenSize() const { return screenSize_; }

  // --- the gamepad (one at a time: the first connected)
  // Its buttons stand for the game's keys and mouse buttons (kPadPlay) while the pointer is
  // locked, that is while the player plays; while it is free a menu is up and they stand for
  // the keys that move through menus (kPadMenu). The left stick adds to "Horizontal" and
  // "Vertical" (and steps through menus), the right stick to "Mouse X" and "Mouse Y" through
  // `padLookCurve`, so the mouse's sensitivity and the invert setting hold for it too.
  bool padConnected() const { return padConnected_; }
  const std::string& padName() const { return padName_; }
  bool getPadButton(PadButton b) const;
  bool getPadButtonDown(PadButton b) const;
  bool getPadButtonUp(PadButton b) const;
  // -1..1 on each axis after the dead zone, up and right positive.
  Vec2 padStick(PadStick s) const { return padSticks_[static_cast<std::size_t>(s)]; }
  // Asks the pad to shake for `seconds` (0..1 strength); nothing without one. Counted headless.
  void rumble(float strength, float seconds);
  int rumbleCount() const { return rumbles_; }

  // --- feeding
  // Returns true when the event was an input event (never swallows window events).
  bool handleSdlEvent(const SDL_Event& event);

  // Injection, for tests and scenarios; takes effect at the next frame's Input stage.
  void setKey(Key key, bool down);
  // Down now, up one frame later: pressed on the next frame, released on the one after.
  void tapKey(Key key);
  void setMouseButton(MouseButton b, bool down);
  void moveMouse(Vec2 delta);           // relative motion (adds up until the next frame)
  void setMousePosition(Vec2 position); // absolute, no motion counted
  // Touch screen fingers by the platform's finger id.
  void touchDown(std::int64_t finger, Vec2 position);
  void touchMove(std::int64_t finger, Vec2 position);
  void touchUp(std::int64_t finger, Vec2 position);
  // Forgets every held key, button and touch (focus lost).
  void releaseAll();
  // A pad came or went (hot-plug); its held buttons are let go when it goes.
  void padConnect(std::string name);
  void padDisconnect();
  void setPadButton(PadButton b, bool down);
  // Down now, up one frame later, as tapKey.
  void tapPadButton(PadButton b);
  // Raw stick position, -1..1 each axis, y up; the dead zone is applied here.
  void setPadStick(PadStick s, Vec2 raw);

  // Key bindings. The game reads its own keys (E to use); `map` says which of them each
  // physical key stands for (index: the physical key), so a player who binds use to R presses
  // R. Unknown makes a physical key do nothing. Held keys are let go. Without a map every key
  // stands for itself.
  using KeyMap = std::array<Key, static_cast<std::size_t>(Key::Count)>;
  void setKeyMap(const KeyMap& map);
  static KeyMap identityKeyMap();
  // The physical keys that went down since the last frame, before the map (a binding screen
  // waiting for a key).
  const std::vector<Key>& physicalKeysDown() const { return physicalPressed_; }

  bool touchFromMouse = false;   // --touch on a desktop: the mouse acts as one finger
  float mouseAxisScale = 0.1f;   // axis units per pixel of mouse motion
  float axisSensitivity = 3.f;   // units per second toward the pressed direction
  float axisGravity = 3.f;       // units per second back to rest
  float padDeadZone = 0.18f;     // fraction of a stick's travel that reads 0
  float padLookExponent = 2.f;   // look speed grows with the tilt to this power: fine aim near rest
  float padLookSpeed = 1100.f;   // mouse pixels per second a full tilt of the right stick stands for

 private:
  // Who holds a key: the keyboard (or an injection) and the pad hold it independently, so
  // letting go of one does not release what the other still holds.
  enum Source : std::uint8_t { kKeyboard = 1, kPad = 2 };
  struct KeyState {
    std::uint8_t sources = 0;
    bool held = false;
    bool downEvent = false;  // since the last Input stage
    bool upEvent = false;
    bool pressed = false;    // this frame
    bool released = false;
  };
  struct RawTouch {
    std::int64_t finger;
    int id;
    Vec2 position;
    Vec2 lastPosition;
    bool reportedBegan = false;
    bool lifted = false;
  };
  static constexpr std::int64_t kMouseFinger = -1000;

  void beginFrame(float unscaledDt);
  static void press(KeyState& k, bool down, Source source = kKeyboard);
  // The game key or mouse button a pad button stands for now.
  struct PadTarget {
    Key key = Key::Unknown;
    int mouse = -1;
  };
  PadTarget padTarget(PadButton b) const;
  void pressPadTarget(PadButton b, bool down);
  void releasePadHolds();
  void menuStickSteps(Vec2 stick);
  static void takeEdges(KeyState& k);
  float rawKeyAxis(int axis) const;
  int freeTouchId() const;
  RawTouch* raw(std::int64_t finger);

  World& world_;
  std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
  std::array<KeyState, 3> buttons_{};
  std::vector<Key> tapped_;      // release at the next frame's Input stage
  std::vector<Key> tappedNow_;   // released once this frame has started
  Vec2 mousePosition_{0.f};
  Vec2 mouseMotion_{0.f};        // accumulating
  Vec2 mouseDelta_{0.f};         // this frame
  std::array<float, 2> axis_{};  // smoothed Horizontal, Vertical
  std::vector<RawTouch> raw_;
  std::vector<Touch> touches_;
  Vec2 screenSize_{1920.f, 1080.f};
  KeyMap keyMap_ = identityKeyMap();
  std::vector<Key> physicalDown_;     // since the last Input stage
  std::vector<Key> physicalPressed_;  // this frame
  bool cursorLocked_ = false;

  bool padConnected_ = false;
  std::string padName_;
  std::array<KeyState, static_cast<std::size_t>(PadButton::Count)> padButtons_{};
  std::vector<PadButton> padTapped_, padTappedNow_;
  std::array<Vec2, 2> padSticks_{Vec2(0.f), Vec2(0.f)};
  std::array<bool, 4> stickSteps_{};  // the left stick pushed up, down, left, right in a menu
  Vec2 padLook_{0.f};                 // this frame's look, mouse pixels
  int rumbles_ = 0;
  void* sdlPad_ = nullptr;            // SDL_GameController*
  int sdlPadId_ = -1;                 // its joystick instance id
  void openFirstPad();
};

// Scenario commands: key NAME down|up, tap NAME, mouse DX DY, button left|right|middle down|up,
// pad connect [NAME] | disconnect | BUTTON [down|up], stick left|right X Y.
void registerInputCommands();

}  // namespace lk
