// Scene objects: a name, a tag, a layer, an active flag, a transform and components.
#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

namespace lk {

class World;

// A component as T, or null. For a final T the exact type decides, far cheaper than a
// dynamic_cast's walk when the object's other components are tried one by one.
template <typename T>
T* componentCast(Component* c) {
  if constexpr (std::is_final_v<T>) return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else return dynamic_cast<T*>(c);
}

class Object {
 public:
  Object(World& world, ObjectId id, std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  World& world() const { return *world_; }
  ObjectId id() const { return id_; }
  ObjectRef ref() { return ObjectRef(this); }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);
  // Layer by name ("Default", "trig", ...).
  void setLayer(std::string_view name);
  std::string_view layerName() const;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  // Kept across scene loads (the advertising object lives for the whole run).
  void setPersistent(bool persistent) { persistent_ = persistent; }
  bool persistent() const { return persistent_; }
  bool destroyed() const { return destroyPending_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Object* parent() const;
  void setParent(Object* parent, bool keepWorld = true);
  // A descendant by name or "a/b" path, active or not.
  Object* child(std::string_view path) const;
  // "Root/Child/Grandchild".
  std::string path() const;

  template <typename T, typename... Args>
  T& add(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  Component& addComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    attach(std::move(component));
    return ref;
  }
  template <typename T>
  T* get() const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = componentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // Calls f(T&) on each of this object's T, in order, without getAll's copy: components that
  // f adds are not visited (as with a copy); none leaves the list before the end of the frame.
  template <typename T, typename F>
  void forEach(F&& f) const {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = components_[i].get();
      if (!c->destroyed_)
        if (auto* t = componentCast<T>(c)) f(*t);
    }
  }
  // This object's first T, else its descendants' (depth first).
  template <typename T>
  T* getInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = get<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->object().getInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : getAll<T>()) out.push_back(t);
    for (Transform* c : transform_.children()) c->object().getAllInChildren<T>(out, includeInactive);
  }
  template <typename T>
  T* getInParent() const {
    for (const Object* o = this; o; o = o->parent())
      if (T* t = o->get<T>()) return t;
    return nullptr;
  }
  // By type name, as scenarios and the console name components.
  Component* getByTypeName(std::string_view type) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // `c` is still on this object as the component of that serial (`c` may dangle: it is only
  // compared, never read, until found).
  bool hasComponent(const Component* c, std::uint64_t serial) const;

 private:
  friend class World;
  friend class Transform;
  void attach(std::unique_ptr<Component> component);
  void hierarchyChanged();
  void refreshActive(bool parentActive);

  World* world_;
  ObjectId id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  bool destroyPending_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

// An object's first T, remembered: what get<T>() finds, without its search (a dynamic_cast
// per component) while that component lives on the same object. For per-frame reads.
template <typename T>
class CachedGet {
 public:
  T* of(const Object* o) {
    if (!o) return nullptr;
    if (found_ && o->id() == id_ && o->hasComponent(component_, serial_)) return found_;
    id_ = o->id();
    found_ = o->get<T>();
    component_ = found_;
    serial_ = found_ ? found_->serial() : 0;
    return found_;
  }

 private:
  ObjectId id_{};
  std::uint64_t serial_ = 0;
  T* found_ = nullptr;
  const Component* component_ = nullptr;
};

// Layer names to indices; up to 32 layers, "Default" is 0.
class Layers {
 public:
  static int index(std::string_view name);
  static std::string_view name(int index);
  static unsigned mask(std::initializer_list<std::string_view> names);
};

}  // namespace lk
