// Furniture for the facility's rooms: beds in the clinic, desks in the offices, tables in the
// canteen. Planned from the plan alone (no randomness: the same plan always gives the same
// furniture), then built as static boxes that the player bumps into and the navmesh walks
// around. Pieces stand only against walls, in room cells with nothing placed within a cell
// of them and out of the way of doors, lockers and the elevator.
#pragma once

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "facility/plan/FacilityPlan.h"

namespace lk {

// The look of a furniture box. Wood, Dark, Tiles and Concrete are the level's own surfaces;
// the others are muted, worn tints of its metal or plain ones, shared by all the furniture.
enum class Finish { Wood, Dark, Tiles, Concrete, Steel, Enamel, Linen, Cardboard, Olive, Rust, Teal };

struct FurnitureBox {
  Vec3 min{0.f}, max{0.f};  // world space, axis-aligned (pieces turn in quarter turns)
  Finish finish = Finish::Enamel;
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

struct FurniturePiece {
  std::string kind;  // "Bed", "Desk", ... : the object's name
  std::string room;
  CellPos cell;
  Vec3 origin{0.f};        // the middle of the wall face it stands against, at floor level
  float yawDegrees = 0.f;  // its front faces this way, away from the wall
  std::vector<FurnitureBox> parts;   // what is drawn
  std::vector<FurnitureBox> solids;  // what collides and what the navmesh leaves out
};

// Every piece of every floor, in a fixed order.
std::vector<FurniturePiece> planDressing(const FacilityPlan& plan);

struct DressingOptions {
  bool colliders = true;  // static boxes on layer "Default"
  bool visuals = true;    // one shared box mesh per part, shared materials
};

// Creates Facility/FloorN/Furniture/<Room>/<Kind> for every piece under `floors` (one object
// per floor, floor 1 first).
void buildDressing(World& world, Object* const floors[FacilityPlan::kFloors], const std::vector<FurniturePiece>& pieces,
                   const DressingOptions& options = {});

}  // namespace lk
