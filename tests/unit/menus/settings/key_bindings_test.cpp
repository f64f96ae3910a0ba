// The binding rules: an exchange when a key is taken, the map the input gets, and a store
// that cannot be trusted read as the defaults.
#include <gtest/gtest.h>

#include "menus/settings/KeyBindings.h"
#include "platform/prefs/Prefs.h"

namespace lk {
namespace {

constexpr std::size_t kUse = 4, kCrouch = 5, kDrop = 7;

Bindings defaults() {
  Bindings b{};
  for (std::size_t i = 0; i < kBindingCount; ++i) b[i] = keyFromName(keys::kBindings[i].defaultKey);
  return b;
}
Key mapped(const Input::KeyMap& m, Key k) { return m[static_cast<std::size_t>(k)]; }

TEST(KeyBindings, AKeyAnotherActionHadGoesToItInExchange) {
  Bindings b = defaults();
  ASSERT_EQ(b[kUse], Key::E);
  bind(b, kUse, Key::Q);  // drop's key
  EXPECT_EQ(b[kUse], Key::Q);
  EXPECT_EQ(b[kDrop], Key::E);
  bind(b, kCrouch, Key::R);  // nobody's
  EXPECT_EQ(b[kCrouch], Key::R);
}

TEST(KeyBindings, EachBoundKeyStandsForItsActionsKeyAndAFreedDefaultDoesNothing) {
  Bindings b = defaults();
  bind(b, kUse, Key::R);
  bind(b, kCrouch, Key::Q);  // drop takes C
  const Input::KeyMap m = keyMapFor(b);
  struct Case {
    Key physical, game;
  };
  for (const Case c : {Case{Key::R, Key::E}, Case{Key::E, Key::Unknown}, Case{Key::Q, Key::C}, Case{Key::C, Key::Q},
                       Case{Key::W, Key::W}, Case{Key::Up, Key::Up}, Case{Key::LeftControl, Key::LeftControl}})
    EXPECT_EQ(mapped(m, c.physical), c.game) << keyName(c.physical);
}

TEST(KeyBindings, AStoreWithABadNameOrOneKeyTwiceReadsAsTheDefaults) {
  Prefs p;
  Prefs::setCurrent(&p);
  EXPECT_EQ(storedBindings(), defaults());
  p.setString("BindUse", "NoSuchKey");
  EXPECT_EQ(storedBindings()[kUse], Key::E);
  p.setString("BindUse", "R");
  EXPECT_EQ(storedBindings()[kUse], Key::R);
  p.setString("BindDrop", "R");
  EXPECT_EQ(storedBindings(), defaults());
  Prefs::setCurrent(nullptr);
}

}  // namespace
}  // namespace lk
