/*
 * Decides what an enemy is doing and where it goes, through flags, timers and one destination that
 * small step methods share. measureDistances supplies the distances that the noise, tracking,
 * patrol and capture tests read, and steer hands dest to the agent. Sight starts a chase, which
 * outlasts lost sight until its timer runs down; stopChase then leads through an idle pause to a
 * new patrol point. Stun, reset and ending hold the enemy through isFree, while a capture disables
 * its agent.
 */
#include "enemies/EnemyBrain.h"

#include <cmath>
#include <string>

#include "enemies/EnemySight.h"
#include "enemies/PlayerSees.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HeadLookAt.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/debug/DebugDraw.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/FollowTransform.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"

namespace lk {

namespace {

float distance(const Object& a, const Vec3& b) { return glm::length(a.transform().position() - b); }
// A missing object measures 0, which the tests against kNear take as reached: a noise without an
// ItemLastSeen is given up at once.
float distanceTo(const ObjectRef& o, const Vec3& from) { return o ? distance(*o, from) : 0.f; }

}  // namespace

// --- setup

void EnemyBrain::Start() {
  // Not wired by the scene: the game controller carries the day cycle and the puzzles.
  if (Object* gc = (!Days || !Puzzles) ? world().find("GameController") : nullptr) {
    if (!Days) Days = gc->get<DaysManager>();
    // Held as a plain Component found by its type name, so this code does not depend on the class;
    // puzzleFlag reads its fields by name.
    if (!Puzzles) Puzzles = Ref<Component>(gc->getByTypeName("PuzzlesManager"));
  }
  GoItemTimer = kNoiseSeconds;
  number = randomWhole(world());
}

EnemySight* EnemyBrain::sight() const { return DorvahVision.get(); }

float EnemyBrain::randomWhole(World& world) { return static_cast<float>(world.random().range(0, 8)); }

// A missing component, or a field name that cannot be read, counts as a flag that is not set.
bool EnemyBrain::puzzleFlag(std::string_view name) const {
  if (!Puzzles) return false;
  InspectedValue v;
  return readField(*Puzzles, name, v) && v.number != 0;
}

// The gate for choosing destinations. A capture is not part of it: InJumpscare alone leaves this
// true.
bool EnemyBrain::isFree() const { return !Stunning && !ResetingAI && !ending(); }

bool EnemyBrain::arrived() const { return ai && ai->remainingDistance() <= ai->stoppingDistance; }

bool EnemyBrain::eyesSee() const { return DorvahVision && DorvahVision->Visible; }

Vec3 EnemyBrain::playerPosition() const { return Player ? Player->transform().position() : Vec3(0.f); }

void EnemyBrain::setSpeed(float s) {
  if (ai) ai->speed = s;
}

void EnemyBrain::setHead(bool on) {
  if (HeadController) HeadController->active = on;
}

// --- the per-frame steps

void EnemyBrain::updateLocomotionAnimation() {
  // The speed is compared squared, so the limit is about 0.00001 units per second. Each outcome
  // sets one trigger and clears the other two, so no request from an earlier frame is left
  // standing.
  if (!aiAnim || Stunning || InJumpscare) return;
  const Vec3 v = ai ? ai->velocity() : Vec3(0.f);
  if (glm::dot(v, v) < 9.9999994e-11f) {
    aiAnim->resetTrigger("sprint");
    aiAnim->resetTrigger("walk");
    aiAnim->setTrigger("idle");
    return;
  }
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
void EnemyBrain::zoomCaptureCamera() {
  Camera* cam = JumpscareCam ? JumpscareCam->get<Camera>() : nullptr;
  if (!cam) return;
  const float dt = world().time().deltaTime;
  // The bound is tested before the step, so the angle can end one step past it: about 1.7 degrees
  // at 60 frames per second.
  if (InJumpscare && cam->fieldOfView >= 55.f) cam->fieldOfView -= dt * 100.f;
  if (!InJumpscare && cam->fieldOfView <= 65.f) cam->fieldOfView += dt * 100.f;
}

// runChaseTimer has no ceiling of its own. With this cap, a full timer losing 1 per second reaches
// the chase's limit of 1 after 9 s out of sight.
void EnemyBrain::clampTimers() {
  chasetime = std::min(chasetime, 10.f);
  GoItemTimer = std::min(GoItemTimer, kNoiseSeconds);
}

void EnemyBrain::closedEyesGoToFirstPoint() {
  // Overrides the patrol's choice while the vision is marked Hiding, as it is after a stun.
  if (DorvahVision && DorvahVision->Hiding && !chasing && !ending() && Path[0]) dest = Path[0]->transform().position();
}

void EnemyBrain::standOnArrival() {
  if (isFree() && arrived()) setSpeed(0.f);
}

// A player who is not standing must be half a unit closer to be caught; a missing player counts as
// standing.
void EnemyBrain::updateCatchDistance() { catchDistance = (!Player || Player->Standing) ? 3.f : 2.5f; }

// The player looks at a calm enemy from close by: it turns to face him without moving.
void EnemyBrain::facePlayer() {
  // Reads aiDistance, so measureDistances has to run first for the range to be current.
  if (aiDistance > 3.5f || chasing || goitem || !Player || Player->InCol) return;
  if (!DorvahVision || DorvahVision->Hiding || !PlayerSee || !PlayerSee->Visible) return;
  Vec3 d = playerPosition() - transform().position();
  // Flattened so that the enemy turns about the vertical only. The length test below avoids
  // normalizing a zero vector when both stand on the same spot.
  d.y = 0.f;
  if (glm::dot(d, d) < 1e-8f) return;
  const Quat want = lookRotation(glm::normalize(d));
  // Covers a share of the remaining angle per frame, about 8 percent at 60 frames per second, so
  // the turn starts fast and eases out.
  transform().setRotation(glm::slerp(transform().rotation(), want, world().time().deltaTime * 5.f));
}

// While the enemy is not free, remaining keeps its last value; chaseStep's capture test reads it.
void EnemyBrain::steer() {
  if (!isFree() || !ai) return;
  ai->setDestination(dest);
  remaining = ai->remainingDistance();
}

void EnemyBrain::measureDistances() {
  const Vec3 me = transform().position();
  // Without a player the previous distance is kept, not reset to 0, which would read as standing
  // right beside him.
  aiDistance = Player ? glm::length(playerPosition() - me) : aiDistance;
  for (int i = 0; i < kPatrolPoints; ++i) PathDest[static_cast<std::size_t>(i)] = distanceTo(Path[static_cast<std::size_t>(i)], me);
  PathPlayerPos = distanceTo(PlayerLastLocation, me);
  PathItemPos = distanceTo(ItemLastSeen, me);
}

// Sight starts a chase, and a running chase goes on without sight until chaseRoutine ends it. Calm
// frames give the timer back one second per second up to 10.
void EnemyBrain::decideChase() {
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

void EnemyBrain::patrolWalking() {
  if (!walking) return;
  setSpeed(walkSpeed);
  if (!isFree()) return;
  if (arrived()) {
    // RandomDest returns without choosing a point unless this is set, so it must be raised before
    // the pause that leads there.
    PreparingForWalking = true;
    setSpeed(0.f);
    walking = false;
    startIdlePause();
  } else {
    PreparingForWalking = false;
  }
}

// The time limit runs down only while the enemy is free, so a stun does not use it up, and it is
// refilled whenever no noise is being followed.
void EnemyBrain::runToNoise() {
  if (!goitem) {
    GoItemTimer = kNoiseSeconds;
    return;
  }
  if (isFree()) {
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
  if (PathItemPos <= kNear)
    giveUpNoise();
  else
    PreparingForWalking = false;
}

// Leaves the same flags as an arrival in patrolWalking, so the usual pause and choice of a point
// follow. The voice sounds now and again 3 s later.
void EnemyBrain::giveUpNoise() {
  PreparingForWalking = true;
  setSpeed(0.f);
  walking = false;
  goitem = false;
  startIdlePause();
  RandomVoice();
  invoke("RandomVoice", 3.f, [this] { RandomVoice(); });
}

void EnemyBrain::refillSpentChaseTimer() {
  // chaseRoutine ends an unseen chase at 1 or below, so refilling ahead of that test would keep
  // the chase going.
  if (chasetime <= 1.f) chasetime = 10.f;
}

void EnemyBrain::trackLastPosition() {
  // The previous call's state tells whether tracking begins now, so the timeout below is scheduled
  // once per stretch of tracking and not on each frame. The early returns leave tracking_ false,
  // so a resumed tracking schedules a new one.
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
  // Off while the enemy walks to the last known spot; EndOfTrack or a chase switches it on again.
  if (PlayerDetector) PlayerDetector->setEnabled(false);
  walking = false;
  if (isFree() && PlayerLastLocation) dest = PlayerLastLocation->transform().position();
  // Not cancelled when the tracking ends sooner: when it fires it ends whatever is going on.
  if (!trackedLastFrame) invoke("EndOfTrack", kTrackSeconds, [this] { EndOfTrack(); });
  if (PathPlayerPos <= kNear) EndOfTrack();
}

void EnemyBrain::runChaseTimer() {
  const float dt = world().time().deltaTime;
  // Two seconds of sight add 6, which pays for six seconds of pursuit out of sight, within the cap
  // that clampTimers sets.
  chasetime += eyesSee() ? 3.f * dt : -dt;
}

// --- the chase

void EnemyBrain::chaseStep() {
  if (isFree() && ai) {
    // This call also stores the path that the other branch reads, so it must come first.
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
  number = randomWhole(world());
  setHead(true);
  walking = false;
  goitem = false;
  setSpeed(chaseSpeed);
  chaseRoutine();
  if (Stunning || ResetingAI) {
    IdleChasing = false;
    return;
  }
  if (arrived()) {
    setSpeed(0.f);
    IdleChasing = true;
  } else {
    IdleChasing = false;
  }
  // Both distances must agree: remaining is measured along the path and aiDistance straight
  // through the air. A player 2 units away behind a wall with 12 units to walk is therefore not
  // caught. Jumpscare raises InProgress, which keeps later frames from starting a second capture
  // while Days is wired.
  const bool canCatch = remaining <= 3.f && aiDistance <= catchDistance && eyesSee() && !(Days && Days->InProgress) &&
                        !Stunning && !(Player && Player->InCol) && (!Player || Player->PlayerCanGetHit);
  if (canCatch) startSequence("Jumpscare", Jumpscare());
  // A chase replaces tracking, so its request is dropped and the detector that trackLastPosition
  // switched off comes back.
  DetectPlayerLocation = false;
  if (PlayerDetector) PlayerDetector->setEnabled(true);
  dest = playerPosition();
}

// A visible player keeps the chase alive whatever the timer says; out of sight it ends once the
// timer is down to 1.
void EnemyBrain::chaseRoutine() {
  if (chasetime <= 1.f && !eyesSee()) {
    stopChase();
    startSequence("AfterChase", AfterChase());
  } else {
    chasing = true;
  }
}

void EnemyBrain::stopChase() {
  walking = true;
  chasing = false;
  // Left set, the old sighting would make decideChase start the chase again.
  if (DorvahVision) DorvahVision->Visible = false;
  if (object().activeInHierarchy()) startIdlePause();
}

// Plans a fresh path and keeps it in lastPath_ for chaseStep. A partial path counts as unreachable
// but is still stored.
bool EnemyBrain::IsPlayerReachable() {
  lastPathOk_ = ai && Player && ai->calculatePath(playerPosition(), lastPath_);
  return lastPathOk_ && lastPath_.status == NavPath::Complete;
}

bool EnemyBrain::IsItemReachable() {
  // A local path, so that this check does not overwrite the one chaseStep reuses.
  NavPath path;
  return ai && ItemLastSeen && ai->calculatePath(ItemLastSeen->transform().position(), path) &&
         path.status == NavPath::Complete;
}

// Measures from the player, not from the enemy, so a reset puts the enemy far away from him.
// Unresolved entries are skipped. The first entry is the fallback and may itself be null, so
// callers must check the result.
Object* EnemyBrain::GetFarthestSpawnLocation() const {
  if (SpawnLocations.empty()) {
    logError(object().name(), ": no SpawnLocations");
    return nullptr;
  }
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

// --- calm behaviour

void EnemyBrain::startIdlePause() { startSequence("stayIdle", stayIdle()); }

Sequence EnemyBrain::stayIdle() {
  co_await wait(5.f);
  walking = true;
  // Drawn after the pause, right before RandomDest uses it.
  RandomDestNum = randomWhole(world());
  startSequence("RandomDest", RandomDest());
}

int EnemyBrain::PatrolChoice(int nearPoint, int randomDestNum) {
  // Path1 for draws 0 and 1, the point of the draw's number for 2..7; the point the enemy
  // stands at is replaced by the next one (7 by 1).
  const int base = randomDestNum <= 1 ? 1 : randomDestNum;
  // nearPoint counts from 1, and 0 means that no point is near. Draw 4 gives point 4 to an enemy
  // at point 2 but point 5 to one already at 4. Two draws lead to point 1, so it comes up more
  // often than the others.
  if (nearPoint == 0 || base != nearPoint) return base;
  return nearPoint == kPatrolPoints ? 1 : nearPoint + 1;
}

Sequence EnemyBrain::RandomDest() {
  // A chase, stun or reset may have begun during the pause; choosing a point then would overwrite
  // its destination.
  if (chasing || !PreparingForWalking || !isFree()) co_return;
  const int draw = static_cast<int>(RandomDestNum);
  int nearPoint = 0;
  // Stops at the lowest-numbered point within reach, using the distances from the last
  // measureDistances.
  for (int i = 0; i < kPatrolPoints && nearPoint == 0; ++i)
    if (PathDest[static_cast<std::size_t>(i)] <= kNear) nearPoint = i + 1;
  // At exactly 3 both rules apply; the near one is applied last and wins.
  bool allFar = true;
  for (float d : PathDest) allFar = allFar && d >= kNear;
  if (allFar) {
    if (const ObjectRef& p = Path[static_cast<std::size_t>(PatrolChoice(0, draw) - 1)]) dest = p->transform().position();
  }
  if (nearPoint != 0) {
    if (const ObjectRef& p = Path[static_cast<std::size_t>(PatrolChoice(nearPoint, draw) - 1)]) dest = p->transform().position();
  }
  co_await wait(3.f);
  walking = true;
  PreparingForWalking = false;
}

Sequence EnemyBrain::AfterChase() {
  co_await wait(4.f);
  RandomVoice();
}

// --- tracking

void EnemyBrain::CanTrack() {
  // Only raises the request; trackLastPosition acts on it. During a chase the player's live
  // position is the target, so it is ignored.
  if (!chasing) DetectPlayerLocation = true;
}

void EnemyBrain::EndOfTrack() {
  DetectPlayerLocation = false;
  if (PlayerDetector) PlayerDetector->setEnabled(true);
  // Shares the chase's ending, so the enemy pauses and then returns to its patrol.
  stopChase();
}

// --- capture

Sequence EnemyBrain::Jumpscare() {
  InJumpscare = true;
  // The agent stops here and the player is locked below, both before the wait, so neither walks
  // off during the shot.
  if (ai) ai->setEnabled(false);
  setHead(false);
  if (JumpscareCamHolder)
    if (Collider* c = JumpscareCamHolder->get<Collider>()) c->setEnabled(true);
  if (Audio && Sound) Audio->playOneShot(Sound);
  if (Days) Days->InProgress = true;
  if (JumpscareCam)
    if (Camera* cam = JumpscareCam->get<Camera>()) cam->setEnabled(true);
  chasing = false;
  if (Player) {
    Player->CanMove = false;
    Player->CanSlide = false;
    Player->Stand();
  }
  if (aiAnim) aiAnim->setBool("Jumpscare", true);
  // The capture holds for one second. Only then does the camera's clip play, its holder's body
  // pass to physics and the day advance.
  co_await wait(1.f);
  if (JumpscareCam)
    if (Animator* a = JumpscareCam->get<Animator>()) a->play("PlayerJumpscare", 0, 0.f);
  if (JumpscareCamHolder)
    if (Rigidbody* rb = JumpscareCamHolder->get<Rigidbody>()) rb->isKinematic = false;
  if (Days) Days->NextDay();
  // Lets zoomCaptureCamera widen the view again and the locomotion triggers resume.
  InJumpscare = false;
}

// --- stun, reset, ending

void EnemyBrain::StunEnemy() {
  // Nothing here ends the stun: ResetAI clears the flag, and Reseting restores the agent, the eyes
  // and the animation.
  Stunning = true;
  if (ai) ai->setEnabled(false);
  if (aiAnim) aiAnim->setBool("Stun", true);
  walking = chasing = goitem = false;
  if (DorvahVision) {
    DorvahVision->Visible = false;
    DorvahVision->Hiding = true;
  }
}

void EnemyBrain::ResetAI() {
  setHead(false);
  // Takes over from Stunning in holding isFree false until Reseting runs half a second later.
  ResetingAI = true;
  Stunning = false;
  if (ai) ai->setEnabled(false);
  // Moved while the agent is disabled. Without a spawn point the enemy resets where it stands.
  if (Object* spawn = GetFarthestSpawnLocation()) transform().setPosition(spawn->transform().position());
  invoke("Reseting", 0.5f, [this] { Reseting(); });
  onReset();
}

void EnemyBrain::Reseting() {
  if (ai) ai->setEnabled(true);
  InJumpscare = false;
  if (DorvahVision) DorvahVision->Hiding = false;
  if (!ending() && SpawnLocation) dest = SpawnLocation->transform().position();
  // Starts with nothing in reserve: a chase begun now would end as soon as sight is lost, until
  // calm frames or sight build the timer up.
  chasetime = 1.f;
  if (aiAnim) {
    aiAnim->setBool("Jumpscare", false);
    aiAnim->setBool("Stun", false);
  }
  stopChase();
  ResetingAI = false;
}

void EnemyBrain::EndingState() {
  if (ai) ai->setEnabled(false);
  chasing = goitem = false;
  if (DorvahVision) DorvahVision->Hiding = true;
  const auto takePose = [this](const ObjectRef& pose) {
    if (!pose) return;
    transform().setRotation(pose->transform().rotation());
    transform().setPosition(pose->transform().position());
  };
  if (puzzleFlag("DoorEnd")) takePose(DorvahDoorPos);
  // Applied second, so the train pose wins if both flags are set.
  if (puzzleFlag("TrainEnd")) takePose(DorvahTrainPos);
}

// A plank in the way falls when the enemy walks into it, and no longer blocks the player.
void EnemyBrain::OnTriggerEnter(Collider& other) {
  Object& plank = other.object();
  if (plank.name() != "Plank") return;
  if (Rigidbody* rb = plank.get<Rigidbody>()) rb->isKinematic = false;
  plank.setTag("Untagged");
  if (!Player) return;
  PhysicsWorld& physics = world().service<PhysicsWorld>();
  // Collisions are ignored pair by pair, so the touched collider is matched with each collider
  // found on the player.
  std::vector<Collider*> mine;
  Player->object().getAllInChildren<Collider>(mine, true);
  for (Collider* c : mine) physics.ignoreCollision(other, *c);
}

// --- debug

void EnemyBrain::drawDebug() {
  // Looked up without requiring it: with no debug drawing service there is nothing to do.
  DebugDraw* draw = world().findService<DebugDraw>();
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
    // Rounded up, so a timer at 0.2 s still reads 1.
    flags += " chasetime " + std::to_string(static_cast<int>(std::ceil(chasetime)));
    draw->label(me + Vec3(0.f, 2.3f, 0.f), flags);
  }
}

void EnemyBrain::inspectBrain(Inspector& in) {
  inspectModel(in);
  in.field("GoItemTimer", GoItemTimer);
  in.field("catchDistance", catchDistance);
  in.field("aiDistance", aiDistance);
  for (int i = 0; i < kPatrolPoints; ++i) {
    // Numbered from 1, to match the point numbers PatrolChoice works with.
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

}  // namespace lk
