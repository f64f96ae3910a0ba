// Pieces every hunter's builder needs alike: its root with the volume that meets the planks,
// its agent and sound source, its points, and the capture camera rig.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "platform/anim/HeadLookAt.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "player/MovementController.h"

namespace lk {

class Animator;
class AnimatorController;
class AudioSource;
class NavMeshAgent;

// "<name>" under "Enemies" (made when missing), on the "Enemy" layer, standing at `points`'
// "SpawnLocation", with the kinematic trigger capsule (metres) that meets the planks.
Object& buildHunterRoot(World& world, const std::string& name, Object* points, float radius, float height);
// Add after the brain: the agent then walks what this frame's steps asked for.
NavMeshAgent& addHunterAgent(Object& root, float angularSpeed, float acceleration);
// The hunter's own 3D sound source (2 to 30 m).
AudioSource& addHunterAudio(Object& root);

// "Hitbox" under the root, tagged `tag`, on the root's layer: a box of `size` metres at
// `position`, its shape shifted by `center`.
Object& buildHunterHitbox(World& world, Object& root, const std::string& tag, const Vec3& position, const Vec3& size,
                          const Vec3& center = Vec3(0.f));

// "<name>" on `head` at `position`, tilted down by `pitch` degrees, with a camera of `fov`
// degrees that only measures (it is never drawn).
Object& buildHunterEyeCamera(World& world, Object* head, const std::string& name, const Vec3& position, float pitch,
                             float fov);
// "<name>" under the root at `height` metres: a 3D voice heard from 2 to `reach` metres,
// switched off until the brain plays it.
Object& buildHunterVoice(World& world, Object& root, const std::string& name, AudioClipPtr clip, float height,
                         bool loop = false, float reach = 35.f);

// The eyes on that camera; they see through other enemies and triggers.
template <class Eyes>
Eyes& addHunterEyes(World& world, Object* head, const std::string& name, const Vec3& position, float pitch,
                    float fov = 80.f) {
  Eyes& eyes = buildHunterEyeCamera(world, head, name, position, pitch, fov).template add<Eyes>();
  eyes.LayerMask = ~Layers::mask({"Enemy", "trig"});
  return eyes;
}

// What the figure carries for the brain: its animator (on `controller`), footsteps from
// `stepClips` heard up to `stepReach` metres, and the head that turns to look.
struct HunterFigure {
  Animator* anim = nullptr;
  HeadLookAt* head = nullptr;
};
HunterFigure fitHunterFigure(World& world, Object& fig, std::shared_ptr<const AnimatorController> controller,
                             std::initializer_list<const char*> stepClips, float stepReach);

// The patrol table from `points` (Path1..Path7, Spawn1.., SpawnLocation, which is also the only
// spawn point when there are none) and the ending poses "<prefix>DoorPos" and "<prefix>TrainPos".
template <class Brain>
void readHunterPoints(World& world, Brain& ai, Object* points, const std::string& prefix) {
  auto child = [points](const std::string& name) { return points ? points->child(name) : nullptr; };
  if (points) {
    for (int i = 0; i < Brain::kPatrolPoints; ++i)
      ai.Path[static_cast<std::size_t>(i)] = child("Path" + std::to_string(i + 1));
    for (int i = 1; Object* s = child("Spawn" + std::to_string(i)); ++i) ai.SpawnLocations.push_back(s);
    ai.SpawnLocation = child("SpawnLocation");
  } else {
    logWarning("build", prefix, ": no ", prefix, "Points; nowhere to patrol");
  }
  if (ai.SpawnLocations.empty() && ai.SpawnLocation) ai.SpawnLocations.push_back(ai.SpawnLocation);
  ai.DorvahDoorPos = world.findPath(prefix + "DoorPos");
  ai.DorvahTrainPos = world.findPath(prefix + "TrainPos");
  ai.ItemLastSeen = world.findPath("ItemLastSeen");
}

// The brain and its eyes follow the player; the player's "MainCamera" gets `See`, which looks
// for `hitbox`, and the hunter's head turns to that camera. Returns the camera (null when
// missing); warns as `builder` when there is no player.
template <class See, class Brain, class Eyes>
Object* wireHunterToPlayer(World& world, Object& root, Brain& ai, Eyes& eyes, Object& hitbox, const std::string& builder) {
  Object* playerObject = world.findPath("Player");
  if (!playerObject) {
    logWarning(builder, ": no Player; build the player first");
    return nullptr;
  }
  ai.Player = playerObject->get<MovementController>();
  eyes.Player = playerObject;
  eyes.target = playerObject;
  Object* cam = playerObject->child("MainCamera");
  if (cam) {
    See& sees = cam->add<See>();
    sees.target = hitbox;
    sees.LayerMask = ~Layers::mask({"Player", "trig"});
    ai.PlayerSee = &sees;
    if (HeadLookAt* head = root.getInChildren<HeadLookAt>(true)) head->target = cam;
  }
  return cam;
}

// Hands the day cycle (null when there is none) the hunter's root and its capture rig through
// its members `self`, `holder`, `rest` and `cam`; the first hunter also names the enemies' folder.
template <class Days, class Brain>
void handHunterToDays(Days* days, Object& root, const Brain& ai, const std::string& prefix, ObjectRef Days::*self,
                      ObjectRef Days::*holder, ObjectRef Days::*rest, ObjectRef Days::*cam) {
  if (!days) return;
  days->*self = &root;
  if (!days->Enemies) days->Enemies = root.parent();
  days->*holder = ai.JumpscareCamHolder;
  days->*rest = root.child(prefix + "JumpscareCamHolderTrans");
  days->*cam = ai.JumpscareCam;
}

struct CaptureRig {
  ObjectRef holder;  // "<prefix>JumpscareCamHolder": collider and rigid body, drops after a capture
  ObjectRef rest;    // "<prefix>JumpscareCamHolderTrans": where the holder rests
  ObjectRef cam;     // "<prefix>JumpscareCam": camera and animator ("PlayerJumpscare")
};

// The capture camera's clips: "Rest" and "PlayerJumpscare", a shudder dying out.
std::shared_ptr<const AnimatorController> captureCamController();

// The view the player sees when caught: in front of the enemy's face at `eyeHeight` metres,
// `ahead` metres in front, looking back at it, with its close-up (CaptureView: shake and
// sting). Build the figure first: the close-up follows its head.
CaptureRig buildCaptureRig(World& world, Object& root, const std::string& prefix, float eyeHeight, float ahead = 0.9f);

}  // namespace lk
