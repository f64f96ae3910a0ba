#include "player/LockerKit.h"

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneKit.h"
#include "player/LockerCam.h"
#include "player/LockersManager.h"
#include "player/PlayerShape.h"

namespace lk {

Object& buildLocker(World& world, Object* parent, const Vec3& floorPoint, float yawDegrees) {
  World::BuildScope build(world);
  constexpr float kWidth = 0.9f, kHeight = 2.1f, kDepth = 0.65f, kWall = 0.04f;
  Object& locker = world.create("Locker", parent);
  locker.transform().setPosition(floorPoint);
  locker.transform().setRotation(glm::angleAxis(glm::radians(yawDegrees), kUp));

  // The shell: back, sides and top, solid; the door is the front (+Z).
  const auto panel = [&](const char* name, Vec3 center, Vec3 size) {
    Object& o = addBox(world, &locker, name, center, size, MaterialKind::Metal);
    o.add<BoxCollider>().size = size;
  };
  panel("Back", Vec3(0.f, kHeight / 2.f, -kDepth / 2.f), Vec3(kWidth, kHeight, kWall));
  panel("Left", Vec3(-kWidth / 2.f, kHeight / 2.f, 0.f), Vec3(kWall, kHeight, kDepth));
  panel("Right", Vec3(kWidth / 2.f, kHeight / 2.f, 0.f), Vec3(kWall, kHeight, kDepth));
  panel("Top", Vec3(0.f, kHeight, 0.f), Vec3(kWidth, kWall, kDepth));

  const Vec3 doorSize(kWidth - 0.02f, kHeight - 0.06f, kWall);
  Object& door = addBox(world, &locker, "LockerDoorOpen", Vec3(0.f, kHeight / 2.f, kDepth / 2.f), doorSize,
                        MaterialKind::Metal);
  door.setTag("Interactable");
  door.add<BoxCollider>().size = doorSize;
  Object& cam = world.create("LockerCamera", &locker);
  cam.transform().setLocalPosition(Vec3(0.f, 1.6f, 0.f));
  cam.setActive(false);
  world.create("OutLockPos", &locker);
  adoptLocker(world, locker);
  return locker;
}

void adoptLocker(World& world, Object& locker) {
  World::BuildScope build(world);
  Object* door = locker.child("LockerDoorOpen");
  Object* cam = locker.child("LockerCamera");
  Object* out = locker.child("OutLockPos");
  if (!door || !cam || !out) {
    logWarning("Locker ", locker.path(), " lacks its door, camera or OutLockPos; it cannot be used");
    return;
  }
  if (door->get<LockersManager>()) return;
  // The front of the door, in the locker's space.
  float front = door->transform().localPosition().z;
  if (const BoxCollider* c = door->get<BoxCollider>()) front += c->center.z + c->size.z * 0.5f;

  AudioSource& sound = door->add<AudioSource>();
  sound.playOnAwake = false;
  sound.spatialBlend = 1.f;
  LockersManager& manager = door->add<LockersManager>();

  // The view from the slits: just outside the door (the overlay draws the slats), eye high.
  const Vec3 eye(0.f, 1.6f, front + 0.02f);
  cam->transform().setLocalPosition(eye);
  cam->transform().setLocalRotation(Quat(1.f, 0.f, 0.f, 0.f));
  Camera* view = cam->get<Camera>();
  if (!view) view = &cam->add<Camera>();
  view->setEnabled(true);
  view->depth = 5.f;  // over the player's view while hidden
  view->nearClipPlane = 0.05f;
  view->fieldOfView = 60.f;
  // The leave ray starts inside and points at the door's back.
  Object& ray = world.create("LockerRay", &locker);
  ray.transform().setLocalPosition(Vec3(0.f, 1.6f, front - 0.25f));
  LockerCam& click = cam->add<LockerCam>();
  click.Ray = ray;
  click.layerMask = Layers::mask({"Player"});  // inverted at start: the ray never meets the player
  manager.Camera = *cam;

  // The player waits just in front, and leaves facing out.
  out->transform().setLocalPosition(Vec3(0.f, kPlayerHalfHeight + 0.02f, front + 0.55f));
  out->transform().setLocalRotation(Quat(1.f, 0.f, 0.f, 0.f));
  manager.OutLockPos = *out;
}

}  // namespace lk
