/*
 * Drives an enemy through patrol, noise, chase, tracking, capture, stun and reset, with one
 * template shared by five models. Small steps read and write common flags (walking, chasing,
 * goitem, DetectPlayerLocation) and a target, dest, which steer() hands to the navigation agent.
 * Timed sequences carry the patrol on: stayIdle() waits, then RandomDest() picks the next point.
 * Stunning and ResetingAI make isFree() false and so hold back the steps that steer, while a
 * capture switches the agent off. LateUpdate() then frees an enemy that is stuck and notes how the
 * hunt began, for the capture report.
 */
#include "enemies/brain/EnemyBrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "enemies/brain/EnemySight.h"
#include "enemies/brain/PlayerSees.h"
#include "facility/interaction/InteractModel.h"
#include "facility/interaction/InteractionKit.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HeadLookAt.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/debug/DebugDraw.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/FollowTransform.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"

namespace lk {

namespace {

// Flat metres from a chasing hunter to the player within which it walks no closer: the
// player's capsule and the hunter's hitbox.
constexpr float kKeepOff = 1.f;

float distance(const Object& a, const Vec3& b) { return glm::length(a.transform().position() - b); }
// An empty reference measures 0 metres, the same as standing on the spot, so a zero in PathDest,
// PathPlayerPos or PathItemPos can mean either.
float distanceTo(const ObjectRef& o, const Vec3& from) { return o ? distance(*o, from) : 0.f; }

}  // namespace

// --- setup

template <typename Model>
void EnemyBrainOf<Model>::Start() {
  // Not wired by the scene: the game controller carries the day cycle and the puzzles.
  if (Object* gc = (!Days || !Puzzles) ? world().find("GameController") : nullptr) {
    // Each reference is filled only if empty, so one wired by the scene is kept even when the
    // other has to be looked up.
    if (!Days) Days = gc->get<DaysManager>();
    if (!Puzzles) Puzzles = gc->get<PuzzlesModel>();
  }
  GoItemTimer = kNoiseSeconds;
  if (drawsVoiceAtStart()) number = randomWhole(world());
}

template <typename Model>
EnemySight* EnemyBrainOf<Model>::sight() const { return DorvahVision.get(); }

// The draw is a whole number held as a float; patrolTable() casts it back to int without loss.
template <typename Model>
float EnemyBrainOf<Model>::randomWhole(World& world) { return static_cast<float>(world.random().range(0, 8)); }

template <typename Model>
bool EnemyBrainOf<Model>::ending() const { return Puzzles && Puzzles->Ending; }

// A capture is not part of this test: code that must also stop for one checks InJumpscare itself.
template <typename Model>
bool EnemyBrainOf<Model>::isFree() const { return !Stunning && !ResetingAI && !ending(); }

// Without an agent this is false, so a patrol leg does not end for an enemy that cannot walk.
template <typename Model>
bool EnemyBrainOf<Model>::arrived() const { return ai && ai->remainingDistance() <= ai->stoppingDistance; }

// Waiting at the end of its path (a target out of reach, a pause) is not being stuck: the
// give-up timers end that.
template <typename Model>
bool EnemyBrainOf<Model>::meantToMove() const {
  // The agent is switched off during a capture, a stun and a reset, so its state is checked before
  // arrived() asks it for a distance.
  if (!isFree() || InJumpscare || !ai || !ai->isActiveAndEnabled()) return false;
  return (walking || chasing || goitem || DetectPlayerLocation) && !arrived();
}

template <typename Model>
bool EnemyBrainOf<Model>::eyesSee() const { return DorvahVision && DorvahVision->Visible; }

// Without a player this is the world origin, so a caller that needs a real position has to test
// Player as well.
template <typename Model>
Vec3 EnemyBrainOf<Model>::playerPosition() const { return Player ? Player->transform().position() : Vec3(0.f); }

template <typename Model>
void EnemyBrainOf<Model>::setSpeed(float s) {
  if (ai) ai->speed = s;
}

template <typename Model>
void EnemyBrainOf<Model>::setHead(bool on) {
  if (HeadController) HeadController->active = on;
}

// --- the per-frame steps

template <typename Model>
void EnemyBrainOf<Model>::updateLocomotionAnimation() {
  if (!aiAnim || Stunning || InJumpscare) return;
  const Vec3 v = ai ? ai->velocity() : Vec3(0.f);
  // This is a squared speed: the limit is about 0.00001 m/s, so any visible movement counts as
  // walking or running.
  if (glm::dot(v, v) < 9.9999994e-11f) {
    if (holdsPose()) return;
    aiAnim->resetTrigger("sprint");
    aiAnim->resetTrigger("walk");
    aiAnim->setTrigger("idle");
    return;
  }
  // Running is for a chase or a noise; an enemy that tracks the last known position moves at
  // walkSpeed and uses the walk. Each branch resets the two triggers it does not set, so an older
  // request does not compete with the new one.
  if (chasing || goitem) {
    aiAnim->setTrigger("sprint");
    aiAnim->resetTrigger("walk");
  } else {
    aiAnim->resetTrigger("sprint");
    aiAnim->setTrigger("walk");
  }
  aiAnim->resetTrigger("idle");
}

// Zooms in from about 65 to 55 degrees in 0.1 s during a capture, and back out afterwards.
template <typename Model>
void EnemyBrainOf<Model>::zoomCaptureCamera() {
  Camera* cam = JumpscareCam ? JumpscareCam->get<Camera>() : nullptr;
  if (!cam) return;
  const float dt = world().time().deltaTime;
  // The limit is tested before the step, so the view passes it by up to one frame's worth: at 60
  // frames a second a step is about 1.7 degrees, and a view at exactly 55 still goes to about
  // 53.3. The way out likewise stops just above 65.
  if (InJumpscare && cam->fieldOfView >= 55.f) cam->fieldOfView -= dt * 100.f;
  if (!InJumpscare && cam->fieldOfView <= 65.f) cam->fieldOfView += dt * 100.f;
}

template <typename Model>
void EnemyBrainOf<Model>::clampTimers() {
  // Only the upper end is held. runChaseTimer() adds 3 s for each second of sight, and without the
  // cap a long look would buy an equally long hunt afterwards.
  chasetime = std::min(chasetime, 10.f);
  GoItemTimer = std::min(GoItemTimer, kNoiseSeconds);
}

template <typename Model>
void EnemyBrainOf<Model>::closedEyesGoToFirstPoint() {
  // Hiding is set by a stun or the ending and cleared in Reseting(). While it lasts, dest is
  // overwritten on each call, whatever the patrol had chosen.
  if (DorvahVision && DorvahVision->Hiding && !chasing && !ending() && Path[0]) dest = Path[0]->transform().position();
}

template <typename Model>
void EnemyBrainOf<Model>::standOnArrival() {
  // Several steps write the agent's speed (patrolWalking(), runToNoise(), trackLastPosition() and
  // the chase), and the last one in a frame wins, so moving this call among them changes whether
  // the enemy stands.
  if (isFree() && arrived()) setSpeed(0.f);
}

// A player who is not standing can be caught only from 2.5 m instead of 3 m.
template <typename Model>
void EnemyBrainOf<Model>::updateCatchDistance() { catchDistance = (!Player || Player->Standing) ? 3.f : 2.5f; }

// The player looks at a calm enemy from close by: it turns to face him without moving.
template <typename Model>
void EnemyBrainOf<Model>::facePlayer(bool onlyWhenLookedAt) {
  if (aiDistance > 3.5f || chasing || goitem || !Player || Player->InCol) return;
  if (!DorvahVision || DorvahVision->Hiding) return;
  if (onlyWhenLookedAt && (!PlayerSee || !PlayerSee->Visible)) return;
  Vec3 d = playerPosition() - transform().position();
  // Height is dropped so that the enemy turns about the vertical and does not tilt toward a player
  // above or below it.
  d.y = 0.f;
  // Within 0.1 mm there is no usable direction, and normalizing a zero vector would give an
  // invalid rotation.
  if (glm::dot(d, d) < 1e-8f) return;
  const Quat want = lookRotation(glm::normalize(d));
  // Each frame covers a share of the angle still left, about 8% at 60 frames a second, so the turn
  // starts fast and eases out.
  transform().setRotation(glm::slerp(transform().rotation(), want, world().time().deltaTime * 5.f));
}

template <typename Model>
void EnemyBrainOf<Model>::steer() {
  // While the enemy is not free, remaining keeps its last reading, which chaseAndCatch() uses as
  // the length of path left to the player.
  if (!isFree() || !ai) return;
  ai->setDestination(dest);
  remaining = ai->remainingDistance();
}

template <typename Model>
void EnemyBrainOf<Model>::measureDistances() {
  const Vec3 me = transform().position();
  // Without a player the old distance stays, whereas the distances below fall to 0 for an empty
  // reference. The near tests in the patrol, noise and tracking steps use these stored values, not
  // fresh ones.
  aiDistance = Player ? glm::length(playerPosition() - me) : aiDistance;
  for (int i = 0; i < kPatrolPoints; ++i) PathDest[static_cast<std::size_t>(i)] = distanceTo(Path[static_cast<std::size_t>(i)], me);
  PathPlayerPos = distanceTo(PlayerLastLocation, me);
  PathItemPos = distanceTo(ItemLastSeen, me);
}

template <typename Model>
void EnemyBrainOf<Model>::decideChase() {
  // Sight starts a chase, but losing sight does not end it: chaseStep() goes on until
  // chaseRoutine() finds the timer spent. A calm enemy regains one second per second, so from 1 it
  // takes 9 s to be back at 10.
  if (eyesSee()) {
    chasing = true;
    chaseStep();
  } else if (chasing) {
    chaseStep();
  } else {
    IdleChasing = false;
    if (chasetime < 10.f) chasetime += world().time().deltaTime;
    setHead(false);
  }
}

template <typename Model>
void EnemyBrainOf<Model>::patrolWalking() {
  if (!walking) return;
  setSpeed(walkSpeed);
  if (!isFree()) return;
  // Clearing walking makes this branch run once per leg. The arrival is noted first because
  // notePatrolArrival() compares with dest, which the next RandomDest() replaces.
  if (arrived()) {
    notePatrolArrival();
    PreparingForWalking = true;
    setSpeed(0.f);
    walking = false;
    startIdlePause();
  } else {
    // Under way, the flag is off, and RandomDest() then leaves the current target alone.
    PreparingForWalking = false;
  }
}

template <typename Model>
void EnemyBrainOf<Model>::runToNoise() {
  // The timer is refilled whenever no noise is being followed, so each new noise starts with the
  // full kNoiseSeconds.
  if (!goitem) {
    GoItemTimer = kNoiseSeconds;
    return;
  }
  if (isFree()) {
    // The target is read again on each call, so the enemy follows the marker if it moves.
    if (ItemLastSeen) dest = ItemLastSeen->transform().position();
    if (GoItemTimer > 0.f) {
      GoItemTimer -= world().time().deltaTime;
    } else {
      GoItemTimer = kNoiseSeconds;
      giveUpNoise();
    }
  }
  walking = false;
  setSpeed(chaseSpeed);
  // Coming within noiseNear ends the run at once, without waiting for the timer.
  if (PathItemPos <= noiseNear)
    giveUpNoise();
  else
    PreparingForWalking = false;
}

template <typename Model>
void EnemyBrainOf<Model>::giveUpNoise() {
  // RandomDest() picks a new point only while this flag is set, so it has to be on when the idle
  // pause runs out.
  PreparingForWalking = true;
  setSpeed(0.f);
  walking = false;
  goitem = false;
  startIdlePause();
  RandomVoice();
  invoke("RandomVoice", 3.f, [this] { RandomVoice(); });
}

template <typename Model>
void EnemyBrainOf<Model>::refillSpentChaseTimer() {
  // The limit is the one at which chaseRoutine() ends an unseen chase. Called ahead of that test,
  // this would lift a timer of 0.99 back to 10 and the chase would go on.
  if (chasetime <= 1.f) chasetime = 10.f;
}

template <typename Model>
void EnemyBrainOf<Model>::trackLastPosition() {
  // Last frame's state is kept to find the first frame of a track, the only one that arms the time
  // limit. tracking_ is cleared up front so that each early return below leaves it false.
  const bool trackedLastFrame = tracking_;
  tracking_ = false;
  if (!DetectPlayerLocation) return;
  if (goitem) {
    if (!chasing) EndOfTrack();  // the noise wins
    return;
  }
  if (chasing) return;
  tracking_ = true;
  setSpeed(walkSpeed);
  // The detector stays off while the enemy tracks; EndOfTrack() or the next chaseStep() turns it
  // on again.
  if (PlayerDetector) PlayerDetector->setEnabled(false);
  walking = false;
  if (isFree() && PlayerLastLocation) dest = PlayerLastLocation->transform().position();
  // Not cancelled when the tracking ends sooner: when it fires it ends whatever is going on.
  if (!trackedLastFrame) invoke("EndOfTrack", kTrackSeconds, [this] { EndOfTrack(); });
  if (PathPlayerPos <= kNear) EndOfTrack();
}

template <typename Model>
void EnemyBrainOf<Model>::runChaseTimer() {
  const float dt = world().time().deltaTime;
  // With the cap at 10 and the end at 1, a player who slips away is hunted for up to 9 s more. One
  // second of sight at 4 gives 7, which is 6 s out of sight.
  chasetime += eyesSee() ? 3.f * dt : -dt;
}

// --- the chase

template <typename Model>
void EnemyBrainOf<Model>::chaseStep() {
  // False means a stun or reset is in force, and then the detector and dest must stay as they are.
  // The lines below also run on the frame chaseRoutine() ends the chase, so dest is left at the
  // player's place of that moment.
  if (!chaseAndCatch()) return;
  if (PlayerDetector) PlayerDetector->setEnabled(true);
  dest = playerPosition();
}

template <typename Model>
bool EnemyBrainOf<Model>::chaseAndCatch() {
  steerTowardPlayer();
  number = randomWhole(world());
  setHead(true);
  // A chase overrides both the patrol and a noise, so their flags go off before the chase speed is
  // set.
  walking = false;
  goitem = false;
  setSpeed(chaseSpeed);
  chaseRoutine();
  if (Stunning || ResetingAI) {
    IdleChasing = false;
    return false;
  }
  // Up against the player the hunter stands: walking on, its body would shove him along, out
  // of a safe corner and into its reach.
  const Vec3 me = transform().position(), him = playerPosition();
  // Only the flat distance counts: a player 0.6 m off along both x and z is about 0.85 m away and
  // stops the hunter, whatever the difference in height.
  const bool against = Player && glm::length(Vec2(him.x - me.x, him.z - me.z)) <= kKeepOff;
  if (arrived() || against) {
    setSpeed(0.f);
    IdleChasing = true;
  } else {
    IdleChasing = false;
  }
  // Path length and straight distance must both be short: a player 2 m away behind a wall with a
  // 12 m way round is not caught. The player must also be seen, and Days->InProgress, which
  // Jumpscare() sets, keeps a second capture from starting. Without Days or Player, their
  // conditions do not block the catch.
  const bool canCatch = remaining <= 3.f && aiDistance <= catchDistance && eyesSee() && !(Days && Days->InProgress) &&
                        !(Player && Player->InCol) && (!Player || Player->PlayerCanGetHit);
  if (canCatch) startCapture();
  DetectPlayerLocation = false;
  return true;
}

template <typename Model>
void EnemyBrainOf<Model>::steerTowardPlayer() {
  if (isFree() && ai) {
    // This call leaves its plan in lastPath_ and lastPathOk_, which the other branch reads, so it
    // has to come first. A complete path only sets dest, for steer() to pass on; otherwise the
    // agent gets its target here.
    if (IsPlayerReachable()) {
      dest = playerPosition();
    } else {
      // As far toward the player as the mesh allows. The path was just computed and nothing
      // moved since, so it is used again rather than planned twice.
      const NavPath& path = lastPath_;
      if (lastPathOk_ && path.status == NavPath::Partial && !path.corners.empty())
        ai->setDestination(path.corners.back());
      else
        ai->setDestination(playerPosition());
    }
  }
}

template <typename Model>
void EnemyBrainOf<Model>::startCapture() { startSequence("Jumpscare", Jumpscare()); }

template <typename Model>
void EnemyBrainOf<Model>::chaseRoutine() {
  // Both conditions are needed: a player in plain view is chased on even with the timer at 0.5.
  if (chasetime <= 1.f && !eyesSee()) {
    stopChase();
    startSequence("AfterChase", AfterChase());
  } else {
    chasing = true;
  }
}

template <typename Model>
void EnemyBrainOf<Model>::stopChase() {
  // The hook runs first, while chasing and walking still have their old values. Chases, tracks and
  // resets all end through here.
  onStopChase();
  walking = true;
  chasing = false;
  // Left on, the old sighting would make decideChase() start the chase again at once.
  if (DorvahVision) DorvahVision->Visible = false;
  if (object().activeInHierarchy()) startIdlePause();
}

template <typename Model>
bool EnemyBrainOf<Model>::IsPlayerReachable() {
  // If the agent or player is missing, or planning fails, lastPathOk_ is false and the contents of
  // lastPath_ must not be used.
  lastPathOk_ = ai && Player && ai->calculatePath(playerPosition(), lastPath_);
  return lastPathOk_ && lastPath_.status == NavPath::Complete;
}

template <typename Model>
bool EnemyBrainOf<Model>::IsItemReachable() {
  // A local path is used so that the plan kept for the chase in lastPath_ is not overwritten.
  NavPath path;
  return ai && ItemLastSeen && ai->calculatePath(ItemLastSeen->transform().position(), path) &&
         path.status == NavPath::Complete;
}

template <typename Model>
Object* EnemyBrainOf<Model>::GetFarthestSpawnLocation() const {
  if (SpawnLocations.empty()) {
    logError(object().name(), ": no SpawnLocations");
    return nullptr;
  }
  // The first entry is the fallback if no distance is above 0; it may be empty, so the caller
  // checks the result. With spawns 12, 30 and 21 m from the player, the second is returned.
  Object* best = SpawnLocations.front().get();
  float bestDistance = 0.f;
  const Vec3 player = playerPosition();
  for (const ObjectRef& s : SpawnLocations) {
    if (!s) continue;
    const float d = distance(*s, player);
    if (d > bestDistance) {
      bestDistance = d;
      best = s.get();
    }
  }
  return best;
}

template <typename Model>
void EnemyBrainOf<Model>::notePatrolArrival() {
  for (std::size_t i = 0; i < Path.size(); ++i) {
    // reached_ makes a point count once, however often the patrol comes back to it.
    if (!Path[i] || reached_[i] || PathDest[i] > kNear) continue;
    if (glm::length(Path[i]->transform().position() - dest) > 1e-3f) continue;  // walked somewhere else
    reached_[i] = true;
    ++this->patrolPointsReached;
  }
}

// --- the watchdog

template <typename Model>
void EnemyBrainOf<Model>::LateUpdate() {
  // The watchdog goes first because its rescue may warp the enemy, and noteHunt() records the
  // position a hunt starts from.
  watchdog();
  noteHunt();
}

template <typename Model>
void EnemyBrainOf<Model>::noteHunt() {
  const bool hunting = chasing || goitem || DetectPlayerLocation;
  if (!hunting) {
    // Jumpscare() clears chasing, so without this test the record of the hunt would be lost in the
    // middle of the capture.
    if (!InJumpscare) huntHow_ = nullptr;
    return;
  }
  // A noise or a track that turns into a sight keeps its beginning; a chase begun by sight
  // says so.
  if (huntHow_) return;
  // If several flags are up when the hunt begins, sight is named before noise, and noise before
  // tracking.
  huntHow_ = chasing ? "saw" : goitem ? "heard a noise of" : "tracked";
  huntSince_ = world().time().sceneTime;
  huntFrom_ = transform().position();
  huntPlayerAt_ = playerPosition();
}

namespace {
std::string hunterName(const std::string& object) {
  if (object == "DorvahParent") return "the Dorvah enemy";
  if (object == "GrandpaParent") return "Grandpa";
  if (object == "NosParent") return "Nosferatu";
  if (object == "YsmeraMomParent") return "Pellira";
  if (object == "Child") return "the Child";
  return object;
}
}  // namespace

template <typename Model>
std::string EnemyBrainOf<Model>::captureReason() const {
  const Vec3 me = transform().position();
  char text[240];
  if (!huntHow_) {
    std::snprintf(text, sizeof text, "%s caught the player at (%.0f, %.0f) without a chase", hunterName(object().name()).c_str(),
                  me.x, me.z);
    return text;
  }
  // This is the distance when the hunt began, not the one at the catch.
  const float from = glm::length(huntPlayerAt_ - huntFrom_);
  const double lasted = world().time().sceneTime - huntSince_;
  // Floors are taken as 5 m apart, changing 1.5 m below each level: a height of 0 gives floor 1,
  // 3.4 still gives 1, and 3.6 gives 2.
  std::snprintf(text, sizeof text, "%s %s the player from %.1f m away, at (%.0f, %.0f) on floor %d; the chase lasted %.1f s",
                hunterName(object().name()).c_str(), huntHow_, from, huntFrom_.x, huntFrom_.z,
                static_cast<int>(std::floor((huntFrom_.y + 1.5f) / 5.f)) + 1, lasted);
  return text;
}

template <typename Model>
void EnemyBrainOf<Model>::watchdog() {
  const Vec3 here = transform().position();
  // The reference point moves only once the enemy is kStuckMetres away from it, so jittering or
  // circling on the spot still counts as standing still.
  if (!meantToMove() || glm::length(here - stillAt_) >= kStuckMetres) {
    stillAt_ = here;
    stillFor_ = 0.f;
    return;
  }
  stillFor_ += world().time().deltaTime;
  this->longestStandStill = std::max(this->longestStandStill, stillFor_);
  if (stillFor_ >= kStuckSeconds) rescue();
}

template <typename Model>
void EnemyBrainOf<Model>::rescue() {
  const Vec3 here = transform().position();
  // The target is read before the warp and set again after it, so the enemy goes on to the same
  // place. The agent needs no test here, since watchdog() gets this far only if meantToMove()
  // found it enabled.
  const Vec3 target = ai->destination();
  char text[160];
  std::snprintf(text, sizeof text, " stuck at (%.1f, %.1f, %.1f) on the way to (%.1f, %.1f, %.1f)", here.x, here.y,
                here.z, target.x, target.y, target.z);
  logWarning(object().name(), text, ": put back on the navmesh");
  ++this->watchdogFirings;
  NavMesh& nav = world().template service<NavMesh>();
  // With no navmesh within kRescueReach the enemy stays where it is and only gets its destination
  // again.
  if (auto on = nav.samplePosition(here, kRescueReach)) ai->warp(*on);
  ai->setDestination(target);
  // Measuring restarts from the new place, so another rescue takes a further kStuckSeconds of
  // standing.
  stillAt_ = transform().position();
  stillFor_ = 0.f;
}

// --- calm behaviour

template <typename Model>
void EnemyBrainOf<Model>::startIdlePause() { startSequence("stayIdle", stayIdle()); }

template <typename Model>
Sequence EnemyBrainOf<Model>::stayIdle() {
  co_await wait(5.f);
  walking = true;
  // The draw has to come before RandomDest() starts, because patrolTable() reads it there.
  if (!choosesOwnPatrol()) RandomDestNum = randomWhole(world());
  startSequence("RandomDest", RandomDest());
}

template <typename Model>
int EnemyBrainOf<Model>::PatrolChoice(int nearPoint, int randomDestNum) {
  // Path1 for draws 0 and 1, the point of the draw's number for 2..7; the point the enemy
  // stands at is replaced by the next one (7 by 1).
  const int base = randomDestNum <= 1 ? 1 : randomDestNum;
  // A nearPoint of 0 means that none is near. Draw 5 at point 3 gives 5, draw 3 at point 3 gives
  // 4, draw 0 at point 1 gives 2, and draw 7 at point 7 gives 1. Results count from 1, so callers
  // subtract 1 for the index.
  if (nearPoint == 0 || base != nearPoint) return base;
  return nearPoint == kPatrolPoints ? 1 : nearPoint + 1;
}

template <typename Model>
Sequence EnemyBrainOf<Model>::RandomDest() {
  // A chase, stun or reset may have begun during the pause, and an enemy already under way has
  // cleared PreparingForWalking; in these cases its target is left alone.
  if (chasing || !PreparingForWalking || !isFree()) co_return;
  if (choosesOwnPatrol())
    choosePatrol();
  else
    patrolTable();
  co_await wait(3.f);
  walking = true;
  PreparingForWalking = false;
}

template <typename Model>
void EnemyBrainOf<Model>::patrolTable() {
  const int draw = static_cast<int>(RandomDestNum);
  int nearPoint = 0;
  // If several points are near, the one with the lowest number is taken.
  for (int i = 0; i < kPatrolPoints && nearPoint == 0; ++i)
    if (PathDest[static_cast<std::size_t>(i)] <= kNear) nearPoint = i + 1;
  // At exactly 3 both rules apply; the near one is applied last and wins.
  bool allFar = true;
  for (float d : PathDest) allFar = allFar && d >= kNear;
  if (allFar) {
    if (const ObjectRef& p = Path[static_cast<std::size_t>(PatrolChoice(0, draw) - 1)]) dest = p->transform().position();
  }
  // patrolFrom() lets a model choose for itself: when it returns true, the table is skipped. An
  // unset patrol point leaves dest unchanged.
  if (nearPoint != 0 && !patrolFrom(nearPoint)) {
    if (const ObjectRef& p = Path[static_cast<std::size_t>(PatrolChoice(nearPoint, draw) - 1)]) dest = p->transform().position();
  }
}

template <typename Model>
Sequence EnemyBrainOf<Model>::AfterChase() {
  co_await wait(4.f);
  RandomVoice();
}

// --- tracking

template <typename Model>
void EnemyBrainOf<Model>::CanTrack() {
  // This only raises the flag; trackLastPosition() does the walking and arms the time limit.
  // During a chase the request is dropped.
  if (!chasing) DetectPlayerLocation = true;
}

template <typename Model>
void EnemyBrainOf<Model>::EndOfTrack() {
  // Reached by the time limit, by arriving at the last known place, or by a noise that takes over.
  // stopChase() then leads back to the patrol.
  DetectPlayerLocation = false;
  if (PlayerDetector) PlayerDetector->setEnabled(true);
  stopChase();
}

// --- capture

template <typename Model>
void EnemyBrainOf<Model>::playCaptureSound() {
  if (Audio && Sound) Audio->playOneShot(Sound);
}

template <typename Model>
Sequence EnemyBrainOf<Model>::Jumpscare() {
  InJumpscare = true;
  if (ai) ai->setEnabled(false);
  setHead(false);
  if (JumpscareCamHolder)
    if (Collider* c = JumpscareCamHolder->get<Collider>()) c->setEnabled(true);
  playCaptureSound();
  // The hands on the player are felt on a pad.
  if (Input* input = world().template findService<Input>()) input->rumble(0.9f, 0.7f);
  if (Days) {
    // From here on canCatch is false, for any enemy that shares this Days.
    Days->InProgress = true;
    // Caught within the frame the chase began: it begins now.
    if (!huntHow_ && eyesSee()) chasing = true;
    // The hunt must be noted before the report, which reads it, and before chasing is cleared
    // below, or a chase begun this frame would be reported as none.
    noteHunt();
    Days->ReportCapture(captureReason());
  }
  if (JumpscareCam)
    if (Camera* cam = JumpscareCam->get<Camera>()) cam->setEnabled(true);
  chasing = false;
  if (Player) {
    Player->CanMove = false;
    Player->CanSlide = false;
    Player->Stand();
  }
  if (aiAnim) aiAnim->setBool(captureBool, true);
  // The close-up runs for one second before the camera's own clip plays, the holder is released to
  // physics and the next day is called.
  co_await wait(1.f);
  if (JumpscareCam)
    if (Animator* a = JumpscareCam->get<Animator>()) a->play("PlayerJumpscare", 0, 0.f);
  if (JumpscareCamHolder)
    if (Rigidbody* rb = JumpscareCamHolder->get<Rigidbody>()) rb->isKinematic = false;
  if (Days) Days->NextDay();
  InJumpscare = false;
}

// --- stun, reset, ending

template <typename Model>
void EnemyBrainOf<Model>::StunEnemy() {
  // Nothing in here times the stun: it holds until ResetAI() clears Stunning, and Reseting() then
  // reopens the eyes and restarts the agent.
  Stunning = true;
  if (ai) ai->setEnabled(false);
  if (aiAnim) aiAnim->setBool("Stun", true);
  walking = chasing = goitem = false;
  if (DorvahVision) {
    DorvahVision->Visible = false;
    DorvahVision->Hiding = true;
  }
}

template <typename Model>
void EnemyBrainOf<Model>::ResetAI() {
  setHead(false);
  // ResetingAI takes over from Stunning, so isFree() stays false until Reseting() has finished.
  ResetingAI = true;
  Stunning = false;
  if (ai) ai->setEnabled(false);
  // The agent is already off when the enemy is moved, and comes on again at the new place half a
  // second later. Without a spawn the enemy resets where it stands.
  if (Object* spawn = GetFarthestSpawnLocation()) transform().setPosition(spawn->transform().position());
  invoke("Reseting", 0.5f, [this] { Reseting(); });
  onReset();
}

template <typename Model>
void EnemyBrainOf<Model>::Reseting() {
  if (ai) ai->setEnabled(true);
  InJumpscare = false;
  if (DorvahVision) DorvahVision->Hiding = false;
  if (!ending() && SpawnLocation) dest = SpawnLocation->transform().position();
  // At 1 the chase timer is at its end limit, so a chase right after a reset is short unless the
  // player stays in sight.
  chasetime = 1.f;
  if (aiAnim) {
    aiAnim->setBool(captureBool, false);
    aiAnim->setBool("Stun", false);
  }
  onReseting();
  stopChase();
  // Cleared last, so that the enemy counts as free only once its target, timer and flags are set.
  ResetingAI = false;
}

template <typename Model>
void EnemyBrainOf<Model>::EndingState() {
  if (ai) ai->setEnabled(false);
  chasing = goitem = false;
  if (DorvahVision) DorvahVision->Hiding = true;
  const auto takePose = [this](const ObjectRef& pose) {
    if (!pose) return;
    transform().setRotation(pose->transform().rotation());
    transform().setPosition(pose->transform().position());
  };
  if (Puzzles && Puzzles->DoorEnd) takePose(DorvahDoorPos);
  // If both endings are flagged, the train pose is applied last and holds.
  if (Puzzles && Puzzles->TrainEnd) takePose(DorvahTrainPos);
}

// A plank in the way falls when the enemy walks into it, and no longer blocks the player.
template <typename Model>
void EnemyBrainOf<Model>::OnTriggerEnter(Collider& other) {
  if (other.object().name() == "Plank") knockPlankLoose(other.object(), Player ? &Player->object() : nullptr);
}

// --- debug

template <typename Model>
void EnemyBrainOf<Model>::drawDebug() {
  World& w = world();
  DebugDraw* draw = w.findService<DebugDraw>();
  if (!draw) return;
  const Vec3 me = transform().position();
  if (draw->overlay("sight") && DorvahVision && Player) {
    const Vec3 eye = DorvahVision->object().transform().position();
    draw->line(eye, playerPosition(), DorvahVision->Visible ? Vec4(1.f, 0.1f, 0.1f, 1.f) : Vec4(0.4f, 0.4f, 0.4f, 1.f));
  }
  // The navmesh draws the agent's path itself; this marks where the brain wants to go, which
  // differs from the path's end when the target is off the mesh or cut off.
  if (draw->overlay("paths") && isFree()) draw->line(dest, dest + Vec3(0.f, 2.5f, 0.f), Vec4(1.f, 0.4f, 0.f, 1.f));
  if (draw->overlay("enemies")) {
    std::string flags = object().name();
    const auto add = [&flags](bool on, const char* name) {
      if (on) flags += std::string(" ") + name;
    };
    add(walking, "walking");
    add(chasing, "chasing");
    add(goitem, "goitem");
    add(PreparingForWalking, "PreparingForWalking");
    add(DetectPlayerLocation, "DetectPlayerLocation");
    add(Stunning, "Stunning");
    add(IdleChasing, "IdleChasing");
    add(ResetingAI, "ResetingAI");
    add(InJumpscare, "InJumpscare");
    // Rounded up, so a label of 1 means the timer is at the limit where an unseen chase ends: 1.2
    // shows as 2, and 0.9 as 1.
    flags += " chasetime " + std::to_string(static_cast<int>(std::ceil(chasetime)));
    draw->label(me + Vec3(0.f, 2.3f, 0.f), flags);
  }
}

template <typename Model>
void EnemyBrainOf<Model>::inspectBrain(Inspector& in) {
  inspectModel(in);
  in.field("GoItemTimer", GoItemTimer);
  in.field("catchDistance", catchDistance);
  in.field("aiDistance", aiDistance);
  for (int i = 0; i < kPatrolPoints; ++i) {
    // Shown names count from 1, as the patrol draws do: Path[0] appears as Path1.
    const std::string n = std::to_string(i + 1);
    in.field("Path" + n, Path[static_cast<std::size_t>(i)]);
    in.field("Path" + n + "Dest", PathDest[static_cast<std::size_t>(i)]);
  }
  in.field("PathPlayerPos", PathPlayerPos);
  in.field("PathItemPos", PathItemPos);
  in.field("number", number);
  in.field("RandomDestNum", RandomDestNum);
  in.field("remaining", remaining);
  in.field("DorvahVision", DorvahVision);
  in.field("PlayerSee", PlayerSee);
  in.field("PlayerDetector", PlayerDetector);
  in.field("PlayerLastLocation", PlayerLastLocation);
  in.field("HeadController", HeadController);
  in.field("Days", Days);
  in.field("Player", Player);
  in.field("Puzzles", Puzzles);
  in.field("JumpscareCamHolder", JumpscareCamHolder);
  in.field("JumpscareCam", JumpscareCam);
  in.field("SpawnLocations", SpawnLocations);
  in.field("SpawnLocation", SpawnLocation);
  in.field("DorvahDoorPos", DorvahDoorPos);
  in.field("DorvahTrainPos", DorvahTrainPos);
  in.field("ItemLastSeen", ItemLastSeen);
  in.field("Audio", Audio);
  in.op("StunEnemy", [this] { StunEnemy(); });
  in.op("EndingState", [this] { EndingState(); });
  in.op("CanTrack", [this] { CanTrack(); });
  in.op("EndOfTrack", [this] { EndOfTrack(); });
  in.op("RandomVoice", [this] { RandomVoice(); });
  in.op("Reseting", [this] { Reseting(); });
}

// The template's members are defined in this source file, so each model needs its own line here; a
// new one without it would fail to link.
template class EnemyBrainOf<EnemyModel>;
template class EnemyBrainOf<GrandpaModel>;
template class EnemyBrainOf<NosferatuModel>;
template class EnemyBrainOf<PelliraModel>;
template class EnemyBrainOf<ChildModel>;

}  // namespace lk
