// Scene building for the knock-down: `KillDorvah` on the game controller with its notices, and
// the ragdoll templates the enemies' builders describe from their own figures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace lk {

class Material;
class Object;
class World;

// One body part of a ragdoll, in the standing figure's space (metres, Y up, facing +Z).
struct RagdollPart {
  std::string name;
  int parent = -1;     // index of the part it hangs from; -1 for the first (the pelvis)
  Vec3 center{0.f};    // of the part's box
  Vec3 size{0.1f};
  Vec3 joint{0.f};     // where it hangs from its parent
  float mass = 5.f;    // kg
  Vec3 tilt{0.f};      // euler degrees: the part's rest pose (a stoop)
};

struct RagdollShape {
  std::vector<RagdollPart> parts;
  std::shared_ptr<Material> body;  // the material that fades
  // Small pieces that vanish when the fade starts (eyes ...), each on a part.
  struct Piece {
    int part;
    std::string name;
    Vec3 center, size;
    std::shared_ptr<Material> material;
  };
  std::vector<Piece> eyes;
  std::vector<Piece> props;  // stay until the body is gone
};

// An inactive template `name`: every part a box with a rigid body, joined to its parent by a
// ball joint, on the "Debris" layer; `RagdollFade` and `RagdollKick` on its root.
Object& buildRagdollTemplate(World& world, const std::string& name, const RagdollShape& shape);

// `KillDorvah` on "GameController", its four "Gone" notices with their per-difficulty texts,
// wired into the game setup and the day cycle there. Call after buildGameController() and before
// the enemies, which wire themselves into it.
void buildKnockDown(World& world);

}  // namespace lk
