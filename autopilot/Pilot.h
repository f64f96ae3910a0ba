// The autopilot's hands: plays the player through input only, as a person at the keyboard or
// at the touch screen would. It turns the view with the mouse or a dragging finger, walks with
// W or the on-screen stick along a navmesh path, opens the doors in its way, aims, uses, holds
// and rides the elevator. Every call runs frames of the world until it is done or cannot go
// on, and then says why in `why()`.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMesh.h"

namespace lk {

class BearTrap;
class DoorBase;
class Object;
class World;

class Pilot {
 public:
  Pilot(World& world, bool touch, std::ostream& out);

  // Called after every frame; returns false to stop what the pilot is doing (a capture, the
  // scene gone). The autopilot's watch over the enemies runs here.
  std::function<bool()> afterFrame;

  // Runs `seconds` of game time with the held inputs as they are.
  bool wait(double seconds);
  // Runs frames until `done` holds or `seconds` have passed; false on the timeout.
  bool waitFor(const std::function<bool()>& done, double seconds);
  // Walks along the navmesh until within `within` metres (flat) of `goal` on its floor.
  bool walkTo(const Vec3& goal, float within, const std::string& what, double giveUp = 150.0);
  // One leg of a walk that is decided again as it goes: walks toward `goal` until within
  // `within` metres or until `stop` holds, and then keeps the stick or the key held, so the
  // next leg goes on without a break. True when it arrived or stopped; false on a failure.
  bool walkLeg(const Vec3& goal, float within, const std::function<bool()>& stop);
  // Lets go of the walk a leg left held.
  void halt() { holdForward(false); }
  // Walks to an object; within 1.2 m of it or as close as the mesh lets.
  bool walkTo(Object& target, const std::string& what);
  // Turns the view until it points at `at` (within a degree), or fails after 3 s.
  bool look(const Vec3& at);
  // Aims at `target` (its own position) and waits until the interaction ray finds something.
  bool aim(Object& target, const std::string& what);
  // Presses use once (E, or the USE button on a touch screen).
  bool use(const std::string& what);
  // Holds use for `seconds` (E, or the HOLD button).
  bool holdUse(double seconds, const std::string& what);
  // Holds forward for `seconds` (W, or the stick pushed up), steering at `toward` if given.
  bool walkStraight(double seconds, std::optional<Vec3> toward = std::nullopt);
  // Stands at `at` for `seconds`, walking back whenever something shoves the body off it.
  bool holdAt(const Vec3& at, float within, double seconds);
  // Presses the remote control's button (left mouse button, or its REMOTE button).
  bool pressRemote(const std::string& what);
  // Fires the weapon in hand (right mouse button, or its FIRE button named `button`).
  bool fire(const std::string& button, const std::string& what);
  // A UI button by name, as a finger presses it.
  bool press(const std::string& name);
  // Rides the elevator from the cabin on this floor to `floor`.
  bool rideTo(int floor);

  // The floor (1..3) a height stands on.
  static int floorOf(float y);
  // Metres across the floor, heights aside.
  static float flat(const Vec3& a, const Vec3& b);
  int playerFloor() const;
  Object* player() const;
  Vec3 playerPosition() const;
  const std::string& why() const { return why_; }
  // Lets go of every held control and forgets the last failure (a new day).
  void reset();
  bool fail(const std::string& why);

 private:
  bool frame();
  // A mouse button on a desktop, the on-screen `button` on a touch screen.
  bool click(MouseButton mouse, const std::string& button, const std::string& what);
  void steer(const Vec3& at, bool pitch);
  void holdForward(bool on);
  void lookBy(Vec2 degrees);
  BearTrap* trapHolding() const;
  bool freeFrom(BearTrap& trap);
  bool openDoorAhead(const std::vector<Vec3>& corners, std::size_t next);
  // The walk along the navmesh; with `stop`, a leg that leaves the controls held.
  bool walk(const Vec3& goal, float within, const std::string& what, double giveUp, const std::function<bool()>* stop);
  float yaw() const;
  float pitch() const;

  World& world_;
  bool touch_;
  std::ostream& out_;
  std::string why_;
  bool forward_ = false;
  // Measured degrees of turn per pixel of motion (the settings' sensitivity is the game's).
  Vec2 gain_{0.15f, 0.15f};
  Vec2 sent_{0.f};       // pixels sent last frame
  float lastYaw_ = 0.f, lastPitch_ = 0.f;
  bool lookFinger_ = false;
  int unstuck_ = 0;
  std::set<const DoorBase*> locked_;  // tried on the way and found locked
  Vec2 lookAt_{0.f};     // the dragging finger's place, window pixels
};

}  // namespace lk
