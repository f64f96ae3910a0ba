// A list of listeners a widget calls when something happens (a click, a new value).
// Listeners are added in code, so a copy of a widget (a template's clone) starts with none:
// the captured `this` of the original's listeners would point at the wrong object.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace lk {

template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UiEvent() = default;
  UiEvent(const UiEvent&) {}
  UiEvent& operator=(const UiEvent&) { return *this; }

  // Returns an id for remove().
  int add(Listener fn) {
    listeners_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  void remove(int id) { std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; }); }
  void removeAll() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }

  // Listeners may add or remove listeners; those run from the next call.
  void invoke(Args... args) const {
    auto snapshot = listeners_;
    for (const Entry& e : snapshot) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int lastId_ = 0;
};

}  // namespace lk
