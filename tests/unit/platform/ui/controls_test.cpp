// UI state: layout, pressing by name through groups, listeners, and the pointer reaching the
// right control on a small canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scenario/Commands.h"
#include "platform/ui/Ui.h"

namespace lk {
namespace {

// Checks UI state without drawing: a World gets a canvas and controls, which are then changed by
// name through Ui::press and Ui::choose, through their setters, or by finger events sent to Input.
// Menu supplies a small tree with two nested groups and records clicks and toggle changes. Pointer
// steps one frame after each finger event, so the next check sees its result. The points in the
// pointer tests are worked out from the RectTransforms, so moving a control means moving the
// points aimed at it.
constexpr float kFrame = 1.f / 60.f;

TEST(UiLayout, AnchorsPlaceBoxesAtTheEdgesAndTheReferenceScreenScalesToTheWindow) {
  UiRect screen{Vec2(0.f), kReferenceResolution};
  RectTransform bottomRight(Vec2(1.f, 1.f), Vec2(-20.f, -10.f), Vec2(200.f, 100.f));
  // The offset runs from the anchored corner to the same corner of the box: (1920, 1080) + (-20,
  // -10) = (1900, 1070) is the max, and taking off the size gives the min (1700, 970).
  UiRect r = bottomRight.computeRect(screen);
  EXPECT_EQ(r.min, Vec2(1700.f, 970.f));
  EXPECT_EQ(r.max, Vec2(1900.f, 1070.f));

  UiRect inset = RectTransform::stretch(40.f).computeRect(screen);
  EXPECT_EQ(inset.min, Vec2(40.f));
  EXPECT_EQ(inset.max, Vec2(1880.f, 1040.f));

  EXPECT_FLOAT_EQ(Ui::scaleFor({3840.f, 2160.f}), 2.f);
  EXPECT_FLOAT_EQ(Ui::scaleFor({960.f, 540.f}), 0.5f);
  World w;
  w.service<Input>().setScreenSize({2400.f, 1080.f});  // a wide phone gets room at the sides
  EXPECT_GT(w.service<Ui>().canvasSize().x / w.service<Ui>().canvasSize().y, 2.f);
}

// Canvas ── Menu (group) ── Panel (group) ── Play (button), Sound (toggle)
struct Menu {
  World w;
  CanvasGroup* menu = nullptr;
  CanvasGroup* panel = nullptr;
  Button* play = nullptr;
  Toggle* sound = nullptr;
  int clicks = 0;
  std::vector<bool> soundChanges;

  Menu() {
    World::BuildScope build(w);
    Object& canvas = w.create("Canvas");
    canvas.add<Canvas>();
    Object& m = w.create("Menu", &canvas);
    menu = &m.add<CanvasGroup>();
    Object& p = w.create("Panel", &m);
    panel = &p.add<CanvasGroup>();
    Object& b = w.create("Play", &p);
    // Centred with no offset, so on a 1920x1080 canvas the box spans x 760..1160 and y 480..600;
    // the pointer tests press at its middle, (960, 540).
    b.add<RectTransform>(Vec2(0.5f), Vec2(0.f), Vec2(400.f, 120.f));
    play = &b.add<Button>("Play");
    // The listener keeps this Menu's address, so a Menu has to stay where it was constructed.
    play->onClick.add([this] { ++clicks; });
    Object& t = w.create("Sound", &p);
    t.add<RectTransform>(Vec2(0.5f), Vec2(0.f, 300.f), Vec2(400.f, 80.f));
    sound = &t.add<Toggle>("Sound", true);
    sound->onValueChanged.add([this](bool on) { soundChanges.push_back(on); });
  }
};

TEST(UiLayout, GroupsMultiplyTheirAlphaAndAndTheirFlagsDownTheTree) {
  Menu m;
  m.menu->alpha = 0.5f;
  m.panel->alpha = 0.5f;
  m.menu->blocksRaycasts = false;
  Ui& ui = m.w.service<Ui>();
  ui.layout();
  // The nodes are a flat list holding values already combined down the tree: alpha is 0.5 * 0.5 =
  // 0.25, and one group with blocksRaycasts off is enough to turn it off for Play. Returning on
  // the match makes the line after the loop a failure when Play is absent.
  for (const UiNode& n : ui.nodes()) {
    if (n.object->name() != "Play") continue;
    EXPECT_FLOAT_EQ(n.alpha, 0.25f);
    EXPECT_TRUE(n.interactable);
    EXPECT_FALSE(n.blocksRaycasts);
    EXPECT_EQ(n.rect.min, Vec2(760.f, 480.f));
    return;
  }
  ADD_FAILURE() << "Play was not laid out";
}

TEST(UiPress, AButtonIsPressedByNameOnlyWhenEverythingAboveLetsIt) {
  struct Case {
    const char* why;
    void (*setup)(Menu&);
    bool pressed;
    const char* errorMentions;
  };
  const Case cases[] = {
      {"all open", [](Menu&) {}, true, ""},
      {"button locked", [](Menu& m) { m.play->interactable = false; }, false, "not interactable"},
      {"group two levels up locked", [](Menu& m) { m.menu->interactable = false; }, false, "Canvas/Menu"},
      {"group ignores the pointer", [](Menu& m) { m.panel->blocksRaycasts = false; }, false, "raycasts"},
      {"a faded-out group still takes it", [](Menu& m) { m.panel->alpha = 0.f; }, true, ""},
      {"panel hidden", [](Menu& m) { m.w.findPath("Canvas/Menu/Panel")->setActive(false); }, false, "not active"},
      {"button disabled", [](Menu& m) { m.play->setEnabled(false); }, false, "disabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new Menu per case keeps one row's lock out of the next and starts the click count at zero.
    Menu m;
    c.setup(m);
    std::string error;
    EXPECT_EQ(Ui::press(m.w, "Play", &error), c.pressed);
    EXPECT_EQ(m.clicks, c.pressed ? 1 : 0);
    EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
  }
}

TEST(UiPress, PressingFlipsAToggleAndUnknownOrPlainObjectsAreRefused) {
  Menu m;
  EXPECT_TRUE(Ui::press(m.w, "Canvas/Menu/Panel/Sound"));
  EXPECT_FALSE(m.sound->isOn());
  EXPECT_EQ(m.soundChanges, std::vector<bool>{false});

  std::string error;
  EXPECT_FALSE(Ui::press(m.w, "Nowhere", &error));
  EXPECT_NE(error.find("no UI object named \"Nowhere\""), std::string::npos) << error;
  EXPECT_FALSE(Ui::press(m.w, "Panel", &error));
  EXPECT_NE(error.find("no Button or Toggle"), std::string::npos) << error;
}

TEST(UiPress, ChoosingPicksADropdownsOptionByCaptionOrIndexAndSetsASlider) {
  Menu m;
  Object& panel = *m.w.findPath("Canvas/Menu/Panel");
  Dropdown& quality = addUiObject(m.w, "Quality", panel, RectTransform()).add<Dropdown>(std::vector<std::string>{"High", "Medium", "Low"});
  Slider& volume = addUiObject(m.w, "Volume", panel, RectTransform()).add<Slider>(0.f, 1.f, 1.f);
  std::string error;
  // The text is matched against captions and also read as an index: "Low" gives 2, and "1", which
  // is no caption, gives index 1. With three options "3" is neither, so it is refused below.
  EXPECT_TRUE(Ui::choose(m.w, "Quality", "Low", &error)) << error;
  EXPECT_EQ(quality.value(), 2);
  EXPECT_TRUE(Ui::choose(m.w, "Quality", "1", &error)) << error;
  EXPECT_EQ(quality.value(), 1);
  EXPECT_TRUE(Ui::choose(m.w, "Volume", "0.25", &error)) << error;
  EXPECT_FLOAT_EQ(volume.value(), 0.25f);

  const struct {
    const char* name;
    const char* value;
    const char* errorMentions;
  } refused[] = {
      {"Quality", "Ultra", "no option \"Ultra\""},
      {"Quality", "3", "no option"},
      {"Volume", "loud", "not a number"},
      {"Play", "1", "no Dropdown or Slider"},
  };
  for (const auto& r : refused) {
    EXPECT_FALSE(Ui::choose(m.w, r.name, r.value, &error)) << r.value;
    EXPECT_NE(error.find(r.errorMentions), std::string::npos) << error;
  }
  EXPECT_EQ(quality.value(), 1) << "a refused choice changes nothing";
  m.menu->interactable = false;
  EXPECT_FALSE(Ui::choose(m.w, "Quality", "High", &error));
  EXPECT_NE(error.find("not interactable"), std::string::npos) << error;
}

TEST(UiPress, TheUiScenarioCommandFailsWithTheReason) {
  registerUiCommands();
  Menu m;
  m.menu->interactable = false;
  // The context steps this menu's world through a reference, so the menu must outlive it.
  ScenarioContext ctx{m.w, [&m](int n) { for (int i = 0; i < n; ++i) m.w.step(kFrame); }};
  CommandResult r = (*ScenarioCommands::find("ui"))(ctx, {"ui", "Play"});
  EXPECT_EQ(r.status, CommandResult::Status::Failed);
  EXPECT_NE(r.message.find("not interactable"), std::string::npos) << r.message;
  m.menu->interactable = true;
  EXPECT_EQ((*ScenarioCommands::find("ui"))(ctx, {"ui", "Play"}).status, CommandResult::Status::Ok);
  EXPECT_EQ(m.clicks, 1);
}

TEST(UiListeners, SlidersAndTogglesNotifyOnlyRealChanges) {
  Slider s(0.f, 10.f, 5.f);
  std::vector<float> values;
  s.onValueChanged.add([&values](float v) { values.push_back(v); });
  // From 5, the first call notifies with 7 and the repeat is silent; 42 is clamped and notifies
  // with 10; the silent setter moves the value to 1; 3.4 is then rounded and notifies with 3,
  // which is 3 / 10 of the range.
  s.setValue(7.f);
  s.setValue(7.f);
  s.setValue(42.f);  // clamped to the top
  s.setValueWithoutNotify(1.f);
  s.wholeNumbers = true;
  s.setValue(3.4f);
  EXPECT_EQ(values, (std::vector<float>{7.f, 10.f, 3.f}));
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.3f);

  Toggle t("Music", false);
  std::vector<bool> seen;
  int id = t.onValueChanged.add([&seen](bool on) { seen.push_back(on); });
  t.setIsOn(true);
  t.setIsOn(true);
  // The silent setter really changes the state, which is why the next setIsOn(true) counts as a
  // change and gives the second entry. The last change comes after the listener was removed and
  // leaves no entry.
  t.setIsOnWithoutNotify(false);
  t.setIsOn(true);
  t.onValueChanged.remove(id);
  t.setIsOn(false);
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

TEST(UiListeners, ACopiedControlStartsWithoutTheOriginalsListeners) {
  World w;
  Object& tmpl = w.create("Tmpl");
  int clicks = 0;
  tmpl.add<Button>().onClick.add([&clicks] { ++clicks; });
  Object& copy = w.instantiate(tmpl);
  copy.get<Button>()->onClick.invoke();
  EXPECT_EQ(clicks, 0);
}

// --- the pointer on a real layout: 1920x1080 window, so window pixels are reference pixels.

struct Pointer {
  World& w;
  Input& in;
  // The returned Ui is dropped: the call is made just so that the world has been asked for the
  // service before the first finger event is stepped.
  explicit Pointer(World& world) : w(world), in(world.service<Input>()) { w.service<Ui>(); }
  void down(int finger, Vec2 p) { in.touchDown(finger, p), w.step(kFrame); }
  void move(int finger, Vec2 p) { in.touchMove(finger, p), w.step(kFrame); }
  void up(int finger, Vec2 p) { in.touchUp(finger, p), w.step(kFrame); }
};

TEST(UiPointer, AButtonClicksWhenTheFingerLiftsOverIt) {
  Menu m;
  Pointer p(m.w);
  int downs = 0, ups = 0;
  m.play->onPointerDown.add([&downs] { ++downs; });
  m.play->onPointerUp.add([&ups] { ++ups; });
  p.down(1, {960.f, 540.f});
  EXPECT_TRUE(m.play->held());
  EXPECT_EQ(m.clicks, 0);
  p.up(1, {970.f, 545.f});
  EXPECT_EQ(m.clicks, 1);
  EXPECT_FALSE(m.play->held());

  // The press lands on Play but the lift is at (100, 100), outside its box. The up listener still
  // runs, so downs and ups stay paired at 2 while the click count stays at 1.
  p.down(1, {960.f, 540.f});
  p.move(1, {100.f, 100.f});
  p.up(1, {100.f, 100.f});
  EXPECT_EQ(m.clicks, 1) << "slid off before lifting";
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(ups, 2);
}

TEST(UiPointer, ALockedGroupOrACoveringPanelKeepsTheFingerOffTheButton) {
  {
    Menu m;
    Pointer p(m.w);
    m.panel->interactable = false;
    p.down(1, {960.f, 540.f});
    p.up(1, {960.f, 540.f});
    EXPECT_EQ(m.clicks, 0);
  }
  {
    Menu m;
    Pointer p(m.w);
    // Cover is created after Menu under the same canvas, so it lies on top. It is given no
    // RectTransform and still answers at (10, 10), far from Play, so it spans more than the middle
    // of the screen.
    Object& cover = m.w.create("Cover", m.w.findPath("Canvas"));
    cover.add<Image>(Vec4(0.f, 0.f, 0.f, 0.5f)).raycastTarget = true;
    p.down(1, {960.f, 540.f});
    p.up(1, {960.f, 540.f});
    EXPECT_EQ(m.clicks, 0);
    EXPECT_TRUE(m.w.service<Ui>().pointerOverUi({10.f, 10.f}));
    cover.get<Image>()->raycastTarget = false;
    // The step lets the changed flag take effect before the questions below; then the corner is
    // free and the button's own area still counts as UI.
    m.w.step(kFrame);
    EXPECT_FALSE(m.w.service<Ui>().pointerOverUi({10.f, 10.f}));
    EXPECT_TRUE(m.w.service<Ui>().pointerOverUi({960.f, 540.f}));
  }
}

TEST(UiPointer, TheJoystickFollowsItsFingerWithinItsRadiusAndCentresOnRelease) {
  World w;
  Object& canvas = w.create("Canvas");
  canvas.add<Canvas>();
  Object& stick = w.create("Joystick", &canvas);
  stick.add<RectTransform>(Vec2(0.f, 1.f), Vec2(100.f, -100.f), Vec2(300.f, 300.f));
  Joystick& j = stick.add<Joystick>();
  j.radius = 100.f;
  Pointer p(w);
  // Anchored bottom left with offset (100, -100) and size 300, the stick spans x 100..400 and y
  // 680..980, so its middle is (250, 830).
  Vec2 centre(250.f, 1080.f - 250.f);
  p.down(3, centre);
  EXPECT_FALSE(j.moving);
  p.move(3, centre + Vec2(50.f, 0.f));
  EXPECT_FLOAT_EQ(j.Horizontal, 0.5f);
  EXPECT_TRUE(j.moving);
  // Window y grows downward while Vertical is positive upward. The pull of 400 is four times the
  // radius and is held at 1.
  p.move(3, centre + Vec2(0.f, -400.f));  // far up, off the stick: still its finger
  EXPECT_FLOAT_EQ(j.Horizontal, 0.f);
  EXPECT_FLOAT_EQ(j.Vertical, 1.f);
  p.up(3, centre + Vec2(0.f, -400.f));
  EXPECT_FLOAT_EQ(j.Vertical, 0.f);
  EXPECT_FALSE(j.moving);

  p.down(4, centre + Vec2(100.f, 0.f));
  // Finger 4 is still down here. Had the stick kept it, the next move, a full radius to the left,
  // would read as -1.
  j.reset();  // the game takes control away mid-drag
  p.move(4, centre + Vec2(-100.f, 0.f));
  EXPECT_FLOAT_EQ(j.Horizontal, 0.f) << "a reset stick lets go of its finger";
}

TEST(UiPointer, SlidersTabsAndDropdownsAnswerTheFinger) {
  World w;
  Object& canvas = w.create("Canvas");
  canvas.add<Canvas>();
  Object& so = w.create("Volume", &canvas);
  so.add<RectTransform>(Vec2(0.f), Vec2(100.f, 100.f), Vec2(400.f, 40.f));  // x 100..500, y 100..140
  Slider& slider = so.add<Slider>(0.f, 1.f, 1.f);

  Object& dd = w.create("Quality", &canvas);
  dd.add<RectTransform>(Vec2(0.f), Vec2(100.f, 200.f), Vec2(400.f, 60.f));  // y 200..260
  // Starting at index 1 makes the later pick of index 2 a real change, so the listener has
  // something to report.
  Dropdown& drop = dd.add<Dropdown>(std::vector<std::string>{"High", "Medium", "Low"}, 1);
  std::vector<int> picks;
  drop.onValueChanged.add([&picks](int v) { picks.push_back(v); });

  Object& tabs = w.create("Tabs", &canvas);
  TabControl& tc = tabs.add<TabControl>();
  for (int i = 0; i < 2; ++i) {
    Object& b = w.create("Tab" + std::to_string(i), &tabs);
    b.add<RectTransform>(Vec2(0.f), Vec2(100.f + 200.f * static_cast<float>(i), 800.f), Vec2(180.f, 60.f));
    b.add<Button>();
    tc.tabs.push_back(b);
    tc.panels.push_back(w.create("Page" + std::to_string(i), &tabs));
  }
  Pointer p(w);
  // One frame lets the tab control show the selected page and hide the other; both pages were
  // created without setting either state.
  w.step(kFrame);
  EXPECT_TRUE(w.findPath("Canvas/Tabs/Page0")->activeSelf());
  EXPECT_FALSE(w.findPath("Canvas/Tabs/Page1")->activeSelf());

  // (200 - 100) / 400 = 0.25 of the width. The following move is outside the box in x and y, yet
  // the slider keeps its finger and stops at 1.
  p.down(1, {200.f, 120.f});
  EXPECT_FLOAT_EQ(slider.value(), 0.25f);
  p.move(1, {900.f, 500.f});
  EXPECT_FLOAT_EQ(slider.value(), 1.f);
  p.up(1, {900.f, 500.f});

  p.down(1, {300.f, 230.f});
  p.up(1, {300.f, 230.f});
  EXPECT_TRUE(drop.expanded);
  // The open list hangs below the box, whose bottom is y 260, in rows as tall as the box. The
  // third row is y 380..440, and 2.5 rows down is its middle, 410.
  EXPECT_TRUE(w.service<Ui>().pointerOverUi({300.f, 260.f + 60.f * 2.5f})) << "over the open list";
  p.down(1, {300.f, 260.f + 60.f * 2.5f});  // third option
  p.up(1, {300.f, 260.f + 60.f * 2.5f});
  EXPECT_FALSE(drop.expanded);
  EXPECT_EQ(picks, std::vector<int>{2});
  EXPECT_EQ(drop.caption(), "Low");

  p.down(1, {350.f, 830.f});
  p.up(1, {350.f, 830.f});
  EXPECT_EQ(tc.selected, 1);
  EXPECT_FALSE(w.findPath("Canvas/Tabs/Page0")->activeSelf());
  EXPECT_TRUE(w.findPath("Canvas/Tabs/Page1")->activeSelf());
}

}  // namespace
}  // namespace lk
