// Small scenes for the physics tests: boxes, a recorder of physics callbacks.
#pragma once

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace lk::physics_test {

constexpr float kFrame = 1.f / 60.f;

// Takes a number of frames, not seconds: `run(w, 30)` is half a second.
inline void run(World& w, int frames) {
  for (int i = 0; i < frames; ++i) w.step(kFrame);
}

// Notes "enter Other", "stay Other", "exit Other", "hit Other" and the last collision.
class Journal : public Behaviour<Journal> {
 public:
  void OnTriggerEnter(Collider& c) override { note("enter", c); }
  void OnTriggerStay(Collider& c) override { note("stay", c); }
  void OnTriggerExit(Collider& c) override { note("exit", c); }
  void OnCollisionEnter(const Collision& c) override {
    note("hit", *c.collider);
    last = c;
  }
  void OnControllerColliderHit(const ControllerHit& h) override { controllerHits.push_back(h); }
  // Counts exact matches of the whole text, so "enter Body" does not count "enter Body2".
  int count(const std::string& what) const {
    int n = 0;
    for (const auto& e : events) n += e == what;
    return n;
  }
  std::vector<std::string> events;
  // If set, it must point to a vector that outlives this object, since notes are still written to
  // it while the object is being taken down.
  std::vector<std::string>* copyTo = nullptr;  // for objects a test destroys
  std::vector<ControllerHit> controllerHits;
  Collision last;

 private:
  void note(const char* what, Collider& c) {
    events.push_back(std::string(what) + " " + c.object().name());
    if (copyTo) copyTo->push_back(events.back());
  }
};

// `pos` is a world position even when a parent is given: a leaf at x 0 under a hinge at x -1 ends
// up 1 m out from the hinge. The size is set after the collider was added.
inline Object& box(World& w, const std::string& name, const Vec3& pos, const Vec3& size, bool trigger = false,
                   Object* parent = nullptr) {
  Object& o = w.create(name, parent);
  o.transform().setPosition(pos);
  auto& b = o.add<BoxCollider>();
  b.size = size;
  b.isTrigger = trigger;
  return o;
}

}  // namespace lk::physics_test
