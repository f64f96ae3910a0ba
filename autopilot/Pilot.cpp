#include "autopilot/Pilot.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <cstdio>

#include "facility/doors/DoorBase.h"
#include "facility/elevator/Elevator.h"
#include "facility/interaction/Interact.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"
#include "player/CameraLook.h"
#include "player/MovementController.h"
#include "platform/ui/Controls.h"

namespace lk {
namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr float kCornerWithin = 0.35f;   // metres: a path corner counts as passed
constexpr float kWalkCone = 35.f;        // degrees off the way that still walk
constexpr float kDoorReach = 1.6f;       // metres ahead along the path where a shut door is opened
constexpr float kAimWithin = 1.f;        // degrees
constexpr double kWalkGiveUp = 150.0;    // seconds for one walk
// The touch screen's places, window pixels of the 1920 x 1080 reference screen: the look
// finger drags in the upper right, clear of the buttons.
const Vec2 kLookHome{1350.f, 300.f};
constexpr std::int64_t kStickFinger = 1, kLookFinger = 2, kButtonFinger = 3;

float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

float wrap(float degrees) {
  while (degrees > 180.f) degrees -= 360.f;
  while (degrees < -180.f) degrees += 360.f;
  return degrees;
}

float yawTo(const Vec3& from, const Vec3& to) { return glm::degrees(std::atan2(to.x - from.x, to.z - from.z)); }

Vec2 centreOf(World& world, const Object& o, bool& found) {
  UiRect r;
  Ui* ui = world.findService<Ui>();
  found = ui && ui->rectOf(o, r);
  if (!found) return Vec2(0.f);
  return r.center() * ui->scale();
}

std::string place(const Vec3& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return buf;
}

}  // namespace

Pilot::Pilot(World& world, bool touch, std::ostream& out) : world_(world), touch_(touch), out_(out) {}

// Inactive too: hidden in a locker, the body is parked and switched off.
Object* Pilot::player() const { return world_.findPath("Player"); }

Vec3 Pilot::playerPosition() const {
  Object* p = player();
  return p ? p->transform().position() : Vec3(0.f);
}

int Pilot::floorOf(float y) { return std::clamp(static_cast<int>(std::floor((y + 1.5f) / 5.f)) + 1, 1, 3); }

int Pilot::playerFloor() const { return floorOf(playerPosition().y); }

void Pilot::reset() {
  locked_.clear();
  holdForward(false);
  if (Input* input = world_.findService<Input>()) {
    if (lookFinger_) input->touchUp(kLookFinger, lookAt_);
    for (Key k : {Key::W, Key::S, Key::D, Key::E}) input->setKey(k, false);
  }
  lookFinger_ = false;
  why_.clear();
}

bool Pilot::fail(const std::string& why) {
  if (why_.empty()) why_ = why;
  holdForward(false);
  return false;
}

float Pilot::yaw() const {
  Object* p = player();
  if (!p) return 0.f;
  const Vec3 f = p->transform().forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

float Pilot::pitch() const {
  Object* p = player();
  const CameraLook* look = p ? p->get<CameraLook>() : nullptr;
  return look ? look->verticalRotation : 0.f;
}

bool Pilot::frame() {
  lastYaw_ = yaw();
  lastPitch_ = pitch();
  world_.step(kFrame);
  // What the last frame's motion turned teaches the gain: the settings' sensitivity, inverted
  // axes and all, without reading them.
  const Vec2 turned(wrap(yaw() - lastYaw_), pitch() - lastPitch_);
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(sent_[axis]) < 2.f || std::abs(turned[axis]) < 1e-3f) continue;
    const float g = turned[axis] / sent_[axis];
    if (std::abs(g) > 1e-4f && std::abs(g) < 10.f) gain_[axis] = g;
  }
  sent_ = Vec2(0.f);
  if (!player()) return fail("the player is gone (scene " + std::to_string(world_.sceneIndex()) + ")");
  if (afterFrame && !afterFrame()) return fail(why_.empty() ? "stopped" : why_);
  return true;
}

bool Pilot::wait(double seconds) {
  const double until = world_.time().time + seconds;
  while (world_.time().time < until - 1e-6)
    if (!frame()) return false;
  return true;
}

bool Pilot::waitFor(const std::function<bool()>& done, double seconds) {
  const double until = world_.time().time + seconds;
  while (!done()) {
    if (world_.time().time >= until) return false;
    if (!frame()) return false;
  }
  return true;
}

void Pilot::lookBy(Vec2 degrees) {
  Input* input = world_.findService<Input>();
  if (!input) return;
  Vec2 pixels(degrees.x / gain_.x, degrees.y / gain_.y);
  pixels = glm::clamp(pixels, Vec2(-250.f), Vec2(250.f));
  if (glm::length(pixels) < 0.05f) return;
  if (!touch_) {
    // The mouse axis runs y up; window motion runs y down.
    input->moveMouse(Vec2(pixels.x, -pixels.y));
    sent_ = pixels;
    return;
  }
  // A finger drags from a resting place and lifts before it leaves the free part of the screen.
  if (!lookFinger_) {
    lookAt_ = kLookHome;
    input->touchDown(kLookFinger, lookAt_);
    lookFinger_ = true;
    return;
  }
  // Each drag step stays within the free part, so the finger always gets to move.
  pixels = glm::clamp(pixels, Vec2(-150.f), Vec2(150.f));
  const Vec2 next = lookAt_ + Vec2(pixels.x, -pixels.y);
  if (next.x < 1000.f || next.x > 1700.f || next.y < 100.f || next.y > 500.f) {
    input->touchUp(kLookFinger, lookAt_);
    lookFinger_ = false;
    return;
  }
  lookAt_ = next;
  input->touchMove(kLookFinger, lookAt_);
  sent_ = pixels;
}

void Pilot::steer(const Vec3& at, bool withPitch) {
  Object* p = player();
  if (!p) return;
  const Vec3 from = p->transform().position();
  float dYaw = wrap(yawTo(from, at) - yaw());
  float dPitch = 0.f;
  if (withPitch) {
    Vec3 eye = from;
    if (Object* cam = p->child("MainCamera")) eye = cam->transform().position();
    const float want = -glm::degrees(std::atan2(at.y - eye.y, flat(at, eye)));
    dPitch = want - pitch();
  } else if (std::abs(pitch()) > 10.f) {
    dPitch = -pitch();  // walk looking ahead
  }
  lookBy(Vec2(dYaw, dPitch));
}

void Pilot::holdForward(bool on) {
  if (on == forward_) return;
  Input* input = world_.findService<Input>();
  if (!input) return;
  if (!touch_) {
    forward_ = on;
    input->setKey(Key::W, on);
    return;
  }
  Object* stick = world_.find("Joystick");
  bool found = false;
  const Vec2 centre = stick ? centreOf(world_, *stick, found) : Vec2(0.f);
  if (on && !found) return;  // not laid out yet: the next frame tries again
  forward_ = on;
  if (on) {
    input->touchDown(kStickFinger, centre);
    input->touchMove(kStickFinger, centre + Vec2(0.f, -100.f));
  } else {
    input->touchUp(kStickFinger, centre);
  }
}

bool Pilot::walkStraight(double seconds, std::optional<Vec3> toward) {
  const double until = world_.time().time + seconds;
  holdForward(true);
  while (world_.time().time < until - 1e-6) {
    if (toward) steer(*toward, false);
    if (!frame()) return false;
  }
  holdForward(false);
  return frame();
}

// A shut door on the path just ahead: stop, aim at its leaf and use it, then wait for it to
// swing. Doors that a key or a puzzle opens are the plan's business, not the walk's.
bool Pilot::openDoorAhead(const std::vector<Vec3>& corners, std::size_t next) {
  const Vec3 here = playerPosition();
  for (DoorBase* door : world_.findObjectsOfType<DoorBase>()) {
    if (!door->Open || !door->object().activeInHierarchy() || locked_.count(door)) continue;
    Object* frameObj = door->object().parent();
    if (!frameObj) continue;
    const Vec3 at = frameObj->transform().position();
    if (std::abs(at.y - here.y) > 2.5f || flat(at, here) > kDoorReach) continue;
    // Near the way ahead: the segment from here to the next corner, or the one after it.
    bool onWay = false;
    Vec3 a = here;
    for (std::size_t i = next; i < corners.size() && i < next + 2 && !onWay; ++i) {
      const Vec3 b = corners[i];
      const Vec2 ab(b.x - a.x, b.z - a.z), ap(at.x - a.x, at.z - a.z);
      const float len2 = glm::dot(ab, ab);
      const float t = len2 > 1e-6f ? std::clamp(glm::dot(ap, ab) / len2, 0.f, 1.f) : 0.f;
      onWay = glm::length(ap - ab * t) < 1.1f;
      a = b;
    }
    if (!onWay) continue;
    holdForward(false);
    Object* leaf = door->object().child("Model");
    if (!leaf) leaf = door->object().child("DoorParentDouble1/Model");
    Object& aimAt = leaf ? *leaf : door->object();
    out_ << "  open " << frameObj->name() << "\n";
    if (!aim(aimAt, frameObj->name())) return false;
    if (!use(frameObj->name())) return false;
    // The toggle takes its time; a door that stays shut wants a key: the walk goes round it,
    // or says where it is held.
    if (!waitFor([&] { return !door->Open; }, 2.5)) {
      out_ << "  " << frameObj->name() << " is locked\n";
      locked_.insert(door);
      return true;
    }
    return wait(1.2);
  }
  return true;
}

bool Pilot::walkTo(const Vec3& goal, float within, const std::string& what) {
  NavMesh* mesh = world_.findService<NavMesh>();
  if (!mesh || !mesh->built()) return fail("walk to " + what + ": there is no navmesh");
  NavPath path;
  std::size_t next = 1;
  double planned = -1e9;
  const double started = world_.time().time;
  Vec3 lastPlace = playerPosition();
  double lastMoved = started;
  while (true) {
    const Vec3 here = playerPosition();
    if (flat(here, goal) <= within && std::abs(here.y - goal.y) < 2.6f) break;
    const double now = world_.time().time;
    if (now - started > kWalkGiveUp)
      return fail("walk to " + what + ": still " + std::to_string(flat(here, goal)) + " m away after " +
                  std::to_string(static_cast<int>(kWalkGiveUp)) + " s, held at " + place(here) + " on floor " +
                  std::to_string(floorOf(here.y)));
    if (now - planned > 1.0) {
      planned = now;
      if (!mesh->calculatePath(here, goal, path) || path.corners.size() < 2) {
        if (path.corners.empty()) return fail("walk to " + what + ": no path (off the navmesh)");
      }
      if (path.status == NavPath::Partial && flat(path.corners.back(), goal) > within + 0.3f &&
          flat(here, path.corners.back()) <= kCornerWithin)
        return fail("walk to " + what + ": the navmesh ends " + std::to_string(flat(path.corners.back(), goal)) +
                    " m short of it");
      next = 1;
    }
    while (next < path.corners.size() && flat(here, path.corners[next]) <= kCornerWithin) ++next;
    if (next >= path.corners.size()) {
      // The path's end falls short of the goal within the mesh: go straight at it.
      steer(goal, false);
      holdForward(true);
    } else {
      if (!openDoorAhead(path.corners, next)) return false;
      const Vec3 corner = path.corners[next];
      steer(corner, false);
      holdForward(std::abs(wrap(yawTo(here, corner) - yaw())) < kWalkCone);
    }
    if (!frame()) return false;
    // Held back (a body in the way, a door that swung shut on the way): back off and plan again.
    if (glm::length(playerPosition() - lastPlace) > 0.3f) {
      lastPlace = playerPosition();
      lastMoved = world_.time().time;
    } else if (world_.time().time - lastMoved > 2.0) {
      Input* input = world_.findService<Input>();
      holdForward(false);
      if (input && !touch_) {
        // Back off and sidestep, to the other side each time.
        const Key side = (++unstuck_ % 2) ? Key::D : Key::A;
        input->setKey(Key::S, true);
        if (!wait(0.4)) return false;
        input->setKey(Key::S, false);
        input->setKey(side, true);
        if (!wait(0.2f * static_cast<float>(1 + unstuck_ % 4))) return false;
        // Then past it on the slant, as a person edges round something in the way.
        input->setKey(Key::W, true);
        if (!wait(0.5)) return false;
        input->setKey(Key::W, false);
        input->setKey(side, false);
      } else if (input) {
        // The stick pulled back and to one side, then let go.
        Object* stick = world_.find("Joystick");
        bool found = false;
        const Vec2 centre = stick ? centreOf(world_, *stick, found) : Vec2(0.f);
        const float side = (++unstuck_ % 2) ? 100.f : -100.f;
        input->touchDown(kStickFinger, centre);
        input->touchMove(kStickFinger, centre + Vec2(side * 0.7f, 70.f));
        if (!wait(0.2f * static_cast<float>(1 + unstuck_ % 4))) return false;
        input->touchUp(kStickFinger, centre);
        if (!frame()) return false;
      }
      lastMoved = world_.time().time;
      planned = -1e9;
    }
  }
  holdForward(false);
  // Come to rest before aiming from here.
  return wait(0.3);
}

bool Pilot::walkTo(Object& target, const std::string& what) {
  return walkTo(target.transform().position(), 1.2f, what);
}

bool Pilot::look(const Vec3& at) {
  const double until = world_.time().time + 3.0;
  while (true) {
    Object* p = player();
    if (!p) return fail("the player is gone");
    Vec3 eye = p->transform().position();
    if (Object* cam = p->child("MainCamera")) eye = cam->transform().position();
    const float dYaw = wrap(yawTo(eye, at) - yaw());
    const float want = -glm::degrees(std::atan2(at.y - eye.y, flat(at, eye)));
    if (std::abs(dYaw) < kAimWithin && std::abs(want - pitch()) < kAimWithin) return true;
    if (world_.time().time > until) return fail("cannot turn the view to it (the look does not answer)");
    steer(at, true);
    if (!frame()) return false;
  }
}

bool Pilot::aim(Object& target, const std::string& what) {
  Interact* interact = world_.findObjectOfType<Interact>();
  if (!interact) return fail("aim at " + what + ": there is no Interact in the scene");
  // Out of the ray's reach: a step closer, and again.
  for (int tries = 0; tries < 6; ++tries) {
    if (!look(target.transform().position())) return fail("aim at " + what + ": " + why_);
    // The ray is cast in the frame's late update: one frame shows what it finds.
    if (waitFor([&] { return interact->Interacting; }, 0.2)) return true;
    if (flat(playerPosition(), target.transform().position()) < 0.7f) break;
    if (!walkStraight(0.15, target.transform().position())) return false;
  }
  return fail("aim at " + what + ": nothing interactable under the view from " +
                std::to_string(flat(playerPosition(), target.transform().position())) + " m");
  return true;
}

bool Pilot::use(const std::string& what) {
  Input* input = world_.findService<Input>();
  Interact* interact = world_.findObjectOfType<Interact>();
  if (!input || !interact) return fail("use " + what + ": no input or no Interact");
  if (!touch_) {
    input->tapKey(Key::E);
    return wait(0.35);
  }
  // The button shows once the ray has found something and the layout has run.
  Vec2 at(0.f);
  const bool shown = waitFor([&] {
    Object* hand = interact->Hand.get();
    bool found = false;
    if (hand) at = centreOf(world_, *hand, found);
    return found;
  }, 0.5);
  if (!shown) return fail("use " + what + ": the USE button is not shown");
  input->touchDown(kButtonFinger, at);
  if (!frame()) return false;
  input->touchUp(kButtonFinger, at);
  return wait(0.35);
}

bool Pilot::holdUse(double seconds, const std::string& what) {
  Input* input = world_.findService<Input>();
  Interact* interact = world_.findObjectOfType<Interact>();
  if (!input || !interact) return fail("hold " + what + ": no input or no Interact");
  if (!touch_) {
    input->setKey(Key::E, true);
    if (!wait(seconds)) return false;
    input->setKey(Key::E, false);
    return wait(0.2);
  }
  Object* button = nullptr;
  for (ObjectRef* b : {&interact->HoldToMove, &interact->HoldToMove2})
    if (Object* o = b->get(); o && o->activeInHierarchy()) button = o;
  bool found = false;
  const Vec2 at = button ? centreOf(world_, *button, found) : Vec2(0.f);
  if (!found) return fail("hold " + what + ": the HOLD button is not shown");
  input->touchDown(kButtonFinger, at);
  if (!wait(seconds)) return false;
  input->touchUp(kButtonFinger, at);
  return wait(0.2);
}

bool Pilot::pressRemote(const std::string& what) {
  Input* input = world_.findService<Input>();
  if (!input) return fail("remote at " + what + ": no input");
  if (!touch_) {
    input->setMouseButton(MouseButton::Left, true);
    if (!frame()) return false;
    input->setMouseButton(MouseButton::Left, false);
    return wait(0.5);
  }
  Object* button = world_.find("UseButton");
  bool found = false;
  const Vec2 at = button ? centreOf(world_, *button, found) : Vec2(0.f);
  if (!found) return fail("remote at " + what + ": the REMOTE button is not shown");
  input->touchDown(kButtonFinger, at);
  if (!frame()) return false;
  input->touchUp(kButtonFinger, at);
  return wait(0.5);
}

bool Pilot::press(const std::string& name) {
  std::string error;
  if (!Ui::press(world_, name, &error)) return fail("press " + name + ": " + error);
  return frame();
}

bool Pilot::rideTo(int floor) {
  const int from = playerFloor();
  if (from == floor) return true;
  static const char* kCabins[] = {"FirstFloor", "SecondFloor", "ThirdFloor"};
  out_ << "  elevator " << from << " -> " << floor << "\n";
  Object* spot = world_.find("ElevatorCancelSpot" + std::to_string(from));
  Object* cabin = world_.find(kCabins[from - 1]);
  if (!spot || !cabin) return fail("the elevator on floor " + std::to_string(from) + " is not there");
  if (!walkTo(spot->transform().position(), 0.8f, "the elevator on floor " + std::to_string(from))) return false;
  Object* p = player();
  Elevator* elevator = p ? p->get<Elevator>() : nullptr;
  if (!elevator) return fail("the player carries no elevator panel");
  // The elevator stays where it was left (a capture wakes the player on floor 1 without it):
  // behind shut doors the panel never opens, so it is called here first.
  if (elevator->currentFloorTeller2 != from) {
    static const char* kCalls[] = {"ElevatorButtonFirstFloor", "ElevatorButtonSecondFloor", "ElevatorButtonThirdFloor"};
    Object* call = world_.find(kCalls[from - 1]);
    const std::string what = "the elevator's call button on floor " + std::to_string(from);
    if (!call) return fail(what + " is not there");
    if (!walkTo(*call, what) || !aim(*call, what) || !use(what)) return false;
    if (!waitFor([&] { return elevator->currentFloorTeller2 == from; }, 5.0))
      return fail("the elevator did not come to floor " + std::to_string(from) + " when called");
    if (!wait(1.5)) return false;  // the doors slide open
    if (!walkTo(spot->transform().position(), 0.8f, "the elevator on floor " + std::to_string(from))) return false;
  }
  // The cabin's doors open on a call; the last step in is walked with the keys or the stick.
  if (!look(cabin->transform().position())) return false;
  if (!walkStraight(1.5, cabin->transform().position())) return false;
  if (!wait(1.2)) return false;
  for (int i = from; i != floor; i += floor > from ? 1 : -1)
    if (!press(floor > from ? "UpButton" : "DownButton")) return false;
  if (!press("SubmitButton")) return false;
  if (!waitFor([&] { return elevator->currentFloorTeller2 == floor && !elevator->Teleporting && playerFloor() == floor; }, 8.0))
    return fail("the elevator did not bring the player from floor " + std::to_string(from) + " to " +
                std::to_string(floor) + " (it stands at " + std::to_string(elevator->currentFloorTeller2) + ")");
  return wait(1.0);
}

}  // namespace lk
