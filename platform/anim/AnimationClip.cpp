/*
 * Builds clips out of sorted keys and events, samples them, writes the result onto a tree of
 * objects and works out which events a time step passes. The building calls insert in time order
 * and stretch the length as they go, and sampling and event passing rely on both. A player
 * advances its playhead, turns the running time into a clip time and hands that to the binding,
 * which samples each curve and writes only the values that changed. The playhead reports events as
 * pointers into the clip, so the clip must stay alive until they have been fired.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace lk {

namespace {

// Keeps the keys sorted, which the binary search in bracket() needs. A key at a time already
// present goes after the existing one, so two keys at 1 s make a jump: the first ends the stretch
// before it and the second begins the next.
template <typename T>
void insertKey(std::vector<Keyframe<T>>& keys, float time, const T& value) {
  auto at = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const Keyframe<T>& k) { return t < k.time; });
  keys.insert(at, Keyframe<T>{time, value});
}

// The pair of keys around `time` and how far between them it lies (0..1).
template <typename T>
std::pair<std::size_t, float> bracket(const std::vector<Keyframe<T>>& keys, float time) {
  // The caller must have ruled out times at or beyond the first and last key. The search then
  // lands strictly inside the list, and both i - 1 and i are valid.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe<T>& k) { return t < k.time; });
  auto i = static_cast<std::size_t>(next - keys.begin());
  const Keyframe<T>& a = keys[i - 1];
  const Keyframe<T>& b = keys[i];
  float span = b.time - a.time;
  // With keys at 1 s and 3 s, a time of 1.5 gives (1.5 - 1) / 2 = 0.25.
  return {i - 1, span > 0.f ? (time - a.time) / span : 1.f};
}

Quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), kUp); }

}  // namespace

AnimationClip::Curve& AnimationClip::curve(std::string_view path) {
  // The returned reference may dangle once another path is added, because curves_ can reallocate;
  // use it at once, as the key methods do.
  for (Curve& c : curves_)
    if (c.path == path) return c;
  curves_.push_back(Curve{std::string(path), {}, {}, {}});
  return curves_.back();
}

void AnimationClip::grow(float time) { length_ = std::max(length_, time); }

AnimationClip& AnimationClip::position(std::string_view path, float time, const Vec3& p) {
  insertKey(curve(path).position, time, p);
  grow(time);
  return *this;
}

AnimationClip& AnimationClip::rotation(std::string_view path, float time, const Quat& q) {
  // Normalized here because slerp expects unit quaternions.
  insertKey(curve(path).rotation, time, glm::normalize(q));
  grow(time);
  return *this;
}

AnimationClip& AnimationClip::eulerAngles(std::string_view path, float time, const Vec3& degrees) {
  return rotation(path, time, eulerDegrees(degrees.x, degrees.y, degrees.z));
}

AnimationClip& AnimationClip::scale(std::string_view path, float time, const Vec3& s) {
  insertKey(curve(path).scale, time, s);
  grow(time);
  return *this;
}

AnimationClip& AnimationClip::event(float time, std::string operation) {
  // Events at the same time stay in the order they were added, which is also the order they fire
  // in.
  auto at = std::upper_bound(events_.begin(), events_.end(), time,
                             [](float t, const Event& e) { return t < e.time; });
  events_.insert(at, Event{time, std::move(operation)});
  grow(time);
  return *this;
}

AnimationClip& AnimationClip::looping(bool loop) {
  loop_ = loop;
  return *this;
}

AnimationClip& AnimationClip::named(std::string name) {
  name_ = std::move(name);
  return *this;
}

AnimationClip& AnimationClip::lengthAtLeast(float seconds) {
  grow(seconds);
  return *this;
}

// Goes through the ordinary building calls, so keys for a path both clips have are merged in time
// order. The name and the looping flag of the other clip are not taken over.
AnimationClip& AnimationClip::with(const AnimationClip& other) {
  for (const Curve& c : other.curves_) {
    for (const auto& k : c.position) position(c.path, k.time, k.value);
    for (const auto& k : c.rotation) rotation(c.path, k.time, k.value);
    for (const auto& k : c.scale) scale(c.path, k.time, k.value);
  }
  for (const Event& e : other.events_) event(e.time, e.operation);
  // Carries over length the keys do not account for: a clip with its last key at 1 s but stretched
  // to 2 s still makes this one at least 2 s long.
  grow(other.length_);
  return *this;
}

AnimationClip AnimationClip::rotateY(std::string_view path, float fromDegrees, float toDegrees,
                                     float seconds) {
  // Spherical interpolation takes the short way round; keys at most 90 degrees apart keep a
  // long swing turning the way it was asked to.
  AnimationClip clip;
  // From 0 to 270 degrees this gives 3 segments, with keys at 0, 90, 180 and 270. Equal angles
  // would give 0, so the minimum of 1 also keeps the division below valid.
  int segments = std::max(1, static_cast<int>(std::ceil(std::abs(toDegrees - fromDegrees) / 90.f)));
  for (int i = 0; i <= segments; ++i) {
    float f = static_cast<float>(i) / static_cast<float>(segments);
    clip.rotation(path, seconds * f, yaw(fromDegrees + (toDegrees - fromDegrees) * f));
  }
  return clip;
}

AnimationClip AnimationClip::rotate(std::string_view path, const Vec3& fromDegrees,
                                    const Vec3& toDegrees, float seconds) {
  AnimationClip clip;
  // With only two keys slerp picks the shorter arc: 0 to 270 about one axis turns 90 degrees
  // backwards. Use rotateY() where the direction matters.
  clip.eulerAngles(path, 0.f, fromDegrees).eulerAngles(path, seconds, toDegrees);
  return clip;
}

AnimationClip AnimationClip::move(std::string_view path, const Vec3& from, const Vec3& to,
                                  float seconds) {
  AnimationClip clip;
  clip.position(path, 0.f, from).position(path, seconds, to);
  return clip;
}

AnimationClip AnimationClip::resize(std::string_view path, const Vec3& from, const Vec3& to,
                                    float seconds) {
  AnimationClip clip;
  clip.scale(path, 0.f, from).scale(path, seconds, to);
  return clip;
}

AnimationClip AnimationClip::yawKeys(std::string_view path,
                                     std::initializer_list<std::pair<float, float>> timeDegrees) {
  AnimationClip clip;
  // Each pair of neighbouring keys is joined the short way round, so keys less than 180 degrees
  // apart are needed to keep a chosen direction.
  for (const auto& [time, degrees] : timeDegrees) clip.rotation(path, time, yaw(degrees));
  return clip;
}

Vec3 AnimationClip::sample(const std::vector<Keyframe<Vec3>>& keys, float time) {
  // The list must not be empty; apply() checks that before sampling. These two early returns clamp
  // the time and also meet the precondition of bracket().
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto [i, f] = bracket(keys, time);
  return glm::mix(keys[i].value, keys[i + 1].value, f);
}

Quat AnimationClip::sample(const std::vector<Keyframe<Quat>>& keys, float time) {
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto [i, f] = bracket(keys, time);
  return glm::slerp(keys[i].value, keys[i + 1].value, f);
}

void ClipBinding::apply(Object& root, const AnimationClip& clip, float time, float weight) {
  const auto& curves = clip.curves();
  // The targets are looked up again only when a different clip object arrives, so a child added or
  // renamed later is not noticed while the same clip plays.
  if (clip_ != &clip) {
    clip_ = &clip;
    targets_.assign(curves.size(), ObjectRef());
    for (std::size_t i = 0; i < curves.size(); ++i) {
      Object* target = curves[i].path.empty() ? &root : root.child(curves[i].path);
      if (!target)
        logWarning("Animation clip \"", clip.name(), "\" on ", root.path(), ": no object \"",
                   curves[i].path, "\"");
      // A missing target is stored as well, to keep this list parallel to the curves.
      targets_[i] = ObjectRef(target);
    }
  }
  for (std::size_t i = 0; i < curves.size(); ++i) {
    Object* target = targets_[i].get();
    if (!target) continue;
    Transform& t = target->transform();
    const AnimationClip::Curve& c = curves[i];
    // Unchanged values are not written, so a held pose does not wake physics every frame.
    const bool blend = weight < 1.f;
    if (!c.position.empty()) {
      Vec3 p = AnimationClip::sample(c.position, time);
      // Blending starts from the transform as it is now, so the outgoing pose must be written
      // first. At x = 0 with a clip value of 10 and a weight of 0.25 the result is 2.5.
      if (blend) p = glm::mix(t.localPosition(), p, weight);
      if (p != t.localPosition()) t.setLocalPosition(p);
    }
    if (!c.rotation.empty()) {
      Quat q = glm::normalize(AnimationClip::sample(c.rotation, time));
      if (blend) q = glm::normalize(glm::slerp(t.localRotation(), q, weight));
      if (q != t.localRotation()) t.setLocalRotation(q);
    }
    if (!c.scale.empty()) {
      Vec3 s = AnimationClip::sample(c.scale, time);
      if (blend) s = glm::mix(t.localScale(), s, weight);
      if (s != t.localScale()) t.setLocalScale(s);
    }
  }
}

void Playhead::advance(const AnimationClip& clip, bool loop, double dt,
                       std::vector<const AnimationClip::Event*>& due) {
  const double from = time;
  const double to = time + dt;
  // Steps cover the range after `from` up to and including `to`, so an event on the boundary
  // between two steps fires once. Only the first step after a restart includes its own start,
  // which lets an event at 0 fire.
  const bool inclusive = fresh;
  fresh = false;
  if (dt < 0) {
    time = std::max(0.0, to);
    return;
  }
  time = to;
  const auto& events = clip.events();
  if (events.empty()) return;
  auto passed = [&](double at) { return (at > from || (inclusive && at >= from)) && at <= to; };
  const double length = clip.length();
  if (!loop || length <= 0) {
    for (const auto& e : events)
      if (passed(e.time)) due.push_back(&e);
    return;
  }
  // A huge step over a short loop would list thousands of passes; the last few are enough.
  constexpr double kMaxPasses = 64;
  // Events are compared in unwrapped time. With a length of 2 and a step from 1.5 to 4.5, passes 0
  // to 2 are scanned; an event at 0.5 falls at 0.5, 2.5 and 4.5, and the last two are due.
  double first = std::floor(from / length);
  const double last = std::floor(to / length);
  first = std::max(first, last - kMaxPasses);
  for (double pass = first; pass <= last; pass += 1.0)
    for (const auto& e : events)
      if (passed(pass * length + e.time)) due.push_back(&e);
}

float Playhead::clipTime(const AnimationClip& clip, bool loop) const {
  const double length = clip.length();
  if (length <= 0) return 0.f;
  // Wrapping 4.5 s over a 2 s clip samples 0.5; a time of exactly the length samples the start
  // again.
  if (loop) return static_cast<float>(std::fmod(time, length));
  return static_cast<float>(std::min(time, length));
}

void fireAnimationEvent(Object& target, const std::string& operation) {
  // By index: the operation may add components to the object.
  for (std::size_t i = 0; i < target.components().size(); ++i)
    if (callOp(*target.components()[i], operation)) return;
  logError("Animation event \"", operation, "\" on ", target.path(),
           ": no component has that operation");
}

}  // namespace lk
