// Key bindings for every desktop action: a button per action shows its key; pressing it waits
// for the next key (Escape gives up), and a key another action had goes to that action in
// exchange, so no action is left without a key. Stored at once and handed to the input, which
// then lets each bound key stand for the game's own key. A reset puts the defaults back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/input/Input.h"
#include "setup/StoredKeys.h"

namespace lk {

class Button;

inline constexpr std::size_t kBindingCount = std::size(keys::kBindings);
using Bindings = std::array<Key, kBindingCount>;  // in the order of keys::kBindings

// What the store holds, a bad or missing name (or one taken twice) read as the default.
Bindings storedBindings();
void storeBindings(const Bindings& b);
// Binds `action` to `key`; an action that had `key` takes the action's old key.
void bind(Bindings& b, std::size_t action, Key key);
// Each bound key stands for its action's default key; a default key that no action is bound
// to any more does nothing; keys no action uses stand for themselves.
Input::KeyMap keyMapFor(const Bindings& b);

class KeyBindings : public Behaviour<KeyBindings> {
 public:
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void inspect(Inspector& in) override;

  void ResetBindings();

  std::array<Ref<Button>, kBindingCount> buttons;
  int waitingFor = -1;  // the action whose button waits for a key

 private:
  void press(std::size_t action);
  void apply();
  Bindings bindings_{};
  std::uint64_t pressedOnFrame_ = 0;
  bool cancelledByEscape_ = false;  // keeps the keys until that Escape is up and gone
};

}  // namespace lk
