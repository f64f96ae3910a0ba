/*
 * Passes an object's changes on to whatever depends on them. A new active flag or parent ends in
 * refreshActive(), which recomputes the effective state, tells the world and then descends into
 * the children. Parent and child links live in the transform, while components are owned here and
 * announced to the world. Layer names share one table of 32 slots, filled as new names are asked
 * for.
 */
#include "platform/core/Object.h"

#include <array>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace lk {

Object::Object(World& world, ObjectId id, std::string name)
    : world_(&world), id_(id), name_(std::move(name)), transform_(*this) {}

Object::~Object() = default;

void Object::setLayer(int layer) {
  layer_ = layer;
  transform_.notifyListeners();  // a collider re-files itself under the new layer
}

void Object::setLayer(std::string_view name) { setLayer(Layers::index(name)); }
std::string_view Object::layerName() const { return Layers::name(layer_); }

void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  hierarchyChanged();
}

void Object::hierarchyChanged() {
  Transform* p = transform_.parent();
  // A root has no parent to switch it off, so its own flag decides.
  refreshActive(p ? p->object().activeInHierarchy_ : true);
}

void Object::refreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive;
  // Children depend only on this result, so an unchanged one ends the walk here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  world_->activationChanged(*this, now);
  // A callback may have re-parented or destroyed children: walk a copy.
  auto children = transform_.children();
  // Passes the member rather than `now`, since a callback may have switched this object again.
  for (Transform* c : children) c->object().refreshActive(activeInHierarchy_);
}

Object* Object::parent() const {
  Transform* p = transform_.parent();
  return p ? &p->object() : nullptr;
}

void Object::setParent(Object* parent, bool keepWorld) {
  transform_.setParent(parent ? &parent->transform_ : nullptr, keepWorld);
}

Object* Object::child(std::string_view path) const {
  Transform* t = transform_.find(path);
  return t ? &t->object() : nullptr;
}

std::string Object::path() const {
  std::string out = name_;
  for (Object* p = parent(); p; p = p->parent()) out = p->name_ + "/" + out;
  return out;
}

Component* Object::getByTypeName(std::string_view type) const {
  for (const auto& c : components_)
    if (!c->destroyed_ && c->typeName() == type) return c.get();
  return nullptr;
}

// The serial tells the sought component from a later one allocated at the same address.
bool Object::hasComponent(const Component* c, std::uint64_t serial) const {
  // Addresses first: no component is read but the one sought.
  for (const auto& mine : components_)
    if (mine.get() == c) return c->serial_ == serial && !c->destroyed_;
  return false;
}

void Object::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // Owner and serial are set before the world hears of the component; moving the unique_ptr leaves
  // `c` valid.
  c.owner_ = this;
  c.serial_ = world_->nextSerial();
  components_.push_back(std::move(component));
  world_->componentAttached(c);
}

namespace {
std::array<std::string, 32>& layerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    return n;
  }();
  return names;
}
}  // namespace

// An unknown name claims the lowest free slot, so indices follow the order of first use.
int Layers::index(std::string_view name) {
  auto& names = layerNames();
  for (int i = 0; i < 32; ++i)
    if (names[static_cast<std::size_t>(i)] == name) return i;
  for (int i = 1; i < 32; ++i)
    if (names[static_cast<std::size_t>(i)].empty()) {
      names[static_cast<std::size_t>(i)] = std::string(name);
      return i;
    }
  logError("Too many layers; \"", name, "\" falls back to Default");
  return 0;
}

std::string_view Layers::name(int index) {
  if (index < 0 || index >= 32) return {};
  return layerNames()[static_cast<std::size_t>(index)];
}

unsigned Layers::mask(std::initializer_list<std::string_view> names) {
  unsigned m = 0;
  // With "trig" at index 1, {"Default", "trig"} gives 1 | 2 = 3.
  for (auto n : names) m |= 1u << index(n);
  return m;
}

}  // namespace lk
