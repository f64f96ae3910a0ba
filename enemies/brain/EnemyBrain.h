// The hunters' shared brain: patrol between seven points, run to a noise, chase what the eyes
// see, track the last known position, catch, be stunned, be reset. Each hunter derives from
// this over its own model (EnemyBrainOf<GrandpaModel> for Grandpa's shotgun fields ...), lists
// its per-frame steps in Update() from the steps below, and adds only what is its own (the
// Dorvah enemy's traps and voices, Grandpa's shotgun ...). Built for the five models of
// EnemyModel.h; the definitions live in EnemyBrain.cpp.
//
// Movement goes through `dest` and the agent's speed: every step may change them, the agent
// (added after the brain, so it updates later in the frame) walks what the last step left.
//
// The enemy is *free* when neither stunned, resetting nor in an ending; it has *arrived* when
// the agent's remaining distance is within its stopping distance.
//
// A watchdog runs after every frame's movement (LateUpdate, so every hunter has it): an enemy
// meant to move (free, walking, chasing, running to a noise or tracking, and not arrived) that
// has not moved half a metre in 10 s is put back on the navmesh and re-plans, with a warning.
// It should never fire; `watchdogFirings` counts it so that tests can say so.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "enemies/brain/EnemyModel.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

namespace lk {

class AudioSource;
class Collider;
class DaysManager;
class EnemySight;
class FollowTransform;
class HeadLookAt;
class MovementController;
class PlayerSees;
class PuzzlesModel;

template <typename Model>
class EnemyBrainOf : public Model {
 public:
  // The model's and the component's names, for the brain's own code.
  using Model::walking, Model::chasing, Model::goitem, Model::PreparingForWalking, Model::DetectPlayerLocation,
      Model::Stunning, Model::IdleChasing, Model::ResetingAI, Model::InJumpscare, Model::walkSpeed, Model::chaseSpeed,
      Model::chasetime, Model::ai, Model::aiAnim;
  using Model::invoke, Model::object, Model::startSequence, Model::transform, Model::world;

  static constexpr int kPatrolPoints = 7;
  static constexpr float kNoiseSeconds = 60.f;  // a noise is given up after this long
  static constexpr float kTrackSeconds = 60.f;  // and so is tracking
  static constexpr float kNear = 3.f;           // metres: at a point, a noise, a last position
  static constexpr float kStuckMetres = 0.5f;   // the watchdog: moved less than this ...
  static constexpr float kStuckSeconds = 10.f;  // ... for this long while meant to move
  static constexpr float kRescueReach = 2.f;    // metres searched for the navmesh around a stuck enemy

  void Start() override;
  void LateUpdate() override;  // the watchdog
  void OnTriggerEnter(Collider& other) override;  // the planks

  EnemySight* sight() const override;
  // Back at the farthest spawn point, walking again 0.5 s later.
  void ResetAI() override;
  void Reseting();
  void StunEnemy() override;
  void EndingState() override;
  void CanTrack() override;
  void EndOfTrack();
  // A voice line now (nothing while chasing). Members with voices override it.
  virtual void RandomVoice() {}
  bool IsPlayerReachable();
  bool IsItemReachable();
  // The spawn point farthest (straight line) from the player; the earliest among equals.
  Object* GetFarthestSpawnLocation() const;
  // The patrol table: the point (1..7) to walk to next, given the patrol point within 3
  // (1..7, 0 for none) and the draw 0..7.
  static int PatrolChoice(int nearPoint, int randomDestNum);
  // Where the brain sends the agent while free.
  const Vec3& destination() const { return dest; }

  // References (scene wiring).
  Ref<EnemySight> DorvahVision;       // the eyes
  Ref<PlayerSees> PlayerSee;          // does the player look at this enemy
  Ref<FollowTransform> PlayerDetector;  // keeps PlayerLastLocation on the player while chasing
  ObjectRef PlayerLastLocation;
  Ref<HeadLookAt> HeadController;
  Ref<DaysManager> Days;
  Ref<MovementController> Player;
  Ref<PuzzlesModel> Puzzles;          // the puzzle manager: Ending, DoorEnd, TrainEnd
  ObjectRef JumpscareCamHolder;       // collider and rigid body: the capture view falls
  ObjectRef JumpscareCam;             // camera and animator ("PlayerJumpscare")
  std::vector<ObjectRef> SpawnLocations;  // at least one
  ObjectRef SpawnLocation;            // walked to after a reset
  ObjectRef DorvahDoorPos, DorvahTrainPos;  // the ending poses
  std::array<ObjectRef, kPatrolPoints> Path;  // Path1..Path7
  ObjectRef ItemLastSeen;             // the shared noise marker
  Ref<AudioSource> Audio;
  AudioClipPtr Sound;                 // the capture

  float GoItemTimer = kNoiseSeconds;  // seconds left to reach a noise, 0..60
  float catchDistance = 3.f;          // metres: 3 standing, 2.5 crouching
  float aiDistance = 0.f;             // metres to the player (last frame's until measured)
  std::array<float, kPatrolPoints> PathDest{};  // metres to Path1..Path7
  float PathPlayerPos = 0.f;          // metres to PlayerLastLocation
  float PathItemPos = 0.f;            // metres to ItemLastSeen
  float number = 0.f;                 // the voice draw, 0..7
  float RandomDestNum = 0.f;          // the patrol draw, 0..7
  float remaining = 0.f;              // the agent's remaining path, read after steering

 protected:
  // The per-frame steps, in the order the hunters run them.
  void updateLocomotionAnimation();
  void zoomCaptureCamera();
  void clampTimers();
  void closedEyesGoToFirstPoint();
  void standOnArrival();
  void updateCatchDistance();
  void facePlayer(bool onlyWhenLookedAt = true);
  void steer();
  void measureDistances();
  void decideChase();
  void patrolWalking();
  void runToNoise();
  void refillSpentChaseTimer();
  void trackLastPosition();
  void runChaseTimer();
  void drawDebug();

  // Parts of the steps.
  void chaseStep();
  // The chase step up to the catch; false when a stun or a reset cut it short. `chaseStep`
  // then hands the player to the detector; a member that tracks its own way stops here.
  bool chaseAndCatch();
  void steerTowardPlayer();  // the chase's path: the player, or as near as the mesh allows
  void chaseRoutine();
  void stopChase();
  void startCapture();  // the capture sequence
  void giveUpNoise();
  void startIdlePause();
  virtual void onReset() {}  // what a member adds to ResetAI()
  virtual void onReseting() {}  // ... to Reseting(), before the chase stops
  virtual void onStopChase() {}  // ... to stopChase(), first
  virtual bool holdsPose() const { return false; }  // standing, but not idle (aiming, dancing)
  virtual void playCaptureSound();  // the capture's sound: `Sound` on `Audio`
  virtual bool drawsVoiceAtStart() const { return true; }  // `number` drawn when the scene starts
  // A member's own patrol choice at the near point (1..7); false leaves it to the table.
  virtual bool patrolFrom(int /*nearPoint*/) { return false; }
  // A member that walks its points in its own order (and draws nothing for them) says so and
  // chooses the next one itself.
  virtual bool choosesOwnPatrol() const { return false; }
  virtual void choosePatrol() {}

  bool isFree() const;
  bool arrived() const;
  bool meantToMove() const;
  bool ending() const;
  bool eyesSee() const;
  Vec3 playerPosition() const;
  static float randomWhole(World& world);  // 0..7
  void setSpeed(float s);
  void setHead(bool on);
  void inspectBrain(Inspector& in);
  using Model::inspectModel;

  Vec3 dest{0.f};  // the destination handed to the agent while free
  float noiseNear = kNear;  // metres: a noise this close is reached
  const char* captureBool = "Jumpscare";  // the animator's bool a capture sets

 private:
  Sequence stayIdle();
  Sequence RandomDest();
  void patrolTable();
  Sequence AfterChase();
  Sequence Jumpscare();
  void notePatrolArrival();
  void watchdog();
  void rescue();
  // Remembers how the hunt that may end in a capture began: the capture says why.
  void noteHunt();
  std::string captureReason() const;

  bool tracking_ = false;          // step 14 tracked on the last frame
  NavPath lastPath_;               // of the last reachability test
  bool lastPathOk_ = false;
  std::array<bool, kPatrolPoints> reached_{};  // patrol points arrived at
  Vec3 stillAt_{0.f};              // where the current stand-still began
  float stillFor_ = 0.f;           // seconds meant to move within half a metre of stillAt_
  // The hunt under way: how it began (saw, heard, tracked), when, where both stood.
  const char* huntHow_ = nullptr;
  double huntSince_ = 0.0;         // scene seconds
  Vec3 huntFrom_{0.f}, huntPlayerAt_{0.f};
};

extern template class EnemyBrainOf<EnemyModel>;
extern template class EnemyBrainOf<GrandpaModel>;
extern template class EnemyBrainOf<NosferatuModel>;
extern template class EnemyBrainOf<PelliraModel>;
extern template class EnemyBrainOf<ChildModel>;

// The plain hunter (the Dorvah enemy).
using EnemyBrain = EnemyBrainOf<EnemyModel>;

}  // namespace lk
