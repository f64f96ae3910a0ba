/*
 * The first contact by an object tagged "Player" frees this object's body and sets Removed, so
 * later contacts do nothing; with SoundOnPush it also plays and is destroyed.
 */
#include "player/Push.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace lk {

void Push::OnTriggerEnter(Collider& other) {
  if (!other.object().compareTag("Player") || Removed) return;
  Removed = true;
  if (Rigidbody* body = object().get<Rigidbody>()) {
    body->isKinematic = false;
    body->wakeUp();
  }
  if (SoundOnPush) {
    if (AudioSource* a = object().get<AudioSource>()) a->play();
    world().destroy(object(), 7.f);
  }
}

}  // namespace lk
