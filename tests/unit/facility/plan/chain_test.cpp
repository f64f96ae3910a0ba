// The facility can be escaped: the puzzle chain walked over the shipped plans, preset by
// preset and difficulty by difficulty, plus the enemies' and the Timed mode's needs.
#include <gtest/gtest.h>

#include <sstream>

#include "facility/plan/FacilityChain.h"
#include "facility/plan/FacilityPlan.h"
#include "tests/unit/facility/facility_fixtures.h"

namespace lk {
namespace {

const FacilityPlan& shipped() { return shippedFacility(); }

std::string orderOf(const ChainResult& r) {
  std::ostringstream s;
  for (const std::string& step : r.order) s << step << " > ";
  return s.str();
}

// The locks a difficulty adds, and who holds the padlock key.
struct Variant {
  const char* name;
  bool extreme, rovedor, grandpaKey;
};
const Variant kVariants[] = {
    {"Easy..Hard, key lying", false, false, false},
    {"Easy..Hard, key on Grandpa", false, false, true},
    {"Extreme, key on Grandpa", true, false, true},
    {"Rovedor, key on Grandpa", true, true, true},
    {"Rovedor, key lying", true, true, false},
};

ChainOptions optionsFor(int preset, const Variant& v) {
  ChainOptions o;
  o.preset = preset;
  o.extremeLocks = v.extreme;
  o.rovedorLocks = v.rovedor;
  o.padlockOnGrandpa = v.grandpaKey;
  return o;
}

TEST(FacilityChain, EveryEscapeCanBeReachedInEveryPresetAndDifficulty) {
  const FacilityPlan& plan = shipped();
  for (int preset = 1; preset <= 5; ++preset)
    for (const Variant& v : kVariants) {
      ChainOptions o = optionsFor(preset, v);
      ChainResult r = walkChain(plan, o);
      ASSERT_TRUE(r.error.empty()) << r.error;
      for (std::string_view item : itemNames())
        EXPECT_TRUE(r.holds(item)) << "preset " << preset << " (" << v.name << "): " << item
                                   << " is never reached; walked " << orderOf(r);
      for (const ChainStep& e : escapes()) {
        std::string missing;
        EXPECT_TRUE(needsMet(plan, o, r, e.needs, &missing))
            << "preset " << preset << " (" << v.name << "): the " << e.flag
            << " escape lacks " << missing << "; walked " << orderOf(r);
      }
    }
}

// Closing one step for good must not hide what that step needs: otherwise the item lies
// behind the obstacle it opens.
TEST(FacilityChain, NoItemLiesBehindTheObstacleItOpens) {
  const FacilityPlan& plan = shipped();
  for (int preset = 1; preset <= 5; ++preset)
    for (const Variant& v : kVariants) {
      ChainOptions o = optionsFor(preset, v);
      for (const auto& [flag, needs] : chainSteps(plan, o)) {
        o.forbid = flag;
        ChainResult r = walkChain(plan, o);
        for (std::string_view item : itemNames()) {
          std::string clause = "item " + std::string(item);
          bool needed = needs.find(clause) != std::string::npos || needs.find(std::string(item) + "|") != std::string::npos;
          if (!needed || needs.find("any ") != std::string::npos) continue;
          EXPECT_TRUE(r.holds(item)) << "preset " << preset << " (" << v.name << "): " << item
                                     << " lies behind " << flag << ", which it opens";
        }
      }
    }
}

TEST(FacilityChain, TheSecondStageLeadsToTheAmbulanceFromTheWakeUpPoint) {
  const FacilityPlan& plan = shipped();
  for (int preset = 1; preset <= 5; ++preset) {
    ChainOptions o = optionsFor(preset, kVariants[3]);
    o.start = {"PlayerUpdatePos"};
    o.given = {"KeypadSolved"};  // the keypad door opens by itself in the second stage
    ChainResult r = walkChain(plan, o);
    std::string missing;
    EXPECT_TRUE(needsMet(plan, o, r, escapes()[2].needs, &missing))
        << "preset " << preset << ": " << missing << "; walked " << orderOf(r);
  }
}

TEST(FacilityChain, TheTimedModeReachesTheGeneratorAndTheExitWithoutTheElevator) {
  const FacilityPlan& plan = shipped();
  ChainOptions o;
  o.timed = true;
  o.extremeLocks = true;
  o.elevator = false;  // a breakdown cuts the elevator's power
  ChainResult r = walkChain(plan, o);
  EXPECT_TRUE(placementReached(plan, o, r, "FixGeneratorButton"));
  EXPECT_TRUE(placementReached(plan, o, r, "EscapeTrigger"));
  // and nothing can be taken in it, so no item step ever runs
  EXPECT_TRUE(r.items.empty());
}

// Each hunting enemy walks between its spawn points, its patrol points and its floor's cabin
// through the doors enemies open.
struct Hunter {
  const char* group;
  int floor;
  int paths;
};
const Hunter kHunters[] = {{"DorvahPoints", 1, 7},   {"NosPoints", 1, 7},
                           {"YsmeraMomPoints", 2, 7}, {"GrandpaPoints", 3, 7},
                           {"ChildPoints", 2, 3}};

TEST(FacilityChain, EachEnemyReachesItsPatrolPointsAndItsFloorsCabinFromEverySpawnPoint) {
  const FacilityPlan& plan = shipped();
  for (const Hunter& h : kHunters) {
    auto points = plan.inGroup(h.group);
    ASSERT_FALSE(points.empty()) << h.group;
    std::vector<const Placement*> spawns, paths;
    for (const Placement* p : points) {
      EXPECT_EQ(p->cell.floor, h.floor) << h.group << "/" << p->name << " is on another floor";
      if (p->name.rfind("Spawn", 0) == 0) spawns.push_back(p);
      if (p->name.rfind("Path", 0) == 0) paths.push_back(p);
    }
    EXPECT_EQ(static_cast<int>(paths.size()), h.paths) << h.group;
    ASSERT_FALSE(spawns.empty()) << h.group;
    for (const Placement* s : spawns) {
      ChainOptions o;
      o.enemy = true;
      o.given = {"ChairMoved"};
      o.start.clear();
      ChainResult r;
      // start from this one spawn point: the walker starts from placement ids, and spawn
      // names repeat across enemies, so flood from its cell directly
      FacilityPlan single = plan;
      single.placements.push_back(*s);
      single.placements.back().id = "HunterStart";
      o.start = {"HunterStart"};
      r = walkChain(single, o);
      for (const Placement* p : points)
        EXPECT_TRUE(r.reached(plan, p->cell)) << h.group << ": " << p->name << " at " << p->cell.col
                                              << "," << p->cell.row << " is cut off from " << s->name;
      bool cabin = false;
      const FloorPlan& fp = plan.floor(h.floor);
      for (int row = 0; row < fp.height; ++row)
        for (int c = 0; c < fp.width; ++c)
          cabin = cabin || (fp.at(c, row).kind == CellKind::Cabin && r.reached(plan, {h.floor, c, row}));
      EXPECT_TRUE(cabin) << h.group << ": the cabin of floor " << h.floor << " is cut off from " << s->name;
    }
  }
}

bool insideVolume(const FacilityPlan& plan, const Placement& volume, const Placement& point) {
  Vec3 c = plan.worldPosition(volume), p = plan.worldPosition(point);
  Vec3 half = volume.size * 0.5f;
  return std::abs(p.x - c.x) <= half.x && std::abs(p.z - c.z) <= half.z;
}

TEST(FacilityChain, TheChildsPointsLieInItsAreaAndTheGhostVanishesIntoItsTriggers) {
  const FacilityPlan& plan = shipped();
  const Placement* area = plan.find("ChildRestricedArea");
  ASSERT_NE(area, nullptr);
  for (const Placement* p : plan.inGroup("ChildPoints"))
    EXPECT_TRUE(insideVolume(plan, *area, *p)) << p->name << " lies outside the Child's area";
  for (const char* dest : {"TeleportDest", "TeleportDest2", "TeleportDest3"}) {
    const Placement* d = plan.find(dest);
    ASSERT_NE(d, nullptr) << dest;
    bool covered = false;
    for (const Placement& t : plan.placements)
      covered = covered || (t.name == "YsmeraRespawnTrigger" && t.cell.floor == d->cell.floor &&
                            insideVolume(plan, t, *d));
    EXPECT_TRUE(covered) << dest << " has no YsmeraRespawnTrigger around it";
  }
}

// The walker must be able to fail: a tiny facility whose red key lies behind the red door.
TEST(FacilityChain, AKeyLockedBehindItsOwnDoorIsFound) {
  FacilityPlan plan;
  std::string error;
  const char* grid =
      "floor 1\nplan\n"
      "0|#######\n"
      "1|#p.R.k#\n"
      "2|#E#####\n"
      "3|#######\n";
  for (int f = 1; f <= 3; ++f) {
    std::string text = grid;
    text[6] = static_cast<char>('0' + f);
    ASSERT_TRUE(parseFloorPlan(text, "tiny", plan.floors[f - 1], error)) << error;
  }
  ASSERT_TRUE(parsePlacements("PlayerOriginalPos 1:@p\nitems Redkey 1:@k 1:@k 1:@k 1:@k 1:@k\n",
                              "tiny.txt", plan, error))
      << error;
  ChainOptions o;
  ChainResult r = walkChain(plan, o);
  EXPECT_FALSE(r.holds("Redkey"));
  EXPECT_FALSE(r.has("RedDoorOpened"));
  // with the key on the near side the same door opens
  ASSERT_TRUE(parsePlacements("PlayerOriginalPos 1:@p\nitems Redkey 1:2,1 1:2,1 1:2,1 1:2,1 1:2,1\n",
                              "tiny.txt", plan, error))
      << error;
  r = walkChain(plan, o);
  EXPECT_TRUE(r.has("RedDoorOpened")) << orderOf(r);
}

}  // namespace
}  // namespace lk
