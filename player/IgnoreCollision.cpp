/*
 * Works on pairs of colliders, since the physics world is told about two colliders at a time and
 * an object may carry several. The search by tag and the list of names are handled once at start,
 * so objects that appear later are not covered; the player is handled on entering the trigger.
 */
#include "player/IgnoreCollision.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace lk {

void IgnoreCollision::ignoreAll(Object& other) {
  PhysicsWorld& physics = world().service<PhysicsWorld>();
  for (Collider* mine : object().getAll<Collider>())
    for (Collider* theirs : other.getAll<Collider>()) physics.ignoreCollision(*mine, *theirs);
}

void IgnoreCollision::Start() {
  for (Object* o : world().findAllWithTag(ignoreTag)) {
    // A case-sensitive match anywhere in the name: "LockerDoorOpen" is skipped, "Indoor" is not.
    const std::string& n = o->name();
    // Doors and planks keep blocking.
    if (n.find("Door") != std::string::npos || n.find("Plank") != std::string::npos) continue;
    ignoreAll(*o);
  }
  // The name filter above does not apply here, so a door listed by name does stop blocking.
  for (const std::string& name : specificObjectNames) {
    if (Object* o = world().find(name)) ignoreAll(*o);
    else logWarning("Object with name '", name, "' not found in the scene.");
  }
}

void IgnoreCollision::OnTriggerEnter(Collider& other) {
  if (!other.object().compareTag("Player")) return;
  Collider* mine = object().get<Collider>();
  if (!mine) return;
  PhysicsWorld& physics = world().service<PhysicsWorld>();
  // The controller and any plain collider of the player.
  for (Collider* theirs : other.object().getAll<Collider>()) physics.ignoreCollision(*mine, *theirs);
}

}  // namespace lk
