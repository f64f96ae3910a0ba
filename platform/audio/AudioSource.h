// A sound emitter on an object: one main clip (play / stop / pause, optional loop) plus any
// number of overlapping one-shots. Mixed by AudioMixer; 3D sources are heard relative to the
// active AudioListener.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace lk {

class AudioMixer;

enum class AudioRolloff { Logarithmic, Linear };

class AudioSource : public Behaviour<AudioSource> {
 public:
  AudioSource() = default;
  explicit AudioSource(AudioClipPtr c) : clip(std::move(c)) {}
  AudioSource(const AudioSource&) = default;
  ~AudioSource() override;

  void OnEnable() override;   // playOnAwake starts the clip each time the source comes alive
  void OnDisable() override;  // an inactive or destroyed object falls silent
  void inspect(Inspector& in) override;

  // Restarts the main clip from its beginning. Refused (warning) on an inactive source.
  void play();
  // Plays `c` once on top of whatever plays; volume is `volume` × `volumeScale`.
  void playOneShot(AudioClipPtr c, float volumeScale = 1.f);
  // Stops the main clip and every one-shot.
  void stop();
  // Holds the main clip where it is; isPlaying() is false until unPause().
  void pause();
  void unPause();
  // The main clip or a one-shot is sounding (a listener pause does not change it).
  bool isPlaying() const;
  // Position of the main clip in seconds (0 when stopped).
  float time() const;
  void setTime(float seconds);

  AudioClipPtr clip;
  float volume = 1.f;          // 0..1
  float pitch = 1.f;           // playback rate, > 0
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  bool ignoreListenerPause = false;  // keeps sounding while the listener is paused (menus)
  float spatialBlend = 0.f;    // 0: 2D, 1: fully 3D
  float minDistance = 1.f;     // metres: full volume inside
  float maxDistance = 500.f;   // metres: logarithmic stops falling, linear reaches silence
  AudioRolloff rolloff = AudioRolloff::Logarithmic;
  // The caption its sounds show when captions are on ("Footsteps"); empty: each clip's own.
  std::string caption;

  // --- mixer side
  struct Voice {
    AudioClipPtr clip;
    double position = 0;       // clip frames
    float volumeScale = 1.f;
    float lastLeft = -1.f, lastRight = 0.f;  // gains of the previous block (-1: none yet)
  };
  struct Playback {
    Playback() = default;
    Playback(const Playback&) {}  // a copy of a source starts silent
    Playback& operator=(const Playback&) = delete;
    bool hasMain = false;
    bool paused = false;
    Voice main;
    std::vector<Voice> oneShots;
    AudioMixer* mixer = nullptr;
  };
  Playback& playback() { return playback_; }
  const Playback& playback() const { return playback_; }
  // Distance gain (before volume) for a listener `distance` metres away.
  float distanceGain(float distance) const;

 private:
  void attach();
  void detach();
  Playback playback_;
};

// The ears: the camera carries one. The first active listener is the one heard; without
// one, 3D sources are heard from the origin facing +Z.
class AudioListener : public Behaviour<AudioListener> {
 public:
  // The listener-wide settings, which live on the mixer (they hold with no listener at all).
  static void setVolume(World& world, float volume);  // master volume, 0..1
  static float volume(World& world);
  static void setPause(World& world, bool paused);    // see AudioMixer::setPaused
  static bool pause(World& world);

  AudioListener() = default;
  AudioListener(const AudioListener&) : Behaviour() {}
  ~AudioListener() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  AudioMixer* mixer_ = nullptr;
};

}  // namespace lk
