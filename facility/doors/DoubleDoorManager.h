// A double door: this parent carries the animator ("Open", "Close") and the audio source;
// each leaf ("DoorParentDouble1", "DoorParentDouble2") has its own collider, navigation
// obstacle and a DoorLeaf that passes the enemies' touch up here.
#pragma once

#include "facility/doors/DoorBase.h"
#include "platform/core/Object.h"

namespace lk {

class DoubleDoorManager : public Behaviour<DoubleDoorManager, DoorBase> {
 public:
  void inspect(Inspector& in) override {
    inspectDoor(in, "Nos", Nos);
    in.field("Door1", Door1);
    in.field("Door2", Door2);
  }

  ObjectRef Nos;
  ObjectRef Door1, Door2;  // the leaves

 protected:
  Timings timings() const override { return {4.f, 0.5f, 1.5f, 1.1f, false}; }
  std::array<Object*, 2> leaves() const override { return {Door1.get(), Door2.get()}; }
  const ObjectRef& nosferatu() const override { return Nos; }
};

// On each leaf of a double door: the door activator touches the leaf's collider, and the
// parent's door hears of it.
class DoorLeaf : public Behaviour<DoorLeaf> {
 public:
  void OnTriggerEnter(Collider& other) override {
    if (auto* door = object().getInParent<DoubleDoorManager>()) door->OnTriggerEnter(other);
  }
};

}  // namespace lk
