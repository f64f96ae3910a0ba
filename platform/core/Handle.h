// Checked references to objects and components that may be destroyed. A reference to a
// destroyed object reads as null, never as a dangling pointer.
#pragma once

#include <cstdint>

namespace lk {

class World;
class Object;
class Component;

struct ObjectId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is the null id; live slots count from 1
  bool operator==(const ObjectId&) const = default;
};

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(Object* object);  // NOLINT: implicit on purpose, a reference is made from a pointer
  ObjectRef(Object& object) : ObjectRef(&object) {}

  Object* get() const;
  Object* operator->() const { return get(); }
  Object& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return world_ == o.world_ && id_ == o.id_; }
  ObjectId id() const { return id_; }

 private:
  World* world_ = nullptr;
  ObjectId id_{};
};

// Untyped component reference; the inspector and the copy code work on this form.
class ComponentRefBase {
 public:
  ComponentRefBase() = default;
  explicit ComponentRefBase(Component* component) { reset(component); }
  void reset(Component* component);
  Component* getComponent() const;
  ObjectRef object() const { return object_; }

 private:
  ObjectRef object_;
  std::uint64_t serial_ = 0;
  Component* ptr_ = nullptr;
};

template <typename T>
class Ref : public ComponentRefBase {
 public:
  Ref() = default;
  Ref(T* component) : ComponentRefBase(component) {}  // NOLINT: implicit like a pointer
  Ref(T& component) : ComponentRefBase(&component) {}
  T* get() const { return static_cast<T*>(getComponent()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
};

}  // namespace lk
