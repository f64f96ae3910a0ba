// Animation clips: keyframed local transforms of an object and of its named descendants, plus
// timed events that call a component operation by name. Clips are immutable once built and
// shared between the animators (and copies of objects) that play them.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace lk {

class Object;
class Transform;

template <typename T>
struct Keyframe {
  float time;  // seconds from the clip's start
  T value;
};

class AnimationClip {
 public:
  // The keys of one animated object; empty lists leave that part of its transform alone.
  struct Curve {
    std::string path;  // "" is the animated object itself, "a/b" a descendant
    std::vector<Keyframe<Vec3>> position;  // local, metres
    std::vector<Keyframe<Quat>> rotation;  // local
    std::vector<Keyframe<Vec3>> scale;     // local
  };
  struct Event {
    float time;             // seconds from the clip's start, 0..length
    std::string operation;  // an inspected operation of a component on the animated object
  };

  explicit AnimationClip(std::string name = "") : name_(std::move(name)) {}

  // --- building (each returns the clip for chaining; keys may be given in any order)
  AnimationClip& position(std::string_view path, float time, const Vec3& p);
  AnimationClip& rotation(std::string_view path, float time, const Quat& q);
  // Euler angles in degrees, as eulerDegrees() reads them.
  AnimationClip& eulerAngles(std::string_view path, float time, const Vec3& degrees);
  AnimationClip& scale(std::string_view path, float time, const Vec3& s);
  AnimationClip& event(float time, std::string operation);
  AnimationClip& looping(bool loop = true);
  AnimationClip& named(std::string name);
  // At least `seconds` long (a clip is never shorter than its last key or event).
  AnimationClip& lengthAtLeast(float seconds);
  // Adds the other clip's curves and events, at the same times (both leaves of a double door).
  AnimationClip& with(const AnimationClip& other);

  // --- one-line clips for scene builders: `from` at 0, `to` at `seconds`
  // Turns about the local Y axis; arcs of more than 180 degrees keep their direction.
  static AnimationClip rotateY(std::string_view path, float fromDegrees, float toDegrees,
                               float seconds);
  // From one set of Euler angles (degrees) to another, the short way.
  static AnimationClip rotate(std::string_view path, const Vec3& fromDegrees, const Vec3& toDegrees,
                              float seconds);
  static AnimationClip move(std::string_view path, const Vec3& from, const Vec3& to, float seconds);
  static AnimationClip resize(std::string_view path, const Vec3& from, const Vec3& to,
                              float seconds);
  // Local Y angles (degrees) at the given times: a shake, a swing with an overshoot.
  static AnimationClip yawKeys(std::string_view path,
                               std::initializer_list<std::pair<float, float>> timeDegrees);

  // --- reading
  const std::string& name() const { return name_; }
  bool loop() const { return loop_; }
  // Seconds; the last key or event time unless lengthAtLeast() asked for more.
  float length() const { return length_; }
  const std::vector<Curve>& curves() const { return curves_; }
  // Sorted by time.
  const std::vector<Event>& events() const { return events_; }
  // The curve's values at `time` seconds (clamped to the keys), linear between keys,
  // rotations by spherical interpolation.
  static Vec3 sample(const std::vector<Keyframe<Vec3>>& keys, float time);
  static Quat sample(const std::vector<Keyframe<Quat>>& keys, float time);

 private:
  Curve& curve(std::string_view path);
  void grow(float time);

  std::string name_;
  bool loop_ = false;
  float length_ = 0.f;
  std::vector<Curve> curves_;
  std::vector<Event> events_;
};

using ClipPtr = std::shared_ptr<const AnimationClip>;
inline ClipPtr share(AnimationClip clip) { return std::make_shared<const AnimationClip>(std::move(clip)); }

// A clip bound to the objects it moves under one root. Paths are resolved once, on first use;
// a destroyed or missing target is skipped (a missing one is reported once).
class ClipBinding {
 public:
  ClipBinding() = default;
  // A copied component must bind to its own copy of the tree, so copies start unbound.
  ClipBinding(const ClipBinding&) {}
  ClipBinding& operator=(const ClipBinding&) {
    clip_ = nullptr;
    targets_.clear();
    return *this;
  }

  // Writes the clip's pose at `time` seconds (clamped to 0..length) onto `root`'s tree. A
  // `weight` below 1 moves each animated part only that far from where it is toward the
  // clip's pose: laid over the outgoing clip's pose, that is a cross-fade.
  void apply(Object& root, const AnimationClip& clip, float time, float weight = 1.f);

 private:
  const AnimationClip* clip_ = nullptr;
  std::vector<ObjectRef> targets_;  // parallel to the clip's curves
};

// Where a clip is in its playback, and which events a step passes.
struct Playhead {
  double time = 0;     // seconds since the start, unwrapped: grows past the length when looping
  bool fresh = true;   // not advanced yet: events exactly at the start time are still due

  void restart(double at) {
    time = at;
    fresh = true;
  }
  // Moves on by `dt` seconds and appends the events passed on the way, in order; each event
  // is due once per pass, also when the step jumps over it. Going backwards passes no events.
  void advance(const AnimationClip& clip, bool loop, double dt,
               std::vector<const AnimationClip::Event*>& due);
  // The time to sample: wrapped when looping, held at the length otherwise.
  float clipTime(const AnimationClip& clip, bool loop) const;
  bool finished(const AnimationClip& clip, bool loop) const {
    return !loop && time >= clip.length();
  }
};

// Calls the operation on the first component of `target` that has it; logs an error if none.
void fireAnimationEvent(Object& target, const std::string& operation);

}  // namespace lk
