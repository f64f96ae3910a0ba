/*
 * Turns a component's own requests into calls on its owner's world, passing the component itself
 * along. The enabled flag is the only state changed here. Sequences and delayed calls need the
 * component to be attached to an object, since world() dereferences owner_.
 */
#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // An unattached component just stores the flag, as world() would dereference a null owner_.
  if (owner_) world().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return owner_ && enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

void Component::startSequence(std::string name, Sequence sequence) {
  world().startSequence(*this, std::move(name), std::move(sequence));
}
void Component::stopSequence(std::string_view name) {
  // stopAllSequences passes an empty name, so one arriving here is ignored.
  if (!name.empty()) world().stopSequences(*this, name);
}
void Component::stopAllSequences() { world().stopSequences(*this, {}); }
bool Component::isSequenceRunning(std::string_view name) const {
  return world().isSequenceRunning(*this, name);
}

void Component::invoke(std::string name, float delay, std::function<void()> call) {
  world().addInvoke(*this, std::move(name), delay, -1.f, std::move(call));
}

void Component::invoke(std::string name, float delay) {
  // name is moved away below, so the callback keeps a copy and looks the operation up when it
  // runs.
  std::string opName = name;
  world().addInvoke(*this, std::move(name), delay, -1.f, [this, opName] {
    if (!callOp(*this, opName)) logError(typeName(), " has no operation ", opName, " to call");
  });
}

void Component::invokeRepeating(std::string name, float delay, float rate, std::function<void()> call) {
  // One-shot calls pass -1, so a negative rate becomes 0 to stay distinct.
  world().addInvoke(*this, std::move(name), delay, rate < 0.f ? 0.f : rate, std::move(call));
}

void Component::cancelInvoke(std::string_view name) {
  if (!name.empty()) world().cancelInvokes(*this, name);
}
void Component::cancelInvoke() { world().cancelInvokes(*this, {}); }
bool Component::isInvoking(std::string_view name) const { return world().isInvoking(*this, name); }

}  // namespace lk
