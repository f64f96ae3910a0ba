/*
 * The trap's state lives in its own tag together with PlayerTrapped. A player stepping in leads to
 * Trapped, after which Update fills or drains the bar until UnlockTrap frees them; an item landing
 * in it leads to Close instead. Both ways out go through spend, which disarms the trap before it
 * is destroyed. The bar, the hold button and the player's movement flags belong to other objects,
 * so the trap has to put them back itself.
 */
#include "facility/hazards/BearTrap.h"

#include <algorithm>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Graphics.h"
#include "player/Hold.h"
#include "player/MovementController.h"

namespace lk {

void BearTrap::Awake() {
  Player = world().find("Player");
  HoldToRemoveButton = world().find("HoldToRemove");
  if (Object* bar = world().find("FillBar")) FillBar = bar->get<Image>();
  if (Player) mover_ = Player->get<MovementController>();
  if (HoldToRemoveButton) hold_ = HoldToRemoveButton->get<Hold>();
}

MovementController* BearTrap::mover() const { return mover_.get(); }

void BearTrap::playOnPlayer(const AudioClipPtr& clip) const {
  if (!Player || !clip) return;
  if (auto* audio = Player->get<AudioSource>()) audio->playOneShot(clip);
}

void BearTrap::setFill(float amount) const {
  if (FillBar) FillBar->fillAmount = std::clamp(amount, 0.f, 1.f);
}

void BearTrap::OnTriggerEnter(Collider& other) {
  Object& o = other.object();
  if (o.tag() == "Player" && object().tag() == "Untagged") Trapped();
  MovementController* m = mover();
  // An item springs the trap just while the player is free to move. When the line above has caught
  // the player in this same call, PlayerTrapped is set and this is skipped.
  if (o.tag() == "Interactable" && m && m->CanMove && !PlayerTrapped) Close();
}

void BearTrap::Trapped() {
  // The inspector can call this directly, so the tag is checked again: a trap already holding the
  // player must not snap and spawn its noise twice.
  if (object().tag() != "Untagged") return;
  if (auto* body = object().get<Rigidbody>()) body->isKinematic = true;
  PlayerTrapped = true;
  if (NoiseMaker) world().instantiate(*NoiseMaker, transform().position(), transform().rotation());
  if (auto* audio = object().get<AudioSource>(); audio && EnterTrap) audio->playOneShot(EnterTrap);
  object().setTag("Interactable");
  object().setName("BearTrap(Clone)");
  if (auto* anim = object().get<Animation>()) anim->play("Beartrap");
  if (MovementController* m = mover()) {
    m->CanMove = false;
    m->CanSlide = true;
  }
}

void BearTrap::Update() {
  if (FillBar) {
    const bool pressed = hold_ && hold_->PressButton;
    const float step = kFillRate * world().time().deltaTime;
    // Letting go drains the bar as fast as holding fills it. At 0.3 per second an empty bar needs
    // about 3.3 s of unbroken holding.
    setFill(FillBar->fillAmount + (pressed ? step : -step));
    // The exact comparison works because setFill clamps: 0.998 plus a step of 0.005 is stored as
    // 1, not 1.003.
    if (FillBar->fillAmount == 1.f) {
      UnlockTrap();
      return;
    }
  }
  // Freed some other way (a capture, the next day): let go.
  if (object().tag() == "Interactable" && mover() && mover()->CanMove) UnlockTrap();
}

void BearTrap::spend() {
  // The bar outlives this trap, so it is emptied here; otherwise the next catch would begin with
  // progress already made.
  setFill(0.f);
  object().setTag("Untagged");
  object().setName("UnnamedObj");
  // The tag now reads as armed again, so it is the disabled collider that keeps a spent trap from
  // catching anyone while it waits to be destroyed.
  if (auto* c = object().get<Collider>()) c->setEnabled(false);
}

void BearTrap::UnlockTrap() {
  PlayerTrapped = false;
  // Played through the player's audio source, because the trap and its own source are destroyed at
  // the end of this call.
  playOnPlayer(ExitTrap);
  spend();
  if (auto* anim = object().get<Animation>()) anim->setEnabled(false);
  if (MovementController* m = mover()) {
    m->CanMove = true;
    m->CanSlide = true;
  }
  world().destroy(object());
}

void BearTrap::Close() {
  PlayerTrapped = false;
  playOnPlayer(EnterTrap);
  spend();
  if (auto* anim = object().get<Animation>()) anim->play("Beartrap");
  world().destroy(object(), kSpentLifetime);
}

void BearTrap::inspect(Inspector& in) {
  in.field("PlayerTrapped", PlayerTrapped);
  in.field("Player", Player);
  in.field("HoldToRemoveButton", HoldToRemoveButton);
  in.field("FillBar", FillBar);
  in.field("NoiseMaker", NoiseMaker);
  in.op("Trapped", [this] { Trapped(); });
  in.op("UnlockTrap", [this] { UnlockTrap(); });
  in.op("Close", [this] { Close(); });
}

}  // namespace lk
