// The keyboard and pad focus on a small menu: where it starts, how the arrows move it, what
// Enter and Escape do to each kind of control, and that nothing behind a panel is reached.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"

namespace lk {
namespace {

constexpr float kFrame = 1.f / 60.f;

// A column of  Play / Volume (slider) / Quality (dropdown) / Sound (toggle) / Back (cancel),
// Store to the right of Play, and a Cover panel that can be laid over the right half.
struct FocusMenu {
  World w;
  Input& in = w.service<Input>();
  Button* play = nullptr;
  Button* store = nullptr;
  Button* back = nullptr;
  Slider* volume = nullptr;
  Dropdown* quality = nullptr;
  Toggle* sound = nullptr;
  Object* cover = nullptr;
  int plays = 0, backs = 0;

  FocusMenu() {
    World::BuildScope build(w);
    Object& canvas = w.create("Canvas");
    canvas.add<Canvas>();
    auto at = [&](const std::string& name, Vec2 position, Vec2 size) -> Object& {
      return addUiObject(w, name, canvas, RectTransform(Vec2(0.f), position, size));
    };
    play = &at("Play", {300.f, 100.f}, {300.f, 80.f}).add<Button>("Play");
    play->onClick.add([this] { ++plays; });
    store = &at("Store", {1300.f, 100.f}, {300.f, 80.f}).add<Button>("Store");
    volume = &at("Volume", {300.f, 300.f}, {600.f, 48.f}).add<Slider>(0.f, 1.f, 0.5f);
    quality = &at("Quality", {300.f, 500.f}, {600.f, 64.f}).add<Dropdown>(std::vector<std::string>{"High", "Medium", "Low"});
    sound = &at("Sound", {300.f, 700.f}, {56.f, 56.f}).add<Toggle>("", false);
    back = &at("Back", {300.f, 900.f}, {300.f, 80.f}).add<Button>("Back");
    back->cancel = true;
    back->onClick.add([this] { ++backs; });
    cover = &at("Cover", {960.f, 0.f}, {960.f, 1080.f});
    cover->add<Image>(Vec4(0.f, 0.f, 0.f, 1.f)).raycastTarget = true;
    cover->setActive(false);
  }
  // Pressed on one frame, let go on the next, as a quick finger does.
  void tap(Key k) {
    in.tapKey(k);
    w.step(kFrame);
    w.step(kFrame);
  }
  std::string focusedName() {
    const Selectable* f = w.service<Ui>().focused();
    return f ? f->object().name() : "none";
  }
};

TEST(UiFocus, TheFirstKeyShowsTheFocusOnTheTopLeftControlWithoutPressingIt) {
  FocusMenu m;
  m.w.step(kFrame);
  EXPECT_FALSE(m.w.service<Ui>().focusShown());
  m.tap(Key::Return);
  EXPECT_EQ(m.focusedName(), "Play");
  EXPECT_TRUE(m.w.service<Ui>().focusShown());
  EXPECT_EQ(m.plays, 0);
  m.tap(Key::Return);
  EXPECT_EQ(m.plays, 1);
}

TEST(UiFocus, ArrowsMoveToTheNearestControlThatWayAndStopAtTheEdge) {
  FocusMenu m;
  m.tap(Key::Down);  // shows Play
  struct Step {
    Key key;
    const char* then;
  };
  for (Step s : {Step{Key::Right, "Store"}, Step{Key::Right, "Store"}, Step{Key::Left, "Play"},
                 Step{Key::Down, "Volume"}, Step{Key::Down, "Quality"}, Step{Key::Down, "Sound"},
                 Step{Key::Down, "Back"}, Step{Key::Down, "Back"}, Step{Key::Up, "Sound"}}) {
    m.tap(s.key);
    EXPECT_EQ(m.focusedName(), s.then) << keyName(s.key);
  }
}

TEST(UiFocus, EnterAndTheSideArrowsWorkEachKindOfControl) {
  FocusMenu m;
  m.tap(Key::Down);
  m.tap(Key::Down);  // Volume
  m.tap(Key::Right);
  EXPECT_FLOAT_EQ(m.volume->value(), 0.55f);
  m.tap(Key::Left);
  m.tap(Key::Left);
  EXPECT_FLOAT_EQ(m.volume->value(), 0.45f);
  EXPECT_EQ(m.focusedName(), "Volume");

  m.tap(Key::Down);  // Quality: Enter opens, Down walks the list, Enter takes
  m.tap(Key::Return);
  EXPECT_TRUE(m.quality->expanded);
  m.tap(Key::Down);
  m.tap(Key::Down);
  m.tap(Key::Down);  // past the last stays on it
  EXPECT_EQ(m.quality->value(), 0);
  m.tap(Key::Return);
  EXPECT_FALSE(m.quality->expanded);
  EXPECT_EQ(m.quality->value(), 2);
  m.tap(Key::Return);  // Escape closes the list and changes nothing, nor goes back
  m.tap(Key::Up);
  m.tap(Key::Escape);
  EXPECT_FALSE(m.quality->expanded);
  EXPECT_EQ(m.quality->value(), 2);
  EXPECT_EQ(m.backs, 0);

  m.tap(Key::Down);  // Sound
  m.tap(Key::Return);
  EXPECT_TRUE(m.sound->isOn());
}

TEST(UiFocus, EscapePressesTheVisibleCancelButton) {
  FocusMenu m;
  m.tap(Key::Escape);
  EXPECT_EQ(m.backs, 1);
  m.back->object().setActive(false);
  m.tap(Key::Escape);
  EXPECT_EQ(m.backs, 1);
}

TEST(UiFocus, NothingBehindAPanelTakesTheFocusAndAFocusCoveredMovesOn) {
  FocusMenu m;
  m.tap(Key::Down);
  m.tap(Key::Right);
  ASSERT_EQ(m.focusedName(), "Store");
  m.cover->setActive(true);
  m.w.step(kFrame);
  EXPECT_EQ(m.focusedName(), "Play");  // the keys were in use: the focus goes where it can be
  m.tap(Key::Right);
  EXPECT_EQ(m.focusedName(), "Play");
}

TEST(UiFocus, TheMouseHidesTheFocusAndALockedPointerLeavesTheArrowsToTheGame) {
  FocusMenu m;
  m.tap(Key::Down);
  m.in.moveMouse({3.f, 0.f});
  m.w.step(kFrame);
  EXPECT_FALSE(m.w.service<Ui>().focusShown());
  m.in.setCursorLocked(true);
  m.tap(Key::Return);
  m.tap(Key::Return);
  EXPECT_EQ(m.plays, 0);
}

TEST(UiFocus, APadInAMenuMovesAndPressesLikeTheKeys) {
  FocusMenu m;
  m.in.padConnect("Test pad");
  for (PadButton b : {PadButton::DpadDown, PadButton::DpadRight, PadButton::DpadLeft, PadButton::A}) {
    m.in.tapPadButton(b);
    m.w.step(kFrame);
    m.w.step(kFrame);
  }
  EXPECT_EQ(m.plays, 1);
  m.in.tapPadButton(PadButton::B);
  m.w.step(kFrame);
  EXPECT_EQ(m.backs, 1);
}

TEST(UiFocus, AScreenWaitingForAKeyTakesTheKeysFromTheFocus) {
  FocusMenu m;
  m.tap(Key::Down);
  m.w.service<Ui>().takeKeys(*m.play);
  m.tap(Key::Return);
  m.tap(Key::Escape);
  EXPECT_EQ(m.plays, 0);
  EXPECT_EQ(m.backs, 0);
  m.w.service<Ui>().releaseKeys(*m.play);
  m.tap(Key::Return);
  EXPECT_EQ(m.plays, 1);
}

}  // namespace
}  // namespace lk
