// The input's key map: a physical key stands for the game key it is mapped to, taps included,
// and a key held through a change of map is let go.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace lk {
namespace {

constexpr float kFrame = 1.f / 60.f;

TEST(InputKeyMap, AMappedKeyPressesTheGameKeyAndAKeyMappedToNothingIsSilent) {
  World w;
  Input& in = w.service<Input>();
  Input::KeyMap map = Input::identityKeyMap();
  map[static_cast<std::size_t>(Key::R)] = Key::E;
  map[static_cast<std::size_t>(Key::E)] = Key::Unknown;
  in.setKeyMap(map);
  in.tapKey(Key::R);
  in.setKey(Key::E, true);
  w.step(kFrame);
  EXPECT_TRUE(in.getKeyDown(Key::E));
  EXPECT_FALSE(in.getKey(Key::R));
  EXPECT_EQ(in.physicalKeysDown(), (std::vector<Key>{Key::R, Key::E})) << "a binding screen sees what was pressed";
  w.step(kFrame);
  EXPECT_TRUE(in.getKeyUp(Key::E)) << "the tap's release reaches the game key";
  in.setKey(Key::E, false);
  w.step(kFrame);
  EXPECT_FALSE(in.getKey(Key::E));
  EXPECT_TRUE(in.physicalKeysDown().empty());
}

TEST(InputKeyMap, AKeyHeldThroughAChangeOfMapIsLetGo) {
  World w;
  Input& in = w.service<Input>();
  in.setKey(Key::W, true);
  w.step(kFrame);
  ASSERT_TRUE(in.getKey(Key::W));
  Input::KeyMap map = Input::identityKeyMap();
  map[static_cast<std::size_t>(Key::W)] = Key::Unknown;
  in.setKeyMap(map);
  w.step(kFrame);
  EXPECT_FALSE(in.getKey(Key::W));
  EXPECT_TRUE(in.getKeyUp(Key::W));
}

}  // namespace
}  // namespace lk
