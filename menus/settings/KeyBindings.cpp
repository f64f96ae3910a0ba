/*
 * Turns stored key names into a table of keys by action, and that table into the input's key map,
 * and runs the wait for a new key. A click calls press, which takes the keys from the Ui and sets
 * waitingFor; Update then binds the next physical key, stores the table and calls apply, which
 * renews the map and the labels. waitingFor is -1 when no button waits, and every way out of a
 * wait must in the end release the keys.
 */
#include "menus/settings/KeyBindings.h"

#include <cctype>
#include <string>

#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Ui.h"

namespace lk {

namespace {

Key defaultKey(std::size_t action) { return keyFromName(keys::kBindings[action].defaultKey); }

std::string caption(Key k) {
  std::string s(keyName(k));
  // toupper is undefined for negative values, which a plain char can hold, hence the cast.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

Bindings storedBindings() {
  Bindings b{};
  for (std::size_t i = 0; i < kBindingCount; ++i) {
    const Key k = keyFromName(keys::kBindings[i].key.get());
    b[i] = k == Key::Unknown ? defaultKey(i) : k;
  }
  // Two actions on one key (a store edited by hand): all back to the defaults.
  for (std::size_t i = 0; i < kBindingCount; ++i)
    for (std::size_t j = i + 1; j < kBindingCount; ++j)
      if (b[i] == b[j]) {
        // Resetting only one of the pair could clash with a third action's key, so the whole table
        // goes back.
        for (std::size_t a = 0; a < kBindingCount; ++a) b[a] = defaultKey(a);
        return b;
      }
  return b;
}

void storeBindings(const Bindings& b) {
  for (std::size_t i = 0; i < kBindingCount; ++i) keys::kBindings[i].key.set(keyName(b[i]));
}

void bind(Bindings& b, std::size_t action, Key key) {
  if (action >= kBindingCount || key == Key::Unknown) return;
  // The exchange must come before the assignment, while b[action] still holds the old key. With
  // two actions on W and S, binding the first to S leaves them on S and W.
  for (Key& other : b)
    if (other == key) other = b[action];
  b[action] = key;
}

Input::KeyMap keyMapFor(const Bindings& b) {
  Input::KeyMap map = Input::identityKeyMap();
  // All defaults are cleared before any bound key is set; in a single loop a later clearing could
  // wipe an entry just written. With W and S exchanged, the second loop fills both again, each
  // standing for the other.
  for (std::size_t i = 0; i < kBindingCount; ++i) map[static_cast<std::size_t>(defaultKey(i))] = Key::Unknown;
  for (std::size_t i = 0; i < kBindingCount; ++i) map[static_cast<std::size_t>(b[i])] = defaultKey(i);
  return map;
}

void KeyBindings::Start() {
  bindings_ = storedBindings();
  Ref<KeyBindings> self(this);
  for (std::size_t i = 0; i < kBindingCount; ++i)
    if (Button* b = buttons[i].get())
      b->onClick.add([self, i] {
        if (self) self->press(i);
      });
  apply();
}

void KeyBindings::press(std::size_t action) {
  waitingFor = static_cast<int>(action);
  // Enter on a focused button asks for the key: that Enter is not the answer.
  pressedOnFrame_ = world().time().frameCount;
  world().service<Ui>().takeKeys(*this);
  if (Button* b = buttons[action].get()) b->label = "PRESS A KEY";
}

// Hiding the page during a wait gives the wait up: the old binding stands, and apply() replaces
// the prompt with the key's name.
void KeyBindings::OnDisable() {
  cancelledByEscape_ = false;
  if (waitingFor >= 0) {
    waitingFor = -1;
    apply();
  }
  if (Ui* ui = world().findService<Ui>()) ui->releaseKeys(*this);
}

void KeyBindings::Update() {
  Input& input = world().service<Input>();
  // The Escape that cancelled the wait must not also close the menu when it comes up.
  if (cancelledByEscape_) {
    // The keys are still held in the frame in which Escape comes up, and are released in the one
    // after.
    if (input.getKey(Key::Escape) || input.getKeyUp(Key::Escape)) return;
    cancelledByEscape_ = false;
    world().service<Ui>().releaseKeys(*this);
    return;
  }
  if (waitingFor < 0 || world().time().frameCount == pressedOnFrame_) return;
  // Physical keys, as the mapped ones would give a key's role in the game. If several go down in
  // one frame, the first is taken.
  const std::vector<Key>& down = input.physicalKeysDown();
  if (down.empty()) return;
  if (down.front() != Key::Escape) {
    bind(bindings_, static_cast<std::size_t>(waitingFor), down.front());
    storeBindings(bindings_);
    world().service<Ui>().releaseKeys(*this);
  } else {
    cancelledByEscape_ = true;
  }
  waitingFor = -1;
  apply();
}

void KeyBindings::ResetBindings() {
  for (std::size_t i = 0; i < kBindingCount; ++i) bindings_[i] = defaultKey(i);
  // The stored names are deleted, not overwritten, so the next storedBindings() falls back to the
  // defaults.
  for (const keys::BindingKey& k : keys::kBindings) Prefs::current().deleteKey(k.key.name);
  waitingFor = -1;
  cancelledByEscape_ = false;
  world().service<Ui>().releaseKeys(*this);
  apply();
}

void KeyBindings::apply() {
  world().service<Input>().setKeyMap(keyMapFor(bindings_));
  for (std::size_t i = 0; i < kBindingCount; ++i)
    if (Button* b = buttons[i].get()) b->label = caption(bindings_[i]);
}

void KeyBindings::inspect(Inspector& in) {
  in.field("waitingFor", waitingFor);
  in.op("ResetBindings", [this] { ResetBindings(); });
}

}  // namespace lk
