/*
 * Plays one clip at a time from a list of named entries, each with its own binding to the objects
 * it moves. Starting a clip rewinds the shared playhead and writes the first pose at once; after
 * that each update advances the playhead, writes the pose and then fires the events that were
 * passed. The index of the playing entry is the state everything else checks, with -1 meaning
 * stopped. Event operations can call back into this component, so the update checks that index
 * again after each one.
 */
#include "platform/anim/Animation.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

Animation& Animation::addClip(std::string name, ClipPtr c) {
  if (clip.empty()) clip = name;
  for (Entry& e : clips_)
    if (e.name == name) {
      e.clip = std::move(c);
      // A fresh binding makes the next apply() look up the targets for the new clip. The playhead
      // is left alone, so a clip replaced while playing goes on from the same time.
      e.binding = ClipBinding();
      return *this;
    }
  clips_.push_back(Entry{std::move(name), std::move(c), {}});
  return *this;
}

bool Animation::hasClip(std::string_view name) const {
  return std::any_of(clips_.begin(), clips_.end(), [&](const Entry& e) { return e.name == name; });
}

void Animation::OnEnable() {
  autoPlayed_ = false;
  if (playAutomatically && hasClip(clip)) {
    autoPlayed_ = true;
    playing_ = -1;  // enabling again plays from the start
    play(clip);
  }
}

void Animation::Start() {
  // Clips added after the component woke up (outside a scene build) still auto-play.
  if (!autoPlayed_ && playAutomatically && playing_ < 0 && hasClip(clip)) {
    autoPlayed_ = true;
    play(clip);
  }
}

bool Animation::play(std::string_view name) {
  auto it = std::find_if(clips_.begin(), clips_.end(), [&](const Entry& e) { return e.name == name; });
  if (it == clips_.end() || !it->clip) {
    logWarning("Animation on ", object().path(), ": no clip \"", name, "\"");
    return false;
  }
  const int index = static_cast<int>(it - clips_.begin());
  // A clip that ran to its end is no longer playing, so asking for it again restarts it.
  if (index == playing_ && isPlaying()) return true;
  playing_ = index;
  head_.restart(0);
  writePose();
  return true;
}

bool Animation::isPlaying() const {
  if (playing_ < 0) return false;
  const AnimationClip& c = *clips_[static_cast<std::size_t>(playing_)].clip;
  return !head_.finished(c, c.loop());
}

bool Animation::isPlaying(std::string_view name) const {
  return isPlaying() && clips_[static_cast<std::size_t>(playing_)].name == name;
}

void Animation::stop() { playing_ = -1; }

void Animation::Update() {
  if (!isPlaying()) return;
  const int index = playing_;
  // The due list points into this clip's events, so the clip has to outlive the loop below.
  ClipPtr keep = clips_[static_cast<std::size_t>(index)].clip;  // an event may replace it
  std::vector<const AnimationClip::Event*> due;
  head_.advance(*keep, keep->loop(), static_cast<double>(world().time().deltaTime) * std::max(0.f, speed), due);
  // The step that crosses the end still writes a pose, held at the clip's length, so the object
  // rests on the last keys.
  writePose();
  for (const AnimationClip::Event* e : due) {
    fireAnimationEvent(object(), e->operation);
    if (playing_ != index || !isActiveAndEnabled()) break;
  }
}

void Animation::writePose() {
  if (playing_ < 0 || !isActiveAndEnabled()) return;
  Entry& e = clips_[static_cast<std::size_t>(playing_)];
  e.binding.apply(object(), *e.clip, head_.clipTime(*e.clip, e.clip->loop()));
}

void Animation::inspect(Inspector& in) {
  in.field("clip", clip);
  in.field("playAutomatically", playAutomatically);
  in.field("speed", speed);
}

}  // namespace lk
