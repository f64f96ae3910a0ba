/*
 * Makes references that remember an id or serial and check it with the world or owner on each
 * read.
 */
#include "platform/core/Handle.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

ObjectRef::ObjectRef(Object* object) {
  if (object) {
    world_ = &object->world();
    id_ = object->id();
  }
}

Object* ObjectRef::get() const { return world_ ? world_->resolve(id_) : nullptr; }

void ComponentRefBase::reset(Component* component) {
  if (!component) {
    *this = ComponentRefBase();
    return;
  }
  object_ = ObjectRef(&component->object());
  serial_ = component->serial();
  ptr_ = component;
}

Component* ComponentRefBase::getComponent() const {
  Object* o = object_.get();
  // ptr_ may dangle, so it is returned only after the owner confirms both pointer and serial.
  if (!o || !o->hasComponent(ptr_, serial_)) return nullptr;
  return ptr_;
}

}  // namespace lk
