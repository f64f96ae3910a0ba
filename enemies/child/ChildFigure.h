// The Child's figure: its builder stands it in its object.
#pragma once

#include <memory>

namespace lk {

class AnimatorController;
class Object;
class World;

// Its figure ("ChildBody", from assets/figures/child.glb, with the bones the clips turn) under `root`: a small grey child in a
// dirty nightgown, a head too big for it, black hair over hollow eyes.
Object& buildChildFigure(World& world, Object& root);

// The clips for that figure: idle, walk, sprint, the bite ("Child_Attack") and the fall of the
// knock-down ("Stun", after which it lies still).
std::shared_ptr<const AnimatorController> childFigureController(World& world);

}  // namespace lk
