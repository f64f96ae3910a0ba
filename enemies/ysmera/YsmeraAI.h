// The Ysmera ghost: she drifts toward the player on her agent, shows only while she and the
// player see each other, stands still while he watches her from farther than 10 m, and attacks
// by being looked at: the screen fills with static, a static sound swells, the view shakes, he
// is turned toward her and his health drains; at none left she takes him. Whenever an attack
// ends she vanishes to one of her three places.
#pragma once

#include "enemies/ysmera/YsmeraModel.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Sequence.h"

namespace lk {

class Animator;
class AudioSource;
class Camera;
class CameraLook;
class DaysManager;
class FollowTransform;
class HealthbarManager;
class LoadPrefs;
class LookAtTarget;
class MeshRenderer;
class SkinnedMeshRenderer;
class MovementController;
class NavMeshAgent;
class PuzzlesModel;
class ScreenStatic;
class YsmeraRaycast;

class YsmeraAI : public Behaviour<YsmeraAI, YsmeraModel> {
 public:
  static constexpr float kWatchedFrom = 10.f;  // metres: watched from farther, she stands still
  static constexpr float kTurnReach = 5.f;     // metres: this close she turns the player to her
  static constexpr float kTooClose = 1.f;      // metres: this close while attacking she vanishes
  static constexpr float kStaticMost = 0.9f;   // the static's alpha at most
  static constexpr float kResumeSeconds = 1.f;  // from a vanish to moving again

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;  // her respawn volumes
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void inspect(Inspector& in) override;

  // The vanish: to one of her places, moving again 1 s later.
  void ResetAI() override;
  // Hit by the cosmic gun while attacking: a scream, then the vanish.
  void Scream();
  void EnableAI();

  Ref<NavMeshAgent> ai;
  Ref<MeshRenderer> ysmeraMesh, YsmeraHair;  // shown and hidden together (her stand-in boxes)
  Ref<SkinnedMeshRenderer> ysmeraSkin;       // her sculpted figure, body and hair in one
  Ref<Animator> figureAnim;                  // its bool "drift": on while her agent carries her
  ObjectRef player;
  Ref<YsmeraRaycast> raycastScript;
  Ref<LookAtTarget> LookAtYsmera;  // on the player: turns him toward her
  Ref<CameraLook> CameraScript;
  Ref<Camera> playerCam;           // its frustum is the player's view
  Ref<DaysManager> Days;
  Ref<PuzzlesModel> Puzzles;
  Ref<HealthbarManager> playerHealth;
  Ref<FollowTransform> CameraFollow;  // the player's view riding his head; let go at a capture
  ObjectRef JumpscareCamHolder, JumpscareCam;
  Ref<ScreenStatic> staticscreen;
  Vec3 staticOpacity{0.8f, 0.82f, 0.85f};  // the static's colour; its alpha is staticAmount
  Ref<AudioSource> SeeAudio;   // the static sound
  Ref<AudioSource> MainAudio;
  AudioClipPtr ScareSound, JumpscareSound, ScreamSound;
  Ref<Animator> Shake;         // bool "Shake"
  ObjectRef TeleportDest, TeleportDest2, TeleportDest3;
  ObjectRef ysmeraMainTransform;

  float staticIncreaseRate = 0.35f, staticDecreaseRate = 0.6f;  // alpha per second
  float soundIncreaseRate = 0.4f, soundDecreaseRate = 0.8f;     // volume per second
  float staticAmount = 0.f;   // 0..0.9
  float staticVolume = 0.f;   // 0..1
  float aiDistance = 0.f;     // metres to the player, measured at the end of each frame
  float DistanceToPath1 = 0.f, DistanceToPath2 = 0.f, DistanceToPath3 = 0.f;
  int token3 = 0;  // 0 while an attack is under way (and before the first frame)
  int token4 = 0;  // 1 once the current attack's scare has sounded
  bool Intrigger = false;  // inside a "YsmeraRespawnTrigger"
  bool Resetting = false;  // between a vanish and EnableAI()
  // Held for the scene; nothing reads them.
  float randNum = 0.f, randNum2 = 0.f, token = 0.f, catchDistance = 0.f, healthIncreaseRate = 0.f;

 private:
  bool inView() const;
  bool capturing() const;
  bool ending() const;
  float health() const;
  void show(bool on);
  void drift();
  void attack();
  void clampStatic();
  void facePlayer();
  void measure();
  Vec3 playerPosition() const;
  Sequence killPlayer();

  Ref<LoadPrefs> setup_;
  Ref<MovementController> movement_;
  Vec3 dest{0.f};
};

}  // namespace lk
