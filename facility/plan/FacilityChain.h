// The escape's puzzle chain as a table, and a walker that plays it over the facility's plans:
// starting from a point, it floods the grid through whatever is open, picks up every item it
// reaches, does every step whose needs are met, and repeats until nothing changes. The tests
// use it to prove that each preset can be escaped and that no item lies behind the lock it
// opens; the builder's checks and tools can use it as well.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "facility/plan/FacilityPlan.h"

namespace lk {

// One puzzle step: the flag it sets (named as the puzzle manager names it where it has one)
// and what it needs, written "item X; flag F; reach ID; any A|B|C" (see FacilityChain.cpp).
struct ChainStep {
  std::string_view flag;
  std::string_view needs;
};

// The steps, the three escapes and the 17 item names.
const std::vector<ChainStep>& puzzleChain();
const std::vector<ChainStep>& escapes();  // flag = "door", "train", "ambulance"
const std::vector<std::string_view>& itemNames();

struct ChainOptions {
  int preset = 1;                // 1..5
  bool extremeLocks = false;     // Extreme, Rovedor and Timed
  bool rovedorLocks = false;     // Rovedor
  bool padlockOnGrandpa = false; // Grandpa takes part outside Practice: knock him down for it
  bool timed = false;            // Timed mode: facility starts solved, nothing can be taken
  bool enemy = false;            // an enemy's legs: only doors enemies open, planks fall, no gas,
                                 // no elevator, no steps
  bool elevator = true;          // the cabins link the floors once the chair is moved
  std::vector<std::string> start{"PlayerOriginalPos"};  // placement ids
  std::vector<std::string> given;   // flags set from the start (second stage: KeypadSolved)
  std::string forbid;               // a flag that may never be set (what lies behind it?)
  std::set<std::string> only;       // when not empty, the only steps that may be done (a plan)
};

struct ChainResult {
  std::set<std::string> flags;
  std::set<std::string> items;
  std::vector<std::string> order;   // flags and items in the order they were reached
  std::vector<std::vector<bool>> open;  // per floor (0-based), row-major: reachable cells
  std::string error;                // a broken reference in the table or the plan

  bool reached(const FacilityPlan& plan, const CellPos& p) const;
  bool has(std::string_view flag) const { return flags.count(std::string(flag)) != 0; }
  bool holds(std::string_view item) const { return items.count(std::string(item)) != 0; }
};

ChainResult walkChain(const FacilityPlan& plan, const ChainOptions& options);

// Every step the walker plays under `options`: the table, then one per box, plank and cabinet
// ("Opened:Box1" needs "item Crowbar; reach Box1").
std::vector<std::pair<std::string, std::string>> chainSteps(const FacilityPlan& plan,
                                                            const ChainOptions& options);

// Whether `needs` hold in `result`; otherwise what is missing, in words.
bool needsMet(const FacilityPlan& plan, const ChainOptions& options, const ChainResult& result,
              std::string_view needs, std::string* missing = nullptr);

// Whether a placement (by id) stands on a reached cell, or next to one when it sits in a door
// or on the track.
bool placementReached(const FacilityPlan& plan, const ChainOptions& options,
                      const ChainResult& result, std::string_view id);

}  // namespace lk
