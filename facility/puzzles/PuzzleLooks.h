// The puzzle props' looks, scene content for the puzzle kit: the builder gives every prop one
// stand-in box the interaction ray aims at; these give the props that move or change parts a
// player can read (a handle that flips, a wheel that turns, a door that swings, the item put
// in its place) and the hazards their effects. Colliders and names stay as the builder made
// them. The `fit...` functions that return an animator give it the states the puzzle manager
// plays.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/core/Math.h"

namespace lk {

class Animator;
class Material;
class Object;
class World;
struct FacilityFinder;

// Parts for the props, one material per colour (a few dozen parts share a handful).
class PartKit {
 public:
  explicit PartKit(World& world) : world_(world) {}
  World& world() { return world_; }

  Object& pivot(Object& parent, const char* name, const Vec3& at, const Quat& r = Quat(1.f, 0.f, 0.f, 0.f),
                float scale = 1.f);
  Object& box(Object& parent, const std::string& name, const Vec3& centre, const Vec3& size, const Vec4& c,
              const Quat& r = Quat(1.f, 0.f, 0.f, 0.f), bool glow = false);
  // Along the part's Y axis unless turned.
  Object& cylinder(Object& parent, const char* name, const Vec3& centre, float radius, float height, const Vec4& c,
                   const Quat& r = Quat(1.f, 0.f, 0.f, 0.f));
  std::shared_ptr<Material> paint(const Vec4& c, bool glow = false);

 private:
  World& world_;
  std::map<std::tuple<int, int, int, int, bool>, std::shared_ptr<Material>> materials_;
};

// The looks that need no wiring: placed items, spindles, sparks, gas, wires, screens.
void fitPuzzleLooks(PartKit& k, const FacilityFinder& f);
// A breaker switch ("HandleDown", "HandleUp").
void fitSwitch(PartKit& k, Object& s);
// The secret gate's lever ("LeverUp", "LeverDown").
Animator& fitLever(PartKit& k, Object& l);
// The safe's door on its hinge ("Closed", "OpenSafe").
Animator& fitSafe(PartKit& k, Object& door);
// The gas valve's wheel ("Idle", "RotateValve").
Animator& fitValveWheel(PartKit& k, Object& v);
// The train-call button ("FinalButtonPress").
Animator& fitPanelButton(Object& button);
// The ambulance in the garage ("Parked", "AmbulanceMain").
Animator& fitAmbulance(Object& amb);

}  // namespace lk
