/*
 * Runs the player from one Update per frame: sense the floor and headroom, then either read input
 * and move, or freeze while `CanMove` is false. Input becomes flags and a direction, these become
 * `moveDirection_`, and the next frame's move spends it. Its vertical part persists between frames
 * as the fall speed. The start, a hard fall and the Timed-mode ending are sequences that hold the
 * player by clearing `CanMove` and `CanSlide`, while Crouch and Stand change the posture flags
 * after a short delay.
 */
#include "player/MovementController.h"

#include "effects/Fading.h"
#include "enemies/music/ChaseMusicModel.h"
#include "enemies/brain/EnemyModel.h"
#include "facility/interaction/InteractModel.h"
#include "online/AdsModel.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "platform/window/Window.h"
#include "player/CameraLook.h"
#include "setup/DaysManager.h"
#include "setup/StoredKeys.h"

namespace lk {

void MovementController::Start() { startSequence("Start", StartSequence()); }

// Holds the player for the first 4 seconds, during which Update takes its freeze branch. The
// cached components may be null, so their users test them.
Sequence MovementController::StartSequence() {
  PlayerCanGetHit = true;
  InAirTimer = 1.f;
  CanMove = false;
  CanSlide = false;
  Standing = true;
  if (Controls) Controls->setActive(false);
  camera_ = object().getInChildren<Camera>();
  audio_ = object().get<AudioSource>();
  controller_ = object().get<CharacterController>();
  look_ = object().get<CameraLook>();
  resolveGameController();
  if (PlayerAnimations) PlayerAnimations->play("Stand");
  co_await wait(4.f);
  if (FadeScript) FadeScript->FadeInControls();
  if (Controls) Controls->setActive(true);
  CanMove = true;
  CanSlide = true;
}

// Components not wired in the scene sit on the game controller object.
void MovementController::resolveGameController() {
  Object* gc = nullptr;
  if (Interaction) gc = &Interaction->object();
  else gc = world().find("GameController");
  if (!gc) return;
  if (!Days) Days = gc->get<DaysManager>();
  if (!Puzzles) Puzzles = gc->get<PuzzlesModel>();
  if (!Interaction) Interaction = gc->get<InteractModel>();
}

void MovementController::OnDisable() { setRelativeMouse(false); }

// In desktop mode the mouse looks: relative motion, no pointer, while the player is in play.
void MovementController::setRelativeMouse(bool on) {
  if (Window* w = world().findService<Window>(); w && PC && w->relativeMouse() != on) w->setRelativeMouse(on);
}

void MovementController::Update() {
  // The pause menu frees the pointer; it holds the lock state.
  setRelativeMouse(world().service<Input>().cursorLocked());
  detectFloor();
  if (controller_) {
    const Vec3 v = controller_->velocity();
    Velocity = glm::length(Vec2(v.x, v.z));
  }
  // Both checks come before input and posture, which rely on them: a low ceiling blocks Stand()
  // and cancels a jump request. With the defaults, a ceiling 1.8 m above the body's origin blocks
  // jumping but not standing up.
  CrouchObstacle = overheadHit(DistanceChecker);
  CanJump = !overheadHit(JumpDistanceChecker) && !Crouching;

  if (CanMove) {
    if (FadeScript) FadeScript->FadeInControls();
    if (Controls) Controls->setActive(true);
    if (!CanJump) Input_Jump = false;
    // Uses IsMoving as the previous frame left it, since readInput runs after.
    updateFootstepsAndWalk();
    readInput();
    applyPosture();
    // moveDirection_ is a speed and is scaled by the frame time; scripted_ is already a distance.
    // The move comes before verticalMovement so that its grounded and collision tests see this
    // frame's result.
    if (controller_) controller_->move(moveDirection_ * world().time().deltaTime + scripted_);
    horizontalMovement();
    verticalMovement();
  } else {
    freeze();
  }
  // Cleared even while frozen, so steps asked for during a freeze do not add up into one leap
  // later.
  scripted_ = Vec3(0.f);

  if (CanSlide && PC && look_) {
    if (const Input* input = world().findService<Input>())
      look_->delta += Vec2(input->getAxis("Mouse X") * sensitivity_.x, input->getAxis("Mouse Y") * sensitivity_.y);
  }
  // About 0.6 s after leaving the ground the wind starts.
  if (IsFloating && InAirTimer <= 0.1f && !Input_Jump && AirSound) AirSound->setActive(true);
  if (StandButton)
    if (Button* b = StandButton->get<Button>()) b->interactable = !CrouchObstacle && !InCol;
}

void MovementController::detectFloor() {
  PhysicsWorld& physics = world().service<PhysicsWorld>();
  auto hit = physics.raycast(transform().position() + kUp * 0.1f, -kUp, 2.f);
  if (!hit || !hit->object) return;
  floorName_ = hit->object->name();
  PlayerOnMetal = floorName_ == "MetalSP";
}

bool MovementController::overheadHit(float length) const {
  if (!PlayerAnimations) return false;
  const Transform& body = PlayerAnimations->transform();
  return world().service<PhysicsWorld>().raycast(body.position(), body.up(), length, Layer).has_value();
}

void MovementController::updateFootstepsAndWalk() {
  if (IsMoving && !IsFloating && Velocity > 0.5f) {
    if (FootSteps) {
      if (FootSteps->clip) FootSteps->play();
      const auto& clips = PlayerOnMetal ? PlayerMetalFootsteps : PlayerFootsteps;
      if (!FootSteps->isPlaying() && !clips.empty()) {
        const int pick = world().random().range(0, static_cast<int>(clips.size()));
        FootSteps->playOneShot(world().service<AudioMixer>().clip(clips[static_cast<std::size_t>(pick)]));
      }
    }
    if (!PlayerAnimations) return;
    // Cleared on its own because the last case below may set no walk bool at all.
    PlayerAnimations->setBool("Idle", false);
    // Without a day cycle the walk is that of day 1, where an injury switches to the limp; on days
    // 4 and 5 the injury makes no difference.
    const float day = Days ? Days->DaysCounter : 1.f;
    if (day == 1.f) {
      if (Fell) setWalkBools(false, true, false, false);
      else setWalkBools(true, false, false, false);
    } else if (day == 2.f || day == 3.f) {
      setWalkBools(false, true, false, false);
    } else if (day == 4.f || day == 5.f) {
      setWalkBools(false, false, true, false);
    } else if (Fell) {
      setWalkBools(false, true, false, false);
    }
    // Any other day and never hurt: the walk stays as it was.
  } else {
    if (FootSteps) FootSteps->stop();
    setWalkBools(false, false, false, true);
  }
}

// Writes all four together. The animator enters a walk state from any state when its bool is true,
// so two true bools would compete; callers pass exactly one.
void MovementController::setWalkBools(bool day1, bool day2, bool day4, bool idle) {
  if (!PlayerAnimations) return;
  PlayerAnimations->setBool("Day1", day1);
  PlayerAnimations->setBool("Day2", day2);
  PlayerAnimations->setBool("Day4", day4);
  PlayerAnimations->setBool("Idle", idle);
}

void MovementController::readInput() {
  if (PC) {
    const Input* input = world().findService<Input>();
    if (!input) return;
    IsMoving = input->getKey(Key::W) || input->getKey(Key::A) || input->getKey(Key::S) || input->getKey(Key::D) ||
               input->padStick(PadStick::Left) != Vec2(0.f);
    if (Interaction && Interaction->Interacting && input->getKeyUp(Key::E)) Interaction->Click();
    if (input->getKeyUp(Key::C) || input->getKeyUp(Key::LeftControl)) {
      if (Standing) Crouch();
      else Stand();
    }
    // Latched until release, so a held key jumps again on landing, as long as there is headroom.
    if (input->getKeyDown(Key::LeftShift) && !Crouching && CanJump) Input_Jump = true;
    if (input->getKeyUp(Key::LeftShift)) Input_Jump = false;
    Vec2 k(input->getAxis("Horizontal"), input->getAxis("Vertical"));
    // Normalised so a diagonal is no faster: (1, 1) becomes about (0.71, 0.71). The length test
    // avoids dividing by zero.
    keyboardMove_ = glm::length(k) > 1e-5f ? glm::normalize(k) : Vec2(0.f);
  } else {
    IsMoving = Joystick && Joystick->moving && CanMove;
  }
  if (glm::length(scripted_) > 0.f) IsMoving = true;
}

void MovementController::applyPosture() {
  if (Standing) {
    if (AnimationsCol) {
      AnimationsCol->size.y = 2.f;
      AnimationsCol->center.y = 0.f;
    }
    WalkSpeed = RunSpeed;
    if (JumpButton) JumpButton->setActive(true);
  }
  if (Crouching) {
    Input_Jump = false;
    if (AnimationsCol) {
      AnimationsCol->size.y = 4.f;
      AnimationsCol->center.y = 2.f;
    }
    WalkSpeed = CrouchSpeed;
    if (JumpButton) JumpButton->setActive(false);
  }
}

// Zero without stick or key input, unless the sprint or crouch flag is set. A scripted step
// therefore counts as movement but adds no speed of its own.
float MovementController::speed() const {
  if (Input_Crouch) return CrouchSpeed;
  if (Input_Sprint) return RunSpeed;
  if (Joystick && (Joystick->Horizontal != 0.f || Joystick->Vertical != 0.f)) return WalkSpeed;
  if (PC && glm::length(keyboardMove_) > 0.f) return WalkSpeed;
  return 0.f;
}

void MovementController::horizontalMovement() {
  float h = 0.f, v = 0.f;
  const float jh = Joystick ? Joystick->Horizontal : 0.f;
  const float jv = Joystick ? Joystick->Vertical : 0.f;
  if (PC) {
    h = jh != 0.f ? jh : keyboardMove_.x;
    v = jv != 0.f ? jv : keyboardMove_.y;
  } else {
    h = jh;
    v = jv;
  }
  if (!IsMoving) {
    moveDirection_.x = 0.f;
    moveDirection_.z = 0.f;
    return;
  }
  const float s = speed();
  Vec3 d = transform().forward() * v * s + transform().right() * h * s;
  // With no usable direction, forward stands in; when W and S cancel out, speed() is 0 and the
  // result is still zero.
  if (glm::dot(d, d) < 9.9999994e-11f) d = transform().forward() * s;
  moveDirection_.x = d.x;
  moveDirection_.z = d.z;
}

void MovementController::verticalMovement() {
  const bool grounded = controller_ && controller_->isGrounded();
  const float vy = moveDirection_.y;
  // Tests the touchdown speed before the grounded branch overwrites it. With the defaults, a jump
  // on level ground leaves at 6 and lands near -6, which is silent; stepping off a ledge starts at
  // -2 and passes -8 after 0.3 s, which plays the landing, and -15 after 0.65 s, which hurts.
  if (IsFloating && vy < MinFallLand && vy >= FallDamageDistance && grounded) {
    playOnce(LandSound);
    if (PlayerAnimations) PlayerAnimations->play("Land");
  }
  if (IsFloating && vy < FallDamageDistance && grounded) startSequence("FallDamage", FallDamage());
  const float dt = world().time().deltaTime;
  if (grounded) {
    IsFloating = false;
    if (AirSound) AirSound->setActive(false);
    // The small downward speed keeps the controller pressed to the floor, so that it stays
    // grounded on slopes and steps down.
    moveDirection_.y = Input_Jump ? JumpForce : StickToGround;
    InAirTimer = 1.f;
  } else {
    InAirTimer -= 1.5f * dt;
    IsFloating = true;
    // A head bump alone stops the rise; a bump while touching a wall does not.
    if (controller_ && controller_->collisionFlags() == CollisionAbove) moveDirection_.y = 0.f;
    moveDirection_.y -= Gravity * dt;
  }
}

Sequence MovementController::FallDamage() {
  Fell = true;
  CanMove = false;
  CanSlide = false;
  // Stand() comes before the fall clip, since it plays its own animation that would otherwise
  // replace it. It may be refused, and the player then stays crouched.
  Stand();
  if (PlayerAnimations) PlayerAnimations->play("FallDamage");
  // Matches the length of the FallDamage clip in PlayerBuilder.
  co_await wait(3.5f);
  CanMove = true;
  CanSlide = true;
}

// moveDirection_ is left alone, so a player frozen in mid-air resumes at the same fall speed.
void MovementController::freeze() {
  if (Controls) {
    if (CanvasGroup* g = Controls->get<CanvasGroup>()) {
      // A running fade would raise the alpha again after it is set to 0.
      world().service<Tween>().cancel(*g);
      g->alpha = 0.f;
    }
  }
  if (Joystick) Joystick->reset();
  IsMoving = false;
  setWalkBools(false, false, false, true);
  if (Controls) Controls->setActive(false);
}

void MovementController::playOnce(const std::string& clip) {
  if (audio_ && audio_->isActiveAndEnabled()) audio_->playOneShot(world().service<AudioMixer>().clip(clip));
}

// CanToggleCrouch is true from the end of crouching down to the end of standing up, so Crouch
// needs it false and Stand needs it true. Buttons, clip and sound change at once; the flags follow
// after 0.3 s, when the head has finished moving.
void MovementController::Crouch() {
  if (!Standing || CanToggleCrouch || IsFloating) return;
  if (StandButton) StandButton->setActive(true);
  if (CrouchButton) CrouchButton->setActive(false);
  if (PlayerAnimations) PlayerAnimations->play("Crouch");
  playOnce(CrouchSound);
  invoke("Crouched", 0.3f, [this] {
    CanToggleCrouch = true;
    Standing = false;
    Crouching = true;
  });
}

// Refused under a low ceiling or inside a "CP" volume, so callers cannot assume the player is
// upright afterwards; even on success the flags change 0.3 s later.
void MovementController::Stand() {
  if (!Crouching || !CanToggleCrouch || CrouchObstacle || InCol) return;
  if (StandButton) StandButton->setActive(false);
  if (CrouchButton) CrouchButton->setActive(true);
  if (PlayerAnimations) PlayerAnimations->play("Stand");
  playOnce(StandSound);
  invoke("Stood", 0.3f, [this] {
    CanToggleCrouch = false;
    Standing = true;
    Crouching = false;
  });
}

void MovementController::OnTriggerEnter(Collider& other) {
  const std::string& name = other.object().name();
  // The stored mode splits the volumes: warnings belong to the normal game, the escape to Timed
  // mode. Both switch their collider off so that they fire once.
  const bool timed = keys::TimedMode.get() != 0;
  if (name == "CP") {
    InCol = true;
  } else if ((name == "WarningTrig" || name == "Warning2Trig") && !timed) {
    other.setEnabled(false);
    if (!Puzzles) return;
    const ObjectRef& message = name == "WarningTrig" ? Puzzles->WarnMessage : Puzzles->WarnMessage2;
    if (message) message->setActive(true);
    Puzzles->TextFadeOut();
  } else if (name == "EscapeTrigger" && timed) {
    other.setEnabled(false);
    startSequence("TimedModeEnd", TimedModeEnd());
  } else if (name == "ChildRestricedArea") {
    if (Baby) Baby->InSafeArea = true;
  }
}

void MovementController::OnTriggerExit(Collider& other) {
  const std::string& name = other.object().name();
  if (name == "CP") InCol = false;
  else if (name == "ChildRestricedArea" && Baby) Baby->InSafeArea = false;
}

// CanMove and CanSlide are not given back here, because loading scene 0 after the 5 s wait ends
// this player's run.
Sequence MovementController::TimedModeEnd() {
  CanMove = false;
  CanSlide = false;
  if (Puzzles) Puzzles->Ending = true;
  if (Chase) Chase->FadeOutAll = true;
  if (FadeScript) FadeScript->FadeInTimedModeEscape();
  AdsModel::request(world());
  co_await wait(5.f);
  world().loadScene(0);
}

void MovementController::inspect(Inspector& in) {
  in.field("PC", PC);
  in.field("CanMove", CanMove);
  in.field("CanSlide", CanSlide);
  in.field("CrouchObstacle", CrouchObstacle);
  in.field("Standing", Standing);
  in.field("Crouching", Crouching);
  in.field("IsFloating", IsFloating);
  in.field("IsMoving", IsMoving);
  in.field("CanToggleCrouch", CanToggleCrouch);
  in.field("InCol", InCol);
  in.field("Fell", Fell);
  in.field("CanJump", CanJump);
  in.field("PlayerOnMetal", PlayerOnMetal);
  in.field("PlayerCanGetHit", PlayerCanGetHit);
  in.field("Input_Sprint", Input_Sprint);
  in.field("Input_Crouch", Input_Crouch);
  in.field("Input_Jump", Input_Jump);
  in.field("DistanceChecker", DistanceChecker);
  in.field("JumpDistanceChecker", JumpDistanceChecker);
  in.field("WalkSpeed", WalkSpeed);
  in.field("RunSpeed", RunSpeed);
  in.field("CrouchSpeed", CrouchSpeed);
  in.field("Gravity", Gravity);
  in.field("JumpForce", JumpForce);
  in.field("MinFallLand", MinFallLand);
  in.field("FallDamageDistance", FallDamageDistance);
  in.field("InAirTimer", InAirTimer);
  in.field("Velocity", Velocity);
  in.field("FloorName", floorName_);
  in.field("Joystick", Joystick);
  in.field("Interaction", Interaction);
  in.field("FootSteps", FootSteps);
  in.field("PlayerAnimations", PlayerAnimations);
  in.field("Controls", Controls);
  in.field("CrouchButton", CrouchButton);
  in.field("StandButton", StandButton);
  in.field("JumpButton", JumpButton);
  in.field("AirSound", AirSound);
  in.field("AnimationsCol", AnimationsCol);
  in.field("FadeScript", FadeScript);
  in.field("Days", Days);
  // These pass through the same guards as the buttons, so a request can be refused.
  in.op("Crouch", [this] { Crouch(); });
  in.op("Stand", [this] { Stand(); });
}

}  // namespace lk
