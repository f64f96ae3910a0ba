#include "autopilot/Pilot.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <cctype>
#include <cstdio>

#include "facility/doors/DoorBase.h"
#include "facility/elevator/Elevator.h"
#include "facility/hazards/BearTrap.h"
#include "facility/interaction/Interact.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"
#include "player/CameraLook.h"
#include "player/Hold.h"
#include "platform/ui/Graphics.h"
#include "player/MovementController.h"
#include "platform/ui/Controls.h"

namespace lk {
namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr float kCornerWithin = 0.35f;   // metres: a path corner counts as passed
constexpr float kWalkCone = 35.f;        // degrees off the way that still walk
constexpr float kDoorReach = 1.6f;       // metres ahead along the path where a shut door is opened
constexpr float kAimWithin = 1.f;        // degrees
// The touch screen's places, window pixels of the 1920 x 1080 reference screen: the look
// finger drags in the upper right, clear of the buttons.
const Vec2 kLookHome{1350.f, 300.f};
constexpr std::int64_t kStickFinger = 1, kLookFinger = 2, kButtonFinger = 3;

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

// Window pixels that push the stick past its rim, as a thumb does: short of the rim the
// player walks slower than on the keys.
float stickRim(World& world, const Object& stick) {
  const Joystick* j = stick.get<Joystick>();
  Ui* ui = world.findService<Ui>();
  return (j ? j->radius : 110.f) * (ui ? ui->scale() : 1.f) * 1.2f;
}

std::string place(const Vec3& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
  return buf;
}

}  // namespace

Pilot::Pilot(World& world, bool touch, std::ostream& out) : world_(world), touch_(touch), out_(out) {}

// Inactive too: hidden in a locker, the body is parked and switched off; and by its controller,
// since a capture renames it.
Object* Pilot::player() const {
  MovementController* mc = world_.findObjectOfType<MovementController>(true);
  return mc ? &mc->object() : nullptr;
}

Vec3 Pilot::playerPosition() const {
  Object* p = player();
  return p ? p->transform().position() : Vec3(0.f);
}

float Pilot::flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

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
  // The watch first: a capture may take the player's body away for its moment.
  if (afterFrame && !afterFrame()) return fail(why_.empty() ? "stopped" : why_);
  if (!player()) return fail("the player is gone (scene " + std::to_string(world_.sceneIndex()) + ")");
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
    input->touchMove(kStickFinger, centre + Vec2(0.f, -stickRim(world_, *stick)));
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

bool Pilot::holdAt(const Vec3& at, float within, double seconds) {
  const double until = world_.time().time + seconds;
  while (world_.time().time < until - 1e-6) {
    const bool off = flat(playerPosition(), at) > within;
    if (off) steer(at, false);
    holdForward(off && std::abs(wrap(yawTo(playerPosition(), at) - yaw())) < kWalkCone);
    if (!frame()) return false;
  }
  holdForward(false);
  return true;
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
    if (!aim(aimAt, frameObj->name())) {
      // Not to be aimed at from here (swinging, a body before it): the walk goes round it.
      if (why_.rfind("aim at", 0) != 0) return false;
      why_.clear();
      locked_.insert(door);
      return true;
    }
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

bool Pilot::walkTo(const Vec3& goal, float within, const std::string& what, double giveUp) {
  if (!walk(goal, within, what, giveUp, nullptr)) return false;
  holdForward(false);
  // Come to rest before aiming from here.
  return wait(0.3);
}

bool Pilot::walkLeg(const Vec3& goal, float within, const std::function<bool()>& stop) {
  return walk(goal, within, "the next place", 150.0, &stop);
}

bool Pilot::walk(const Vec3& goal, float within, const std::string& what, double giveUp,
                 const std::function<bool()>* stop) {
  NavMesh* mesh = world_.findService<NavMesh>();
  if (!mesh || !mesh->built()) return fail("walk to " + what + ": there is no navmesh");
  NavPath path;
  std::size_t next = 1;
  double planned = -1e9;
  const double started = world_.time().time;
  Vec3 lastPlace = playerPosition();
  double lastMoved = started;
  while (true) {
    if (BearTrap* trap = trapHolding()) {
      if (!freeFrom(*trap)) return false;
      lastMoved = world_.time().time;
      planned = -1e9;
    }
    const Vec3 here = playerPosition();
    if (flat(here, goal) <= within && std::abs(here.y - goal.y) < 2.6f) break;
    if (stop && (*stop)()) return true;
    // Carried to another floor meanwhile (a ride asked for before): no walk gets there.
    if (floorOf(here.y) != floorOf(goal.y))
      return fail("walk to " + what + ": it is on floor " + std::to_string(floorOf(goal.y)) + ", the player on floor " +
                  std::to_string(floorOf(here.y)));
    const double now = world_.time().time;
    if (now - started > giveUp)
      return fail("walk to " + what + ": still " + std::to_string(flat(here, goal)) + " m away after " +
                  std::to_string(static_cast<int>(giveUp)) + " s, held at " + place(here) + " on floor " +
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
  return true;
}

BearTrap* Pilot::trapHolding() const {
  // Only the one at the player's feet: a trap lets go of a player taken away (a capture) in
  // its own next update.
  for (BearTrap* trap : world_.findObjectsOfType<BearTrap>())
    if (trap->PlayerTrapped && flat(trap->object().transform().position(), playerPosition()) < 1.5f) return trap;
  return nullptr;
}

// Snapped shut on the player: look down at it and hold F (or the HOLD button) until the bar fills.
bool Pilot::freeFrom(BearTrap& trap) {
  holdForward(false);
  out_ << "  caught in a bear trap: hold it open\n";
  if (!aim(trap.object(), "the bear trap")) return false;
  Input* input = world_.findService<Input>();
  if (!input) return fail("the bear trap: no input");
  const double seconds = 1.0 / BearTrap::kFillRate + 1.0;
  auto freed = [&] { return !trapHolding(); };
  Hold* hold = trap.HoldToRemoveButton ? trap.HoldToRemoveButton->get<Hold>() : nullptr;
  if (!touch_) {
    // Pressed again when the hold did not take the press (the view still settling on it).
    for (int tries = 0; tries < 3 && trapHolding(); ++tries) {
      if (!wait(0.3)) return false;
      input->setKey(Key::F, true);
      const bool took = waitFor([&] { return hold && hold->PressButton; }, 0.5);
      const bool ok = took && waitFor(freed, seconds);
      input->setKey(Key::F, false);
      if (!why_.empty()) return false;
      if (ok) return frame();
      if (!aim(trap.object(), "the bear trap")) return false;
    }
    Interact* interact = world_.findObjectOfType<Interact>();
    return fail(std::string("the bear trap does not let go after holding F") +
                (interact && interact->SeeTrap ? "" : " (the view is not on it)"));
  }
  Object* button = trap.HoldToRemoveButton.get();
  bool found = false;
  const Vec2 at = button ? centreOf(world_, *button, found) : Vec2(0.f);
  if (!found) return fail("the bear trap: its HOLD button is not shown");
  input->touchDown(kButtonFinger, at);
  const bool ok = waitFor(freed, seconds);
  input->touchUp(kButtonFinger, at);
  if (!ok) return fail(why_.empty() ? "the bear trap does not let go after holding its button" : why_);
  return frame();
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

bool Pilot::pressRemote(const std::string& what) { return click(MouseButton::Left, "UseButton", "remote at " + what); }

bool Pilot::fire(const std::string& button, const std::string& what) {
  return click(MouseButton::Right, button, "fire at " + what);
}

bool Pilot::click(MouseButton mouse, const std::string& button, const std::string& what) {
  Input* input = world_.findService<Input>();
  if (!input) return fail(what + ": no input");
  if (!touch_) {
    input->setMouseButton(mouse, true);
    if (!frame()) return false;
    input->setMouseButton(mouse, false);
    return wait(0.5);
  }
  Object* b = world_.find(button);
  bool found = false;
  const Vec2 at = b && b->activeInHierarchy() ? centreOf(world_, *b, found) : Vec2(0.f);
  if (!found) return fail(what + ": the " + button + " button is not shown");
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
  Object* p = player();
  Elevator* elevator = p ? p->get<Elevator>() : nullptr;
  if (!elevator) return fail("the player carries no elevator panel");
  // The panel's buttons wait for the doors: a press that finds them locked is tried again.
  std::string error;
  auto pressWhenOpen = [&](const std::string& name, double seconds) {
    return waitFor([&] { return Ui::press(world_, name, &error); }, seconds) && frame();
  };
  // The floor the panel shows, as the rider reads it.
  auto shown = [&] {
    const Text* t = elevator->Floor_Num.get();
    return t && !t->text.empty() && std::isdigit(static_cast<unsigned char>(t->text[0])) ? t->text[0] - '0' : 0;
  };
  // The cabin's doors open on a call; the last step in is walked with the keys or the stick.
  // Held out (the doors still shut, something in the way) or the panel gone before the ride,
  // the player steps back and in again.
  bool sent = false;
  for (int tries = 0; tries < 3 && !sent; ++tries) {
    // The cabin stands elsewhere (the player woke on another floor): called with the button
    // beside the doors, whose indicator shows where it is.
    Object* calls[] = {elevator->ElevatorButton1.get(), elevator->ElevatorButton2.get(), elevator->ElevatorButton3.get()};
    if (elevator->currentFloorTeller2 != from && calls[from - 1]) {
      Object& call = *calls[from - 1];
      out_ << "  call the cabin from floor " << elevator->currentFloorTeller2 << "\n";
      if (!walkTo(call, "the elevator's call button") || !aim(call, "the call button") || !use("the call button"))
        return false;
      if (!waitFor([&] { return elevator->currentFloorTeller2 == from; }, 20.0))
        return fail(why_.empty() ? "the cabin did not come to floor " + std::to_string(from) : why_);
    }
    if (!walkTo(spot->transform().position(), 0.8f, "the elevator on floor " + std::to_string(from))) return false;
    if (!look(cabin->transform().position())) return false;
    if (!walkStraight(1.5, cabin->transform().position())) return false;
    if (!wait(1.2)) return false;
    bool ok = true;
    for (int presses = 0; ok && shown() != floor && presses < 3; ++presses)
      ok = pressWhenOpen(shown() < floor ? "UpButton" : "DownButton", presses == 0 ? 4.0 : 3.0);
    sent = ok && shown() == floor && pressWhenOpen("SubmitButton", 3.0);
    if (!sent && !why_.empty()) return false;
  }
  if (!sent) {
    char state[200];
    std::snprintf(state, sizeof state, " (the panel shows %d, the cabin stands at floor %d, the player %.1f m from it, panel %.2f, buttons %.2f)",
                  shown(), elevator->currentFloorTeller2, flat(playerPosition(), cabin->transform().position()),
                  elevator->Panel ? elevator->Panel->alpha : -1.f, elevator->Buttons ? elevator->Buttons->alpha : -1.f);
    return fail("the elevator's panel on floor " + std::to_string(from) + " stays locked: " + error + state);
  }
  if (!waitFor([&] { return elevator->currentFloorTeller2 == floor && !elevator->Teleporting && playerFloor() == floor; }, 8.0))
    return fail("the elevator did not bring the player from floor " + std::to_string(from) + " to " +
                std::to_string(floor) + " (it stands at " + std::to_string(elevator->currentFloorTeller2) + ")");
  return wait(1.0);
}

}  // namespace lk
