// The first-person player: walks, runs, crouches and jumps a character controller from the
// on-screen controls or, in desktop mode, the keyboard and mouse; applies gravity; plays
// footsteps by floor; picks the walking animation by day and injury; stuns the player after a
// hard fall; reacts to a few named trigger volumes. Every other part of the game freezes and
// frees the player through `CanMove` (movement and controls) and `CanSlide` (looking).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace lk {

class Animator;
class AudioSource;
class BoxCollider;
class Camera;
class CameraLook;
class CharacterController;
class ChaseMusicModel;
class ChildModel;
class DaysManager;
class Fading;
class InteractModel;
class Joystick;
class PuzzlesModel;

class MovementController : public Behaviour<MovementController> {
 public:
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void inspect(Inspector& in) override;

  // Posture changes, bound to the two posture buttons; others call Stand() before they take
  // the player.
  void Crouch();
  void Stand();

  // Scene-bindable setters. The mouse sensitivity is stored at 50 / 3 of the slider's value.
  void Sensitivity_X(float value) { sensitivity_.x = value * 50.f / 3.f; }
  void Sensitivity_Y(float value) { sensitivity_.y = value * 50.f / 3.f; }
  void Jump_Force(float value) { JumpForce = value; }
  void Walk_Speed(float value) { WalkSpeed = value; }
  void Run_Speed(float value) { RunSpeed = value; }
  void Crouch_Speed(float value) { CrouchSpeed = value; }

  // A step the player's own controller takes this frame on top of its input (the scenario
  // `walkto`): it counts as movement input, so footsteps and the walk animation follow.
  void scriptedStep(const Vec3& delta) { scripted_ += delta; }

  // Vertical speed of the movement direction (metres per second, up positive).
  float verticalSpeed() const { return moveDirection_.y; }
  Vec2 mouseSensitivity() const { return sensitivity_; }

  // --- flags other parts read and write
  bool PC = true;  // desktop mode: keyboard and mouse
  bool CanMove = false;
  bool CanSlide = false;
  bool CrouchObstacle = false;
  bool Standing = true;
  bool Crouching = false;
  bool IsFloating = false;
  bool IsMoving = false;
  bool CanToggleCrouch = false;
  bool InCol = false;  // inside a "CP" volume
  bool Fell = false;   // hurt by a fall or by the Child; never cleared in a game
  bool CanJump = true;
  bool PlayerOnMetal = false;
  bool PlayerCanGetHit = true;
  // Inputs the on-screen buttons set.
  bool Input_Sprint = false;
  bool Input_Crouch = false;
  bool Input_Jump = false;

  // --- scene values
  float DistanceChecker = 1.5f;      // metres: overhead check that blocks standing up
  float JumpDistanceChecker = 2.f;   // metres: overhead check that blocks jumping
  float WalkSpeed = 5.f;             // metres per second (overwritten by the posture each frame)
  float RunSpeed = 5.f;
  float CrouchSpeed = 2.f;
  float Gravity = 20.f;              // metres per second squared
  float JumpForce = 6.f;             // metres per second
  float MinFallLand = -8.f;          // vertical speed at touchdown below which the landing plays
  float FallDamageDistance = -15.f;  // ... below which the fall hurts
  float InAirTimer = 1.f;            // 1 grounded, falls by 1.5 per second in the air
  float Velocity = 0.f;              // horizontal speed, metres per second

  Ref<lk::Joystick> Joystick;
  Ref<InteractModel> Interaction;
  Ref<AudioSource> FootSteps;
  std::string LandSound = "Land", StandSound = "Stand", CrouchSound = "Crouch";
  std::vector<std::string> PlayerFootsteps, PlayerMetalFootsteps;  // clip names
  Ref<ChildModel> Baby;
  Ref<ChaseMusicModel> Chase;
  Ref<Animator> PlayerAnimations;
  ObjectRef Controls, CrouchButton, StandButton, JumpButton, AirSound;
  Ref<BoxCollider> AnimationsCol;
  unsigned Layer = ~0u;  // layers the two overhead rays hit
  Ref<Fading> FadeScript;
  Ref<DaysManager> Days;       // the day cycle, for the walk by day
  Ref<PuzzlesModel> Puzzles;   // warnings and the Timed-mode ending

  static constexpr float StickToGround = -2.f;

 private:
  Sequence StartSequence();
  Sequence FallDamage();
  Sequence TimedModeEnd();
  void resolveGameController();
  void detectFloor();
  bool overheadHit(float length) const;
  void updateFootstepsAndWalk();
  void setWalkBools(bool day1, bool day2, bool day4, bool idle);
  void readInput();
  void applyPosture();
  float speed() const;
  void horizontalMovement();
  void verticalMovement();
  void freeze();
  void showControls(bool shown);
  void playOnce(const std::string& clip);
  void setRelativeMouse(bool on);

  Vec3 moveDirection_{0.f};
  Vec2 keyboardMove_{0.f};
  Vec2 sensitivity_{50.f, 50.f};
  Vec3 scripted_{0.f};
  Ref<Camera> camera_;
  Ref<CharacterController> controller_;
  Ref<AudioSource> audio_;
  Ref<CameraLook> look_;
  std::string floorName_;
};

}  // namespace lk
