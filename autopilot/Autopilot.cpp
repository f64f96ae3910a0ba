#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <optional>
#include <set>
#include <sstream>

#include "autopilot/Cover.h"
#include "autopilot/Pilot.h"
#include "enemies/brain/EnemyModel.h"
#include "enemies/brain/PlayerSees.h"
#include "facility/endings/Countdown.h"
#include "facility/interaction/Inventory.h"
#include "facility/interaction/Items.h"
#include "facility/keypad/Code.h"
#include "facility/plan/FacilityChain.h"
#include "facility/plan/FacilityPlan.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "menus/presets/PresetsManager.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/scenario/Replay.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Ui.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/LockersManager.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "setup/StoredKeys.h"
#include "timed/manager/TimedModeManager.h"
#include "weapons/KnockDownModel.h"
#include "weapons/shotgun/Shotgun.h"

namespace lk {
namespace {

const char* const kDifficulties[] = {"Easy", "Normal", "Hard", "Extreme", "Rovedor", "Practice"};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string clock(double seconds) {
  char buf[32];
  const int s = static_cast<int>(seconds);
  std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  return buf;
}

std::vector<std::string_view> clauses(std::string_view needs) {
  std::vector<std::string_view> out;
  while (!needs.empty()) {
    const auto at = needs.find(';');
    std::string_view c = needs.substr(0, at);
    while (!c.empty() && c.front() == ' ') c.remove_prefix(1);
    while (!c.empty() && c.back() == ' ') c.remove_suffix(1);
    if (!c.empty()) out.push_back(c);
    if (at == std::string_view::npos) break;
    needs.remove_prefix(at + 1);
  }
  return out;
}

class Run {
 public:
  Run(World& world, const AutopilotOptions& o, std::ostream& out)
      : world_(world), o_(o), out_(out), pilot_(world, o.touch, out) {
    pilot_.afterFrame = [this] { return watch(); };
  }

  int play();

 private:
  // --- the menu
  bool fromMenu();
  // --- the plan
  bool makePlan();
  bool doStep(const std::string& flag, const std::string& needs);
  bool escape();
  // After the first stage's escape with the ghost: the secret ending, and the second stage.
  bool toSecondStage();
  bool ambulance();
  bool timedGame();
  // --- the Timed mode's trips
  struct Threat {
    const EnemyModel* e;
    Vec3 at;
    float speed;   // its fastest
    bool hunting;  // chases or tracks the player
    bool noise;    // runs to a noise
    float after;   // seconds before it is at `at` (where a noise calls it)
  };
  enum class Trip { Arrived, Cornered, Stopped, Failed };
  std::vector<Threat> threats(int floor) const;
  // The player's smallest lead in seconds over any hunter along `way`: how much sooner he is at
  // each of its points than a hunter could be within reach of it. Points in the `safe` corner
  // do not count.
  // Calm hunters count only within `calmReach` metres of a point: they do not know where the
  // player goes.
  float lead(const std::vector<Vec3>& way, const std::optional<Vec3>& safe, float calmReach = 14.f) const;
  std::vector<Vec3> wayTo(const Vec3& from, const Vec3& to) const;
  // The hunters on the floor of `from`: how far, and what they do.
  std::string threatText(const Vec3& from) const;
  // Walks to `goal` while the way stays clear; otherwise to the corner or away. Stopped when
  // `giveUp` holds.
  Trip timedTrip(const Vec3& goal, float within, const std::string& what, const Vec3& corner,
                 const std::function<bool()>& giveUp);
  // --- the parts of a step
  bool hold(Item item);
  bool goTo(Object& target, const std::string& what);
  bool useOn(Object& target, const std::string& what);
  bool solveKeypad();
  bool grandpaDown();
  bool flagDone(const std::string& flag) const { return flagState(flag).value_or(false); }
  // The game's own flag of a step, where it keeps one.
  std::optional<bool> flagState(const std::string& flag) const;
  Object* placed(std::string_view id, bool inactiveToo = false);
  Object* itemLying(Item item) const;
  // The navmesh leads to it from the elevator on its floor (not behind a shut gate or in a box).
  bool reachable(const Object& o) const;
  // --- when hunted
  EnemyModel* hunter() const;
  bool inView(const EnemyModel& e) const;
  // A hunter that can hunt now: not down, not dormant; the Child is not one (blind outside
  // its area, it only bites).
  static bool awake(const EnemyModel& e);
  // Nothing solid between the two points (walls, shut doors; not bodies or trigger volumes).
  bool clearLine(const Vec3& from, const Vec3& to) const;
  bool evade();
  // Back the way the player came, out of a calm hunter's view, until it has walked on.
  bool duck(EnemyModel& e);
  bool leaveLocker(LockersManager& locker);
  // Where a hunter walks while the player hides (its first patrol point), if known.
  std::optional<Vec3> gatherPoint(const EnemyModel& e) const;
  // The same hunter at the same step again and again: the hiding does not help there.
  bool repeating(const EnemyModel& e);
  // A hunter standing at, or bound for, the elevator's doors on `floor`.
  EnemyModel* atElevator(int floor) const;
  // Before a ride: waits where the player stands until no hunter waits at either end of it.
  bool clearRide(int floor);
  // --- each frame
  bool watch();
  // An advertisement's card covers the screen until its close button is pressed.
  void closeAd();
  void say(const std::string& what);
  bool fail(const std::string& why) { return pilot_.fail(why); }

  World& world_;
  AutopilotOptions o_;
  std::ostream& out_;
  Pilot pilot_;
  FacilityPlan plan_;
  ChainOptions chain_;
  std::vector<std::pair<std::string, std::string>> steps_;  // flag, needs, in the order to play
  // The escape of this stage: the ambulance is reached through the door escape first.
  std::string escape_;
  std::set<std::string> done_;  // steps played in this game
  double started_ = 0;
  float day_ = 1.f;
  bool captured_ = false;
  int playingDay_ = 1;    // the day being played: some captures count the next one before they show
  bool hunted_ = false;   // a hunter chases: the plan stops for a hiding place
  bool evading_ = false;
  int hides_ = 0;
  double calmUntil_ = 0;  // no new hiding before this (scene seconds): the plan goes on meanwhile
  bool bitten_ = false;   // the Child bit: the player is down a moment and dropped the item
  std::string step_;      // the step under way
  std::map<std::string, int> cycles_;  // hides per step and hunter
  std::set<const LockersManager*> spoiled_;  // hid there and had to come out into the hunter
  EnemyModel* prey_ = nullptr;  // hunted by the player: not hidden from
  std::function<bool()> sighted_;  // stops a walk once it holds
  bool spotted_ = false;
  std::deque<Vec3> trail_;  // where the player walked lately, newest last
  std::vector<Vec3> spots_;  // places to run to when cut off (the Timed mode)
  double trailAt_ = 0;
};

void Run::say(const std::string& what) {
  out_ << "[" << clock(world_.time().time - started_) << "] " << what << "\n";
  out_.flush();
}

// Stops whatever the pilot does when the day ends: a capture drops the item and wakes the
// player elsewhere, so the plan starts again from there.
bool Run::watch() {
  closeAd();
  if (world_.sceneIndex() != 1) return true;
  if (world_.time().time - trailAt_ > 0.5) {
    trailAt_ = world_.time().time;
    const Vec3 here = pilot_.playerPosition();
    if (trail_.empty() || glm::length(trail_.back() - here) > 1.f) trail_.push_back(here);
    if (trail_.size() > 40) trail_.pop_front();
  }
  if (sighted_ && !spotted_ && sighted_()) {
    spotted_ = true;
    return pilot_.fail("in sight");
  }
  const DaysManager* days = world_.findObjectOfType<DaysManager>();
  // A rider on his way, or a player hiding, cannot be caught: the ride or the hiding goes on.
  const MovementController* mc = world_.findObjectOfType<MovementController>();
  const bool safe = mc && !mc->PlayerCanGetHit;
  if (!evading_ && !hunted_ && !captured_ && !safe && !(days && days->InProgress) && world_.time().time > calmUntil_ &&
      hunter()) {
    hunted_ = true;
    return pilot_.fail("hunted");
  }
  if (!bitten_ && !captured_)
    for (ChildModel* child : world_.findObjectsOfType<ChildModel>())
      if (child->Biten) {
        bitten_ = true;
        return pilot_.fail("bitten by the Child");
      }
  if (days && days->InProgress && !captured_) {
    captured_ = true;
    return pilot_.fail("captured on day " + std::to_string(playingDay_) +
                       (days->CaptureReason.empty() ? std::string() : ": " + days->CaptureReason));
  }
  return true;
}

void Run::closeAd() {
  Object* close = world_.find("AdCloseButton");
  if (!close) return;
  say("close the advertisement");
  std::string error;
  Ui::press(world_, "AdCloseButton", &error);
}

// What a player can tell of a hunter on this floor: it chases or tracks (the chase music plays),
// it runs at a noise nearby, it comes toward the player in view, or it is close enough to be
// heard. The Child is not hidden from: it is blind outside its area and only bites.
EnemyModel* Run::hunter() const {
  const Vec3 me = pilot_.playerPosition();
  EnemyModel* best = nullptr;
  float bestDistance = 1e9f;
  for (EnemyModel* e : world_.findObjectsOfType<EnemyModel>()) {
    if (e == prey_ || !awake(*e)) continue;
    const Vec3 at = e->object().transform().position();
    if (std::abs(at.y - me.y) >= 3.f) continue;
    const float d = glm::length(at - me);
    Vec3 toMe = me - at;
    toMe.y = 0.f;
    const bool facing = glm::length(toMe) > 1e-3f && glm::dot(e->object().transform().forward(), glm::normalize(toMe)) > 0.3f;
    // The chase music says so wherever it comes from; its eyes reach 45 m.
    const bool hunting = (e->chasing || e->DetectPlayerLocation) && d < 50.f;
    // Its eyes reach farther, but a calm one seen far off is only watched: backing off from
    // each one on a patrol keeps the player from his way for good.
    const bool coming = (e->goitem && d < 20.f) || (facing && d < 12.f && inView(*e));
    // Its footsteps carry about 10 m.
    if ((hunting || coming || d < 10.f) && d < bestDistance) {
      bestDistance = d;
      best = e;
    }
  }
  return best;
}

bool Run::awake(const EnemyModel& e) {
  if (dynamic_cast<const ChildModel*>(&e) || e.Stunning || e.ResetingAI || !e.isActiveAndEnabled()) return false;
  const auto* nos = dynamic_cast<const NosferatuModel*>(&e);
  return !nos || nos->Alive;
}

// The player's view finds the hunter (the same test its eyes make, turned round).
bool Run::inView(const EnemyModel& e) const {
  for (PlayerSees* sees : world_.findObjectsOfType<PlayerSees>()) {
    if (!sees->Visible) continue;
    for (Object* o = sees->target.get(); o; o = o->parent())
      if (o == &e.object()) return true;
  }
  return false;
}

bool Run::clearLine(const Vec3& from, const Vec3& to) const {
  PhysicsWorld* physics = world_.findService<PhysicsWorld>();
  return physics && !physics->linecast(from, to, ~Layers::mask({"Player", "Enemy", "trig"}), false);
}

std::optional<Vec3> Run::gatherPoint(const EnemyModel& e) const {
  static const std::pair<const char*, const char*> kPoints[] = {{"DorvahParent", "DorvahPoints"},
                                                                {"GrandpaParent", "GrandpaPoints"},
                                                                {"YsmeraMomParent", "YsmeraMomPoints"},
                                                                {"NosParent", "NosPoints"}};
  for (const auto& [name, points] : kPoints) {
    if (e.object().name() != name) continue;
    Object* group = world_.find(points);
    if (Object* first = group ? group->child("Path1") : nullptr) return first->transform().position();
  }
  return std::nullopt;
}

EnemyModel* Run::atElevator(int floor) const {
  const Object* spot = world_.find("ElevatorCancelSpot" + std::to_string(floor));
  if (!spot) return nullptr;
  const Vec3 doors = spot->transform().position();
  const auto flat = Pilot::flat;
  for (EnemyModel* e : world_.findObjectsOfType<EnemyModel>()) {
    if (e == prey_ || !awake(*e)) continue;
    const Vec3 at = e->object().transform().position();
    if (std::abs(at.y - doors.y) >= 3.f) continue;
    const NavMeshAgent* agent = e->ai.get();
    const bool bound = agent && agent->isActiveAndEnabled() && flat(agent->destination(), doors) < 10.f;
    if (flat(at, doors) < 14.f || (bound && flat(at, doors) < 30.f)) return e;
  }
  return nullptr;
}

bool Run::clearRide(int floor) {
  const int from = pilot_.playerFloor();
  if (from == floor) return true;
  auto busy = [&] { return atElevator(from) ? atElevator(from) : atElevator(floor); };
  EnemyModel* e = busy();
  if (!e) return true;
  const int where = Pilot::floorOf(e->object().transform().position().y);
  say(e->object().name() + " is by the elevator on floor " + std::to_string(where) + ": wait for it to walk on");
  // Long enough for a patrol to move on; after that the ride is taken anyway.
  if (!pilot_.waitFor([&] { return !busy(); }, 60.0)) {
    if (!pilot_.why().empty()) return false;
    say("still by the elevator after 60 s: ride anyway");
  }
  return true;
}

bool Run::repeating(const EnemyModel& e) {
  return ++cycles_[step_ + "/" + e.object().name()] > 3;
}

// Into a locker away from the hunter, out again once it has walked off. While the player hides,
// the hunters' eyes are shut and they walk to their first patrol point: a locker near one of
// those is a trap.
bool Run::evade() {
  evading_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{evading_};
  NavMesh* mesh = world_.findService<NavMesh>();
  const Vec3 here = pilot_.playerPosition();
  EnemyModel* chasing = hunter();
  if (!chasing) return true;
  const Vec3 them = chasing->object().transform().position();
  if (!chasing->chasing && !chasing->DetectPlayerLocation && !chasing->goitem) {
    if (repeating(*chasing) && cycles_[step_ + "/" + chasing->object().name()] > 20)
      return fail("step " + step_ + ": " + chasing->object().name() + " stands in the way again and again");
    if (duck(*chasing)) return true;
    if (!pilot_.why().empty()) return false;
    // Nowhere to back off to: into a locker, as from a chase.
  }
  std::vector<Vec3> gathers;
  for (EnemyModel* e : world_.findObjectsOfType<EnemyModel>())
    if (auto g = awake(*e) ? gatherPoint(*e) : std::nullopt; g && std::abs(g->y - here.y) < 3.f) gathers.push_back(*g);
  // The player outruns a chaser: a locker is safe when the player is in and the chase has
  // wound down (the locker sets it to end 2.5 s later) before the chaser gets there.
  const MovementController* mc = world_.findObjectOfType<MovementController>();
  const float run = mc && mc->WalkSpeed > 0.f ? mc->WalkSpeed : 5.f;
  const float chase = std::max(chasing->chaseSpeed, 0.5f);
  LockersManager* best = nullptr;
  float bestCost = 1e9f;
  // The Timed mode's ray takes only its own tag: its lockers do not take the player in.
  const char* usable = keys::TimedMode.get() != 0 ? "TimedInteractable" : "Interactable";
  for (LockersManager* l : world_.findObjectsOfType<LockersManager>()) {
    // The ambulance's door hides too, but it stands in the garage, the hunters' way out.
    const Object* holder = l->object().parent();
    if (l->object().name() != "LockerDoorOpen" || !l->OutLockPos || !holder || !holder->name().starts_with("Locker") ||
        !l->object().compareTag(usable))
      continue;
    const Vec3 out = l->OutLockPos->transform().position();
    if (std::abs(out.y - here.y) > 3.f) continue;
    NavPath way;
    if (!mesh || !mesh->calculatePath(here, out, way) || way.corners.empty() ||
        Pilot::flat(way.corners.back(), out) > 1.f)
      continue;  // behind a locked door
    const std::optional<float> length = way.length();
    const float theirs = mesh->pathLength(them, out).value_or(1e3f);
    const float margin = theirs / chase - (*length / run + 1.5f) - 2.5f;
    // With no locker safe by that reckoning, the nearest one away from the hunter.
    float cost = *length;
    if (cutOff(way.corners, them, run, chase)) cost += 3e4f;
    if (margin < 2.f) cost += 1e4f;
    if (glm::length(out - them) < glm::length(out - here) + 2.f) cost += 2e4f - glm::length(out - them);
    for (const Vec3& g : gathers)
      if (glm::length(out - g) < 15.f) cost += 500.f - glm::length(out - g);
    if (spoiled_.count(l)) cost += 2000.f;
    if (cost < bestCost) {
      bestCost = cost;
      best = l;
    }
  }
  const std::string who = chasing->object().name();
  char where[64];
  std::snprintf(where, sizeof where, " at (%.0f, %.0f) on floor %d", them.x, them.z, Pilot::floorOf(them.y));
  // Every way to cover runs into the chaser: away from it the way the player came instead.
  if (best && bestCost >= 3e4f && (chasing->chasing || chasing->DetectPlayerLocation) && duck(*chasing)) return true;
  if (!pilot_.why().empty()) return false;
  if (repeating(*chasing)) {
    // Hiding has not shaken it off here: give it time to walk off elsewhere, then once more.
    if (cycles_[step_ + "/" + who] > 20)
      return fail("hunted by " + who + where + " at step " + step_ + " again and again: hiding does not shake it off");
    if (best) spoiled_.insert(best);
  }
  say("hunted by " + who + where + (best ? ": hide in " + best->object().parent()->name() : ": no locker on this floor, keep going"));
  calmUntil_ = world_.time().time + 8.0;
  if (!best) return true;
  Object& door = best->object();
  if (!pilot_.walkTo(best->OutLockPos->transform().position(), 0.6f, door.parent()->name())) {
    // Cut off on the way (a door that will not open): another locker next time.
    if (captured_ || bitten_ || pilot_.why().rfind("walk to", 0) != 0) return false;
    say(pilot_.why() + ": not that locker");
    spoiled_.insert(best);
    pilot_.reset();
    return true;
  }
  if (!pilot_.aim(door, "the locker") || !pilot_.use("the locker")) return false;
  if (!pilot_.waitFor([&] { return best->Hiding; }, 2.0)) return fail("the locker at " + door.path() + " did not take the player in");
  ++hides_;
  return leaveLocker(*best);
}

bool Run::duck(EnemyModel& e) {
  const Vec3 here = pilot_.playerPosition();
  const Vec3 them = e.object().transform().position();
  char where[64];
  std::snprintf(where, sizeof where, " at (%.0f, %.0f)", them.x, them.z);
  // The nearest place walked lately that is well back and farther from the hunter.
  std::optional<Vec3> back;
  for (auto it = trail_.rbegin(); it != trail_.rend(); ++it)
    if (glm::length(*it - here) > 6.f && glm::length(*it - them) > glm::length(here - them) + 4.f &&
        std::abs(it->y - here.y) < 2.f) {
      back = *it;
      break;
    }
  if (!back) return false;
  calmUntil_ = world_.time().time + 4.0;
  say(e.object().name() + (e.chasing ? " chases" : " comes") + where + ": back out of its view");
  // Cover that cannot be reached soon (a cabin shut behind the player) is no cover.
  if (!pilot_.walkTo(*back, 1.f, "cover", 8.0)) {
    if (captured_ || bitten_) return false;
    pilot_.reset();
  }
  // Watching the way it came from, as a player peeks round the corner; a chaser is not
  // watched but outrun.
  if (!e.chasing && !pilot_.look(e.object().transform().position() + Vec3(0.f, 1.5f, 0.f))) {
    if (captured_ || bitten_) return false;
    pilot_.reset();
  }
  // Until it has walked on: out of view for a while, or well away.
  double out = 0;
  const double since = world_.time().time;
  pilot_.waitFor([&] {
    if (e.chasing) return true;  // it saw the player after all: the watch hides next
    const float d = glm::length(e.object().transform().position() - pilot_.playerPosition());
    out = inView(e) && d < 35.f ? 0 : out + 1.0 / 60.0;
    return out > 6.0 || d > 30.f || world_.time().time - since > 30.0;
  }, 31.0);
  return pilot_.why().empty();
}

// Out once no hunter hunts and none is near enough to see the door open; a chaser close by
// throws the player out anyway.
bool Run::leaveLocker(LockersManager& locker) {
  const Vec3 hidden = locker.OutLockPos->transform().position();
  double calm = 0;
  const double since = world_.time().time;
  std::string stays;
  auto near = [&] {
    for (EnemyModel* e : world_.findObjectsOfType<EnemyModel>()) {
      if (!awake(*e)) continue;
      const Vec3 at = e->object().transform().position();
      if (std::abs(at.y - hidden.y) >= 3.f) continue;
      const float d = glm::length(at - hidden);
      const bool hunting = e->chasing || e->DetectPlayerLocation || e->goitem;
      Vec3 toLocker = hidden - at;
      toLocker.y = 0.f;
      const bool coming = glm::length(toLocker) > 1e-3f &&
                          glm::dot(e->object().transform().forward(), glm::normalize(toLocker)) > 0.5f;
      // Seen through the locker's slits: in the open before the door, it would see the player.
      const Vec3 eye(0.f, 1.5f, 0.f);
      const bool inSight = d < 45.f && clearLine(hidden + eye, at + eye);
      if (d < 14.f || (hunting && d < 30.f) || (coming && d < 35.f) || inSight) {
        char text[128];
        std::snprintf(text, sizeof text, "%s %.0f m away%s", e->object().name().c_str(), d, hunting ? ", hunting" : "");
        stays = text;
        return true;
      }
    }
    return false;
  };
  if (!pilot_.waitFor([&] {
        calm = near() ? 0 : calm + 1.0 / 60.0;
        return calm > 3.0 || !locker.Hiding;
      }, 75.0)) {
    say("hidden for 75 s and " + stays + ": out anyway");
    spoiled_.insert(&locker);
  }
  if (world_.time().time - since > 30.0) spoiled_.insert(&locker);
  if (locker.Hiding) {
    say("out of the locker");
    if (o_.touch) {
      // The ambulance's seat has its own way out.
      if (!pilot_.press(world_.find("GetOutButton") ? "GetOutButton" : "UnHideButton")) return false;
    } else {
      Input* input = world_.findService<Input>();
      if (input) input->tapKey(Key::E);
    }
    if (!pilot_.waitFor([&] { return !locker.Hiding; }, 3.0)) return fail("cannot leave the locker at " + locker.object().path());
  } else {
    spoiled_.insert(&locker);
  }
  const MovementController* mc = world_.findObjectOfType<MovementController>();
  if (!pilot_.waitFor([&] { return mc && mc->CanMove; }, 3.0)) return false;
  // A hunter waits where the ways meet while the player hides: it walks on a little after the
  // player is out. Until then the player stays by the locker, out of its sight.
  auto waiting = [&] {
    for (EnemyModel* e : world_.findObjectsOfType<EnemyModel>()) {
      if (!awake(*e)) continue;
      const Vec3 at = e->object().transform().position();
      if (std::abs(at.y - hidden.y) >= 3.f) continue;
      const float d = glm::length(at - hidden);
      if ((e->chasing || e->DetectPlayerLocation) && d < 14.f) return false;  // the watch takes over
      // Still hunting where the player was, or standing where the ways meet.
      const auto gather = gatherPoint(*e);
      if (e->chasing || e->DetectPlayerLocation || e->goitem) return true;
      if (gather && glm::length(at - *gather) < 8.f && d < 45.f) return true;
    }
    return false;
  };
  if (waiting()) say("wait by the locker for the hunter to walk on");
  pilot_.waitFor([&] { return !waiting(); }, 45.0);
  return pilot_.why().empty();
}

bool Run::fromMenu() {
  say("menu: " + std::string(kDifficulties[o_.difficulty]) + ", preset " + std::to_string(o_.preset) +
      (o_.enemies ? "" : ", no ghost, no Pellira, no Child") + (o_.touch ? ", touch" : ", desktop"));
  // A tester fixes the arrangement on the options screen; the autopilot plays on a tester's
  // device, as the cloud account would make it (the turn counter is left alone).
  const bool fixed = o_.goal != "timed";
  const int turn = keys::Presets.get();
  if (fixed) {
    keys::Tester.set(1);
    ReplayRecorder::note("pref Tester 1");
  }
  auto pressUi = [&](const std::string& name) {
    std::string error;
    if (!Ui::press(world_, name, &error)) return fail("menu: " + name + ": " + error);
    return true;
  };
  auto choose = [&](const std::string& name, const std::string& value) {
    std::string error;
    if (!Ui::choose(world_, name, value, &error)) return fail("menu: " + name + " " + value + ": " + error);
    return true;
  };
  auto run = [&](double s) {
    for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) {
      world_.step(1.f / 60.f);
      closeAd();
    }
    return true;
  };
  run(2.1);
  if (!pressUi("PlayButton") || !run(0.6)) return false;
  if (o_.goal == "timed") {
    if (!pressUi("TimedGameModeButton") || !run(0.6) || !pressUi("ContinueTimedButton")) return false;
  } else {
    if (!pressUi("GameModeButton") || !run(0.6)) return false;
    if (!choose("DifficultyDropdown", kDifficulties[o_.difficulty])) return false;
    if (!choose("PresetsDropdown", "Preset " + std::to_string(o_.preset))) return false;
    // The ghost turns a first escape into the second stage: only the ambulance plays with it.
    const bool ghost = o_.goal == "ambulance";
    const bool others = o_.enemies;
    const std::pair<const char*, bool> toggles[] = {
        {"YsmeraToggle", ghost}, {"YsmeraMomToggle", others}, {"YsmeraChildToggle", others}};
    for (const auto& [name, want] : toggles) {
      Object* t = world_.find(name);
      const Toggle* toggle = t ? t->get<Toggle>() : nullptr;
      if (!toggle) return fail(std::string("menu: there is no ") + name);
      if (toggle->isOn() != want && !pressUi(name)) return false;
    }
    run(0.1);
    if (!pressUi("ContinueButton")) return false;
  }
  for (int i = 0; i < 600 && world_.sceneIndex() != 1; ++i) {
    world_.step(1.f / 60.f);
    closeAd();
  }
  if (world_.sceneIndex() != 1) return fail("menu: the game scene did not load");
  started_ = world_.time().time;
  // The player wakes up: the controls come back.
  const MovementController* mc = world_.findObjectOfType<MovementController>();
  if (!mc) return fail("the game scene has no player");
  if (!pilot_.waitFor([&] { return mc->CanMove && mc->CanSlide; }, 15.0)) return fail("the player never woke up");
  if (fixed) {
    const PresetsManager* presets = world_.findObjectOfType<PresetsManager>();
    if (!presets) return fail("the game scene has no PresetsManager");
    for (int i = 1; i <= 5; ++i) {
      const Object* group = presets->Presets[static_cast<std::size_t>(i - 1)].get();
      if ((group && group->activeSelf()) != (i == o_.preset))
        return fail("menu: preset " + std::to_string(o_.preset) + " was chosen, but Preset" + std::to_string(i) +
                    (i == o_.preset ? " is off" : " is on"));
    }
    if (keys::Presets.get() != turn)
      return fail("menu: a fixed preset moved the turn counter from " + std::to_string(turn) + " to " +
                  std::to_string(keys::Presets.get()));
  }
  return true;
}

std::optional<bool> Run::flagState(const std::string& flag) const {
  const PuzzlesManager* pm = world_.findObjectOfType<PuzzlesManager>();
  if (!pm) return std::nullopt;
  static const std::pair<const char*, bool PuzzlesManager::*> kFlags[] = {
      {"ChairMoved", &PuzzlesManager::ChairMoved},
      {"DoorElectricityIsOff", &PuzzlesManager::DoorElectricityIsOff},
      {"ControlRoomUnlocked", &PuzzlesManager::ControlRoomUnlocked},
      {"PanelKeyPlaced", &PuzzlesManager::PanelKeyPlaced},
      {"SafeOpened", &PuzzlesManager::SafeOpened},
      {"RedDoorOpened", &PuzzlesManager::RedDoorOpened},
      {"BlueDoorOpened", &PuzzlesManager::BlueDoorOpened},
      {"SecurityLockRemoved", &PuzzlesManager::SecurityLockRemoved},
      {"HandwheelPlaced", &PuzzlesManager::HandwheelPlaced},
      {"LockRemoved", &PuzzlesManager::LockRemoved},
      {"GarageOpened", &PuzzlesManager::GarageOpened},
      {"CarWheelPlaced", &PuzzlesManager::CarWheelPlaced},
      {"GasOff", &PuzzlesManager::GasOff},
      {"CosmicGunBroken", &PuzzlesManager::CosmicGunBroken},
      {"DeliveringTrain", &PuzzlesManager::DeliveringTrain},
  };
  for (const auto& [name, member] : kFlags)
    if (flag == name) return pm->*member;
  if (flag == "GrandpaDown") {
    const PresetsManager* presets = world_.findObjectOfType<PresetsManager>();
    return presets && (presets->PlayerTookTheKey || !presets->GrandpaHasTheKey);
  }
  if (flag == "KeypadSolved") {
    const Code* code = world_.findObjectOfType<Code>();
    return code && code->currentCode == code->correctCode && code->object().tag() != "Interactable";
  }
  return std::nullopt;
}

// Which steps the escape cannot do without, in the order the chain reaches them.
bool Run::makePlan() {
  std::string error;
  if (!loadFacilityPlan(facilityAssetDir(), plan_, error)) return fail("the facility plan: " + error);
  const LoadPrefs* setup = world_.findObjectOfType<LoadPrefs>();
  if (!setup) return fail("the game has no LoadPrefs");
  chain_.preset = o_.preset;
  chain_.extremeLocks = setup->Extreme || setup->Impossible;
  chain_.rovedorLocks = setup->Impossible;
  chain_.padlockOnGrandpa = setup->GrandpaExist && !setup->Practice;
  steps_.clear();
  const PuzzlesManager* pm = world_.findObjectOfType<PuzzlesManager>();
  if (pm && pm->Stage2) {
    // The second stage goes on from the first: what was done stays done, but the gas is back
    // on, and the player wakes where Nosferatu's waking puts him.
    chain_.start = {"PlayerUpdatePos"};
    chain_.given.clear();
    for (const auto& [flag, needs] : chainSteps(plan_, chain_))
      if ((done_.count(flag) || flagDone(flag)) && flag != "GasOff" && flag != "ValvePlaced") chain_.given.push_back(flag);
    chain_.given.push_back("KeypadSolved");
  }
  std::string_view escapeNeeds;
  for (const ChainStep& e : escapes())
    if (e.flag == escape_) escapeNeeds = e.needs;
  auto escapes = [&](const ChainOptions& c) {
    ChainResult r = walkChain(plan_, c);
    return needsMet(plan_, c, r, escapeNeeds);
  };
  if (!escapes(chain_)) {
    ChainResult r = walkChain(plan_, chain_);
    std::string missing;
    needsMet(plan_, chain_, r, escapeNeeds, &missing);
    return fail("the chain cannot reach the " + escape_ + " escape on preset " + std::to_string(o_.preset) +
                ": missing " + missing);
  }
  // A step is needed when the escape fails without it; where two ways lead on, the first one
  // the chain reaches is added until the needed steps alone suffice.
  const auto all = chainSteps(plan_, chain_);
  ChainOptions only = chain_;
  for (const auto& [flag, needs] : all) {
    ChainOptions without = chain_;
    without.forbid = flag;
    if (!escapes(without)) only.only.insert(flag);
  }
  const ChainResult full = walkChain(plan_, chain_);
  for (const std::string& step : full.order) {
    if (escapes(only)) break;
    if (step.rfind("item ", 0) != 0) only.only.insert(step);
  }
  if (only.only.empty()) only.only.insert("-");
  const ChainResult ordered = walkChain(plan_, only);
  for (const std::string& step : ordered.order) {
    if (step.rfind("item ", 0) == 0) continue;
    for (const auto& [flag, needs] : all)
      if (flag == step) steps_.emplace_back(flag, needs);
  }
  std::string list;
  for (const auto& s : steps_) list += (list.empty() ? "" : ", ") + s.first;
  say("plan: " + list + ", then the " + escape_ + " escape");
  return true;
}

// The scene object of a placement: the active one of its name nearest to where the plan puts it.
Object* Run::placed(std::string_view id, bool inactiveToo) {
  const Placement* p = nullptr;
  for (const Placement& q : plan_.placements)
    if (q.id == id && (q.preset == 0 || q.preset == o_.preset)) p = &q;
  if (!p) return nullptr;
  const Vec3 want = plan_.worldPosition(*p);
  Object* best = nullptr;
  float bestDistance = 3.f;
  for (Object* o : world_.objects()) {
    if (o->name() != p->name || (!inactiveToo && !o->activeInHierarchy()) || o->destroyed()) continue;
    const float d = glm::length(o->transform().position() - want);
    if (d < bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  return best;
}

// The nearest lying copy of an item that can still be taken.
Object* Run::itemLying(Item item) const {
  const ItemInfo& info = itemInfo(item);
  const Vec3 here = pilot_.playerPosition();
  Object* best = nullptr;
  float bestDistance = 1e9f;
  for (Object* o : world_.objects()) {
    if (!o->activeInHierarchy() || o->destroyed() || o->tag() != "Interactable") continue;
    if (o->name() != info.objectName && o->name() != info.cloneName) continue;
    const float d = glm::length(o->transform().position() - here) + 20.f * std::abs(Pilot::floorOf(o->transform().position().y) - pilot_.playerFloor());
    if (d < bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  return best;
}

bool Run::reachable(const Object& o) const {
  NavMesh* mesh = world_.findService<NavMesh>();
  const Vec3 at = o.transform().position();
  Object* spot = world_.find("ElevatorCancelSpot" + std::to_string(Pilot::floorOf(at.y)));
  NavPath path;
  return mesh && spot && mesh->calculatePath(spot->transform().position(), at, path) && !path.corners.empty() &&
         Pilot::flat(path.corners.back(), at) < 1.5f;
}

bool Run::goTo(Object& target, const std::string& what) {
  const int floor = Pilot::floorOf(target.transform().position().y);
  if (!clearRide(floor) || !pilot_.rideTo(floor)) return false;
  return pilot_.walkTo(target, what);
}

bool Run::useOn(Object& target, const std::string& what) {
  if (!goTo(target, what)) return false;
  if (!pilot_.aim(target, what)) return false;
  return pilot_.use(what);
}

bool Run::hold(Item item) {
  Inventory* inv = world_.findObjectOfType<Inventory>();
  if (!inv) return fail("there is no inventory");
  if (inv->has(item)) return true;
  const std::string name(itemInfo(item).label);
  Object* lying = itemLying(item);
  if (!lying) return fail("the " + name + " is nowhere to be taken");
  say("fetch the " + name + " (floor " + std::to_string(Pilot::floorOf(lying->transform().position().y)) + ")");
  if (!useOn(*lying, "the " + name)) return false;
  if (!pilot_.waitFor([&] { return inv->has(item); }, 1.0))
    return fail("the " + name + " at " + lying->path() + " was used but is not in the hand");
  return true;
}

// The code shows in three places; the nearest is read, then typed key by key.
bool Run::solveKeypad() {
  Object* best = nullptr;
  for (const char* place : {"CodeInGame1", "CodeInGame2", "CodeInGame3"}) {
    Object* o = placed(place);
    if (!o) continue;
    if (!best || (Pilot::floorOf(o->transform().position().y) == pilot_.playerFloor() &&
                  Pilot::floorOf(best->transform().position().y) != pilot_.playerFloor()))
      best = o;
  }
  if (!best) return fail("the keypad's code is shown nowhere");
  say("read the code at " + best->path());
  if (!goTo(*best, "the code")) return false;
  if (!pilot_.look(best->transform().position())) return false;
  const Text* text = best->get<Text>();
  const std::string code = text ? text->text : "";
  if (code.empty() || !std::all_of(code.begin(), code.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return fail("the code at " + best->path() + " reads \"" + code + "\"");
  Object* keypad = placed("Keypad");
  if (!keypad) return fail("the keypad is not in the scene");
  say("type " + code + " on the keypad");
  if (!goTo(*keypad, "the keypad")) return false;
  Object* panel = keypad->parent();
  for (char digit : code + "S") {
    const std::string key = digit == 'S' ? "Submit" : std::string("BTN_0") + digit;
    Object* button = panel ? panel->child(key) : nullptr;
    if (!button) return fail("the keypad has no key " + key);
    if (!pilot_.aim(*button, "the keypad's " + key) || !pilot_.use(key)) return false;
  }
  if (!pilot_.waitFor([&] { return flagDone("KeypadSolved"); }, 3.0)) return fail("the keypad did not take the code " + code);
  return pilot_.wait(2.0);
}

// Grandpa carries the padlock key: a weapon found in the facility knocks him down, and the key
// is taken from his body before it fades.
bool Run::grandpaDown() {
  Inventory* inv = world_.findObjectOfType<Inventory>();
  const KnockDownModel* down = world_.findObjectOfType<KnockDownModel>();
  GrandpaModel* grandpa = world_.findObjectOfType<GrandpaModel>(true);
  if (!inv || !down || !grandpa) return fail("step GrandpaDown: Grandpa or the knock-down is not in the scene");
  struct Weapon {
    Item item;
    const char* button;
  };
  static const Weapon kWeapons[] = {
      {Item::Shotgun, "ShootButton"}, {Item::SryingeGun, "ShootButtonSryinge"}, {Item::CosmicGun, "ShootButtonCosmicGun"}};
  const Weapon* weapon = nullptr;
  for (const Weapon& w : kWeapons)
    if (inv->has(w.item)) weapon = &w;
  if (!weapon) {
    float bestDistance = 1e9f;
    for (const Weapon& w : kWeapons)
      if (const Object* o = itemLying(w.item); o && reachable(*o)) {
        const float d = glm::length(o->transform().position() - pilot_.playerPosition()) +
                        20.f * std::abs(Pilot::floorOf(o->transform().position().y) - pilot_.playerFloor());
        if (d < bestDistance) {
          bestDistance = d;
          weapon = &w;
        }
      }
    if (!weapon) return fail("step GrandpaDown: no shotgun, syringe gun or cosmic gun lies anywhere to be taken");
    if (!hold(weapon->item)) return false;
  }
  const std::string name(itemInfo(weapon->item).label);
  prey_ = grandpa;
  struct Done {
    EnemyModel*& prey;
    ~Done() { prey = nullptr; }
  } done{prey_};
  const Shotgun* shotgun = weapon->item == Item::Shotgun ? world_.findObjectOfType<Shotgun>() : nullptr;
  const double until = world_.time().time + 240.0;
  while (!down->GrandpaDead) {
    const Vec3 at = grandpa->object().transform().position();
    if (world_.time().time > until) {
      char text[160];
      std::snprintf(text, sizeof text, "step GrandpaDown: Grandpa still stands after 240 s, last at (%.0f, %.0f) on floor %d",
                    at.x, at.z, Pilot::floorOf(at.y));
      return fail(text);
    }
    if (!inv->has(weapon->item)) return fail("step GrandpaDown: the " + name + " is no longer in the hand");
    if (shotgun && shotgun->bulletsLeft <= 0) return fail("step GrandpaDown: the shotgun is empty and Grandpa stands");
    if (!grandpa->object().activeInHierarchy() || grandpa->ResetingAI) {
      if (!pilot_.wait(0.5)) return false;
      continue;
    }
    if (!pilot_.rideTo(Pilot::floorOf(at.y))) return false;
    auto inRange = [&] {
      return glm::length(grandpa->object().transform().position() - pilot_.playerPosition()) < 18.f && inView(*grandpa);
    };
    if (inRange()) {
      say("fire the " + name + " at Grandpa");
      // He moves while the view turns: a view that lags is turned again.
      if (!pilot_.look(grandpa->object().transform().position() + Vec3(0.f, 1.2f, 0.f))) {
        if (captured_ || bitten_ || hunted_) return false;
        pilot_.reset();
        continue;
      }
      if (!pilot_.fire(weapon->button, "Grandpa")) return false;
      // The syringe stuns first and knocks down a moment later.
      pilot_.waitFor([&] { return down->GrandpaDead; }, 1.5);
      if (!pilot_.why().empty()) return false;
      continue;
    }
    // Toward him until he stands in view and in range.
    sighted_ = inRange;
    const bool walked = pilot_.walkTo(at, 3.f, "Grandpa");
    sighted_ = nullptr;
    if (!walked && (!spotted_ || captured_ || bitten_ || hunted_)) return false;
    spotted_ = false;
    pilot_.reset();
  }
  say("Grandpa is down: take the padlock key from him");
  return hold(Item::Tagkey);
}

bool Run::doStep(const std::string& flag, const std::string& needs) {
  // A capture undoes no puzzle: where the game keeps no flag, the autopilot's own record says.
  if (flagDone(flag) || (!flagState(flag) && done_.count(flag))) return true;
  step_ = flag;
  say("step " + flag);
  if (flag == "KeypadSolved") return solveKeypad();
  if (flag == "GrandpaDown") return grandpaDown();
  std::optional<Item> item;
  std::vector<std::string> targets;
  for (std::string_view c : clauses(needs)) {
    if (c.rfind("item ", 0) == 0) item = itemByObjectName(c.substr(5));
    else if (c.rfind("reach ", 0) == 0) targets.emplace_back(c.substr(6));
  }
  for (const std::string& target : targets) {
    // A locked door on the way may have taken its key already.
    if (flagDone(flag)) break;
    Object* o = nullptr;
    if (target.rfind("door:", 0) == 0) {
      static const std::pair<char, const char*> kLocked[] = {
          {'R', "RedDoorParent"}, {'B', "BlueDoorParent"}, {'Y', "SecurityDoorParent/Model"}};
      for (const auto& [symbol, name] : kLocked)
        if (target[5] == symbol) o = world_.findPath(name) ? world_.findPath(name) : world_.find(name);
      if (!o)
        for (Object* cand : world_.objects())
          for (const auto& [symbol, name] : kLocked)
            if (target[5] == symbol && cand->path().ends_with(name) && cand->activeInHierarchy()) o = cand;
    } else {
      o = placed(target);
    }
    if (!o) return fail("step " + flag + ": " + target + " is not in the scene");
    // Used up already (a switch thrown before a capture): the game untags what is done.
    if (target.rfind("door:", 0) != 0 && o->tag() == "Untagged" && flag != "ControlRoomUnlocked") continue;
    if (item && !hold(*item)) return false;
    if (!goTo(*o, target)) return false;
    if (flagDone(flag)) break;
    if (flag == "ChairMoved" || flag == "BrokenLockerMoved") {
      // At its middle, as a person pushes it: the origin is on the floor, and what slides away
      // from a view aimed at its foot leaves the floor under the aim.
      Object* middle = o->child("Model");
      if (!pilot_.aim(middle ? *middle : *o, target) || !pilot_.holdUse(3.5, target)) return false;
    } else if (flag == "ControlRoomUnlocked") {
      if (!pilot_.look(o->transform().position()) || !pilot_.pressRemote(target)) return false;
    } else if (!pilot_.aim(*o, target) || !pilot_.use(target)) {
      return false;
    }
    // Each switch (and every other use) takes its moment.
    if (!pilot_.wait(1.0)) return false;
  }
  if (flagState(flag).has_value() && !pilot_.waitFor([&] { return flagDone(flag); }, 3.0))
    return fail("step " + flag + ": done as the chain says (" + needs + "), but the game did not take it");
  return true;
}

// The Timed mode: the facility stands solved and every hunter is out, with no locker to hide
// in and no day to lose. The "CP" corner on the generator's floor is the one place where no
// hunter can take the player: he waits out the countdown there, leaves it to mend the
// generator whenever it breaks and, once the exit opens in the last two minutes, runs out
// through it. Every trip is weighed as it goes: the player keeps to a way only while he gets
// to each of its points well before any hunter could, and otherwise turns to the corner or
// to whatever place keeps him farthest ahead of them.
std::vector<Run::Threat> Run::threats(int floor) const {
  std::vector<Threat> out;
  for (EnemyModel* e : world_.findObjectsOfType<EnemyModel>()) {
    if (!awake(*e)) continue;
    const Vec3 at = e->object().transform().position();
    if (Pilot::floorOf(at.y) != floor) continue;
    // One that runs to a noise goes there, not after the player: it counts as a calm one does.
    const bool hunting = e->chasing || e->DetectPlayerLocation;
    const float speed = std::max({e->chaseSpeed, e->walkSpeed, 0.5f});
    out.push_back({e, at, speed, hunting, e->goitem, 0.f});
    // It will stand at the noise soon, and look about there.
    Object* noise = e->goitem ? world_.find("ItemLastSeen") : nullptr;
    NavMesh* mesh = world_.findService<NavMesh>();
    if (noise && mesh) {
      const Vec3 there = noise->transform().position();
      const float way = mesh->pathLength(at, there).value_or(glm::length(there - at));
      out.push_back({e, there, speed, false, true, way / speed});
    }
  }
  return out;
}

float Run::lead(const std::vector<Vec3>& way, const std::optional<Vec3>& safe, float calmReach) const {
  NavMesh* mesh = world_.findService<NavMesh>();
  const MovementController* mc = world_.findObjectOfType<MovementController>();
  const float mine = mc && mc->RunSpeed > 0.f ? mc->RunSpeed : 5.f;
  if (way.empty() || !mesh) return 1e9f;
  const std::vector<Threat> near = threats(Pilot::floorOf(way.front().y));
  float worst = 1e9f;
  float walked = 0.f;
  auto test = [&](const Vec3& p) {
    if (safe && Pilot::flat(p, *safe) < 1.2f) return;
    for (const Threat& t : near) {
      const float straight = glm::length(t.at - p);
      // A calm hunter far off does not know where the player goes.
      // One running to a noise may see the player on its way there from farther off.
      // And where the player will be only in a while, a calm one will have walked on.
      float reach = t.hunting ? 1e9f : t.noise && calmReach > 0.f ? calmReach + 6.f : calmReach;
      if (!t.hunting && walked > (t.noise ? 40.f : 20.f)) reach = 0.f;
      if (straight > reach) continue;
      const float theirs = mesh->pathLength(t.at, p).value_or(straight * 1.4f);
      if (theirs > reach) continue;
      // It takes the player within about 3 m.
      worst = std::min(worst, t.after + std::max(0.f, theirs - 3.f) / t.speed - walked / mine);
    }
  };
  test(way.front());
  for (std::size_t i = 1; i < way.size(); ++i) {
    const Vec3 a = way[i - 1], b = way[i];
    const float length = glm::length(b - a);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / 2.f)));
    for (int k = 1; k <= steps; ++k) {
      walked += length / static_cast<float>(steps);
      test(a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps)));
    }
  }
  return worst;
}

std::string Run::threatText(const Vec3& from) const {
  std::string who;
  for (const Threat& t : threats(Pilot::floorOf(from.y))) {
    if (t.after > 0.f) continue;
    char text[128];
    std::snprintf(text, sizeof text, "%s%s %.0f m%s", who.empty() ? "" : ", ", t.e->object().name().c_str(),
                  glm::length(t.at - from), t.hunting ? " hunting" : t.noise ? " at a noise" : "");
    who += text;
  }
  return who.empty() ? "nobody" : who;
}

std::vector<Vec3> Run::wayTo(const Vec3& from, const Vec3& to) const {
  NavMesh* mesh = world_.findService<NavMesh>();
  NavPath way;
  if (!mesh || !mesh->calculatePath(from, to, way) || way.corners.empty()) return {};
  return way.corners;
}

Run::Trip Run::timedTrip(const Vec3& goal, float within, const std::string& what, const Vec3& corner,
                         const std::function<bool()>& giveUp) {
  const MovementController* mc = world_.findObjectOfType<MovementController>();
  constexpr float kMargin = 0.5f;  // seconds ahead of every hunter
  Vec3 detour(1e9f);  // the place run to when cut off, kept unless another is clearly better
  std::string said;
  while (true) {
    const Vec3 here = pilot_.playerPosition();
    if (Pilot::flat(here, goal) <= within) {
      pilot_.halt();
      return Trip::Arrived;
    }
    if (giveUp && giveUp()) {
      pilot_.halt();
      return Trip::Stopped;
    }
    std::vector<Vec3> way = wayTo(here, goal);
    if (way.empty()) {
      fail("walk to " + what + ": no path");
      return Trip::Failed;
    }
    Vec3 next = goal;
    float nextWithin = within;
    const float ahead = lead(way, std::nullopt, 10.f);
    const bool inCorner = mc && mc->InCol;
    if (ahead < kMargin) {
      // Cut off: the corner if the player gets in first, else the place that keeps him farthest ahead.
      const float toCorner = inCorner ? 1e9f : lead(wayTo(here, corner), corner, 10.f);
      if (toCorner >= kMargin || inCorner) {
        if (said != "corner") say(what + ": " + threatText(here) + " in the way, back to the safe corner");
        said = "corner";
        if (inCorner) {
          pilot_.halt();
          return Trip::Cornered;
        }
        next = corner;
        nextWithin = 0.4f;
      } else {
        float best = -1e9f;
        std::optional<Vec3> pick;
        for (const Vec3& spot : spots_) {
          if (glm::length(spot - here) < 3.f) continue;
          float l = lead(wayTo(here, spot), std::nullopt, 10.f);
          if (glm::length(detour - spot) < 0.1f) l += 0.5f;
          if (l > best) {
            best = l;
            pick = spot;
          }
        }
        if (toCorner >= best || !pick) {
          next = corner;
          nextWithin = 0.4f;
        } else {
          next = *pick;
          nextWithin = 1.f;
        }
        if (said != "away") {
          char text[96];
          std::snprintf(text, sizeof text, " away to (%.0f, %.0f)", next.x, next.z);
          say(what + ": cut off by " + threatText(here) + text);
        }
        said = "away";
        detour = next;
      }
    } else {
      said.clear();
      detour = Vec3(1e9f);
    }
    const double until = world_.time().time + 0.25;
    if (!pilot_.walkLeg(next, nextWithin, [&] { return world_.time().time >= until; })) return Trip::Failed;
    if (!pilot_.why().empty()) return Trip::Failed;
  }
}

bool Run::timedGame() {
  PuzzlesManager* pm = world_.findObjectOfType<PuzzlesManager>();
  TimedModeManager* timed = world_.findObjectOfType<TimedModeManager>();
  const MovementController* mc = world_.findObjectOfType<MovementController>();
  if (!pm || !timed || !mc) return fail("the Timed mode's manager is not in the scene");
  Object* button = world_.find("FixGeneratorButton");
  NavMesh* mesh = world_.findService<NavMesh>();
  if (!button || !mesh) return fail("the generator's button or the navmesh is not in the scene");
  const int floor = Pilot::floorOf(button->transform().position().y);
  // The corner nearest the generator, by the way there, on its floor: a broken generator stops
  // the elevator.
  Object* corner = nullptr;
  float best = 1e9f;
  for (Object* o : world_.objects()) {
    if (o->name() != "CP" || !o->activeInHierarchy() || Pilot::floorOf(o->transform().position().y) != floor) continue;
    const auto length = mesh->pathLength(button->transform().position(), o->transform().position());
    if (length && *length < best) {
      best = *length;
      corner = o;
    }
  }
  if (!corner) return fail("there is no safe corner (\"CP\") the generator's floor reaches");
  // The rooms' middles and corners of that floor: places to run to when cut off.
  std::string error;
  if (!loadFacilityPlan(facilityAssetDir(), plan_, error)) return fail("the facility plan: " + error);
  spots_.clear();
  for (const Room& r : plan_.floor(floor).rooms)
    for (const auto& [c, rr] : {std::pair{(r.col0 + r.col1) / 2, (r.row0 + r.row1) / 2}, std::pair{r.col0, r.row0},
                                std::pair{r.col1, r.row0}, std::pair{r.col0, r.row1}, std::pair{r.col1, r.row1}}) {
      const Vec3 at = plan_.cellCenter({floor, c, rr});
      if (auto l = mesh->pathLength(corner->transform().position(), at); l && *l < 400.f) spots_.push_back(at);
    }
  const Vec3 safe = corner->transform().position();
  // Hunters are weighed on every trip, not hidden from.
  calmUntil_ = 1e18;
  bool waiting = false;
  double nextNote = 0;
  while (!pm->Ending) {
    Object* exit = timed->TenMinsDone ? world_.find("EscapeTrigger") : nullptr;
    if (timed->TenMinsDone && !exit) return fail("the exit opened, but there is no EscapeTrigger");
    const bool inCorner = mc->InCol;
    if (exit || !timed->GeneratorFixed) {
      const Vec3 target = exit ? exit->transform().position() : button->transform().position();
      // Out only with a clear way there, and to the generator's dead end no hunter on the
      // hunt that could be back in the way first.
      const std::vector<Vec3> way = wayTo(pilot_.playerPosition(), target);
      std::vector<Vec3> round = way;
      if (!exit && !way.empty()) {
        const std::vector<Vec3> back = wayTo(target, safe);
        round.insert(round.end(), back.begin() + (back.empty() ? 0 : 1), back.end());
      }
      // With the last seconds running out, out whatever waits.
      const bool last = exit && timed->timeRemaining < 25.f;
      if (inCorner && !last && (lead(way, std::nullopt, 10.f) < 1.5f || lead(round, safe, 0.f) < 1.5f)) {
        if (!waiting || world_.time().time > nextNote) {
          say(std::string(exit ? "the exit is open" : "the generator is broken") + ": wait in the corner (" +
              threatText(safe) + ")");
          nextNote = world_.time().time + 10.0;
        }
        waiting = true;
        if (!pilot_.holdAt(safe, 0.5f, 0.5)) return false;
        continue;
      }
      waiting = false;
      say(exit ? "the exit is open: out" : "mend the generator");
      const Trip trip = timedTrip(target, exit ? 1.f : 1.2f, exit ? "the exit" : "the generator", safe,
                                  [&] { return !exit && timed->TenMinsDone; });
      if (trip == Trip::Failed) return false;
      if (trip != Trip::Arrived) continue;
      if (exit) {
        if (!pilot_.look(target) || !pilot_.walkStraight(1.0, target)) return false;
        if (!pilot_.waitFor([&] { return pm->Ending; }, 2.0)) return fail("the exit's trigger did not end the game");
        break;
      }
      if (!pilot_.aim(*button, "the generator's button") || !pilot_.use("the generator's button")) return false;
      if (!pilot_.waitFor([&] { return timed->GeneratorFixed; }, 2.0)) return fail("the generator did not take the repair");
      say("the generator runs: back to the corner");
      continue;
    }
    if (!inCorner) {
      const Trip trip = timedTrip(safe, 0.4f, "the safe corner", safe,
                                  [&] { return !timed->GeneratorFixed || timed->TenMinsDone || mc->InCol; });
      if (trip == Trip::Failed) return false;
      if (trip == Trip::Arrived && !mc->InCol) {
        if (!pilot_.walkTo(safe, 0.3f, "the safe corner")) return false;
        if (!mc->InCol) return fail("in the corner at " + corner->path() + ", but not inside its volume");
      }
      continue;
    }
    // A hunter that walks into the player shoves him: back to the middle at once.
    if (!pilot_.holdAt(safe, 0.5f, 0.5)) return false;
  }
  say("escaping: the ending plays");
  return true;
}

bool Run::escape() {
  PuzzlesManager* pm = world_.findObjectOfType<PuzzlesManager>();
  if (!pm) return fail("there is no puzzle manager");
  if (o_.goal == "timed") return timedGame();
  if (escape_ == "ambulance") return ambulance();
  if (escape_ == "door") {
    if (!hold(Item::Masterkey)) return false;
    Object* door = placed("MainDoor");
    if (!door) return fail("the main door is not in the scene");
    say("the main door");
    if (!useOn(*door, "the main door")) return false;
  } else if (escape_ == "train") {
    // The train's doors and inside travel with it; the platform's spot is where the plan puts it.
    Object* platform = world_.findPath("Facility/Floor3/Station/TrainDoors1");
    Object* inTrain = world_.findPath("Facility/Floor3/Station/Train/InTrain");
    const Countdown* station = world_.findObjectOfType<Countdown>(true);
    if (!platform || !inTrain || !station) return fail("the station is not in the scene");
    say("wait for the train on the platform");
    if (!goTo(*platform, "the platform")) return false;
    if (!pilot_.waitFor([&] { return station->TrainArrived; }, 90.0)) return fail("the train never came");
    if (!pilot_.wait(1.0)) return false;
    say("board the train");
    if (!pilot_.look(inTrain->transform().position()) || !pilot_.walkStraight(1.5, inTrain->transform().position()))
      return false;
  } else {
    return fail("the " + escape_ + " escape is not played by the autopilot yet");
  }
  if (!pilot_.waitFor([&] { return pm->Ending; }, 3.0)) return fail("the " + escape_ + " escape did not start its ending");
  say("escaping: the ending plays");
  return true;
}

// The door escape's cutscene, then the ghost's secret ending, and the player wakes in the
// second stage: the day cycle's hand-over is no capture.
bool Run::toSecondStage() {
  const PuzzlesManager* pm = world_.findObjectOfType<PuzzlesManager>();
  say("the secret ending plays");
  for (int i = 0; i < 60 * 120; ++i) {
    world_.step(1.f / 60.f);
    closeAd();
    if (world_.sceneIndex() != 1) return fail("the " + escape_ + " escape ended the game: the ghost does not take part");
    const DaysManager* days = world_.findObjectOfType<DaysManager>();
    const MovementController* mc = world_.findObjectOfType<MovementController>();
    if (pm->Stage2 && !pm->Ending && days && !days->InProgress && mc && mc->CanMove && mc->CanSlide) {
      escape_ = o_.goal;
      say("the second stage: Nosferatu is awake, the main door is blocked");
      return true;
    }
  }
  return fail("the secret ending never handed over to the second stage");
}

// Into the driver's seat by its door, and the engine started: W, or the START button.
bool Run::ambulance() {
  PuzzlesManager* pm = world_.findObjectOfType<PuzzlesManager>();
  if (!hold(Item::AmbulanceKey)) return false;
  Object* car = placed("Ambulance");
  Object* seat = car ? car->child("OutLockPos") : nullptr;
  Object* door = car ? car->child("LockerDoorOpen") : nullptr;
  if (!seat || !door) return fail("the ambulance (or its door) is not in the scene");
  say("into the ambulance");
  if (!pilot_.rideTo(Pilot::floorOf(seat->transform().position().y))) return false;
  if (!pilot_.walkTo(seat->transform().position(), 0.6f, "the ambulance's door")) return false;
  if (!pilot_.aim(*door, "the ambulance's door") || !pilot_.use("the ambulance's door")) return false;
  if (!pilot_.waitFor([&] { return pm->AmbulanceCam && pm->AmbulanceCam->activeInHierarchy(); }, 3.0))
    return fail("the ambulance's door did not seat the player");
  if (!pilot_.wait(0.5)) return false;
  say("start the engine");
  if (o_.touch) {
    if (!pilot_.press("StartButton")) return false;
  } else {
    Input* input = world_.findService<Input>();
    if (!input) return fail("there is no input");
    input->setKey(Key::W, true);
    if (!pilot_.wait(0.2)) return false;
    input->setKey(Key::W, false);
  }
  if (!pilot_.waitFor([&] { return pm->AmbulanceEnd; }, 2.0))
    return fail("the engine did not start: the garage, the wheel, the cosmic gun or the key is missing");
  say("escaping: the ending plays");
  return true;
}

int Run::play() {
  // The ambulance waits in the second stage, which the ghost's secret ending after a first
  // escape leads to: the door first.
  escape_ = o_.goal == "ambulance" ? "door" : o_.goal;
  if (!fromMenu()) {
    out_ << "cannot go on: " << pilot_.why() << "\n";
    return 1;
  }
  if (o_.goal != "timed" && !makePlan()) {
    out_ << "cannot go on: " << pilot_.why() << "\n";
    return 1;
  }
  const DaysManager* days = world_.findObjectOfType<DaysManager>();
  bool won = false;
  std::string why;
  while (!won) {
    if (days) playingDay_ = static_cast<int>(days->DaysCounter);
    captured_ = false;
    hunted_ = false;
    bitten_ = false;
    pilot_.reset();
    bool ok = true;
    for (const auto& [flag, needs] : steps_) {
      if (!(ok = doStep(flag, needs))) break;
      done_.insert(flag);
    }
    if (ok) ok = escape();
    if (ok && escape_ != o_.goal) {
      if (!toSecondStage() || !makePlan()) {
        why = pilot_.why();
        break;
      }
      continue;
    }
    if (ok) {
      won = true;
      break;
    }
    if (hunted_ && !captured_) {
      pilot_.reset();
      hunted_ = false;
      // A bite on the way to cover is got up from below.
      if (!evade() && !captured_ && !bitten_) {
        why = pilot_.why();
        break;
      }
      if (!captured_ && !bitten_) continue;
    }
    if (bitten_ && !captured_) {
      // Down a moment; what was held lies where the player fell, and the plan fetches it again.
      say("bitten by the Child: up again");
      pilot_.reset();
      const MovementController* mc = world_.findObjectOfType<MovementController>();
      evading_ = true;
      const bool up = pilot_.waitFor([&] {
        bool biting = false;
        for (ChildModel* child : world_.findObjectsOfType<ChildModel>()) biting = biting || child->Biten;
        return !biting && mc && mc->CanMove;
      }, 15.0);
      evading_ = false;
      bitten_ = false;
      if (!captured_) {
        if (up) continue;
        why = "bitten by the Child and never up again";
        break;
      }
    }
    if (!captured_) {
      why = pilot_.why();
      break;
    }
    say(pilot_.why());
    // The next day, or the game over and the menu.
    pilot_.reset();
    const MovementController* mc = nullptr;
    for (int i = 0; i < 60 * 30; ++i) {
      world_.step(1.f / 60.f);
      if (world_.sceneIndex() != 1) break;
      days = world_.findObjectOfType<DaysManager>();
      mc = world_.findObjectOfType<MovementController>();
      if (days && !days->InProgress && mc && mc->CanMove && mc->CanSlide) break;
    }
    if (world_.sceneIndex() != 1) {
      why = "the game is over: captured on the last day";
      break;
    }
    say("day " + std::to_string(static_cast<int>(days ? days->DaysCounter : 0)) + " begins");
  }
  const double took = world_.time().time - started_;
  day_ = days ? days->DaysCounter : day_;
  const int daysUsed = static_cast<int>(day_);
  if (won) {
    // The ending's cutscene runs back to the menu.
    for (int i = 0; i < 60 * 40 && world_.sceneIndex() == 1; ++i) world_.step(1.f / 60.f);
    out_ << "won: the " << o_.goal << " escape in " << clock(took) << " of game time, " << daysUsed
         << (daysUsed == 1 ? " day" : " days") << " used" << (world_.sceneIndex() == 0 ? ", back in the menu" : "") << "\n";
    return 0;
  }
  out_ << "lost: " << why << " (after " << clock(took) << ", " << daysUsed << (daysUsed == 1 ? " day" : " days") << " used)\n";
  return 1;
}

}  // namespace

int difficultyCode(const std::string& text) {
  for (int i = 0; i < 6; ++i)
    if (lower(text) == lower(kDifficulties[i]) || text == std::to_string(i)) return i;
  return -1;
}

std::string autopilotOptionsError(const AutopilotOptions& o) {
  static const std::set<std::string> goals{"door", "train", "ambulance", "timed"};
  if (!goals.count(o.goal)) return "--autopilot takes door, train, ambulance or timed, not \"" + o.goal + "\"";
  if (o.preset < 1 || o.preset > 5) return "--preset takes 1 to 5";
  if (o.difficulty < 0 || o.difficulty > 5) return "--difficulty takes Easy, Normal, Hard, Extreme, Rovedor or Practice";
  return {};
}

int runAutopilot(World& world, const AutopilotOptions& options, std::ostream& out) {
  if (std::string e = autopilotOptionsError(options); !e.empty()) {
    out << e << "\n";
    return 2;
  }
  Run run(world, options, out);
  return run.play();
}

}  // namespace lk
