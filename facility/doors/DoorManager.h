// A single door. Its object carries the animator ("Open", "Close", "Locked"), the audio
// source, the collider (aimed at by the ray, touched by the enemies' door activators) and the
// navigation obstacle. The name says what a click does: "DoorParent" toggles it; the locked
// "RedDoorParent", "BlueDoorParent" and "SecurityDoorParent" ask the puzzle manager for the
// key, and become plain doors with their first toggle.
#pragma once

#include "facility/doors/DoorBase.h"
#include "platform/core/Object.h"

namespace lk {

class DoorManager : public Behaviour<DoorManager, DoorBase> {
 public:
  void inspect(Inspector& in) override { inspectDoor(in, "Nosferatu", Nosferatu); }

  ObjectRef Nosferatu;

 protected:
  Timings timings() const override { return {3.f, 0.7f, 1.6f, 2.f, true}; }
  std::array<Object*, 2> leaves() const override { return {&object(), nullptr}; }
  const ObjectRef& nosferatu() const override { return Nosferatu; }
  // Enemies open plain doors and the red door, never the blue or security door while locked.
  bool enemiesMayOpen() const override {
    return object().name() == "DoorParent" || object().name() == "RedDoorParent";
  }
};

}  // namespace lk
