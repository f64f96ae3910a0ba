// Sound clips and the library that holds them. The game ships no recordings: every clip it
// names is made by the synthesiser (Synth.h) the first time the library is asked for it.
#pragma once

#include <chrono>
#include <cstddef>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace lk {

// Immutable once made; shared by every source that plays it. A clip of the library may
// still be being made on another thread: wait() (or frames(), length()) before reading its
// samples; a source does so when it starts to play it. A clip whose length is known
// beforehand (the long music loops) is played at once instead: it sounds silent, its position
// running as it would, until hasSamples().
struct AudioClip {
  std::string name;
  int sampleRate = 44100;     // 44100 or 48000
  int channels = 1;           // 1 mono, 2 stereo (interleaved)
  std::vector<float> samples;
  std::shared_future<void> ready;  // valid while (or after) it is made in the background
  std::size_t knownFrames = 0;     // > 0: the length it is being made with, readable at once

  void wait() const {
    if (ready.valid()) ready.wait();
  }
  bool hasSamples() const {
    return !ready.valid() || ready.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  std::size_t frames() const {
    if (knownFrames > 0) return knownFrames;
    wait();
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
  float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate); }  // seconds
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// What a recipe makes, when it is known beforehand: its clip plays before it is made.
struct ClipFormat {
  int sampleRate = 0;
  int channels = 0;
  std::size_t frames = 0;  // 0: unknown, played once made
};

// Clips by name. Built-in clips are registered as recipes, made in the background on every
// core: the short ones from when the library is first built, the long music loops from their
// first request (they cost more than all the rest together and a headless run may never ask
// for them). A clip is handed out at once and joined when it is first played.
class ClipLibrary {
 public:
  using Recipe = std::function<AudioClip()>;

  // The process-wide library with every built-in clip. Clips never change once made, so all
  // worlds (and the tests, which create many) share one and pay synthesis once.
  static ClipLibrary& shared();
  // A fresh library with the built-ins registered and the eager ones made (for the bench).
  static std::unique_ptr<ClipLibrary> withBuiltins();

  ClipLibrary() = default;
  ~ClipLibrary();
  ClipLibrary(const ClipLibrary&) = delete;
  ClipLibrary& operator=(const ClipLibrary&) = delete;

  // The clip of that name. A missing name logs a warning (once per name) and gives a valid,
  // silent clip of 0.1 s, so a scene with a typo still runs.
  AudioClipPtr clip(std::string_view name);
  bool has(std::string_view name) const;
  // Every registered name, sorted.
  std::vector<std::string> names() const;

  void add(AudioClipPtr clip);
  // `lazy`: made on first request instead of by synthesiseEager().
  void addRecipe(std::string name, Recipe recipe, bool lazy, ClipFormat format = {});
  // Starts making every non-lazy recipe not yet made.
  void synthesiseEager();
  // Starts making the named clips: a scene that will play the music loops asks for them as
  // it starts to load.
  void prepare(std::initializer_list<std::string_view> names);
  // Off (a headless run, where no mix is ever made): a clip whose length is known beforehand
  // is never made; it plays silent with its position running, as it does while being made.
  // Set before the clips are first asked for.
  void setHeard(bool heard);
  // Waits until every clip started so far is made.
  void finish();
  // Thread seconds spent making clips so far (reported by the bench).
  double synthesisSeconds() const;

 private:
  struct Entry {
    Recipe recipe;
    bool lazy = false;
    ClipFormat format;
    AudioClipPtr clip;
    bool unmade = false;  // handed out silent, never made (not heard)
  };
  AudioClipPtr make(const std::string& name, Entry& e);
  void work();

  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::map<std::string, AudioClipPtr, std::less<>> missing_;
  // The background makers: a queue of clips to make and the threads that take from it.
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> jobs_;
  std::vector<std::thread> workers_;
  bool stopping_ = false;
  bool heard_ = true;
  // The `ready` of the clips never made: never fulfilled, so they never report samples.
  std::promise<void> never_;
  std::shared_future<void> neverReady_ = never_.get_future().share();
  double synthesisSeconds_ = 0;
};

}  // namespace lk
