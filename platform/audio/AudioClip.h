// Sound clips and the library that holds them. The game ships no recordings: every clip it
// names is made by the synthesiser (Synth.h) the first time the library is asked for it.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lk {

// Immutable once made; shared by every source that plays it.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;     // 44100 or 48000
  int channels = 1;           // 1 mono, 2 stereo (interleaved)
  std::vector<float> samples;

  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate); }  // seconds
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Clips by name. Built-in clips are registered as recipes; the short ones are made when the
// library is first built, the long music loops on first request (they cost more than all
// the rest together and a headless run may never play them).
class ClipLibrary {
 public:
  using Recipe = std::function<AudioClip()>;

  // The process-wide library with every built-in clip. Clips never change once made, so all
  // worlds (and the tests, which create many) share one and pay synthesis once.
  static ClipLibrary& shared();
  // A fresh library with the built-ins registered and the eager ones made (for the bench).
  static std::unique_ptr<ClipLibrary> withBuiltins();

  ClipLibrary() = default;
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
  void addRecipe(std::string name, Recipe recipe, bool lazy);
  // Makes every non-lazy recipe not yet made (in parallel).
  void synthesiseEager();
  // Makes the named clips now, in parallel: a scene that will play the music loops asks for
  // them while it loads instead of on first play.
  void prepare(std::initializer_list<std::string_view> names);
  // Real seconds spent making clips so far (start-up cost, reported by the bench and the log).
  double synthesisSeconds() const { return synthesisSeconds_; }

 private:
  struct Entry {
    Recipe recipe;
    bool lazy = false;
    AudioClipPtr clip;
  };
  AudioClipPtr make(const std::string& name, Entry& e);
  void makeAll(const std::vector<std::pair<const std::string*, Entry*>>& todo);

  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::map<std::string, AudioClipPtr, std::less<>> missing_;
  double synthesisSeconds_ = 0;
};

}  // namespace lk
