// The line-of-sight test both kinds of sight components share: a line cast from the eye to the
// target, compared by tag, with a squared range and the target's place in a camera's view.
#pragma once

#include "platform/core/Math.h"

namespace lk {

class Camera;
class Object;
class World;

struct SightLine {
  enum Result {
    NoHit,          // nothing on the mask was met: the caller keeps its last answer
    OtherTag,       // something that is not the target stands in the way
    TargetInRange,  // the target itself, closer than the range
    TargetBeyond,   // the target itself, too far: the caller keeps its last answer
  };
  Result result = NoHit;
  bool inView = false;  // viewport x and y strictly inside 0..1, in front of the camera
};

// `squaredRange` in square metres. Trigger volumes never block the line (the player's own body
// volume would otherwise hide the player from everyone). `onlyInView`: the caller's answer can
// change only for a target in view (it is not seen now), so a target out of view gets NoHit
// without the cast; the physics is synced as the cast would have synced it.
SightLine testSightLine(World& world, const Camera* cam, const Object& eye, const Object& target,
                        unsigned layerMask, float squaredRange, bool onlyInView = false);

}  // namespace lk
