// The software mixer: every live AudioSource mixed to 48 kHz stereo float in the Audio stage
// of each frame, for exactly that frame's real time. With a device the mixed block is queued
// to SDL; without one (headless, tests, a machine with no sound) it goes nowhere, so playback
// state advances identically either way and tests see the same positions as a player hears.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace lk {

class AudioSource;
class AudioListener;
class Captions;

class AudioMixer : public Service {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;

  explicit AudioMixer(World& world);
  ~AudioMixer() override;

  // Opens the default output device (window mode only). False, with a warning, when there is
  // none: the mixer stays on its null device.
  bool openDevice();
  void closeDevice();
  bool deviceOpen() const { return device_ != 0; }

  // Scales everything heard, 0..1.
  void setMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }
  // Listener pause: every source except those with ignoreListenerPause holds still and is
  // silent; positions do not advance.
  void setPaused(bool paused) { paused_ = paused; }
  bool paused() const { return paused_; }

  ClipLibrary& clips() { return *clips_; }
  AudioClipPtr clip(std::string_view name) { return clips_->clip(name); }

  // Mixes `frames` stereo frames (interleaved L R) into `out`, advancing every source.
  void mix(float* out, int frames);
  // Mixes `seconds` of real time (what the Audio stage does each frame).
  void advance(float seconds);
  // The block mixed by the last advance(), interleaved stereo (empty while nothing keeps it).
  const std::vector<float>& lastMix() const { return lastMix_; }
  // Without a device, advance() still makes the samples for lastMix(); off, only the sources'
  // positions run, exactly as they would (the headless game hears nothing: a sixth of its
  // frame was mixing).
  bool keepMix = true;
  // Voices sounding now (main clips and one-shots), paused ones included.
  int activeVoices() const;

  // --- used by AudioSource / AudioListener
  void attach(AudioSource& source);
  void detach(AudioSource& source);
  void attach(AudioListener& listener);
  void detach(AudioListener& listener);

 private:
  struct Ear {
    Vec3 position{0.f};
    Vec3 right{1.f, 0.f, 0.f};
    Vec3 forward{0.f, 0.f, 1.f};
  };
  Ear ear() const;
  // Tells the captions what sounds this frame, and from where.
  void reportCaptions(Captions& captions);
  void mixSource(AudioSource& s, const Ear& ear, float* out, int frames);
  void run(float* out, int frames);  // mix(), or with `out` null only the positions
  void queueToDevice(int frames);

  World& world_;
  ClipLibrary* clips_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  std::vector<float> lastMix_;
  std::vector<float> scratch_;
  double frameDebt_ = 0;  // fractional frames carried between advances
  float masterVolume_ = 1.f;
  bool paused_ = false;
  std::uint32_t device_ = 0;
};

}  // namespace lk
