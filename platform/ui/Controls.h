// The controls the player touches: buttons, toggles, sliders, dropdowns, a tab control and the
// on-screen joystick. Each holds the state the game reads and writes; the Ui service feeds them
// the pointer and the renderer draws them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/UiEvent.h"

namespace lk {

// Common to every control: its own interactable flag (groups above can still lock it).
class Selectable : public Component {
 public:
  bool interactable = true;
  // The pointer went down on it and has not lifted.
  bool held() const { return held_; }

 protected:
  friend class Ui;
  bool held_ = false;
};

// A press: pointer down and up on it, or Ui::press headless.
class Button : public Behaviour<Button, Selectable> {
 public:
  Button() = default;
  explicit Button(std::string text) : label(std::move(text)) {}
  void inspect(Inspector& in) override;
  void OnDisable() override { held_ = false; }

  std::string label;          // drawn centred; empty when a child Text carries it
  float labelSize = 40.f;     // reference pixels
  bool cancel = false;        // the panel's way back: Escape and the pad's B press it
  UiEvent<> onClick;
  UiEvent<> onPointerDown;    // hold-style buttons (sprint, crouch) listen to these two
  UiEvent<> onPointerUp;
};

class Toggle : public Behaviour<Toggle, Selectable> {
 public:
  Toggle() = default;
  Toggle(std::string text, bool on) : label(std::move(text)), isOn_(on) {}
  void inspect(Inspector& in) override;

  bool isOn() const { return isOn_; }
  // Calls onValueChanged when the value changes.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on) { isOn_ = on; }

  std::string label;
  UiEvent<bool> onValueChanged;

 private:
  bool isOn_ = false;
};

class Slider : public Behaviour<Slider, Selectable> {
 public:
  Slider() = default;
  Slider(float min, float max, float v) : minValue(min), maxValue(max), value_(v) {}
  void inspect(Inspector& in) override;

  float value() const { return value_; }
  // Clamped to min..max (rounded when wholeNumbers); calls onValueChanged when it changes.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // 0..1 position of the value between min and max.
  float normalizedValue() const;

  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  UiEvent<float> onValueChanged;

 private:
  float clampValue(float v) const;
  float value_ = 0.f;
};

class Dropdown : public Behaviour<Dropdown, Selectable> {
 public:
  Dropdown() = default;
  explicit Dropdown(std::vector<std::string> opts, int v = 0) : options(std::move(opts)), value_(v) {}
  void inspect(Inspector& in) override;
  void OnDisable() override { expanded = false; }

  int value() const { return value_; }
  // Clamped to the options; calls onValueChanged when it changes.
  void setValue(int v);
  void setValueWithoutNotify(int v);
  const std::string& caption() const;

  std::vector<std::string> options;
  bool expanded = false;      // the option list is open
  UiEvent<int> onValueChanged;

 private:
  int clampValue(int v) const;
  int value_ = 0;
};

// Tab buttons that switch content panels: exactly the selected tab's panel is active.
class TabControl : public Behaviour<TabControl> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;

  void select(int index);

  std::vector<ObjectRef> tabs;    // objects carrying a Button, one per tab
  std::vector<ObjectRef> panels;  // the same count
  int selected = 0;
  UiEvent<int> onTabChanged;

 private:
  bool hooked_ = false;
};

// The on-screen stick. While a finger holds it the knob follows the finger within `radius`;
// Horizontal and Vertical are the knob's offset over the radius (-1..1, up and right positive).
class Joystick : public Behaviour<Joystick, Selectable> {
 public:
  void OnDisable() override { reset(); }
  void inspect(Inspector& in) override;

  // Centres the stick and lets go of its finger.
  void reset();
  // Pointer in reference pixels, relative to the stick's centre.
  void drag(Vec2 offset);

  float Horizontal = 0.f;
  float Vertical = 0.f;
  bool moving = false;        // held off-centre (beyond `deadZone`)
  float radius = 110.f;       // reference pixels of knob travel
  float deadZone = 0.05f;     // fraction of the radius
};

}  // namespace lk
