/*
 * Keeps the playback state of a sound emitter and registers it with the world's mixer while it is
 * enabled; no samples are made here. Enabling attaches the source, after which play() and
 * playOneShot() fill the voices in `playback_` for the mixer to advance. Disabling stops the
 * voices, then detaches. Listeners register the same way, and their static settings go straight to
 * the mixer.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace lk {

AudioSource::~AudioSource() { detach(); }

void AudioSource::attach() {
  if (playback_.mixer) return;
  playback_.mixer = &world().service<AudioMixer>();
  playback_.mixer->attach(*this);
}

// Does nothing when already detached, so OnDisable() followed by the destructor detaches once. The
// mixer lists sources by raw pointer, so a source must leave before it dies.
void AudioSource::detach() {
  if (!playback_.mixer) return;
  playback_.mixer->detach(*this);
  playback_.mixer = nullptr;
}

void AudioSource::OnEnable() {
  // Attaching comes first because play() refuses a source that has no mixer.
  attach();
  if (playOnAwake && clip) play();
}

void AudioSource::OnDisable() {
  stop();
  detach();
}

void AudioSource::play() {
  if (!playback_.mixer) {
    logWarning("Can not play a disabled audio source (", object().name(), ").");
    return;
  }
  // Cleared before the clip check, so play() without a clip still lifts a pause and leaves the
  // current main voice as it was.
  playback_.paused = false;
  if (!clip) return;
  // A clip still being made joins here, when it is first played, unless it can play silent
  // until it is ready (a long music loop: joining it would hold up the scene's load).
  if (clip->knownFrames == 0) clip->wait();
  // The voice holds its own clip pointer, so assigning `clip` later does not change this voice
  // until the next play().
  playback_.main = Voice{clip, 0.0, 1.f};
  playback_.hasMain = true;
}

void AudioSource::playOneShot(AudioClipPtr c, float volumeScale) {
  if (!playback_.mixer) {
    logWarning("Can not play a disabled audio source (", object().name(), ").");
    return;
  }
  if (!c) return;
  if (c->knownFrames == 0) c->wait();
  playback_.oneShots.push_back(Voice{std::move(c), 0.0, volumeScale});
}

void AudioSource::stop() {
  playback_.hasMain = false;
  playback_.main = Voice{};
  playback_.oneShots.clear();
  playback_.paused = false;
}

void AudioSource::pause() { playback_.paused = true; }
void AudioSource::unPause() { playback_.paused = false; }

bool AudioSource::isPlaying() const {
  return !playback_.paused && (playback_.hasMain || !playback_.oneShots.empty());
}

float AudioSource::time() const {
  if (!playback_.hasMain || !playback_.main.clip) return 0.f;
  return static_cast<float>(playback_.main.position / playback_.main.clip->sampleRate);
}

void AudioSource::setTime(float seconds) {
  if (!playback_.hasMain || !playback_.main.clip) return;
  const AudioClip& c = *playback_.main.clip;
  double frames = static_cast<double>(seconds) * c.sampleRate;
  playback_.main.position = std::clamp(frames, 0.0, static_cast<double>(c.frames()));
}

float AudioSource::distanceGain(float distance) const {
  float lo = std::max(minDistance, 1e-3f);
  float hi = std::max(maxDistance, lo);
  // With the default 1 and 500 metres, distance 4 gives 1/4, and anything past 500 stays at 1/500.
  if (rolloff == AudioRolloff::Logarithmic) return lo / std::clamp(distance, lo, hi);
  if (distance <= lo) return 1.f;
  if (distance >= hi) return 0.f;
  // With limits 1 and 5, distance 3 gives 1 - 2/4 = 0.5. When hi equals lo, the two returns above
  // have already answered, so the zero divisor is not reached.
  return 1.f - (distance - lo) / (hi - lo);
}

void AudioSource::inspect(Inspector& in) {
  std::string clipName = clip ? clip->name : std::string();
  const std::string before = clipName;
  in.field("clip", clipName);
  if (clipName != before) clip = clipName.empty() ? nullptr : ClipLibrary::shared().clip(clipName);
  in.field("volume", volume);
  in.field("pitch", pitch);
  in.field("loop", loop);
  in.field("playOnAwake", playOnAwake);
  in.field("mute", mute);
  in.field("ignoreListenerPause", ignoreListenerPause);
  in.field("spatialBlend", spatialBlend);
  in.field("minDistance", minDistance);
  in.field("maxDistance", maxDistance);
  in.field("caption", caption);
  bool playing = isPlaying();  // read-only view
  in.field("isPlaying", playing);
  float position = time();
  const float positionBefore = position;
  in.field("time", position);
  // Seeks only on an edit: writing the unchanged float back would round the double position.
  if (position != positionBefore) setTime(position);
  in.op("Play", [this] { play(); });
  in.op("Stop", [this] { stop(); });
  in.op("Pause", [this] { pause(); });
  in.op("UnPause", [this] { unPause(); });
}

void AudioListener::setVolume(World& world, float volume) { world.service<AudioMixer>().setMasterVolume(volume); }
float AudioListener::volume(World& world) { return world.service<AudioMixer>().masterVolume(); }
void AudioListener::setPause(World& world, bool paused) { world.service<AudioMixer>().setPaused(paused); }
bool AudioListener::pause(World& world) { return world.service<AudioMixer>().paused(); }

AudioListener::~AudioListener() {
  if (mixer_) mixer_->detach(*this);
}

void AudioListener::OnEnable() {
  if (mixer_) return;
  mixer_ = &world().service<AudioMixer>();
  mixer_->attach(*this);
}

void AudioListener::OnDisable() {
  if (!mixer_) return;
  mixer_->detach(*this);
  mixer_ = nullptr;
}

}  // namespace lk
