// The puzzle chain, step by step, and the walker that plays it on the plans.
//
// Needs are written as "; "-separated clauses:
//   item X        the item X has been picked up (at least once: the player carries one thing,
//                 but may fetch and drop in any order)
//   flag F        step F is done
//   reach ID      the placement ID (or, for "door:R", a door of that letter; for "group:G", any
//                 placement under G) can be walked to
//   any A|B|C     one of these items has been picked up
#include "facility/plan/FacilityChain.h"

#include <algorithm>
#include <deque>
#include <map>

namespace lk {

const std::vector<ChainStep>& puzzleChain() {
  static const std::vector<ChainStep> steps = {
      // the locked doors open with their keys, which stay in the hand
      {"RedDoorOpened", "item Redkey; reach door:R"},
      {"BlueDoorOpened", "item Bluekey; reach door:B"},
      {"SecurityLockRemoved", "item SecurityKey; reach door:Y"},
      // the control room opens with the remote control used near its lock
      {"ControlRoomUnlocked", "item RemoteControl; reach RemoteLock"},
      // the code shows in one of three places, drawn per game: all three must be reachable
      {"KeypadSolved", "reach CodeInGame1; reach CodeInGame2; reach CodeInGame3; reach Keypad"},
      // the handwheel on its slot opens the metal door in front of the main door
      {"HandwheelPlaced", "item Handwheel; reach HandlePlace"},
      {"SecretGateOpen", "reach Lever"},
      // the padlock key drops the garage padlock, then the handle opens the garage
      {"GarageUnlocked", "item Tagkey; reach GarageLock"},
      {"GarageOpened", "flag GarageUnlocked; reach GarageDoorHandle"},
      // the gas valve goes on its slot and is turned: the gas zone can be entered
      {"ValvePlaced", "item GasValve; reach ValvePlace"},
      {"GasOff", "flag ValvePlaced; reach GasValveWheel"},
      // hold-to-move obstacles
      {"ChairMoved", "reach MovingChair"},
      {"BrokenLockerMoved", "reach BrokenLocker"},
      // electricity: all four switches off, then the wire is cut
      {"SwitchesOff", "reach Switch1; reach Switch2; reach Switch3; reach Switch4"},
      {"DoorElectricityIsOff", "flag SwitchesOff; item Wirecutters; reach CuttedWire"},
      {"SafeOpened", "item Safekey; reach Safe"},
      // the main door's padlock, with the same padlock key
      {"LockRemoved", "item Tagkey; reach DoorLock"},
      // a key put on the live panel shocks the player: the power is cut first
      {"PanelKeyPlaced", "item PanelKey; flag DoorElectricityIsOff; reach PanelKeyPlace"},
      {"CarWheelPlaced", "item AmbulanceWheel; reach CarWheelPlace"},
      {"CosmicGunPlaced", "item CosmicGun; reach CosmicGunPlace"},
      {"CosmicGunBroken", "flag CosmicGunPlaced; reach BreakCosmicGunButton"},
      // the train is called from the control room once the panel is live and the power safe
      {"DeliveringTrain",
       "flag ControlRoomUnlocked; flag PanelKeyPlaced; flag DoorElectricityIsOff; reach PanelButton"},
      // when Grandpa carries the padlock key, a weapon knocks him down and his body drops it
      {"GrandpaDown", "any ShotgunParent|SryingeGun|CosmicGun; reach group:GrandpaPoints"},
  };
  return steps;
}

const std::vector<ChainStep>& escapes() {
  static const std::vector<ChainStep> list = {
      {"door", "flag DoorElectricityIsOff; flag HandwheelPlaced; flag LockRemoved; item Masterkey; reach MainDoor"},
      {"train", "flag DeliveringTrain; reach InTrain"},
      {"ambulance",
       "flag GarageOpened; flag CarWheelPlaced; flag CosmicGunBroken; item AmbulanceKey; reach Ambulance"},
  };
  return list;
}

const std::vector<std::string_view>& itemNames() {
  static const std::vector<std::string_view> names = {
      "ShotgunParent", "Tagkey",    "RemoteControl", "SecurityKey", "GasValve",     "Redkey",
      "PanelKey",      "Bluekey",   "Safekey",       "Masterkey",   "Handwheel",    "Wirecutters",
      "Crowbar",       "AmbulanceKey", "AmbulanceWheel", "SryingeGun", "CosmicGun"};
  return names;
}

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  while (true) {
    auto at = s.find(sep);
    out.push_back(trimmed(s.substr(0, at)));
    if (at == std::string_view::npos) break;
    s.remove_prefix(at + 1);
  }
  return out;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool isActive(const Placement& p, const ChainOptions& o) {
  if (p.preset != 0 && p.preset != o.preset) return false;
  std::string_view g = p.group;
  if (startsWith(g, "/ExtremeLocks")) return o.extremeLocks;
  if (startsWith(g, "/RovedorLocks")) return o.rovedorLocks;
  if (startsWith(g, "/PlankGroup1")) return !o.timed;
  if (startsWith(g, "/PadlockKeyPractice")) return !o.padlockOnGrandpa && !o.timed;
  return true;
}

const Placement* findActive(const FacilityPlan& plan, const ChainOptions& o, std::string_view id) {
  for (const Placement& p : plan.placements)
    if (p.id == id && isActive(p, o)) return &p;
  return nullptr;
}

// The flag that clears an obstacle or opens a container.
std::string openingFlag(const Placement& p) {
  if (p.name == "MovingChair") return "ChairMoved";
  if (p.name == "BrokenLocker") return "BrokenLockerMoved";
  if (p.name == "SafedoorHolder") return "SafeOpened";
  if (p.name == "Plank") return "Removed:" + p.id;
  return "Opened:" + p.id;
}

// Steps that exist once per object: boxes and planks take the crowbar, cabinets a click.
std::vector<std::pair<std::string, std::string>> objectSteps(const FacilityPlan& plan,
                                                             const ChainOptions& o) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Placement& p : plan.placements) {
    if (!isActive(p, o)) continue;
    if (p.name == "BoxOpen" || p.name == "Plank")
      out.emplace_back(openingFlag(p), "item Crowbar; reach " + p.id);
    else if (p.name == "CabinetDoor")
      out.emplace_back(openingFlag(p), "reach " + p.id);
  }
  return out;
}

// The flag a door letter waits for (empty: the door opens by hand).
std::string_view doorFlag(char symbol) {
  switch (symbol) {
    case 'R': return "RedDoorOpened";
    case 'B': return "BlueDoorOpened";
    case 'Y': return "SecurityLockRemoved";
    case 'C': return "ControlRoomUnlocked";
    case 'K': return "KeypadSolved";
    case 'M': return "HandwheelPlaced";
    case 'G': return "GarageOpened";
    case 'S': return "SecretGateOpen";
    default: return "";
  }
}

std::size_t cellIndex(const FloorPlan& fp, int c, int r) { return static_cast<std::size_t>(r * fp.width + c); }

bool cellReached(const FacilityPlan& plan, const ChainResult& res, const CellPos& p) {
  const FloorPlan& fp = plan.floor(p.floor);
  if (!fp.inside(p.col, p.row)) return false;
  const auto& open = res.open[static_cast<std::size_t>(p.floor - 1)];
  return !open.empty() && open[cellIndex(fp, p.col, p.row)];
}

// A cell or, for cells nobody stands in (doors, track, walls), one of its neighbours.
bool cellOrBesideReached(const FacilityPlan& plan, const ChainResult& res, const CellPos& p) {
  if (cellReached(plan, res, p)) return true;
  CellKind k = plan.floor(p.floor).at(p.col, p.row).kind;
  if (k == CellKind::Floor || k == CellKind::Cabin) return false;
  const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
  for (int i = 0; i < 4; ++i)
    if (cellReached(plan, res, {p.floor, p.col + dc[i], p.row + dr[i]})) return true;
  return false;
}

// Something on the track (the train, once it stands at the platform) is reached from any
// platform cell along the same stretch of track.
bool trackBoarded(const FacilityPlan& plan, const ChainResult& res, const CellPos& start) {
  const FloorPlan& fp = plan.floor(start.floor);
  std::vector<bool> seen(static_cast<std::size_t>(fp.width * fp.height), false);
  std::vector<CellPos> stack{start};
  seen[cellIndex(fp, start.col, start.row)] = true;
  const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
  while (!stack.empty()) {
    CellPos p = stack.back();
    stack.pop_back();
    for (int i = 0; i < 4; ++i) {
      CellPos n{p.floor, p.col + dc[i], p.row + dr[i]};
      if (!fp.inside(n.col, n.row)) continue;
      if (cellReached(plan, res, n)) return true;
      if (fp.at(n.col, n.row).kind != CellKind::Track || seen[cellIndex(fp, n.col, n.row)]) continue;
      seen[cellIndex(fp, n.col, n.row)] = true;
      stack.push_back(n);
    }
  }
  return false;
}

void flood(const FacilityPlan& plan, const ChainOptions& o, ChainResult& res) {
  // Cells closed by obstacles, with the flag that opens each.
  std::multimap<CellPos, std::string> blocked;
  for (const Placement& p : plan.placements) {
    if (!isActive(p, o) || p.blocks.empty()) continue;
    if (o.enemy && p.name == "Plank") continue;  // an enemy's touch knocks planks down
    for (const CellPos& c : p.blocks) blocked.emplace(c, openingFlag(p));
  }
  auto passable = [&](int f, int c, int r) {
    const FloorPlan& fp = plan.floor(f);
    if (!fp.walkable(c, r)) return false;
    const Cell& cell = fp.at(c, r);
    if (cell.kind == CellKind::Door) {
      if (o.enemy) {
        if (cell.symbol != 'D' && cell.symbol != 'W' && cell.symbol != 'R') {
          std::string_view flag = doorFlag(cell.symbol);
          if (!res.has(flag)) return false;
        }
      } else {
        std::string_view flag = doorFlag(cell.symbol);
        if (!flag.empty() && !res.has(flag)) return false;
      }
    }
    if (cell.gas && !o.enemy && !res.has("GasOff")) return false;
    auto [a, b] = blocked.equal_range(CellPos{f, c, r});
    for (auto it = a; it != b; ++it)
      if (!res.has(it->second)) return false;
    return true;
  };
  res.open.assign(FacilityPlan::kFloors, {});
  for (int f = 1; f <= FacilityPlan::kFloors; ++f)
    res.open[static_cast<std::size_t>(f - 1)].assign(
        static_cast<std::size_t>(plan.floor(f).width * plan.floor(f).height), false);
  std::deque<CellPos> queue;
  auto visit = [&](const CellPos& p) {
    const FloorPlan& fp = plan.floor(p.floor);
    if (!fp.inside(p.col, p.row) || !passable(p.floor, p.col, p.row)) return;
    auto& open = res.open[static_cast<std::size_t>(p.floor - 1)];
    std::size_t i = cellIndex(fp, p.col, p.row);
    if (open[i]) return;
    open[i] = true;
    queue.push_back(p);
  };
  for (const std::string& id : o.start)
    if (const Placement* p = findActive(plan, o, id)) visit(p->cell);
  const bool ride = o.elevator && !o.enemy && res.has("ChairMoved");
  while (!queue.empty()) {
    CellPos p = queue.front();
    queue.pop_front();
    const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
    for (int i = 0; i < 4; ++i) visit({p.floor, p.col + dc[i], p.row + dr[i]});
    if (ride && plan.floor(p.floor).at(p.col, p.row).kind == CellKind::Cabin)
      for (int f = 1; f <= FacilityPlan::kFloors; ++f) {
        if (f == p.floor) continue;
        const FloorPlan& fp = plan.floor(f);
        for (int r = 0; r < fp.height; ++r)
          for (int c = 0; c < fp.width; ++c)
            if (fp.at(c, r).kind == CellKind::Cabin) visit({f, c, r});
      }
  }
}

bool reachTarget(const FacilityPlan& plan, const ChainOptions& o, const ChainResult& res,
                 std::string_view target, std::string* missing) {
  if (startsWith(target, "door:")) {
    char symbol = target.size() > 5 ? target[5] : '?';
    for (int f = 1; f <= FacilityPlan::kFloors; ++f) {
      const FloorPlan& fp = plan.floor(f);
      for (int r = 0; r < fp.height; ++r)
        for (int c = 0; c < fp.width; ++c)
          if (fp.at(c, r).symbol == symbol && fp.at(c, r).kind == CellKind::Door &&
              cellOrBesideReached(plan, res, {f, c, r}))
            return true;
    }
    return false;
  }
  if (startsWith(target, "group:")) {
    std::string name(target.substr(6));
    for (const Placement& p : plan.placements) {
      if (!isActive(p, o)) continue;
      bool under = p.group == name || std::string_view(p.group).ends_with("/" + name);
      if (under && cellOrBesideReached(plan, res, p.cell)) return true;
    }
    return false;
  }
  const Placement* p = findActive(plan, o, target);
  if (!p) {
    if (missing) *missing += "[" + std::string(target) + " is not placed] ";
    return false;
  }
  if (cellOrBesideReached(plan, res, p->cell)) return true;
  if (plan.floor(p->cell.floor).at(p->cell.col, p->cell.row).kind == CellKind::Track)
    return trackBoarded(plan, res, p->cell);
  // An obstacle is worked on from beside the cells it closes.
  for (const CellPos& b : p->blocks) {
    const int dc[4] = {1, -1, 0, 0}, dr[4] = {0, 0, 1, -1};
    for (int i = 0; i < 4; ++i)
      if (cellReached(plan, res, {b.floor, b.col + dc[i], b.row + dr[i]})) return true;
  }
  return false;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> chainSteps(const FacilityPlan& plan,
                                                            const ChainOptions& options) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const ChainStep& s : puzzleChain()) {
    if (s.flag == "GrandpaDown" && !options.padlockOnGrandpa) continue;
    out.emplace_back(std::string(s.flag), std::string(s.needs));
  }
  for (auto& step : objectSteps(plan, options)) out.push_back(std::move(step));
  return out;
}

bool ChainResult::reached(const FacilityPlan& plan, const CellPos& p) const {
  return cellReached(plan, *this, p);
}

bool placementReached(const FacilityPlan& plan, const ChainOptions& options,
                      const ChainResult& result, std::string_view id) {
  return reachTarget(plan, options, result, id, nullptr);
}

bool needsMet(const FacilityPlan& plan, const ChainOptions& o, const ChainResult& res,
              std::string_view needs, std::string* missing) {
  bool ok = true;
  for (std::string_view clause : split(needs, ';')) {
    if (clause.empty()) continue;
    auto space = clause.find(' ');
    std::string_view verb = clause.substr(0, space);
    std::string_view what = space == std::string_view::npos ? "" : trimmed(clause.substr(space + 1));
    bool met = false;
    if (verb == "item") {
      met = res.holds(what);
    } else if (verb == "flag") {
      met = res.has(what);
    } else if (verb == "reach") {
      met = reachTarget(plan, o, res, what, missing);
    } else if (verb == "any") {
      for (std::string_view alt : split(what, '|')) met = met || res.holds(alt);
    } else if (missing) {
      *missing += "[unknown need \"" + std::string(clause) + "\"] ";
    }
    if (!met) {
      ok = false;
      if (missing) *missing += std::string(clause) + "; ";
    }
  }
  return ok;
}

ChainResult walkChain(const FacilityPlan& plan, const ChainOptions& o) {
  ChainResult res;
  for (const std::string& f : o.given) res.flags.insert(f);
  if (o.timed) {
    // The Timed mode opens the facility: doors, keypad, control room, metal door, secret gate,
    // the hold-to-move obstacles and the power are done; nothing else can be used.
    for (const char* f : {"RedDoorOpened", "BlueDoorOpened", "SecurityLockRemoved",
                          "ControlRoomUnlocked", "KeypadSolved", "HandwheelPlaced",
                          "SecretGateOpen", "ChairMoved", "BrokenLockerMoved",
                          "DoorElectricityIsOff", "GarageUnlocked"})
      res.flags.insert(f);
  }
  for (const std::string& id : o.start)
    if (!findActive(plan, o, id)) res.error += "start " + id + " is not placed; ";
  const bool acts = !o.timed && !o.enemy;
  const auto steps = chainSteps(plan, o);
  for (bool changed = true; changed;) {
    changed = false;
    flood(plan, o, res);
    if (!acts) break;
    for (std::string_view item : itemNames()) {
      if (res.holds(item)) continue;
      bool got = false;
      if (item == "Tagkey" && o.padlockOnGrandpa) {
        got = res.has("GrandpaDown");
      } else {
        for (const Placement& p : plan.placements) {
          if (p.name != item || !isActive(p, o)) continue;
          if (!cellOrBesideReached(plan, res, p.cell)) continue;
          if (!p.inside.empty()) {
            const Placement* box = findActive(plan, o, p.inside);
            if (!box || !res.has(openingFlag(*box))) continue;
          }
          got = true;
          break;
        }
      }
      if (got) {
        res.items.insert(std::string(item));
        res.order.push_back("item " + std::string(item));
        changed = true;
      }
    }
    for (const auto& [flag, needs] : steps) {
      if (res.has(flag) || flag == o.forbid || (!o.only.empty() && !o.only.count(flag)) ||
          !needsMet(plan, o, res, needs))
        continue;
      res.flags.insert(flag);
      res.order.push_back(flag);
      changed = true;
    }
  }
  return res;
}

}  // namespace lk
