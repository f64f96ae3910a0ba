// Furniture: which rooms get which pieces, where they may stand, and their boxes.
#include "facility/plan/FacilityDressing.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/physics/Physics.h"
#include "platform/render/SceneKit.h"

namespace lk {

namespace {

// --- the pieces, in their own frame: x along the wall (centred), y up from the floor, z out
// of the wall into the room (0 is the wall's face). Every piece fits its 2 m cell. A piece
// draws once per finish it uses, so two finishes is the rule and three the most.

struct Part {
  Vec3 lo, hi;
  Finish finish;
};

// A box `w` wide centred on x, from y0 up `h`, from z0 out `d`.
Part P(float x, float y0, float z0, float w, float h, float d, Finish f = Finish::Enamel) {
  return {Vec3(x - w * 0.5f, y0, z0), Vec3(x + w * 0.5f, y0 + h, z0 + d), f};
}

struct Shape {
  std::string_view kind;
  std::vector<Part> parts;
  std::vector<Part> solids;
};

using F = Finish;

const std::vector<Shape>& shapes() {
  static const std::vector<Shape> all = {
      {"Bed",  // a ward bed on legs, head to the wall
       {P(0, 0.3f, 0.1f, 0.86f, 0.1f, 1.8f, F::Steel), P(-0.38f, 0, 0.12f, 0.05f, 0.3f, 0.05f, F::Steel),
        P(0.38f, 0, 0.12f, 0.05f, 0.3f, 0.05f, F::Steel), P(-0.38f, 0, 1.83f, 0.05f, 0.3f, 0.05f, F::Steel),
        P(0.38f, 0, 1.83f, 0.05f, 0.3f, 0.05f, F::Steel), P(0, 0, 0.03f, 0.9f, 1.0f, 0.05f, F::Steel),
        P(0, 0.4f, 0.08f, 0.9f, 0.16f, 1.85f, F::Linen), P(0, 0.56f, 0.15f, 0.6f, 0.1f, 0.35f, F::Linen)},
       {P(0, 0, 0.03f, 0.9f, 0.66f, 1.9f)}},
      {"Cabinet",
       {P(0, 0, 0.03f, 0.9f, 1.9f, 0.45f, F::Olive), P(0, 0.1f, 0.48f, 0.02f, 1.7f, 0.01f, F::Olive)},
       {P(0, 0, 0.03f, 0.9f, 1.9f, 0.46f)}},
      {"Desk",  // with its chair pushed back
       {P(0, 0.72f, 0.05f, 1.4f, 0.05f, 0.7f, F::Wood), P(-0.5f, 0, 0.08f, 0.4f, 0.72f, 0.64f, F::Wood),
        P(0.67f, 0, 0.08f, 0.04f, 0.72f, 0.64f, F::Wood), P(0.1f, 0.42f, 0.95f, 0.46f, 0.06f, 0.44f, F::Dark),
        P(0.1f, 0.48f, 1.36f, 0.46f, 0.5f, 0.05f, F::Dark), P(0.1f, 0, 1.13f, 0.08f, 0.42f, 0.08f, F::Dark)},
       {P(0, 0, 0.05f, 1.4f, 0.77f, 0.7f), P(0.1f, 0, 0.93f, 0.5f, 0.98f, 0.5f)}},
      {"MonitorDesk",  // the guards' desk: screens instead of paperwork
       {P(0, 0.72f, 0.05f, 1.6f, 0.05f, 0.75f, F::Steel), P(-0.6f, 0, 0.08f, 0.4f, 0.72f, 0.7f, F::Steel),
        P(0.6f, 0, 0.08f, 0.4f, 0.72f, 0.7f, F::Steel), P(-0.35f, 0.77f, 0.1f, 0.55f, 0.42f, 0.25f, F::Dark),
        P(0.35f, 0.77f, 0.1f, 0.55f, 0.42f, 0.25f, F::Dark), P(0, 0.42f, 1.0f, 0.46f, 0.5f, 0.44f, F::Dark)},
       {P(0, 0, 0.05f, 1.6f, 1.2f, 0.78f), P(0, 0, 0.98f, 0.5f, 0.92f, 0.48f)}},
      {"Shelf",  // steel shelving with cartons
       {P(-0.78f, 0, 0.03f, 0.04f, 2.0f, 0.45f, F::Steel), P(0.78f, 0, 0.03f, 0.04f, 2.0f, 0.45f, F::Steel),
        P(0, 0.4f, 0.03f, 1.52f, 0.03f, 0.45f, F::Steel), P(0, 1.0f, 0.03f, 1.52f, 0.03f, 0.45f, F::Steel),
        P(0, 1.6f, 0.03f, 1.52f, 0.03f, 0.45f, F::Steel), P(-0.35f, 0.43f, 0.06f, 0.5f, 0.35f, 0.38f, F::Cardboard),
        P(0.3f, 1.03f, 0.06f, 0.6f, 0.3f, 0.38f, F::Cardboard)},
       {P(0, 0, 0.03f, 1.6f, 2.0f, 0.45f)}},
      {"FilingCabinets",
       {P(-0.26f, 0, 0.03f, 0.5f, 1.3f, 0.6f, F::Olive), P(0.26f, 0, 0.03f, 0.5f, 1.3f, 0.6f, F::Steel)},
       {P(0, 0, 0.03f, 1.02f, 1.3f, 0.6f)}},
      {"Table",  // a mess table with its benches, end to the wall
       {P(0, 0.74f, 0.1f, 0.9f, 0.05f, 1.7f, F::Wood), P(0, 0, 0.3f, 0.7f, 0.74f, 0.06f, F::Wood),
        P(0, 0, 1.5f, 0.7f, 0.74f, 0.06f, F::Wood), P(-0.72f, 0, 0.15f, 0.3f, 0.45f, 1.6f, F::Wood),
        P(0.72f, 0, 0.15f, 0.3f, 0.45f, 1.6f, F::Wood)},
       {P(0, 0, 0.1f, 1.74f, 0.79f, 1.7f)}},
      {"Bunk",  // four posts, two mattresses
       {P(-0.42f, 0, 0.05f, 0.06f, 1.8f, 0.06f, F::Steel), P(0.42f, 0, 0.05f, 0.06f, 1.8f, 0.06f, F::Steel),
        P(-0.42f, 0, 1.84f, 0.06f, 1.8f, 0.06f, F::Steel), P(0.42f, 0, 1.84f, 0.06f, 1.8f, 0.06f, F::Steel),
        P(0, 0.3f, 0.05f, 0.9f, 0.06f, 1.85f, F::Steel), P(0, 1.2f, 0.05f, 0.9f, 0.06f, 1.85f, F::Steel),
        P(0, 0.36f, 0.1f, 0.78f, 0.18f, 1.75f, F::Linen), P(0, 1.26f, 0.1f, 0.78f, 0.18f, 1.75f, F::Linen)},
       {P(0, 0, 0.05f, 0.9f, 1.8f, 1.85f)}},
      {"Workbench",
       {P(0, 0.88f, 0.05f, 1.8f, 0.06f, 0.7f, F::Wood), P(0, 0, 0.1f, 1.7f, 0.88f, 0.6f, F::Steel),
        P(0, 1.2f, 0.02f, 1.6f, 0.8f, 0.03f, F::Dark), P(0.6f, 0.94f, 0.45f, 0.25f, 0.18f, 0.2f, F::Olive)},
       {P(0, 0, 0.02f, 1.8f, 1.12f, 0.73f)}},
      {"Machinery",  // a motor block with its exhaust run up to the ceiling
       {P(0, 0, 0.05f, 1.75f, 0.12f, 1.0f, F::Dark), P(0, 0.12f, 0.1f, 1.6f, 1.2f, 0.9f, F::Steel),
        P(-0.2f, 1.32f, 0.2f, 1.0f, 0.35f, 0.6f, F::Dark), P(0.55f, 1.32f, 0.3f, 0.16f, 2.18f, 0.16f, F::Steel)},
       {P(0, 0, 0.05f, 1.75f, 1.67f, 1.0f)}},
      {"Crates",
       {P(-0.3f, 0, 0.05f, 0.9f, 0.9f, 0.9f, F::Wood), P(0.55f, 0, 0.15f, 0.7f, 0.7f, 0.7f, F::Wood),
        P(-0.3f, 0.9f, 0.15f, 0.6f, 0.55f, 0.6f, F::Cardboard)},
       {P(-0.3f, 0, 0.05f, 0.9f, 1.45f, 0.9f), P(0.55f, 0, 0.15f, 0.7f, 0.7f, 0.7f)}},
      {"Drums",
       {P(-0.35f, 0, 0.08f, 0.58f, 0.9f, 0.58f, F::Rust), P(0.35f, 0, 0.1f, 0.58f, 0.9f, 0.58f, F::Olive)},
       {P(0, 0, 0.08f, 1.3f, 0.9f, 0.62f)}},
      {"Pipes",  // floor to ceiling, with a valve box
       {P(-0.5f, 0, 0.05f, 0.14f, 3.5f, 0.14f, F::Steel), P(-0.2f, 0, 0.05f, 0.1f, 3.5f, 0.1f, F::Steel),
        P(0, 2.9f, 0.05f, 1.9f, 0.14f, 0.14f, F::Steel), P(-0.35f, 1.2f, 0.19f, 0.34f, 0.3f, 0.16f, F::Dark)},
       {P(-0.35f, 0, 0.05f, 0.5f, 3.5f, 0.3f)}},
      {"ReceptionCounter",
       {P(0, 0, 0.7f, 1.9f, 1.0f, 0.1f, F::Wood), P(0, 1.0f, 0.5f, 1.9f, 0.04f, 0.34f, F::Enamel),
        P(0, 0.7f, 0.1f, 1.8f, 0.04f, 0.5f, F::Wood)},
       {P(0, 0, 0.1f, 1.9f, 1.04f, 0.74f)}},
      {"Bench",  // the platform's and the lobby's benches
       {P(0, 0.42f, 0.15f, 1.6f, 0.06f, 0.42f, F::Wood), P(0, 0.48f, 0.1f, 1.6f, 0.45f, 0.05f, F::Wood),
        P(-0.65f, 0, 0.2f, 0.08f, 0.42f, 0.32f, F::Steel), P(0.65f, 0, 0.2f, 0.08f, 0.42f, 0.32f, F::Steel)},
       {P(0, 0, 0.1f, 1.6f, 0.93f, 0.47f)}},
      {"LockerBench",  // to sit on while changing
       {P(0, 0.38f, 0.2f, 1.6f, 0.06f, 0.36f, F::Wood), P(-0.6f, 0, 0.25f, 0.06f, 0.38f, 0.26f, F::Steel),
        P(0.6f, 0, 0.25f, 0.06f, 0.38f, 0.26f, F::Steel)},
       {P(0, 0, 0.2f, 1.6f, 0.44f, 0.36f)}},
      {"Sink",
       {P(0, 0.72f, 0.05f, 0.6f, 0.16f, 0.45f, F::Enamel), P(0, 0, 0.1f, 0.2f, 0.72f, 0.2f, F::Enamel),
        P(0, 1.3f, 0.02f, 0.5f, 0.6f, 0.02f, F::Dark)},
       {P(0, 0, 0.05f, 0.6f, 0.88f, 0.45f)}},
      {"Trolley",  // instruments on a steel cart
       {P(0, 0, 0.1f, 0.7f, 0.08f, 0.45f, F::Steel), P(0, 0.08f, 0.12f, 0.06f, 0.8f, 0.06f, F::Steel),
        P(0, 0.88f, 0.1f, 0.7f, 0.04f, 0.45f, F::Steel), P(0.1f, 0.92f, 0.2f, 0.3f, 0.08f, 0.2f, F::Teal)},
       {P(0, 0, 0.1f, 0.7f, 1.0f, 0.45f)}},
      {"LabCounter",
       {P(0, 0, 0.05f, 1.9f, 0.86f, 0.65f, F::Enamel), P(0, 0.86f, 0.03f, 1.95f, 0.04f, 0.7f, F::Dark),
        P(-0.5f, 0.9f, 0.2f, 0.15f, 0.25f, 0.15f, F::Teal), P(-0.25f, 0.9f, 0.25f, 0.12f, 0.2f, 0.12f, F::Teal),
        P(0.5f, 0.9f, 0.15f, 0.25f, 0.35f, 0.3f, F::Dark)},
       {P(0, 0, 0.03f, 1.95f, 1.25f, 0.7f)}},
      {"Crib",  // slatted sides
       {P(0, 0.35f, 0.1f, 0.7f, 0.12f, 1.25f, F::Linen), P(0, 0, 0.08f, 0.74f, 1.0f, 0.04f, F::Wood),
        P(0, 0, 1.37f, 0.74f, 1.0f, 0.04f, F::Wood), P(-0.35f, 0.9f, 0.12f, 0.04f, 0.05f, 1.25f, F::Wood),
        P(0.35f, 0.9f, 0.12f, 0.04f, 0.05f, 1.25f, F::Wood), P(-0.35f, 0.47f, 0.4f, 0.03f, 0.43f, 0.03f, F::Wood),
        P(-0.35f, 0.47f, 0.73f, 0.03f, 0.43f, 0.03f, F::Wood), P(-0.35f, 0.47f, 1.06f, 0.03f, 0.43f, 0.03f, F::Wood),
        P(0.35f, 0.47f, 0.4f, 0.03f, 0.43f, 0.03f, F::Wood), P(0.35f, 0.47f, 0.73f, 0.03f, 0.43f, 0.03f, F::Wood),
        P(0.35f, 0.47f, 1.06f, 0.03f, 0.43f, 0.03f, F::Wood)},
       {P(0, 0, 0.08f, 0.74f, 1.0f, 1.33f)}},
      {"ToyChest",  // and the blocks spilled out of it
       {P(0, 0, 0.05f, 1.0f, 0.5f, 0.5f, F::Wood), P(0, 0.5f, 0.03f, 1.04f, 0.05f, 0.54f, F::Wood),
        P(0.1f, 0, 0.8f, 0.25f, 0.25f, 0.25f, F::Teal), P(0.4f, 0, 0.9f, 0.22f, 0.22f, 0.22f, F::Teal)},
       {P(0, 0, 0.03f, 1.04f, 0.55f, 0.54f), P(0.26f, 0, 0.8f, 0.52f, 0.25f, 0.32f)}},
      {"KidTable",  // low, with two small stools
       {P(0, 0.45f, 0.3f, 0.8f, 0.04f, 0.8f, F::Wood), P(0, 0, 0.62f, 0.15f, 0.45f, 0.15f, F::Wood),
        P(-0.6f, 0, 0.55f, 0.3f, 0.28f, 0.3f, F::Teal), P(0.6f, 0, 0.55f, 0.3f, 0.28f, 0.3f, F::Teal)},
       {P(0, 0, 0.3f, 1.5f, 0.49f, 0.8f)}},
      {"Console",  // the control room's desk of switches and dead screens
       {P(0, 0, 0.05f, 1.8f, 0.8f, 0.8f, F::Steel), P(0, 0.8f, 0.05f, 1.8f, 0.3f, 0.4f, F::Dark),
        P(-0.45f, 1.1f, 0.05f, 0.6f, 0.45f, 0.3f, F::Dark), P(0.45f, 1.1f, 0.05f, 0.6f, 0.45f, 0.3f, F::Dark)},
       {P(0, 0, 0.05f, 1.8f, 1.55f, 0.8f)}},
      {"SwitchCabinet",  // a tall steel panel with a warning stripe
       {P(0, 0, 0.03f, 0.8f, 2.1f, 0.6f, F::Steel), P(0, 1.5f, 0.63f, 0.6f, 0.1f, 0.01f, F::Rust)},
       {P(0, 0, 0.03f, 0.8f, 2.1f, 0.61f)}},
      {"ServingCounter",
       {P(0, 0, 0.05f, 1.9f, 0.9f, 0.7f, F::Steel), P(0, 0.9f, 0.03f, 1.95f, 0.05f, 0.75f, F::Steel),
        P(-0.5f, 0.95f, 0.2f, 0.45f, 0.03f, 0.32f, F::Enamel), P(0.2f, 0.95f, 0.25f, 0.45f, 0.03f, 0.32f, F::Enamel)},
       {P(0, 0, 0.03f, 1.95f, 0.98f, 0.75f)}},
      {"Planter",  // long dead
       {P(0, 0, 0.1f, 0.9f, 0.6f, 0.9f, F::Concrete), P(0, 0.6f, 0.15f, 0.8f, 0.02f, 0.8f, F::Dark),
        P(0, 0.62f, 0.35f, 0.4f, 0.9f, 0.4f, F::Olive)},
       {P(0, 0, 0.1f, 0.9f, 1.52f, 0.9f)}},
  };
  return all;
}

const Shape& shape(std::string_view kind) {
  for (const Shape& s : shapes())
    if (s.kind == kind) return s;
  assert(!"a room lists a piece with no shape");
  return shapes().front();
}

// What each kind of room holds, in the order its wall places are filled (the list repeats).
struct RoomKind {
  std::string_view name;  // exact, or a prefix ending in '*'
  std::vector<std::string_view> pieces;
};

const std::vector<RoomKind>& roomKinds() {
  static const std::vector<RoomKind> all = {
      {"Clinic", {"Bed", "Cabinet", "Bed", "Sink", "Bed", "Trolley"}},
      {"Surgery", {"Bed", "Trolley", "Cabinet", "Sink"}},
      {"Office*", {"Desk", "FilingCabinets", "Shelf"}},
      {"Archive", {"Shelf", "FilingCabinets", "Shelf"}},
      {"Records", {"FilingCabinets", "Shelf", "Shelf"}},
      {"Generator", {"Machinery", "Pipes", "Drums", "Machinery"}},
      {"Pharmacy", {"Shelf", "ReceptionCounter", "Cabinet", "Shelf"}},
      {"Restroom", {"Sink", "Sink", "Cabinet"}},
      {"Security", {"MonitorDesk", "FilingCabinets", "Cabinet", "Desk"}},
      {"Lobby", {"ReceptionCounter", "Bench", "Planter", "Bench"}},
      {"Storage", {"Shelf", "Crates", "Shelf", "Drums"}},
      {"BlueStorage", {"Crates", "Shelf", "Crates", "Drums"}},
      {"BreakRoom", {"Table", "Cabinet"}},
      {"Janitor", {"Shelf", "Drums"}},
      {"Vestibule", {"Bench", "Planter"}},
      {"Garage", {"Workbench", "Drums", "Crates", "Shelf"}},
      {"Lab*", {"LabCounter", "LabCounter", "Cabinet", "Shelf"}},
      {"Electricity", {"SwitchCabinet", "Pipes", "SwitchCabinet", "Machinery"}},
      {"Atrium", {"Planter", "Bench"}},
      {"Nursery", {"Crib", "Crib", "ToyChest", "Crib"}},
      {"Playroom", {"ToyChest", "KidTable", "Shelf"}},
      {"GasZone", {"Drums", "Pipes"}},
      {"Dormitory", {"Bunk", "Bunk", "Cabinet", "Bunk"}},
      {"Workshop", {"Workbench", "Machinery", "Shelf", "Workbench"}},
      {"Canteen", {"Table", "Table", "ServingCounter", "Table"}},
      {"LockerRoom", {"LockerBench", "LockerBench"}},
      {"ControlRoom", {"Console", "SwitchCabinet", "Console"}},
      {"Station", {"Bench"}},
  };
  return all;
}

const RoomKind* roomKindOf(std::string_view room) {
  for (const RoomKind& k : roomKinds()) {
    if (k.name.back() == '*' ? room.substr(0, k.name.size() - 1) == k.name.substr(0, k.name.size() - 1)
                             : room == k.name)
      return &k;
  }
  return nullptr;  // corridors, the track: left clear
}

// FNV-1a: a fixed shuffle of a room's wall places, the same in every run.
std::uint32_t hashOf(std::string_view room, int a, int b, int c) {
  std::uint32_t h = 2166136261u;
  auto mix = [&h](unsigned char byte) {
    h ^= byte;
    h *= 16777619u;
  };
  for (char ch : room) mix(static_cast<unsigned char>(ch));
  for (int v : {a, b, c})
    for (int i = 0; i < 4; ++i) mix(static_cast<unsigned char>((static_cast<unsigned>(v) >> (8 * i)) & 0xffu));
  return h;
}

const int kDc[4] = {0, 1, 0, -1}, kDr[4] = {-1, 0, 1, 0};  // N, E, S, W
// A piece against the wall on side `side` faces the opposite way.
const float kYawAway[4] = {0.f, 270.f, 180.f, 90.f};

// The cells nothing may stand in, on one floor.
class FloorGrid {
 public:
  explicit FloorGrid(const FloorPlan& fp) : fp_(fp), reserved_(cells(), false), taken_(cells(), false) {}

  int cells() const { return fp_.width * fp_.height; }
  std::size_t idx(int c, int r) const { return static_cast<std::size_t>(r * fp_.width + c); }

  void reserve(int c, int r, int radius) {
    for (int y = r - radius; y <= r + radius; ++y)
      for (int x = c - radius; x <= c + radius; ++x)
        if (fp_.inside(x, y)) reserved_[idx(x, y)] = true;
  }
  bool reserved(int c, int r) const { return reserved_[idx(c, r)]; }
  bool taken(int c, int r) const { return fp_.inside(c, r) && taken_[idx(c, r)]; }
  void take(int c, int r) { taken_[idx(c, r)] = true; }

  // Whether furniture in (c, r) still lets one walk between all the cells around it.
  bool keepsWayAround(int c, int r) const {
    auto open = [&](int x, int y) { return fp_.walkable(x, y) && !taken(x, y) && !(x == c && y == r); };
    std::vector<std::pair<int, int>> goals;
    for (int i = 0; i < 4; ++i)
      if (open(c + kDc[i], r + kDr[i])) goals.emplace_back(c + kDc[i], r + kDr[i]);
    if (goals.size() <= 1) return !goals.empty();
    // Breadth first from one of them, done once all are reached: the way round a piece is
    // nearly always a few cells long, and the whole floor's flood per candidate was the cost.
    std::vector<bool> seen(static_cast<std::size_t>(cells()), false);
    auto isGoal = [&](int x, int y) {
      return std::find(goals.begin(), goals.end(), std::pair<int, int>(x, y)) != goals.end();
    };
    std::vector<std::pair<int, int>> queue{goals.front()};
    seen[idx(goals.front().first, goals.front().second)] = true;
    std::size_t reached = 1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const auto [x, y] = queue[head];
      for (int i = 0; i < 4; ++i) {
        int nx = x + kDc[i], ny = y + kDr[i];
        if (!open(nx, ny) || seen[idx(nx, ny)]) continue;
        seen[idx(nx, ny)] = true;
        if (isGoal(nx, ny) && ++reached == goals.size()) return true;
        queue.emplace_back(nx, ny);
      }
    }
    return false;
  }

 private:
  const FloorPlan& fp_;
  std::vector<bool> reserved_, taken_;
};

bool isPlainFloorSymbol(char s) { return s == '.' || s == ',' || s == ':' || s == '=' || s == '~'; }

void reserveAround(const FacilityPlan& plan, int f, FloorGrid& grid) {
  const FloorPlan& fp = plan.floor(f);
  // Whatever the placements file puts on this floor, with a cell to spare all round.
  for (const Placement& p : plan.placements) {
    if (p.cell.floor != f) continue;
    grid.reserve(p.cell.col, p.cell.row, 1);
    Vec3 at = plan.worldPosition(p);
    CellPos c = plan.cellAt(Vec3(at.x, plan.levelOf(f), at.z));
    grid.reserve(c.col, c.row, 1);
    for (const CellPos& b : p.blocks) grid.reserve(b.col, b.row, 1);
    if (p.size != Vec3(0.f) && p.layer != "trig") {
      // A solid barrier: its whole footprint.
      Vec3 lo = at - p.size * 0.5f, hi = at + p.size * 0.5f;
      CellPos a = plan.cellAt(Vec3(lo.x, plan.levelOf(f), lo.z)), b = plan.cellAt(Vec3(hi.x, plan.levelOf(f), hi.z));
      for (int r = a.row; r <= b.row; ++r)
        for (int cc = a.col; cc <= b.col; ++cc) grid.reserve(cc, r, 1);
    }
  }
  for (int r = 0; r < fp.height; ++r)
    for (int c = 0; c < fp.width; ++c) {
      const Cell& cell = fp.at(c, r);
      // A gap in a wall with no door in it is still a way through.
      auto wall = [&](int x, int y) { return fp.at(x, y).kind == CellKind::Wall; };
      bool gap = fp.walkable(c, r) && ((wall(c - 1, r) && wall(c + 1, r)) || (wall(c, r - 1) && wall(c, r + 1)));
      bool opening = cell.kind == CellKind::Door || cell.kind == CellKind::Exit || gap;
      bool front = opening || cell.locker || cell.kind == CellKind::Cabin;
      if (front || (cell.kind == CellKind::Floor && !isPlainFloorSymbol(cell.symbol))) grid.reserve(c, r, 1);
      if (front) {
        // The way through a door, out of a locker or the cabin: two cells straight ahead.
        for (int i = 0; i < 4; ++i)
          if (fp.walkable(c + kDc[i], r + kDr[i])) grid.reserve(c + 2 * kDc[i], r + 2 * kDr[i], 0);
      }
      if (cell.kind == CellKind::Track) grid.reserve(c, r, 2);  // the platform's edge stays clear
    }
}

FurnitureBox toWorld(const Part& part, const Vec3& origin, float yawDegrees) {
  const Quat q = glm::angleAxis(glm::radians(yawDegrees), kUp);
  Vec3 a = origin + q * part.lo, b = origin + q * part.hi;
  FurnitureBox box;
  box.min = glm::min(a, b);
  box.max = glm::max(a, b);
  box.finish = part.finish;
  return box;
}

FurniturePiece makePiece(const FacilityPlan& plan, const Room& room, const CellPos& cell, int side,
                         std::string_view kind) {
  FurniturePiece piece;
  piece.kind = std::string(kind);
  piece.room = room.name;
  piece.cell = cell;
  piece.yawDegrees = kYawAway[side];
  piece.origin = plan.cellCenter(cell) + Vec3(kDc[side], 0.f, kDr[side]) * (plan.cellSize * 0.5f);
  const Shape& s = shape(kind);
  for (const Part& p : s.parts) piece.parts.push_back(toWorld(p, piece.origin, piece.yawDegrees));
  for (const Part& p : s.solids) piece.solids.push_back(toWorld(p, piece.origin, piece.yawDegrees));
  return piece;
}

void dressRoom(const FacilityPlan& plan, int f, const Room& room, const RoomKind& kind, FloorGrid& grid,
               std::vector<FurniturePiece>& out) {
  const FloorPlan& fp = plan.floor(f);
  struct Spot {
    std::uint32_t order;
    int col, row, side;
  };
  std::vector<Spot> spots;
  int floorCells = 0;
  for (int r = room.row0; r <= room.row1; ++r)
    for (int c = room.col0; c <= room.col1; ++c) {
      if (fp.roomAt(c, r) != &room || !fp.walkable(c, r)) continue;
      ++floorCells;
      const Cell& cell = fp.at(c, r);
      if (cell.kind != CellKind::Floor || !isPlainFloorSymbol(cell.symbol) || grid.reserved(c, r)) continue;
      for (int side = 0; side < 4; ++side)
        if (fp.at(c + kDc[side], r + kDr[side]).kind == CellKind::Wall)
          spots.push_back({hashOf(room.name, c, r, side), c, r, side});
    }
  std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) {
    return std::tie(a.order, a.col, a.row, a.side) < std::tie(b.order, b.col, b.row, b.side);
  });
  // About one piece per seven cells of floor: furnished, not crammed.
  const int most = std::clamp(floorCells / 7, 1, 8);
  int placed = 0;
  std::vector<Spot> done;
  for (const Spot& s : spots) {
    if (placed >= most) break;
    if (grid.taken(s.col, s.row)) continue;
    // Neighbours only in pairs side by side along the same wall; anything more would box
    // cells in or wall a room off with furniture.
    auto alongWall = [](const Spot& a, const Spot& b) {
      int dc = std::abs(a.col - b.col), dr = std::abs(a.row - b.row);
      return a.side == b.side && dc + dr == 1 && (a.side % 2 == 0 ? dr == 0 : dc == 0);
    };
    bool crowded = false;
    int pairedWith = 0;
    for (const Spot& d : done) {
      if (std::abs(d.col - s.col) > 1 || std::abs(d.row - s.row) > 1) continue;
      if (!alongWall(d, s) || ++pairedWith > 1) crowded = true;
      for (const Spot& e : done)
        if (&e != &d && alongWall(d, e)) crowded = true;
    }
    if (crowded || !grid.keepsWayAround(s.col, s.row)) continue;
    grid.take(s.col, s.row);
    done.push_back(s);
    out.push_back(makePiece(plan, room, {f, s.col, s.row}, s.side,
                            kind.pieces[static_cast<std::size_t>(placed) % kind.pieces.size()]));
    ++placed;
  }
}

// --- meshes and materials: one mesh per kind of piece and finish, shared by every piece of
// that kind, so a piece costs a draw per finish (two or three) rather than one per box.

class FurnitureAssets : public Service {
 public:
  explicit FurnitureAssets(World& world) : world_(world) {}

  std::shared_ptr<Mesh> mesh(const Shape& shape, Finish f) {
    auto& m = meshes_[{std::string(shape.kind), f}];
    if (m) return m;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (const Part& part : shape.parts) {
      if (part.finish != f) continue;
      auto box = Mesh::box(part.hi - part.lo);
      const Vec3 at = (part.lo + part.hi) * 0.5f;
      const auto base = static_cast<std::uint32_t>(vertices.size());
      for (Vertex v : box->vertices()) {
        v.position += at;
        vertices.push_back(v);
      }
      for (std::uint32_t i : box->indices()) indices.push_back(base + i);
    }
    m = Mesh::custom(std::move(vertices), std::move(indices));
    return m;
  }

  std::shared_ptr<Material> material(Finish f) {
    auto& assets = world_.service<RenderAssets>();
    switch (f) {
      case Finish::Wood: return assets.material(MaterialKind::Wood);
      case Finish::Dark: return assets.material(MaterialKind::Dark);
      case Finish::Tiles: return assets.material(MaterialKind::Tiles);
      case Finish::Concrete: return assets.material(MaterialKind::Concrete);
      default: break;
    }
    auto& m = tints_[f];
    if (m) return m;
    // Dulled down from the bare surfaces, which read as new under the torch.
    switch (f) {
      case Finish::Steel: m = tint(MaterialKind::Metal, Vec4(0.44f, 0.44f, 0.42f, 1.f)); break;
      case Finish::Enamel: m = tint(MaterialKind::Plain, Vec4(0.47f, 0.46f, 0.42f, 1.f)); break;
      case Finish::Linen: m = tint(MaterialKind::Plain, Vec4(0.5f, 0.48f, 0.42f, 1.f)); break;
      case Finish::Cardboard: m = tint(MaterialKind::Plain, Vec4(0.4f, 0.31f, 0.21f, 1.f)); break;
      case Finish::Olive: m = tint(MaterialKind::Metal, Vec4(0.45f, 0.5f, 0.38f, 1.f)); break;
      case Finish::Rust: m = tint(MaterialKind::Metal, Vec4(0.52f, 0.33f, 0.24f, 1.f)); break;
      default: m = tint(MaterialKind::Plain, Vec4(0.25f, 0.33f, 0.33f, 1.f)); break;  // Teal
    }
    return m;
  }

 private:
  static std::shared_ptr<Material> tint(MaterialKind kind, const Vec4& color) {
    auto m = makeMaterial(kind);
    m->setColor(color);
    return m;
  }
  World& world_;
  std::map<std::pair<std::string, Finish>, std::shared_ptr<Mesh>> meshes_;
  std::map<Finish, std::shared_ptr<Material>> tints_;
};

Object& childNamed(World& world, Object& parent, const std::string& name) {
  for (Transform* c : parent.transform().children())
    if (c->object().name() == name) return c->object();
  return world.create(name, &parent);
}

}  // namespace

std::vector<FurniturePiece> planDressing(const FacilityPlan& plan) {
  std::vector<FurniturePiece> out;
  for (int f = 1; f <= FacilityPlan::kFloors; ++f) {
    const FloorPlan& fp = plan.floor(f);
    if (fp.width == 0) continue;
    FloorGrid grid(fp);
    reserveAround(plan, f, grid);
    for (const Room& room : fp.rooms)
      if (const RoomKind* kind = roomKindOf(room.name)) dressRoom(plan, f, room, *kind, grid, out);
  }
  return out;
}

void buildDressing(World& world, Object* const floors[FacilityPlan::kFloors], const std::vector<FurniturePiece>& pieces,
                   const DressingOptions& options) {
  if (!options.colliders && !options.visuals) return;
  for (const FurniturePiece& piece : pieces) {
    Object* floor = floors[piece.cell.floor - 1];
    if (!floor) continue;
    Object& room = childNamed(world, childNamed(world, *floor, "Furniture"), piece.room);
    Object& o = world.create(piece.kind, &room);
    const Quat q = glm::angleAxis(glm::radians(piece.yawDegrees), kUp);
    o.transform().setPositionAndRotation(piece.origin, q);
    if (options.colliders) {
      // Quarter turns only swap the sizes across.
      const Quat back = glm::inverse(q);
      for (const FurnitureBox& b : piece.solids) {
        auto& c = o.add<BoxCollider>();
        c.center = back * (b.center() - piece.origin);
        c.size = glm::abs(back * b.size());
      }
    }
    if (options.visuals) {
      auto& assets = world.service<FurnitureAssets>();
      const Shape& s = shape(piece.kind);
      std::vector<Finish> finishes;
      for (const Part& part : s.parts)
        if (std::find(finishes.begin(), finishes.end(), part.finish) == finishes.end()) finishes.push_back(part.finish);
      // Furniture stays where the dressing put it: drawn merged with the room around it.
      for (Finish f : finishes)
        addMeshObject(world, &o, "Part", assets.mesh(s, f), assets.material(f), Vec3(0.f)).get<MeshRenderer>()->isStatic = true;
    }
  }
}

}  // namespace lk
