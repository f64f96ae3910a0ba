// Timed sequences: C++20 coroutines owned by a component and driven by its world.
//
//   Sequence Fading::FadeOut() {
//     co_await wait(1.5f);      // scaled seconds
//     co_await nextFrame();
//     co_await FadeIn();        // a sequence can await another one
//   }
//   startSequence("FadeOut", FadeOut());
//
// A sequence runs synchronously up to its first wait, then resumes in the frame's sequence
// stage. Stopping it (by name, or because its object was deactivated or destroyed) destroys
// its frame: it never comes back.
#pragma once

#include <coroutine>
#include <functional>
#include <string>
#include <utility>

namespace lk {

class World;
class Component;
struct SequenceEntry;

class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    SequenceEntry* entry = nullptr;
    std::coroutine_handle<> continuation;
    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle handle() const { return handle_; }

  // Awaiting a sequence from another one runs it to completion as a step.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  template <typename P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    return enter(parent.promise().entry, parent);
  }
  void await_resume() const noexcept {}

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<> enter(SequenceEntry* entry, std::coroutine_handle<> parent) noexcept;
  Handle handle_;
};

// What the world keeps for one running sequence.
struct SequenceEntry {
  Component* owner = nullptr;
  std::string name;
  Sequence root;
  std::coroutine_handle<> leaf;  // the innermost frame that is waiting
  enum class Wait { None, Scaled, Unscaled, Frame, Until } wait = Wait::None;
  double resumeAt = 0;           // seconds, scaled or unscaled per `wait`
  unsigned long long afterFrame = 0;  // resume only in a later frame than this one
  std::function<bool()> until;
  bool running = false;
  bool cancelled = false;
  bool done = false;
};

namespace detail {
// The awaitables below need the world of the sequence being resumed.
struct WaitAwaiter {
  SequenceEntry::Wait kind;
  double seconds;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) noexcept {
    suspend(h.promise().entry, h);
  }
  void await_resume() const noexcept {}
  void suspend(SequenceEntry* entry, std::coroutine_handle<> h) noexcept;
};
}  // namespace detail

// Waits `seconds` of scaled time (frozen while the time scale is 0).
inline detail::WaitAwaiter wait(float seconds) { return {SequenceEntry::Wait::Scaled, seconds, {}}; }
// Waits `seconds` of real time, whatever the time scale.
inline detail::WaitAwaiter waitRealtime(float seconds) {
  return {SequenceEntry::Wait::Unscaled, seconds, {}};
}
// Resumes in the next frame.
inline detail::WaitAwaiter nextFrame() { return {SequenceEntry::Wait::Frame, 0, {}}; }
// Resumes in the first later frame in which `condition` holds.
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
  return {SequenceEntry::Wait::Until, 0, std::move(condition)};
}

}  // namespace lk
