/*
 * Carries an enemy through a cycle: a request flag makes knockDown mark it dead, leave a ragdoll
 * and hide it shortly after; countDown runs its timer, and Respawn removes the ragdoll and wakes
 * it. The returning enemies share these steps through Returning, a row of member pointers and
 * names for each. Grandpa has a first step of his own because of his shotgun, then the same
 * countdown and return. The Child is marked dead and never enters the countdown.
 */
#include "weapons/knockdown/KillDorvah.h"

#include "enemies/brain/EnemyModel.h"
#include "enemies/brain/EnemySight.h"
#include "platform/anim/Animator.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace lk {
namespace {

constexpr float kDisableDelay = 0.01f;  // seconds: the ragdoll stands in before the enemy goes

template <typename T>
T* componentOf(const ObjectRef& o) {
  return o ? o->get<T>() : nullptr;
}

// Hiding holds until Respawn clears it; for the Child nothing here does.
void closeEyes(EnemySight* eyes) {
  if (!eyes) return;
  eyes->Visible = false;
  eyes->Hiding = true;
}

}  // namespace

// Member pointers let one method serve several enemies: this->*e.dead is DorvahDead with this row
// and GrandpaDead with the next. Entries go by position, and parent and ragdoll share a type, as
// do the three names, so swapping those still compiles.
const KillDorvah::Returning KillDorvah::kDorvah{
    &KillDorvah::KillDorvahNow, &KnockDownModel::DorvahDead, &KnockDownModel::DorvahTimer, &KillDorvah::DorvahText,
    &KillDorvah::DorvahVision,  &KillDorvah::DorvahParent,    &KillDorvah::DorvahRagdoll,   kDorvahRagdoll,
    "DisableDorvah",            "RespawnDorvah"};
const KillDorvah::Returning KillDorvah::kGrandpa{
    &KillDorvah::KillGrandpaNow, &KnockDownModel::GrandpaDead, &KnockDownModel::GrandpaTimer, &KillDorvah::GrandpaText,
    &KillDorvah::GrandpaVision,  &KillDorvah::GrandpaParent,   &KillDorvah::GrandpaRagdoll,   kGrandpaRagdoll,
    "DisableGrandpa",            "RespawnGrandpa"};
const KillDorvah::Returning KillDorvah::kYsmeraMom{&KillDorvah::KillYsmeraMomNow,
                                                   &KnockDownModel::YsmeraMomDead,
                                                   &KnockDownModel::YsmeraMomTimer,
                                                   &KillDorvah::YsmeraMomText,
                                                   &KillDorvah::YsmeraMomVision,
                                                   &KillDorvah::YsmeraMomParent,
                                                   &KillDorvah::YsmeraMomRagdoll,
                                                   kYsmeraMomRagdoll,
                                                   "DisableYsmeraMom",
                                                   "RespawnYsmeraMom"};
const KillDorvah::Returning KillDorvah::kNos{
    &KillDorvah::KillNosNow, &KnockDownModel::NosDead, &KnockDownModel::NosTimer, &KillDorvah::NosText,
    &KillDorvah::NosVision,  &KillDorvah::NosParent,   &KillDorvah::NosRagdoll,   kNosRagdoll,
    "DisableNos",            "RespawnNos"};

void KillDorvah::Update() {
  // Requests are served before the countdown, so an enemy knocked down in this frame already has
  // this frame's time taken from its timer.
  if (KillYsmeraMomNow) knockDown(kYsmeraMom);  // 1
  if (KillBabyNow) knockDownBaby();              // 2
  if (KillDorvahNow) knockDown(kDorvah);         // 3
  if (KillNosNow) knockDown(kNos);               // 4
  if (KillGrandpaNow) knockDownGrandpa();        // 5
  for (const Returning* e : {&kDorvah, &kYsmeraMom, &kGrandpa, &kNos}) countDown(*e);  // 6
}

// Pellira, the Dorvah enemy and Nosferatu.
void KillDorvah::knockDown(const Returning& e) {
  if (Animator* text = (this->*e.text).get()) text->play("Gone", 0, 0.f);
  closeEyes((this->*e.eyes).get());
  const ObjectRef& parent = this->*e.parent;
  if (EnemyModel* ai = componentOf<EnemyModel>(parent)) ai->chasing = false;
  this->*e.dead = true;
  // Cleared in the same pass, or Update would knock the enemy down again on the next frame and
  // leave another ragdoll.
  this->*e.request = false;
  if (const ObjectRef& ragdoll = this->*e.ragdoll; ragdoll && parent)
    world().instantiate(*ragdoll, parent->transform().position(), parent->transform().rotation());
  // The rows are static constants, so the reference captured here is still valid when the delayed
  // call runs.
  invoke(e.disable, kDisableDelay, [this, &e] { disable(e); });
}

// The same course as knockDown, with his firing state and shotgun added. Flags and references are
// named directly here; the row serves only the delayed disable.
void KillDorvah::knockDownGrandpa() {
  const Returning& e = kGrandpa;
  if (GrandpaText) GrandpaText->play("Gone", 0, 0.f);
  GrandpaModel* ai = componentOf<GrandpaModel>(GrandpaParent);
  if (ai) {
    ai->chasing = ai->Shooting = ai->CanShoot = false;
    ai->Power = 50.f;
    if (ai->PlayerHitbox) ai->PlayerHitbox->setActive(false);
  }
  closeEyes(GrandpaVision.get());
  if (GrandpaShotgun) GrandpaShotgun->setActive(false);
  GrandpaDead = true;
  KillGrandpaNow = false;
  // A loose shotgun is left at his hand only if he was carrying one; the one on his body is
  // switched off either way.
  if (ai && ai->GrandpaHasShotgun && GrandpaShotgunPrefab && GrandpaHand)
    world().instantiate(*GrandpaShotgunPrefab, GrandpaHand->transform().position(), GrandpaHand->transform().rotation());
  if (GrandpaRagdoll && GrandpaParent)
    world().instantiate(*GrandpaRagdoll, GrandpaParent->transform().position(), GrandpaParent->transform().rotation());
  invoke(e.disable, kDisableDelay, [this, &e] { disable(e); });
}

// The Child lies where it is and never returns: no ragdoll, no notice, no countdown.
void KillDorvah::knockDownBaby() {
  closeEyes(BabyVision.get());
  if (EnemyModel* ai = componentOf<EnemyModel>(BabyParent)) ai->chasing = false;
  // The body stays active in the scene, so its hitbox collider has to be switched off separately;
  // a Child without a "Hitbox" is left as it is.
  if (BabyParent)
    if (Object* hitbox = BabyParent->child("Hitbox"))
      if (Collider* c = hitbox->get<Collider>()) c->setEnabled(false);
  BabyDead = true;
  KillBabyNow = false;
}

void KillDorvah::countDown(const Returning& e) {
  if (!(this->*e.dead)) return;
  // A reference, so the subtraction and the refill below change the model's own timer.
  float& timer = this->*e.timer;
  timer -= world().time().deltaTime;
  if (timer > 0.f) return;
  // Dropping the flag first stops the countdown, so Respawn is started once. The timer is refilled
  // here for the next knock-down, since knockDown does not set it. From a full 120 s, the flag
  // falls at about 120 s and the enemy is active again about 1 s later, after the wait in Respawn.
  this->*e.dead = false;
  timer = DefaultKillTimer;
  startSequence(e.respawn, Respawn(e));
}

void KillDorvah::disable(const Returning& e) {
  if (const ObjectRef& parent = this->*e.parent) parent->setActive(false);
}

// The delayed calls go straight to disable under these same names; these wrappers give the
// inspector its operations.
void KillDorvah::DisableDorvah() { disable(kDorvah); }
void KillDorvah::DisableGrandpa() { disable(kGrandpa); }
void KillDorvah::DisableYsmeraMom() { disable(kYsmeraMom); }
void KillDorvah::DisableNos() { disable(kNos); }

Sequence KillDorvah::Respawn(const Returning& e) {
  // The ragdoll is found by its copy's name, as no reference was kept when it was made; one
  // already gone is skipped.
  if (Object* lying = world().find(e.ragdollCopy)) world().destroy(*lying);
  co_await wait(1.f);
  // Active first: a reset schedules its own resumption, which an inactive enemy cannot.
  const ObjectRef& parent = this->*e.parent;
  if (parent) parent->setActive(true);
  if (EnemyModel* ai = componentOf<EnemyModel>(parent)) ai->ResetAI();
  // Opened last, once ResetAI has run, to undo what closeEyes set.
  if (EnemySight* eyes = (this->*e.eyes).get()) eyes->Hiding = false;
}

void KillDorvah::inspect(Inspector& in) {
  // The flags and timers belong to KnockDownModel, so its helper lists them ahead of this class's
  // own fields.
  inspectKnockDown(in);
  in.field("KillDorvahNow", KillDorvahNow);
  in.field("KillBabyNow", KillBabyNow);
  in.field("KillGrandpaNow", KillGrandpaNow);
  in.field("KillYsmeraMomNow", KillYsmeraMomNow);
  in.field("KillNosNow", KillNosNow);
  in.field("DorvahRagdoll", DorvahRagdoll);
  in.field("GrandpaRagdoll", GrandpaRagdoll);
  in.field("YsmeraMomRagdoll", YsmeraMomRagdoll);
  in.field("NosRagdoll", NosRagdoll);
  in.field("GrandpaShotgunPrefab", GrandpaShotgunPrefab);
  in.field("DorvahVision", DorvahVision);
  in.field("BabyVision", BabyVision);
  in.field("GrandpaVision", GrandpaVision);
  in.field("NosVision", NosVision);
  in.field("YsmeraMomVision", YsmeraMomVision);
  in.field("DorvahText", DorvahText);
  in.field("GrandpaText", GrandpaText);
  in.field("YsmeraMomText", YsmeraMomText);
  in.field("NosText", NosText);
  in.field("DorvahParent", DorvahParent);
  in.field("BabyParent", BabyParent);
  in.field("GrandpaParent", GrandpaParent);
  in.field("YsmeraMomParent", YsmeraMomParent);
  in.field("NosParent", NosParent);
  in.field("GrandpaHand", GrandpaHand);
  in.field("GrandpaShotgun", GrandpaShotgun);
  in.op("DisableDorvah", [this] { DisableDorvah(); });
  in.op("DisableGrandpa", [this] { DisableGrandpa(); });
  in.op("DisableYsmeraMom", [this] { DisableYsmeraMom(); });
  in.op("DisableNos", [this] { DisableNos(); });
}

}  // namespace lk
