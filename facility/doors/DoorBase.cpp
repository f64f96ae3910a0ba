/*
 * Moves a door between open and shut and decides when enemies open it. Update refreshes the four
 * distances and the obstacles, then may start Toggle; other callers reach Toggle or Shut through
 * CheckDoor, Cooldown and CloseDoor. Both sequences switch the colliders off first and on again
 * after their wait, so enabled colliders also tell Update that the door is at rest.
 */
#include "facility/doors/DoorBase.h"

#include <limits>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "setup/DaysManager.h"
#include "weapons/KnockDownModel.h"

namespace lk {

Animator* DoorBase::animator() const { return object().get<Animator>(); }
AudioSource* DoorBase::audio() const { return object().get<AudioSource>(); }

// A missing leaf is skipped, but a leaf without a collider counts as switched off, so enemies
// can't open that door.
bool DoorBase::collidersEnabled() const {
  for (Object* leaf : leaves()) {
    if (!leaf) continue;
    Collider* c = leaf->get<Collider>();
    if (!c || !c->enabled()) return false;
  }
  return true;
}

void DoorBase::setColliders(bool on) {
  for (Object* leaf : leaves())
    if (Collider* c = leaf ? leaf->get<Collider>() : nullptr) c->setEnabled(on);
}

void DoorBase::setObstacles(bool on) {
  const std::array<Object*, 2> both = leaves();
  for (std::size_t i = 0; i < both.size(); ++i)
    if (NavMeshObstacle* o = obstacles_[i].of(both[i])) o->setEnabled(on);
}

// The index is the enemy's place in Update's arrays, so both must keep the same order. Without
// Kill no enemy counts as down.
bool DoorBase::enemyDown(int enemy) const {
  if (!Kill) return false;
  switch (enemy) {
    case 0: return Kill->DorvahDead;
    case 1: return Kill->GrandpaDead;
    case 2: return Kill->YsmeraMomDead;
    default: return Kill->NosDead;
  }
}

void DoorBase::Update() {
  const Vec3 here = transform().position();
  const std::array<const ObjectRef*, 4> enemies{&Dorvah, &Grandpa, &Pellira, &nosferatu()};
  const std::array<float*, 4> distances{&DistanceToDorvah, &DistanceToGrandpa, &DistanceToPellira,
                                        &DistanceToNos};
  // A missing enemy is infinitely far away and so fails the reach test below.
  for (std::size_t i = 0; i < enemies.size(); ++i)
    *distances[i] = *enemies[i] ? distance((*enemies[i])->transform().position(), here)
                                : std::numeric_limits<float>::infinity();

  // The obstacles are on while the door stands open. A shut door has them off, so a path can still
  // lead an enemy up to it.
  setObstacles(!Open);

  // An enemy walking up to a shut door opens it; the toggle clears `Open` and the colliders,
  // so at most one toggle starts.
  const float reach = timings().enemyReach;
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    if (*distances[i] <= reach && Open && collidersEnabled() && !(Days && Days->InProgress) &&
        !enemyDown(static_cast<int>(i)) && EnemyIn && enemiesMayOpen())
      Cooldown();
  }
}

void DoorBase::OnTriggerEnter(Collider& other) {
  if (other.object().name() != "DoorActivator") return;
  EnemyIn = true;
  invoke("Revoke", 1.f, [this] { Revoke(); });
}

void DoorBase::Revoke() { EnemyIn = false; }

void DoorBase::PlayCloseSound() {
  if (AudioSource* a = audio()) a->playOneShot(ClipLibrary::shared().clip(CloseSound));
}

void DoorBase::Cooldown() { startSequence("Cooldown", Toggle()); }

void DoorBase::CloseDoor() { startSequence("CloseDoor", Shut()); }

Sequence DoorBase::Toggle() {
  const Timings t = timings();
  setColliders(false);
  // A blue or security door fails enemiesMayOpen until this rename; from then on enemies can open
  // it too.
  if (t.renames) object().setName("DoorParent");
  if (Open) {
    Open = false;
    if (Animator* a = animator()) a->play("Open");
    if (AudioSource* a = audio()) a->playOneShot(ClipLibrary::shared().clip(OpenSound));
  } else {
    Open = true;
    if (Animator* a = animator()) a->play("Close");
    // On a single door the sound comes 0.7 seconds into the close, well inside the 1.6-second
    // wait.
    invoke("PlayCloseSound", t.closeSoundDelay, [this] { PlayCloseSound(); });
  }
  co_await wait(t.toggleSeconds);
  setColliders(true);
}

// Ends shut whatever the state was, where Toggle would open a shut door. It plays no sound and
// keeps the door's name.
Sequence DoorBase::Shut() {
  setColliders(false);
  Open = true;
  if (Animator* a = animator()) a->play("Close");
  co_await wait(timings().shutSeconds);
  setColliders(true);
}

void DoorBase::inspectDoor(Inspector& in, const char* nosName, ObjectRef& nos) {
  in.field("Open", Open);
  in.field("EnemyIn", EnemyIn);
  in.field("DistanceToDorvah", DistanceToDorvah);
  in.field("DistanceToGrandpa", DistanceToGrandpa);
  in.field("DistanceToPellira", DistanceToPellira);
  in.field("DistanceToNos", DistanceToNos);
  in.field("Days", Days);
  in.field("Kill", Kill);
  in.field("Dorvah", Dorvah);
  in.field("Grandpa", Grandpa);
  in.field("Pellira", Pellira);
  in.field(nosName, nos);
  in.field("OpenSound", OpenSound);
  in.field("CloseSound", CloseSound);
  in.op("CheckDoor", [this] { CheckDoor(); });
  in.op("Cooldown", [this] { Cooldown(); });
  in.op("CloseDoor", [this] { CloseDoor(); });
  in.op("PlayCloseSound", [this] { PlayCloseSound(); });
  in.op("Revoke", [this] { Revoke(); });
}

}  // namespace lk
