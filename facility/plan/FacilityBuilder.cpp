// Scene objects from the facility's plan.
#include "facility/plan/FacilityBuilder.h"

#include <cmath>
#include <string>

#include "facility/doors/DoorsKit.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/render/CullZone.h"
#include "platform/physics/Physics.h"
#include "platform/render/LampFlicker.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneKit.h"
#include "facility/plan/FacilityDressing.h"

namespace lk {

namespace {

Quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), kUp); }

// The object at `path` below `root`, created (at the origin) where missing.
Object& ensurePath(World& world, Object& root, std::string_view path) {
  Object* at = &root;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    Object* next = nullptr;
    for (Transform* c : at->transform().children())
      if (c->object().name() == part) {
        next = &c->object();
        break;
      }
    at = next ? next : &world.create(std::string(part), at);
  }
  return *at;
}

Object& place(World& world, std::string name, Object& parent, const Vec3& position, float yawDegrees) {
  Object& o = world.create(std::move(name), &parent);
  o.transform().setPositionAndRotation(position, yaw(yawDegrees));
  return o;
}

MaterialKind materialOf(Surface s) {
  switch (s) {
    case Surface::Concrete: return MaterialKind::Concrete;
    case Surface::Tiles: return MaterialKind::Tiles;
    case Surface::Metal: return MaterialKind::Metal;
    case Surface::Wood: return MaterialKind::Wood;
    case Surface::Painted: return MaterialKind::PaintedWall;
  }
  return MaterialKind::Concrete;
}

// What a placed object looks like and how it collides, by name. Sizes are local: x across,
// y up, z along the way it faces. Grounded props stand on their origin, the others are centred
// on it (wall-mounted things).
struct Prop {
  std::string_view name;
  Vec3 size;
  MaterialKind material;
  bool grounded = false;
  bool collider = true;
  bool body = false;  // a kinematic rigid body: the game drops it later (padlocks, planks)
  // A leaf hung on its -x edge: the origin is the hinge (a vertical axis), the leaf reaches +x.
  bool hinged = false;
  // A cabinet's walls, open at the front (+z) for a door to shut; grounded.
  bool hollow = false;
  enum class Look { Box, Padlock, WheelHub, Wheel, Chairs } look = Look::Box;
};

const Prop kItemProp{"", {0.4f, 0.12f, 0.3f}, MaterialKind::Metal, true};

const Prop kProps[] = {
    {"Ammo", {0.18f, 0.08f, 0.12f}, MaterialKind::Plain, true},
    {"Syringe", {0.2f, 0.05f, 0.05f}, MaterialKind::Plain, true},
    {"BoxOpen", {0.8f, 0.6f, 0.6f}, MaterialKind::Wood, true},
    {"Plank", {2.0f, 0.15f, 0.05f}, MaterialKind::Wood, false, true, true},
    {"SafedoorHolder", {0.7f, 0.75f, 0.05f}, MaterialKind::Metal, false, true, false, true},
    {"SafeBody", {0.9f, 0.9f, 0.6f}, MaterialKind::Metal, true, true, false, false, true},
    {"CabinetDoor", {0.5f, 0.8f, 0.05f}, MaterialKind::Wood},
    {"CabinetBody", {0.6f, 0.9f, 0.4f}, MaterialKind::Wood, true, true, false, false, true},
    {"MainDoor", {3.6f, 2.8f, 0.15f}, MaterialKind::Metal},
    {"NoEscapeDoor", {3.8f, 3.0f, 0.3f}, MaterialKind::Metal, true},
    {"HangLock", {0.14f, 0.16f, 0.08f}, MaterialKind::Metal, false, true, true, false, false, Prop::Look::Padlock},
    {"HangLockGarage", {0.14f, 0.16f, 0.08f}, MaterialKind::Metal, false, true, true, false, false, Prop::Look::Padlock},
    {"BlueLock", {0.14f, 0.16f, 0.08f}, MaterialKind::Metal, false, true, true, false, false, Prop::Look::Padlock},
    {"SecurityLock", {0.14f, 0.16f, 0.08f}, MaterialKind::Metal, false, true, true, false, false, Prop::Look::Padlock},
    {"WheelPlace", {0.4f, 0.4f, 0.1f}, MaterialKind::Metal},
    {"PlacedHandle", {0.45f, 0.45f, 0.12f}, MaterialKind::Metal, false, false},
    {"Lever", {0.15f, 0.5f, 0.2f}, MaterialKind::Metal},
    {"Flush", {0.4f, 0.4f, 0.6f}, MaterialKind::Tiles, true},
    {"handler", {0.2f, 0.3f, 0.15f}, MaterialKind::Metal},
    {"CuttedWire", {0.1f, 0.6f, 0.1f}, MaterialKind::Dark},
    {"ElectricityBox", {0.8f, 1.0f, 0.3f}, MaterialKind::Metal},
    {"RemoteLock", {0.3f, 0.3f, 0.1f}, MaterialKind::Metal},
    {"DeliverTrainButton", {0.3f, 0.3f, 0.15f}, MaterialKind::Metal},
    {"PanelKeyPlace", {0.6f, 0.4f, 0.1f}, MaterialKind::Metal},
    {"PlacedPanelKey", {0.1f, 0.05f, 0.1f}, MaterialKind::Metal, false, false},
    {"TrainKeyPlace", {0.7f, 0.5f, 0.02f}, MaterialKind::Dark, false, false},
    {"GarageDoorHandle", {0.1f, 0.3f, 0.1f}, MaterialKind::Metal},
    {"Ambulance", {2.2f, 2.3f, 5.5f}, MaterialKind::Plain, true},  // under the garage opening (2.4 m)
    {"PlaceWheelTrigger", {0.7f, 0.7f, 0.3f}, MaterialKind::Dark, false, true, false, false, false, Prop::Look::WheelHub},
    {"PlacedCarWheel", {0.7f, 0.7f, 0.3f}, MaterialKind::Dark, false, false, false, false, false, Prop::Look::Wheel},
    {"PlaceValveTrigger", {0.4f, 0.4f, 0.1f}, MaterialKind::Metal},
    {"GasValveWheel", {0.4f, 0.4f, 0.12f}, MaterialKind::Metal},
    {"CosmicGunPlace", {0.5f, 0.3f, 0.3f}, MaterialKind::Metal},
    {"PlacedCosmicGun", {0.5f, 0.3f, 0.3f}, MaterialKind::Metal, false, false},
    {"BrokenCosmicGun", {0.5f, 0.2f, 0.3f}, MaterialKind::Dark, false, false},
    {"CosmicGunBreakButton", {0.2f, 0.2f, 0.1f}, MaterialKind::Metal},
    {"Keypad", {0.35f, 0.5f, 0.05f}, MaterialKind::Dark},
    {"BTN_00", {0.08f, 0.08f, 0.03f}, MaterialKind::Metal},
    {"ElevatorButtonFirstFloor", {0.15f, 0.2f, 0.05f}, MaterialKind::Metal},
    {"ElevatorButtonSecondFloor", {0.15f, 0.2f, 0.05f}, MaterialKind::Metal},
    {"ElevatorButtonThirdFloor", {0.15f, 0.2f, 0.05f}, MaterialKind::Metal},
    {"ElevatorDoor1", {3.8f, 2.4f, 0.1f}, MaterialKind::Metal, true},
    {"ElevatorDoor2", {3.8f, 2.4f, 0.1f}, MaterialKind::Metal, true},
    {"ElevatorDoor3", {3.8f, 2.4f, 0.1f}, MaterialKind::Metal, true},
    {"FixGeneratorButton", {0.3f, 0.3f, 0.1f}, MaterialKind::Metal},
    {"MovingChair", {3.8f, 1.0f, 0.5f}, MaterialKind::Metal, true, true, false, false, false, Prop::Look::Chairs},
    {"BrokenLocker", {2.0f, 2.0f, 0.6f}, MaterialKind::Metal, true},  // a bank of two, across the corridor
    {"Train", {3.0f, 0.2f, 60.f}, MaterialKind::Metal, true},  // the car's floor, level with the platform
    {"TrainDoors1", {2.0f, 2.2f, 0.1f}, MaterialKind::Metal, false, false},
    {"TrainDoors2", {2.0f, 2.2f, 0.1f}, MaterialKind::Metal, false, false},
    {"NosRagdoll", {0.6f, 0.3f, 1.8f}, MaterialKind::Dark, true, false},
    {"CodeInGame1", {0.6f, 0.4f, 0.02f}, MaterialKind::Plain, false, false},
    {"CodeInGame2", {0.6f, 0.4f, 0.02f}, MaterialKind::Plain, false, false},
    {"CodeInGame3", {0.6f, 0.4f, 0.02f}, MaterialKind::Plain, false, false},
    {"KeypadDisplay", {0.3f, 0.1f, 0.02f}, MaterialKind::Lamp, false, false},
    {"Timer", {1.2f, 0.4f, 0.05f}, MaterialKind::Lamp, false, false},
    {"CTRL_CRT", {1.6f, 0.9f, 0.3f}, MaterialKind::Lamp, false, false},
    {"ElevatorFloorTeller1", {0.3f, 0.2f, 0.02f}, MaterialKind::Lamp, false, false},
    {"ElevatorFloorTeller2", {0.3f, 0.2f, 0.02f}, MaterialKind::Lamp, false, false},
    {"ElevatorFloorTeller3", {0.3f, 0.2f, 0.02f}, MaterialKind::Lamp, false, false},
};

bool isItem(std::string_view name) {
  for (std::string_view n : {"ShotgunParent", "Tagkey", "RemoteControl", "SecurityKey", "GasValve", "Redkey",
                             "PanelKey", "Bluekey", "Safekey", "Masterkey", "Handwheel", "Wirecutters", "Crowbar",
                             "AmbulanceKey", "AmbulanceWheel", "SryingeGun", "CosmicGun"})
    if (n == name) return true;
  return false;
}

const Prop* propFor(std::string_view name) {
  if (isItem(name)) return &kItemProp;
  bool key = name.substr(0, 4) == "BTN_" || name == "Submit" || name == "Reset";
  if (key) name = "BTN_00";
  for (const Prop& p : kProps)
    if (p.name == name) return &p;
  return nullptr;
}

class Builder {
 public:
  Builder(World& world, const FacilityPlan& plan, const FacilityBuildOptions& options)
      : world_(world), plan_(plan), options_(options), layout_(buildLayout(plan)) {}

  void run() {
    root_ = &world_.create("Facility");
    for (int f = 1; f <= FacilityPlan::kFloors; ++f) {
      floors_[f - 1] = &world_.create("Floor" + std::to_string(f), root_);
      // A floor is seen only from on it: the slabs hide it from the others. The zones of
      // neighbouring floors overlap where the elevator glides between them.
      const float level = plan_.levelOf(f);
      floors_[f - 1]->add<CullZone>(BoundingBox::fromMinMax(Vec3(-1e4f, level - plan_.pitDepth - 0.4f, -1e4f),
                                                             Vec3(1e4f, level + plan_.wallHeight + 0.7f, 1e4f)));
    }
    for (const LayoutBox& b : layout_.boxes) structure(b);
    for (const DoorSlot& d : layout_.doors) door(d);
    int lockerNo = 0;
    for (const LockerSlot& l : layout_.lockers) locker(l, ++lockerNo);
    int lampNo = 0;
    for (const LampSpot& lamp : layout_.lamps) {
      Object& parent = ensurePath(world_, *floors_[lamp.floor - 1], "Lamps");
      ++lampNo;
      if (!options_.visuals) {
        place(world_, "Lamp", parent, lamp.position, 0.f);
        continue;
      }
      // A building left to rot: dim pools of light, some tubes dead, some failing.
      bool dead = lampNo % 6 == 4 && lamp.room != "Elevator";
      Object& fixture = addCeilingLamp(world_, &parent, "Lamp", lamp.position, Vec4(1.f, 0.84f, 0.62f, 1.f),
                                       dead ? 0.f : 1.3f, 6.5f);
      if (dead) {
        if (Object* light = fixture.child("Light")) light->setActive(false);
        if (Object* tube = fixture.child("Tube"))
          if (auto* glow = tube->get<MeshRenderer>()) glow->uniqueMaterial().disableKeyword("_EMISSION");
      } else if (lampNo % 5 == 2) {
        fixture.add<LampFlicker>();
      }
    }
    for (const Placement& p : plan_.placements) placement(p);
    for (const char* off : {"Preset2", "Preset3", "Preset4", "Preset5", "ExtremeLocks", "RovedorLocks"})
      if (Object* g = root_->child(off)) g->setActive(false);
    buildDressing(world_, floors_, planDressing(plan_), {.colliders = options_.colliders, .visuals = options_.visuals});
  }

  std::size_t boxes() const { return layout_.boxes.size(); }
  const FacilityLayout& layout() const { return layout_; }

 private:
  void visual(Object& parent, const Vec3& localCenter, const Vec3& size, MaterialKind kind) {
    if (!options_.visuals) return;
    auto& assets = world_.service<RenderAssets>();
    if (localCenter == Vec3(0.f)) {
      parent.add<MeshRenderer>(assets.box(size), assets.material(kind));
      return;
    }
    addBox(world_, &parent, "Model", localCenter, size, kind);
  }

  // A painted box whose band lines up with the walls': box UVs start at each box's own foot,
  // and the walls' feet are `rise` metres below this one's, under the floor slab.
  void alignedVisual(Object& o, const Vec3& localCenter, const Vec3& size, MaterialKind kind, float rise) {
    if (!options_.visuals) return;
    auto box = Mesh::box(size);
    std::vector<Vertex> vertices = box->vertices();
    for (Vertex& v : vertices)
      if (std::abs(v.normal.y) < 0.5f) v.uv.y += rise;
    auto mesh = Mesh::custom(std::move(vertices), box->indices());
    addMeshObject(world_, &o, "Model", mesh, world_.service<RenderAssets>().material(kind), localCenter);
  }

  float wallFoot(int floor) const { return plan_.levelOf(floor) - plan_.slabThickness; }

  BoxCollider* box(Object& o, const Vec3& center, const Vec3& size, bool trigger = false) {
    if (!options_.colliders) return nullptr;
    auto& c = o.add<BoxCollider>();
    c.center = center;
    c.size = size;
    c.isTrigger = trigger;
    return &c;
  }

  void structure(const LayoutBox& b) {
    Object& parent = ensurePath(world_, *floors_[b.floor - 1], "Structure");
    Object& o = place(world_, b.name, parent, b.center(), 0.f);
    if (b.kind == BoxKind::Floor || b.kind == BoxKind::Pit) o.setTag("floor");
    box(o, Vec3(0.f), b.size());
    if (b.kind == BoxKind::DoorFrame && b.surface == Surface::Painted)
      alignedVisual(o, Vec3(0.f), b.size(), MaterialKind::PaintedWall, b.min.y - wallFoot(b.floor));
    else
      visual(o, Vec3(0.f), b.size(), materialOf(b.surface));
    // The building's shell never moves: it is drawn merged with its neighbours.
    if (auto* r = o.get<MeshRenderer>()) r->isStatic = true;
    if (Object* model = o.child("Model"))
      if (auto* r = model->get<MeshRenderer>()) r->isStatic = true;
  }

  // A leaf hinged at its object's origin, reaching `width` along local +x (or -x).
  void leaf(Object& o, float width, float height, float side) {
    Vec3 size(width, height, 0.08f), center(side * width * 0.5f, height * 0.5f, 0.f);
    box(o, center, size);
    visual(o, center, size, MaterialKind::Wood);
    auto& obstacle = o.add<NavMeshObstacle>();
    obstacle.center = center;
    obstacle.size = Vec3(width, height, 0.3f);
    obstacle.carveOnEnable = false;  // switched on as the leaf starts to swing: carved where it comes to rest
    obstacle.restPoses = {{o.transform().localPosition(), yaw(side * kDoorOpenAngle)}};
    obstacle.setEnabled(false);
  }

  void door(const DoorSlot& d) {
    Object& doors = ensurePath(world_, *floors_[d.floor - 1], "Doors");
    const float h = plan_.doorHeight;
    if (d.number > 0) {
      Object& holder = place(world_, "Door" + std::to_string(d.number), doors, d.position, d.yawDegrees);
      Object& door = world_.create(d.objectName, &holder);
      if (d.kind == DoorKind::Double) {
        for (int i = 1; i <= 2; ++i) {
          Object& l = world_.create("DoorParentDouble" + std::to_string(i), &door);
          float side = i == 1 ? 1.f : -1.f;
          l.transform().setLocalPosition(Vec3(-side * d.width * 0.5f, 0.f, 0.f));
          l.setTag("Interactable");
          leaf(l, d.width * 0.5f, h, side);
        }
      } else {
        door.transform().setLocalPosition(Vec3(-d.width * 0.5f, 0.f, 0.f));
        // The control room's door takes clicks only once the remote has unlocked it.
        door.setTag(d.kind == DoorKind::ControlRoom ? "Untagged" : "Interactable");
        leaf(door, d.width, h, 1.f);
      }
      return;
    }
    // Keypad, metal, garage doors and the secret gate: slabs that shut the whole opening.
    if (d.kind == DoorKind::SecretGate) return secretGate(doors, d);
    Object& o = place(world_, d.objectName, doors, d.position, d.yawDegrees);
    Vec3 size(d.width + 0.2f, h, 0.15f), center(0.f, h * 0.5f, 0.f);
    box(o, center, size);
    visual(o, center, size, MaterialKind::Metal);
    auto& obstacle = o.add<NavMeshObstacle>();
    obstacle.center = center;
    obstacle.size = Vec3(size.x, size.y, 0.4f);
  }

  // The gate the lever opens: a slab between the jambs, flush with the wall's face on the
  // lever's side and painted like it, so that from the office it passes for wall.
  void secretGate(Object& doors, const DoorSlot& d) {
    const float h = plan_.doorHeight, depth = 0.15f;
    const Quat rotation = yaw(d.yawDegrees);
    const Vec3 through = rotation * Vec3(0.f, 0.f, 1.f);
    float side = 1.f;
    for (const Placement& p : plan_.placements)
      if (p.name == "Lever" && p.cell.floor == d.floor)
        side = glm::dot(plan_.worldPosition(p) - d.position, through) < 0.f ? -1.f : 1.f;
    const Vec3 at = d.position + through * (side * (plan_.cellSize * 0.5f - depth * 0.5f));
    Object& o = place(world_, d.objectName, doors, at, d.yawDegrees);
    Vec3 size(d.width, h, depth), center(0.f, h * 0.5f, 0.f);
    box(o, center, size);
    alignedVisual(o, center, size, MaterialKind::PaintedWall, d.position.y - wallFoot(d.floor));
    auto& obstacle = o.add<NavMeshObstacle>();
    obstacle.center = center;
    obstacle.size = Vec3(size.x, size.y, 0.4f);
  }

  void locker(const LockerSlot& l, int number) {
    Object& holder = place(world_, "Locker" + std::to_string(number),
                           ensurePath(world_, *floors_[l.floor - 1], "Lockers"), l.position, l.yawDegrees);
    // The cabinet's back and sides; the door in front of it is what the ray aims at.
    const Vec3 body(0.7f, 2.0f, 0.6f);
    Object& shell = world_.create("LockerBody", &holder);
    box(shell, Vec3(0.f, 1.f, -0.05f), Vec3(body.x, body.y, 0.5f));
    visual(shell, Vec3(0.f, 1.f, -0.05f), Vec3(body.x, body.y, 0.5f), MaterialKind::Metal);
    Object& door = world_.create("LockerDoorOpen", &holder);
    door.transform().setLocalPosition(Vec3(0.f, 0.f, 0.27f));
    door.setTag("Interactable");
    box(door, Vec3(0.f, 1.f, 0.f), Vec3(body.x, body.y, 0.04f));
    visual(door, Vec3(0.f, 1.f, 0.f), Vec3(body.x, body.y, 0.04f), MaterialKind::Metal);
    Object& cam = world_.create("LockerCamera", &holder);
    cam.transform().setLocalPosition(Vec3(0.f, 1.6f, 0.f));
    if (options_.visuals) {
      auto& c = cam.add<Camera>();
      c.setEnabled(false);
    }
    cam.setActive(false);
    Object& park = world_.create("OutLockPos", &holder);
    park.transform().setLocalPosition(Vec3(0.f));
  }

  // Props drawn as more than their box (the box stays their collider).
  void look(Object& o, const Prop& prop) {
    auto& assets = world_.service<RenderAssets>();
    const Vec3 s = prop.size;
    // Discs turned to face +z: a cylinder's axis is its Y.
    const Quat facing = glm::angleAxis(glm::radians(90.f), Vec3(1.f, 0.f, 0.f));
    auto disc = [&](const char* name, float radius, float depth, float z, MaterialKind kind) {
      addMeshObject(world_, &o, name, Mesh::cylinder(radius, depth), assets.material(kind), Vec3(0.f, 0.f, z), facing);
    };
    switch (prop.look) {
      case Prop::Look::Padlock: {  // the body, and its shackle standing above it
        visual(o, Vec3(0.f), s, prop.material);
        const float bar = 0.02f, rise = s.y * 0.55f, inner = s.x * 0.32f;
        for (float side : {-1.f, 1.f})
          addBox(world_, &o, "Shackle", Vec3(side * inner, s.y * 0.5f + rise * 0.5f, 0.f), Vec3(bar, rise, bar),
                 MaterialKind::Metal);
        addBox(world_, &o, "Shackle", Vec3(0.f, s.y * 0.5f + rise, 0.f), Vec3(inner * 2.f + bar, bar, bar),
               MaterialKind::Metal);
        break;
      }
      case Prop::Look::WheelHub:  // the empty wheel arch on the flank and the bare hub
        disc("Arch", s.x * 0.5f, 0.04f, -s.z * 0.5f + 0.02f, MaterialKind::Dark);
        disc("Hub", s.x * 0.17f, s.z * 0.6f, -s.z * 0.2f, MaterialKind::Metal);
        break;
      case Prop::Look::Wheel:  // a tyre round a hub
        disc("Tyre", s.x * 0.5f, s.z * 0.8f, 0.f, MaterialKind::Dark);
        disc("Hub", s.x * 0.25f, s.z * 0.9f, 0.f, MaterialKind::Metal);
        break;
      case Prop::Look::Chairs: {  // folding chairs jammed across the cabin's opening
        // A chair stands on its origin, seat towards +z; tipped ones lie across the others.
        auto chair = [&](const char* name, Vec3 at, Vec3 degrees) {
          Object& c = world_.create(name, &o);
          c.transform().setLocalPosition(at);
          c.transform().setLocalRotation(eulerDegrees(degrees.x, degrees.y, degrees.z));
          addBox(world_, &c, "Seat", Vec3(0.f, 0.45f, 0.f), Vec3(0.44f, 0.03f, 0.4f), MaterialKind::Wood);
          addBox(world_, &c, "Back", Vec3(0.f, 0.72f, -0.2f), Vec3(0.44f, 0.3f, 0.03f), MaterialKind::Wood);
          for (float x : {-0.2f, 0.2f}) {
            addBox(world_, &c, "Leg", Vec3(x, 0.42f, -0.21f), Vec3(0.025f, 0.84f, 0.025f), MaterialKind::Metal);
            addBox(world_, &c, "Leg", Vec3(x, 0.22f, 0.15f), Vec3(0.025f, 0.5f, 0.025f), MaterialKind::Metal);
          }
        };
        chair("Chair", Vec3(-1.3f, 0.f, 0.f), Vec3(0.f, 10.f, 0.f));
        chair("Chair", Vec3(-0.4f, 0.05f, 0.05f), Vec3(0.f, -25.f, 80.f));
        chair("Chair", Vec3(0.5f, 0.f, -0.05f), Vec3(0.f, 180.f, 0.f));
        chair("Chair", Vec3(1.35f, 0.3f, 0.f), Vec3(-35.f, 160.f, 15.f));
        break;
      }
      case Prop::Look::Box: break;
    }
  }

  // Back, floor, top and sides of a cabinet standing on its origin, the front left open. The
  // +x side is the wider one: the lock's side, the hinge being on -x.
  void shell(Object& o, const Vec3& size, MaterialKind material) {
    const float t = 0.05f, jamb = 0.15f;
    const float w = size.x, h = size.y, d = size.z;
    const struct {
      const char* name;
      Vec3 center, size;
    } panels[] = {
        {"Back", {0.f, h * 0.5f, -d * 0.5f + t * 0.5f}, {w, h, t}},
        {"Bottom", {0.f, t, 0.f}, {w, t * 2.f, d}},
        {"Top", {0.f, h - t * 0.5f, 0.f}, {w, t, d}},
        {"HingeSide", {-w * 0.5f + t * 0.5f, h * 0.5f, 0.f}, {t, h, d}},
        {"LockSide", {w * 0.5f - jamb * 0.5f, h * 0.5f, 0.f}, {jamb, h, d}},
    };
    for (const auto& panel : panels) {
      Object& part = world_.create(panel.name, &o);
      box(part, panel.center, panel.size);
      visual(part, panel.center, panel.size, material);
    }
  }

  void placement(const Placement& p) {
    Object& base = !p.group.empty() && p.group.front() == '/' ? *root_ : *floors_[p.cell.floor - 1];
    Object& parent = ensurePath(world_, base, p.group);
    Object& o = place(world_, p.name, parent, plan_.worldPosition(p), p.yawDegrees);
    o.setTag(p.tag);
    o.setLayer(std::string_view(p.layer));
    if (p.size != Vec3(0.f)) {
      // A volume: triggers on "trig", anything else a solid invisible barrier.
      box(o, Vec3(0.f), p.size, p.layer == "trig");
    } else if (const Prop* prop = propFor(p.name); prop && prop->hollow) {
      shell(o, prop->size, prop->material);
    } else if (prop) {
      Vec3 center = prop->grounded ? Vec3(0.f, prop->size.y * 0.5f, 0.f) : Vec3(0.f);
      if (prop->hinged) center.x += prop->size.x * 0.5f;
      if (prop->collider) box(o, center, prop->size);
      if (prop->body && options_.colliders) {
        auto& rb = o.add<Rigidbody>();
        rb.isKinematic = true;
      }
      if (prop->look == Prop::Look::Box) visual(o, center, prop->size, prop->material);
      else if (options_.visuals) look(o, *prop);
    }
    if (!p.active) o.setActive(false);
  }

  World& world_;
  const FacilityPlan& plan_;
  FacilityBuildOptions options_;
  FacilityLayout layout_;
  Object* root_ = nullptr;
  Object* floors_[FacilityPlan::kFloors] = {};
};

}  // namespace

void buildFacility(World& world, const FacilityPlan& plan, const FacilityBuildOptions& options) {
  std::size_t boxes = 0;
  {
    World::BuildScope scope(world);
    Builder builder(world, plan, options);
    builder.run();
    boxes = builder.boxes();
  }
  if (options.navMesh) buildFacilityNavMesh(world, plan, options.nav);
  logInfo("Facility built: ", boxes, " boxes, ", plan.placements.size(), " placements");
}

void buildFacilityNavMesh(World& world, const FacilityPlan& plan, const NavBuildSettings& settings) {
  NavInput input = facilityNavInput(plan);
  // Where the scene's obstacles will carve (the doors open and shut) is split off now: a
  // door moving in play then rebuilds no tile.
  for (Object* o : world.objects())
    if (const auto* obstacle = o->get<NavMeshObstacle>()) obstacle->addRestFootprints(input.footprints);
  if (!world.service<NavMesh>().build(input, settings)) logError("Facility navmesh could not be built");
}

NavInput facilityNavInput(const FacilityPlan& plan) {
  NavInput input;
  for (const LayoutBox& b : buildLayout(plan).boxes)
    if (b.name != "ExitFloor") input.addBox(b.min, b.max);
  // Furniture is solid to the enemies too: they walk round it.
  for (const FurniturePiece& piece : planDressing(plan))
    for (const FurnitureBox& b : piece.solids) input.addBox(b.min, b.max);
  return input;
}

}  // namespace lk
