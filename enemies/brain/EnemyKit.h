// Pieces every hunter's builder needs alike: the capture camera rig.
#pragma once

#include <string>

#include "platform/core/Handle.h"

namespace lk {

class Object;
class World;

struct CaptureRig {
  ObjectRef holder;  // "<prefix>JumpscareCamHolder": collider and rigid body, drops after a capture
  ObjectRef rest;    // "<prefix>JumpscareCamHolderTrans": where the holder rests
  ObjectRef cam;     // "<prefix>JumpscareCam": camera and animator ("PlayerJumpscare")
};

// The view the player sees when caught: in front of the enemy's face at `eyeHeight` metres,
// `ahead` metres in front, looking back at it.
CaptureRig buildCaptureRig(World& world, Object& root, const std::string& prefix, float eyeHeight, float ahead = 0.9f);

}  // namespace lk
