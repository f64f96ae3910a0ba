// Scene objects from the facility's plan.
#include "scenes/game/facility/FacilityBuilder.h"

#include <string>

#include "platform/core/Log.h"

namespace lk {

namespace {

// With +Y up, 0 leaves an object facing +Z and 90 turns it to +X.
Quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), kUp); }

// The object at `path` below `root`, created (at the origin) where missing.
Object& ensurePath(World& world, Object& root, std::string_view path) {
  // Walks down one name at a time, reusing the first child with that name, so repeated calls with
  // "Doors" share one node. An empty path returns the root itself.
  Object* at = &root;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Leading and doubled slashes give empty parts, which are skipped: "/A//B" leads to the same
    // place as "A/B".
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
  // This is the world pose, so the parent's own transform does not shift it.
  o.transform().setPositionAndRotation(position, yaw(yawDegrees));
  return o;
}

void buildDoor(World& world, Object& doors, const DoorSlot& d) {
  // A numbered door is two objects: a holder with the slot's pose, and the named door at the
  // holder's origin. Other doors are a single object and get no tag here.
  if (d.number > 0) {
    Object& holder = place(world, "Door" + std::to_string(d.number), doors, d.position, d.yawDegrees);
    Object& door = world.create(d.objectName, &holder);
    door.transform().setLocalPosition(Vec3(0.f));
    // The control room's door takes clicks only once the remote has unlocked it.
    door.setTag(d.kind == DoorKind::ControlRoom ? "Untagged" : "Interactable");
    if (d.kind == DoorKind::Double) {
      for (int leaf = 1; leaf <= 2; ++leaf) {
        Object& l = world.create("DoorParentDouble" + std::to_string(leaf), &door);
        // Each leaf sits at the middle of its half: a width of 2 puts them at x -0.5 and 0.5.
        l.transform().setLocalPosition(Vec3((leaf == 1 ? -0.25f : 0.25f) * d.width, 0.f, 0.f));
        l.setTag("Interactable");
      }
    }
    return;
  }
  place(world, d.objectName, doors, d.position, d.yawDegrees);
}

}  // namespace

void buildFacility(World& world, const FacilityPlan& plan) {
  World::BuildScope scope(world);
  const FacilityLayout layout = buildLayout(plan);
  Object& root = world.create("Facility");
  // Plan floors count from 1, so floor N is at index N - 1 here and in the loops below.
  Object* floors[FacilityPlan::kFloors];
  for (int f = 1; f <= FacilityPlan::kFloors; ++f)
    floors[f - 1] = &world.create("Floor" + std::to_string(f), &root);

  for (const LayoutBox& b : layout.boxes) {
    Object& parent = ensurePath(world, *floors[b.floor - 1], "Structure");
    Object& o = place(world, b.name, parent, b.center(), 0.f);
    if (b.kind == BoxKind::Floor || b.kind == BoxKind::Pit) o.setTag("floor");
  }
  for (const DoorSlot& d : layout.doors)
    buildDoor(world, ensurePath(world, *floors[d.floor - 1], "Doors"), d);
  // One count runs through all floors, so locker numbers follow the layout's order and do not
  // restart on each floor.
  int lockerNo = 0;
  for (const LockerSlot& l : layout.lockers) {
    Object& holder = place(world, "Locker" + std::to_string(++lockerNo),
                           ensurePath(world, *floors[l.floor - 1], "Lockers"), l.position, l.yawDegrees);
    Object& door = world.create("LockerDoorOpen", &holder);
    door.transform().setLocalPosition(Vec3(0.f, 1.f, 0.3f));
    door.setTag("Interactable");
    Object& cam = world.create("LockerCamera", &holder);
    cam.transform().setLocalPosition(Vec3(0.f, 1.6f, 0.f));
    Object& park = world.create("OutLockPos", &holder);
    park.transform().setLocalPosition(Vec3(0.f));
  }
  for (const LampSpot& lamp : layout.lamps)
    place(world, "Lamp", ensurePath(world, *floors[lamp.floor - 1], "Lamps"), lamp.position, 0.f);

  for (const Placement& p : plan.placements) {
    // A group that starts with a slash hangs under "Facility", any other under its floor:
    // "/Preset2" becomes Facility/Preset2, "Preset2" becomes Facility/FloorN/Preset2.
    Object& base = !p.group.empty() && p.group.front() == '/' ? root : *floors[p.cell.floor - 1];
    Object& parent = ensurePath(world, base, p.group);
    Object& o = place(world, p.name, parent, plan.worldPosition(p), p.yawDegrees);
    o.setTag(p.tag);
    o.setLayer(std::string_view(p.layer));
    if (!p.active) o.setActive(false);
  }
  // This must follow the placements, which create these groups. Just direct children of "Facility"
  // are looked up, and a name no placement used is skipped.
  for (const char* off : {"Preset2", "Preset3", "Preset4", "Preset5", "ExtremeLocks", "RovedorLocks"})
    if (Object* g = root.child(off)) g->setActive(false);
  logInfo("Facility built: ", layout.boxes.size(), " boxes, ", layout.doors.size(), " doors, ",
          layout.lockers.size(), " lockers, ", plan.placements.size(), " placements");
}

// Works from the plan alone, so it does not need the scene objects to exist.
WalkGeometry facilityWalkGeometry(const FacilityPlan& plan) { return walkGeometry(buildLayout(plan)); }

}  // namespace lk
