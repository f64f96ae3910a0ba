#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <optional>
#include <set>
#include <sstream>

#include "autopilot/Pilot.h"
#include "enemies/brain/EnemyModel.h"
#include "facility/endings/Countdown.h"
#include "facility/interaction/Inventory.h"
#include "facility/interaction/Items.h"
#include "facility/keypad/Code.h"
#include "facility/plan/FacilityChain.h"
#include "facility/plan/FacilityPlan.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/scenario/Replay.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Ui.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMesh.h"
#include "player/LockersManager.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "setup/StoredKeys.h"
#include "timed/manager/TimedModeManager.h"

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
  bool timedGame();
  // --- the parts of a step
  bool hold(Item item);
  bool goTo(Object& target, const std::string& what);
  bool useOn(Object& target, const std::string& what);
  bool solveKeypad();
  bool flagDone(const std::string& flag) const { return flagState(flag).value_or(false); }
  // The game's own flag of a step, where it keeps one.
  std::optional<bool> flagState(const std::string& flag) const;
  Object* placed(std::string_view id, bool inactiveToo = false);
  Object* itemLying(Item item);
  // --- when hunted
  EnemyModel* hunter() const;
  bool evade();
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
  double started_ = 0;
  float day_ = 1.f;
  bool captured_ = false;
  bool hunted_ = false;   // a hunter chases: the plan stops for a hiding place
  bool evading_ = false;
  int hides_ = 0;
  double calmUntil_ = 0;  // no new hiding before this (scene seconds): the plan goes on meanwhile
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
  const DaysManager* days = world_.findObjectOfType<DaysManager>();
  if (!evading_ && !hunted_ && !captured_ && !(days && days->InProgress) && world_.time().time > calmUntil_ &&
      hunter()) {
    hunted_ = true;
    return pilot_.fail("hunted");
  }
  if (days && days->InProgress && !captured_) {
    captured_ = true;
    return pilot_.fail("captured on day " + std::to_string(static_cast<int>(days->DaysCounter)) +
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

// A hunter that chases the player, or runs to where it heard them, close enough to matter.
EnemyModel* Run::hunter() const {
  const Vec3 me = pilot_.playerPosition();
  for (EnemyModel* e : world_.findObjectsOfType<EnemyModel>()) {
    if (!e->chasing && !e->DetectPlayerLocation) continue;
    const Vec3 at = e->object().transform().position();
    if (std::abs(at.y - me.y) < 3.f && glm::length(at - me) < 30.f) return e;
  }
  return nullptr;
}

// Into the nearest locker by the way there, out again once no hunter chases.
bool Run::evade() {
  evading_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{evading_};
  NavMesh* mesh = world_.findService<NavMesh>();
  const Vec3 here = pilot_.playerPosition();
  LockersManager* best = nullptr;
  float bestLength = 1e9f;
  EnemyModel* chasing = hunter();
  const Vec3 them = chasing ? chasing->object().transform().position() : Vec3(1e6f);
  // The Timed mode's ray takes only its own tag: its lockers do not take the player in.
  const char* usable = keys::TimedMode.get() != 0 ? "TimedInteractable" : "Interactable";
  for (LockersManager* l : world_.findObjectsOfType<LockersManager>()) {
    if (l->object().name() != "LockerDoorOpen" || !l->OutLockPos || !l->object().compareTag(usable)) continue;
    const Vec3 out = l->OutLockPos->transform().position();
    if (std::abs(out.y - here.y) > 3.f) continue;
    // Not toward the hunter: a locker it reaches first is a trap; with none other, the one
    // farthest from it breaks the line of sight at least.
    const bool toward = glm::length(out - them) < glm::length(out - here) + 2.f;
    const auto length = mesh ? mesh->pathLength(here, out) : std::nullopt;
    if (!length) continue;
    const float cost = toward ? 1e4f - glm::length(out - them) : *length;
    if (cost < bestLength) {
      bestLength = cost;
      best = l;
    }
  }
  say(std::string("hunted by ") + (chasing ? chasing->object().name() : "a hunter") +
      (best ? ": hide in " + best->object().parent()->name() : ": no locker on this floor, keep going"));
  calmUntil_ = world_.time().time + 8.0;
  if (!best) return true;
  Object& door = best->object();
  if (!pilot_.walkTo(best->OutLockPos->transform().position(), 0.6f, door.parent()->name())) return false;
  if (!pilot_.aim(door, "the locker") || !pilot_.use("the locker")) return false;
  if (!pilot_.waitFor([&] { return best->Hiding; }, 2.0)) return fail("the locker at " + door.path() + " did not take the player in");
  ++hides_;
  // Out once nobody has chased, nor stood near, for a while; a chaser close by throws the
  // player out anyway.
  double calm = 0;
  const Vec3 hidden = best->OutLockPos->transform().position();
  auto near = [&] {
    for (EnemyModel* e : world_.findObjectsOfType<EnemyModel>()) {
      const Vec3 at = e->object().transform().position();
      if (std::abs(at.y - hidden.y) < 3.f && glm::length(at - hidden) < 14.f) return true;
    }
    return false;
  };
  if (!pilot_.waitFor([&] {
        calm = hunter() || near() ? 0 : calm + 1.0 / 60.0;
        return calm > 4.0 || !best->Hiding;
      }, 150.0))
    say("hidden for 150 s and still hunted: out anyway");
  if (best->Hiding) {
    say("out of the locker");
    if (o_.touch) {
      if (!pilot_.press("UnHideButton")) return false;
    } else {
      Input* input = world_.findService<Input>();
      if (input) input->tapKey(Key::E);
    }
    if (!pilot_.waitFor([&] { return !best->Hiding; }, 3.0)) return fail("cannot leave the locker at " + door.path());
  }
  const MovementController* mc = world_.findObjectOfType<MovementController>();
  return pilot_.waitFor([&] { return mc && mc->CanMove; }, 3.0);
}

bool Run::fromMenu() {
  say("menu: " + std::string(kDifficulties[o_.difficulty]) + ", preset " + std::to_string(o_.preset) +
      (o_.enemies ? "" : ", no ghost, no Pellira, no Child") + (o_.touch ? ", touch" : ", desktop"));
  // The arrangements take turns from game to game: this device has played preset - 1 games.
  keys::Presets.set(o_.preset - 1);
  ReplayRecorder::note("pref Presets " + std::to_string(o_.preset - 1));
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
  std::string_view escapeNeeds;
  for (const ChainStep& e : escapes())
    if (e.flag == o_.goal) escapeNeeds = e.needs;
  auto escapes = [&](const ChainOptions& c) {
    ChainResult r = walkChain(plan_, c);
    return needsMet(plan_, c, r, escapeNeeds);
  };
  if (!escapes(chain_)) {
    ChainResult r = walkChain(plan_, chain_);
    std::string missing;
    needsMet(plan_, chain_, r, escapeNeeds, &missing);
    return fail("the chain cannot reach the " + o_.goal + " escape on preset " + std::to_string(o_.preset) +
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
  say("plan: " + list + ", then the " + o_.goal + " escape");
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
Object* Run::itemLying(Item item) {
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

bool Run::goTo(Object& target, const std::string& what) {
  const int floor = Pilot::floorOf(target.transform().position().y);
  if (!pilot_.rideTo(floor)) return false;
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

bool Run::doStep(const std::string& flag, const std::string& needs) {
  if (flagDone(flag)) return true;
  say("step " + flag);
  if (flag == "KeypadSolved") return solveKeypad();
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

// The Timed mode: the facility stands solved; the generator is mended whenever it breaks, and
// once the exit opens in the last two minutes the player walks out through it.
bool Run::timedGame() {
  PuzzlesManager* pm = world_.findObjectOfType<PuzzlesManager>();
  TimedModeManager* timed = world_.findObjectOfType<TimedModeManager>();
  if (!pm || !timed) return fail("the Timed mode's manager is not in the scene");
  while (!pm->Ending) {
    if (!timed->GeneratorFixed) {
      Object* button = world_.find("FixGeneratorButton");
      if (!button) return fail("the generator is broken and its button is nowhere");
      say("mend the generator");
      if (!useOn(*button, "the generator's button")) return false;
      if (!pilot_.waitFor([&] { return timed->GeneratorFixed; }, 2.0)) return fail("the generator did not take the repair");
      continue;
    }
    if (timed->TenMinsDone) {
      Object* exit = world_.find("EscapeTrigger");
      if (!exit) return fail("the exit opened, but there is no EscapeTrigger");
      say("the exit is open: out");
      // A run for the exit beats any hiding place now.
      calmUntil_ = 1e18;
      if (!goTo(*exit, "the exit")) return false;
      if (!pilot_.look(exit->transform().position()) || !pilot_.walkStraight(1.0, exit->transform().position()))
        return false;
      if (!pilot_.waitFor([&] { return pm->Ending; }, 2.0)) return fail("the exit's trigger did not end the game");
      break;
    }
    if (!pilot_.wait(1.0)) return false;
  }
  say("escaping: the ending plays");
  return true;
}

bool Run::escape() {
  PuzzlesManager* pm = world_.findObjectOfType<PuzzlesManager>();
  if (!pm) return fail("there is no puzzle manager");
  if (o_.goal == "timed") return timedGame();
  if (o_.goal == "door") {
    if (!hold(Item::Masterkey)) return false;
    Object* door = placed("MainDoor");
    if (!door) return fail("the main door is not in the scene");
    say("the main door");
    if (!useOn(*door, "the main door")) return false;
  } else if (o_.goal == "train") {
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
    return fail("the " + o_.goal + " escape is not played by the autopilot yet");
  }
  if (!pilot_.waitFor([&] { return pm->Ending; }, 3.0)) return fail("the " + o_.goal + " escape did not start its ending");
  say("escaping: the ending plays");
  return true;
}

int Run::play() {
  if (o_.goal == "ambulance") {
    out_ << "cannot go on: the ambulance is the second stage's escape (after the ghost's secret ending), "
            "which the autopilot does not play yet\n";
    return 1;
  }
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
    captured_ = false;
    hunted_ = false;
    pilot_.reset();
    bool ok = true;
    for (const auto& [flag, needs] : steps_)
      if (!(ok = doStep(flag, needs))) break;
    if (ok) ok = escape();
    if (ok) {
      won = true;
      break;
    }
    if (hunted_ && !captured_) {
      pilot_.reset();
      hunted_ = false;
      if (!evade() && !captured_) {
        why = pilot_.why();
        break;
      }
      if (!captured_) continue;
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
