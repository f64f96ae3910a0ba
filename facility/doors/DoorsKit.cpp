/*
 * Makes working doors in two ways: the build functions create frame, leaves, colliders and
 * obstacles and then call a fit function, while fitFacilityDoors applies the same fit functions to
 * doors already in the world. Fitting adds the audio source, the animator and the manager, and
 * sets the starting state. linkDoors then hands the enemies and day state to the doors that exist
 * at that moment, so it has to run after they are made.
 */
#include "facility/doors/DoorsKit.h"

#include "facility/doors/DoorManager.h"
#include "facility/doors/DoubleDoorManager.h"
#include "facility/plan/Palette.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Painter.h"
#include "weapons/KnockDownModel.h"

namespace lk {
namespace {

constexpr float kDoorThickness = 0.06f;
// A single door's colliders return 1.6 seconds after a toggle starts; a swing longer than that
// would bring them back on a moving leaf.
constexpr float kSwingSeconds = 1.f;  // shorter than the sequences' collider windows
constexpr float kOpenAngle = kDoorOpenAngle;

AudioSource& addDoorAudio(Object& o) {
  auto& a = o.add<AudioSource>();
  a.playOnAwake = false;
  a.spatialBlend = 1.f;
  a.minDistance = 2.f;
  a.maxDistance = 30.f;
  a.rolloff = AudioRolloff::Linear;
  return a;
}

// The rest pose copies the leaf's local position, so the leaf must be placed before this call. It
// turns by the same signed angle as the swing clips.
NavMeshObstacle& addLeafObstacle(Object& leaf, float sign) {
  auto& o = leaf.add<NavMeshObstacle>();
  o.center = Vec3(sign * kDoorWidth * 0.5f, kDoorHeight * 0.5f, 0.f);
  o.size = Vec3(kDoorWidth, kDoorHeight, 0.1f);
  o.carveOnEnable = false;  // switched on as the leaf starts to swing: carved where it comes to rest
  o.restPoses = {{leaf.transform().localPosition(), eulerDegrees(0.f, sign * kOpenAngle, 0.f)}};
  return o;
}

// A leaf hung at its object's origin, spanning `sign` X.
void leafBody(World& world, Object& leaf, float sign, const Vec4& c) {
  // The collider has the full leaf size, while the painted leaf is 1 cm smaller, which leaves a 5
  // mm gap at each edge. The handle is 0.08 deeper than the leaf and so stands out 4 cm on both
  // faces.
  auto& box = leaf.add<BoxCollider>();
  box.center = Vec3(sign * kDoorWidth * 0.5f, kDoorHeight * 0.5f, 0.f);
  box.size = Vec3(kDoorWidth, kDoorHeight, kDoorThickness);
  Painter p(world, leaf);
  p.box("Leaf", box.center, Vec3(kDoorWidth - 0.01f, kDoorHeight - 0.01f, kDoorThickness), c);
  p.box("Handle", Vec3(sign * (kDoorWidth - 0.1f), 1.f, 0.f), Vec3(0.12f, 0.025f, kDoorThickness + 0.08f),
        colour::steel);
  p.box("Plate", Vec3(sign * (kDoorWidth - 0.1f), 1.f, 0.f), Vec3(0.05f, 0.18f, kDoorThickness + 0.01f),
        colour::darkSteel);
}

// `left` and `right` are the edges of the opening. The jambs are 0.08 wide and lie wholly outside
// it, so the lintel is 0.16 wider than the opening to cover both.
void frameBoxes(World& world, Object& frame, float left, float right) {
  Painter p(world, frame);
  const Vec4 c{0.25f, 0.25f, 0.27f, 1.f};
  p.box("JambL", Vec3(left - 0.04f, kDoorHeight * 0.5f, 0.f), Vec3(0.08f, kDoorHeight, 0.14f), c);
  p.box("JambR", Vec3(right + 0.04f, kDoorHeight * 0.5f, 0.f), Vec3(0.08f, kDoorHeight, 0.14f), c);
  p.box("Lintel", Vec3((left + right) * 0.5f, kDoorHeight + 0.04f, 0.f), Vec3(right - left + 0.16f, 0.08f, 0.14f), c);
}

// These names steer behaviour: enemiesMayOpen and fitFacilityDoors compare against the same
// strings, so a change here has to be made there too.
const char* doorName(SingleDoorKind kind) {
  switch (kind) {
    case SingleDoorKind::Red: return "RedDoorParent";
    case SingleDoorKind::Blue: return "BlueDoorParent";
    case SingleDoorKind::Security: return "SecurityDoorParent";
    case SingleDoorKind::Plain: break;
  }
  return "DoorParent";
}

Vec4 doorColour(SingleDoorKind kind) {
  switch (kind) {
    case SingleDoorKind::Red: return Vec4(0.55f, 0.1f, 0.08f, 1.f);
    case SingleDoorKind::Blue: return Vec4(0.12f, 0.22f, 0.5f, 1.f);
    case SingleDoorKind::Security: return Vec4(0.42f, 0.44f, 0.4f, 1.f);
    case SingleDoorKind::Plain: break;
  }
  return Vec4(0.5f, 0.42f, 0.32f, 1.f);
}

}  // namespace

SingleDoor buildSingleDoor(World& world, Object* parent, std::string frameName, const Pose& pose, SingleDoorKind kind,
                           bool startsOpen) {
  World::BuildScope scope(world);
  SingleDoor out;
  Object& frame = world.create(std::move(frameName), parent);
  frame.transform().setLocalPosition(pose.position);
  frame.transform().setLocalRotation(pose.rotation);
  frameBoxes(world, frame, 0.f, kDoorWidth);
  out.frame = &frame;

  // The frame holds the pose, so the door's own rotation is left free for the swing about the
  // frame's origin.
  Object& door = world.create(doorName(kind), &frame);
  door.setTag("Interactable");
  leafBody(world, door, 1.f, doorColour(kind));
  addLeafObstacle(door, 1.f);
  auto& manager = fitSingleDoor(door, startsOpen);
  out.door = &manager;

  if (kind == SingleDoorKind::Blue || kind == SingleDoorKind::Security) {
    // The padlock hangs on the frame beside the handle; it drops when the key opens it.
    Object& lock = world.create(kind == SingleDoorKind::Blue ? "BlueLock" : "SecurityLock", &frame);
    // Places the lock over the right jamb, which starts at kDoorWidth, and in front of its face at
    // z -0.07.
    lock.transform().setLocalPosition(Vec3(kDoorWidth + 0.02f, 1.1f, -0.1f));
    Painter p(world, lock);
    p.box("Body", Vec3(0.f, -0.03f, 0.f), Vec3(0.05f, 0.045f, 0.025f), kind == SingleDoorKind::Blue ? colour::blue : colour::brass);
    p.box("Shackle", Vec3(0.f, 0.01f, 0.f), Vec3(0.035f, 0.035f, 0.008f), colour::steel);
    auto& box = lock.add<BoxCollider>();
    box.center = Vec3(0.f, -0.015f, 0.f);
    box.size = Vec3(0.05f, 0.08f, 0.03f);
    // Kinematic, so gravity doesn't pull the lock down while it hangs.
    lock.add<Rigidbody>().isKinematic = true;
    out.padlock = &lock;
  }
  return out;
}

DoubleDoorManager& buildDoubleDoor(World& world, Object* parent, std::string name, const Pose& pose, bool startsOpen) {
  World::BuildScope scope(world);
  Object& door = world.create(std::move(name), parent);
  door.transform().setLocalPosition(pose.position);
  door.transform().setLocalRotation(pose.rotation);
  frameBoxes(world, door, -kDoorWidth, kDoorWidth);
  const char* names[] = {"DoorParentDouble1", "DoorParentDouble2"};
  for (int i = 0; i < 2; ++i) {
    const float sign = i == 0 ? 1.f : -1.f;  // the left leaf spans +X from its hinge, the right -X
    Object& leaf = world.create(names[i], &door);
    // Each hinge sits at an outer edge: leaf 0 starts at -kDoorWidth and spans +X to 0, leaf 1
    // starts at +kDoorWidth and spans back to 0, so they meet in the middle.
    leaf.transform().setLocalPosition(Vec3(-sign * kDoorWidth, 0.f, 0.f));
    leaf.setTag("Interactable");
    leafBody(world, leaf, sign, Vec4(0.35f, 0.38f, 0.36f, 1.f));
    addLeafObstacle(leaf, sign);
  }
  // Comes after the loop because fitDoubleDoor looks the leaves up by name.
  auto& manager = fitDoubleDoor(door, startsOpen);
  return manager;
}

// Adds no collider: a built door has one from leafBody, and a door without one is not opened by
// enemies.
DoorManager& fitSingleDoor(Object& door, bool startsOpen) {
  World::BuildScope scope(door.world());
  addDoorAudio(door);
  AnimatorController c;
  // DoorBase plays "Open" and "Close" by name. Each clip begins at the angle where the other ends,
  // so alternating toggles don't jump.
  c.state("Close", AnimationClip::rotateY("", kOpenAngle, 0.f, kSwingSeconds), 1.f, false);
  c.state("Open", AnimationClip::rotateY("", 0.f, kOpenAngle, kSwingSeconds), 1.f, false);
  // A shake against the frame: the door is locked.
  c.state("Locked", AnimationClip::yawKeys("", {{0.f, 0.f}, {0.06f, 2.5f}, {0.12f, -0.5f}, {0.18f, 2.f},
                                                {0.24f, 0.f}, {0.3f, 1.f}, {0.36f, 0.f}}),
          1.f, false);
  c.defaultState(startsOpen ? "Open" : "Close", 0, 1.f);
  door.add<Animator>().setController(std::move(c));
  auto& manager = door.add<DoorManager>();
  // `Open` true means shut, hence the negation; it has to agree with the animator's default state,
  // or the first toggle would play the wrong clip.
  manager.Open = !startsOpen;
  return manager;
}

DoubleDoorManager& fitDoubleDoor(Object& door, bool startsOpen) {
  World::BuildScope scope(door.world());
  auto& manager = door.add<DoubleDoorManager>();
  manager.Open = !startsOpen;
  manager.Door1 = door.child("DoorParentDouble1");
  manager.Door2 = door.child("DoorParentDouble2");
  // A leaf that wasn't found stays null in the manager and is skipped here.
  for (const ObjectRef* leaf : {&manager.Door1, &manager.Door2})
    if (*leaf) (*leaf)->add<DoorLeaf>();
  addDoorAudio(door);
  // Both leaves swing the same way, mirrored about the middle.
  auto swing = [](float from, float to) {
    // The leaves extend in opposite directions from their hinges, so opposite angles bring both to
    // the same side. The signs match the rest poses in addLeafObstacle.
    return AnimationClip::rotateY("DoorParentDouble1", from, to, kSwingSeconds)
        .with(AnimationClip::rotateY("DoorParentDouble2", -from, -to, kSwingSeconds));
  };
  AnimatorController c;
  c.state("Close", swing(kOpenAngle, 0.f), 1.f, false);
  c.state("Open", swing(0.f, kOpenAngle), 1.f, false);
  c.defaultState(startsOpen ? "Open" : "Close", 0, 1.f);
  door.add<Animator>().setController(std::move(c));
  return manager;
}

// Index i holds the door under "Door" i + 1, so index 0 is "Door1". A missing door leaves null in
// its slot rather than shifting the others, and callers must check for it.
std::array<DoorBase*, kFacilityDoors> fitFacilityDoors(World& world) {
  std::array<DoorBase*, kFacilityDoors> doors{};
  for (int i = 0; i < kFacilityDoors; ++i) {
    Object* holder = world.findPath("Door" + std::to_string(i + 1));
    if (!holder || holder->transform().childCount() == 0) {
      logWarning("Door", i + 1, " is missing from the facility");
      continue;
    }
    Object& door = holder->transform().child(0)->object();
    // A child with the first leaf's name marks a double door; both kinds start shut.
    if (door.child("DoorParentDouble1")) {
      doors[static_cast<std::size_t>(i)] = &fitDoubleDoor(door, false);
    } else {
      DoorManager& single = fitSingleDoor(door, false);
      // The locked doors wear their key's colour.
      const SingleDoorKind kind = door.name() == "RedDoorParent"        ? SingleDoorKind::Red
                                  : door.name() == "BlueDoorParent"     ? SingleDoorKind::Blue
                                  : door.name() == "SecurityDoorParent" ? SingleDoorKind::Security
                                                                        : SingleDoorKind::Plain;
      if (Object* model = door.child("Model"); model && kind != SingleDoorKind::Plain)
        if (auto* r = model->get<MeshRenderer>()) r->uniqueMaterial().setColor(doorColour(kind));
      // The control room's door waits, untagged and switched off, for the remote to unlock it.
      if (door.compareTag("Untagged")) single.setEnabled(false);
      doors[static_cast<std::size_t>(i)] = &single;
    }
  }
  return doors;
}

Object& addDoorActivator(World& world, Object& enemy) {
  World::BuildScope scope(world);
  Object& activator = world.create("DoorActivator", &enemy);
  activator.setLayer("trig");
  activator.transform().setLocalPosition(Vec3(0.f, 1.f, 0.3f));
  auto& sphere = activator.add<SphereCollider>();
  sphere.isTrigger = true;
  sphere.radius = 0.5f;
  activator.add<Rigidbody>().isKinematic = true;
  // Its own enemy's volume and hitbox overlap it for good: a penetration depth each step that
  // no handler reads.
  std::vector<Collider*> own;
  // Collects the colliders present now, including the new sphere, which the loop skips. Colliders
  // added to the enemy later are not ignored, so call this once the enemy is complete.
  enemy.getAllInChildren<Collider>(own, true);
  PhysicsWorld& physics = world.service<PhysicsWorld>();
  for (Collider* c : own)
    if (c != &sphere) physics.ignoreCollision(sphere, *c);
  return activator;
}

// An unlinked enemy stays at infinite distance and opens nothing. Without `days` a day in progress
// doesn't hold enemies back, and without `kill` a downed enemy still counts as up.
void linkDoors(World& world, const DoorLinks& links) {
  for (DoorBase* door : world.findObjectsOfType<DoorBase>(true)) {
    door->Days = links.days;
    door->Kill = links.kill;
    door->Dorvah = links.dorvah;
    door->Grandpa = links.grandpa;
    door->Pellira = links.pellira;
    // Each kind of door keeps this reference in a field of its own, so the base class can't set
    // it.
    if (auto* single = dynamic_cast<DoorManager*>(door)) single->Nosferatu = links.nosferatu;
    if (auto* pair = dynamic_cast<DoubleDoorManager*>(door)) pair->Nos = links.nosferatu;
  }
}

// Looks up the parent chain, so a handle counts as its door. A built single door's frame and
// padlock don't, because they sit above or beside the door object; a double door's frame does.
bool isDoorPart(const Object& o) { return o.getInParent<DoorBase>() != nullptr; }

}  // namespace lk
