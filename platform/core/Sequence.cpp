/*
 * Hands control between nested coroutines and records in their shared SequenceEntry where to
 * resume. Its leaf moves to a child when one is entered, to the waiting frame at each wait, and
 * back to the parent when the child ends.
 */
#include "platform/core/Sequence.h"

#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace lk {

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    if (p.entry) p.entry->leaf = p.continuation;
    return p.continuation;
  }
  if (p.entry) p.entry->done = true;
  // The outermost sequence has nothing to continue, so control returns to whoever resumed it.
  return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
  // Nothing throws across a frame: a failing sequence is logged and ends.
  try {
    // Rethrowing exposes the exception's type; as it is then swallowed, an awaiting parent
    // continues as if the child had finished.
    throw;
  } catch (const std::exception& e) {
    logError("Timed sequence ", entry ? entry->name : std::string("?"), " failed: ", e.what());
  } catch (...) {
    logError("Timed sequence ", entry ? entry->name : std::string("?"), " failed");
  }
}

std::coroutine_handle<> Sequence::enter(SequenceEntry* entry, std::coroutine_handle<> parent) noexcept {
  auto& p = handle_.promise();
  p.entry = entry;
  p.continuation = parent;
  if (entry) entry->leaf = handle_;
  return handle_;
}

namespace detail {
void WaitAwaiter::suspend(SequenceEntry* entry, std::coroutine_handle<> h) noexcept {
  if (!entry) return;  // a sequence resumed outside a world never comes back
  const Time& t = entry->owner->world().time();
  entry->leaf = h;
  entry->wait = kind;
  entry->afterFrame = t.frameCount;
  // At scaled time 10, wait(1.5f) gives 11.5.
  entry->resumeAt = (kind == SequenceEntry::Wait::Unscaled ? t.unscaledTime : t.time) + seconds;
  entry->until = std::move(until);
}
}  // namespace detail

}  // namespace lk
