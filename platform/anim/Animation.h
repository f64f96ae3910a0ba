// The simple animation component: a few named clips, one playing at a time, no states or
// parameters (a box lid, a garage door). Advances in Update on scaled time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace lk {

class Animation : public Behaviour<Animation> {
 public:
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // Adds (or replaces) a clip under `name`; the first one added becomes the default clip.
  Animation& addClip(std::string name, ClipPtr clip);
  Animation& addClip(std::string name, AnimationClip clip) { return addClip(std::move(name), share(std::move(clip))); }
  // The clip's own name.
  Animation& addClip(AnimationClip clip) {
    std::string name = clip.name();
    return addClip(std::move(name), share(std::move(clip)));
  }
  bool hasClip(std::string_view name) const;

  // Starts the clip from its beginning (one already playing goes on); false when there is no
  // such clip.
  bool play(std::string_view name);
  bool play() { return play(clip); }
  // True until a non-looping clip reaches its end, or stop().
  bool isPlaying() const;
  bool isPlaying(std::string_view name) const;
  // Stops where it is; the pose stays.
  void stop();

  std::string clip;              // the default clip's name
  bool playAutomatically = true; // the default clip plays whenever the component is enabled
  float speed = 1.f;             // playback multiplier, >= 0

 private:
  struct Entry {
    std::string name;
    ClipPtr clip;
    ClipBinding binding;
  };
  void writePose();

  std::vector<Entry> clips_;
  int playing_ = -1;
  Playhead head_;
  bool autoPlayed_ = false;
};

}  // namespace lk
