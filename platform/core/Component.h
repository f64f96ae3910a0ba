// Components: the units of behaviour attached to objects. A game component derives from
// Behaviour<Self>, overrides the lifecycle hooks it needs and lists its fields in inspect().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Handle.h"
#include "platform/core/Inspector.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeName.h"

namespace lk {

class Object;
class Transform;
class World;
// Defined by platform/physics; core only passes them through.
class Collider;
struct Collision;
struct ControllerHit;

class Component {
 public:
  Component() = default;
  // Copies carry the fields, never the identity or the lifecycle state.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual std::string_view typeName() const = 0;
  virtual std::unique_ptr<Component> clone() const = 0;
  // Which per-frame hooks the class overrides: the world calls only those, so a scene full of
  // renderers and colliders costs nothing per frame.
  enum Hooks : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4, kAllHooks = 7 };
  virtual unsigned hooks() const { return kAllHooks; }
  virtual void inspect(Inspector&) {}

  // Lifecycle, called by the world.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics callbacks (platform/physics delivers them to every component of the object).
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnControllerColliderHit(const ControllerHit&) {}

  Object& object() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  std::uint64_t serial() const { return serial_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;

  // Timed sequences, by name. Starting one runs it up to its first wait.
  void startSequence(std::string name, Sequence sequence);
  void stopSequence(std::string_view name);
  void stopAllSequences();
  bool isSequenceRunning(std::string_view name) const;

  // Delayed calls, by name, on scaled time.
  void invoke(std::string name, float delay, std::function<void()> call);
  // Calls the inspected operation `name`.
  void invoke(std::string name, float delay);
  void invokeRepeating(std::string name, float delay, float rate, std::function<void()> call);
  void cancelInvoke(std::string_view name);
  void cancelInvoke();
  bool isInvoking(std::string_view name) const;

 private:
  friend class Object;
  friend class World;
  Object* owner_ = nullptr;
  std::uint64_t serial_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable called and OnDisable not yet
  bool destroyed_ = false;
  bool awaitingStart_ = false;
};

// CRTP base that supplies the type name and the copy for a component class.
template <typename Self, typename Base = Component>
class Behaviour : public Base {
 public:
  std::string_view typeName() const override { return typeNameOf<Self>(); }
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }
  unsigned hooks() const override {
    // A hook the class never declared still has Component's own member type.
    using Plain = void (Component::*)();
    return (std::is_same_v<decltype(&Self::FixedUpdate), Plain> ? 0u : Component::kFixedUpdate) |
           (std::is_same_v<decltype(&Self::Update), Plain> ? 0u : Component::kUpdate) |
           (std::is_same_v<decltype(&Self::LateUpdate), Plain> ? 0u : Component::kLateUpdate);
  }
};

}  // namespace lk
