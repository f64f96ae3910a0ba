#include "platform/audio/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Captions.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace lk {
namespace {

// Device queue bounds, in frames. Below the low mark the mixer runs ahead to avoid a gap
// (frames are not exactly as long as the device's clock); above the high mark (after a long
// frame) a block is dropped rather than letting latency grow.
constexpr Uint32 kLowWater = AudioMixer::kSampleRate / 20;   // 50 ms
constexpr Uint32 kHighWater = AudioMixer::kSampleRate / 4;   // 250 ms
constexpr float kSqrt2 = 1.41421356f;
constexpr float kQuarterPi = 0.78539816f;

// Mixes one voice into `out` (null: none, the position runs alone) with gains ramping from the
// previous block's to (left, right). False once a non-looping voice has played to its end.
bool renderVoice(AudioSource::Voice& v, bool loop, float pitch, float left, float right,
                 float* out, int frames) {
  const AudioClip& c = *v.clip;
  const std::size_t n = c.frames();
  if (n == 0) return false;
  const double step = static_cast<double>(c.sampleRate) / AudioMixer::kSampleRate *
                      static_cast<double>(std::max(pitch, 0.01f));
  float l0 = v.lastLeft < 0.f ? left : v.lastLeft;
  float r0 = v.lastLeft < 0.f ? right : v.lastRight;
  // A clip still being made, or one heard at no gain (a music layer faded out, a sound out
  // of reach), adds nothing: only its position runs, exactly as it would.
  const bool sounding = out && (l0 != 0.f || r0 != 0.f || left != 0.f || right != 0.f) && c.hasSamples();
  const float dl = (left - l0) / static_cast<float>(frames);
  const float dr = (right - r0) / static_cast<float>(frames);
  v.lastLeft = left;
  v.lastRight = right;
  const float* s = c.samples.data();
  const double end = static_cast<double>(n);
  const double pos = v.position;
  // Positions are the block's start plus whole steps, so a voice that is only running (not
  // heard) lands exactly where a mixed one does, without a loop over its samples.
  if (sounding) {
    for (int i = 0; i < frames; ++i) {
      double at = pos + static_cast<double>(i) * step;
      if (at >= end) {
        if (!loop) break;
        at = std::fmod(at, end);
      }
      const std::size_t i0 = std::min(static_cast<std::size_t>(at), n - 1);
      const std::size_t i1 = i0 + 1 < n ? i0 + 1 : (loop ? 0 : i0);
      const float t = static_cast<float>(at - static_cast<double>(i0));
      float a, b;
      if (c.channels == 1) {
        a = s[i0] + (s[i1] - s[i0]) * t;
        b = a;
      } else {
        a = s[2 * i0] + (s[2 * i1] - s[2 * i0]) * t;
        b = s[2 * i0 + 1] + (s[2 * i1 + 1] - s[2 * i0 + 1]) * t;
      }
      out[2 * i] += a * l0;
      out[2 * i + 1] += b * r0;
      l0 += dl;
      r0 += dr;
    }
  }
  double next = pos + static_cast<double>(frames) * step;
  if (next >= end) {
    if (!loop) {
      v.position = end;
      return false;
    }
    next = std::fmod(next, end);
  }
  v.position = next;
  return true;
}

}  // namespace

AudioMixer::AudioMixer(World& world) : world_(world), clips_(&ClipLibrary::shared()) {
  // Audio runs on real time: the pause menu's slowed game must not slow the sound.
  world_.addStageHook(Stage::Audio, [this](float) { advance(world_.time().unscaledDeltaTime); });
}

AudioMixer::~AudioMixer() {
  closeDevice();
  for (AudioSource* s : sources_) s->playback().mixer = nullptr;
}

bool AudioMixer::openDevice() {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logWarning("No audio device (", SDL_GetError(), "); sound is off.");
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the Audio stage: no second thread touches the mixer
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    logWarning("No audio device (", SDL_GetError(), "); sound is off.");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  logInfo("Audio device open: ", have.freq, " Hz, ", static_cast<int>(have.channels), " channels.");
  return true;
}

void AudioMixer::closeDevice() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
}

void AudioMixer::setMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.f, 1.f); }

void AudioMixer::attach(AudioSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
    sources_.push_back(&source);
}

void AudioMixer::detach(AudioSource& source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

void AudioMixer::attach(AudioListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
    listeners_.push_back(&listener);
}

void AudioMixer::detach(AudioListener& listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

AudioMixer::Ear AudioMixer::ear() const {
  // No listener in the scene: 3D sources are heard from the origin, facing +Z.
  if (listeners_.empty()) return Ear{};
  const Transform& t = listeners_.front()->transform();
  return Ear{t.position(), t.right(), t.forward()};
}

int AudioMixer::activeVoices() const {
  int n = 0;
  for (const AudioSource* s : sources_) {
    const auto& p = s->playback();
    n += (p.hasMain ? 1 : 0) + static_cast<int>(p.oneShots.size());
  }
  return n;
}

void AudioMixer::mixSource(AudioSource& s, const Ear& e, float* out, int frames) {
  AudioSource::Playback& p = s.playback();
  if (p.paused || (paused_ && !s.ignoreListenerPause)) return;
  if (!p.hasMain && p.oneShots.empty()) return;

  float left = s.mute ? 0.f : std::max(s.volume, 0.f);
  float right = left;
  const float blend = std::clamp(s.spatialBlend, 0.f, 1.f);
  if (blend > 0.f) {
    Vec3 offset = s.transform().position() - e.position;
    float distance = glm::length(offset);
    float gain = s.distanceGain(distance);
    float pan = distance > 1e-4f ? std::clamp(glm::dot(offset / distance, e.right), -1.f, 1.f) : 0.f;
    // Constant power, scaled so that straight ahead is unity in both ears.
    float angle = (pan + 1.f) * kQuarterPi;
    float pl = std::min(1.f, kSqrt2 * std::cos(angle));
    float pr = std::min(1.f, kSqrt2 * std::sin(angle));
    left *= 1.f + (gain * pl - 1.f) * blend;
    right *= 1.f + (gain * pr - 1.f) * blend;
  }

  if (p.hasMain && p.main.clip) {
    if (!renderVoice(p.main, s.loop, s.pitch, left, right, out, frames)) {
      p.hasMain = false;
      p.main = AudioSource::Voice{};
    }
  } else {
    p.hasMain = false;
  }
  auto& shots = p.oneShots;
  for (std::size_t i = 0; i < shots.size();) {
    AudioSource::Voice& v = shots[i];
    if (renderVoice(v, false, s.pitch, left * v.volumeScale, right * v.volumeScale, out, frames)) {
      ++i;
    } else {
      shots.erase(shots.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void AudioMixer::mix(float* out, int frames) { run(out, frames); }

void AudioMixer::run(float* out, int frames) {
  if (frames <= 0) return;
  if (out) std::fill(out, out + frames * kChannels, 0.f);
  const Ear e = ear();
  for (AudioSource* s : sources_) mixSource(*s, e, out, frames);
  if (!out) return;
  const float master = masterVolume_;
  for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i] * master, -1.f, 1.f);
}

void AudioMixer::reportCaptions(Captions& captions) {
  const Ear e = ear();
  // The way a sound came from is the way on the floor: a step overhead is still ahead.
  Vec3 ahead(e.forward.x, 0.f, e.forward.z), side(e.right.x, 0.f, e.right.z);
  if (glm::length(ahead) < 1e-4f) ahead = Vec3(0.f, 0.f, 1.f);
  if (glm::length(side) < 1e-4f) side = Vec3(1.f, 0.f, 0.f);
  for (AudioSource* s : sources_) {
    const AudioSource::Playback& p = s->playback();
    if (p.paused || (paused_ && !s->ignoreListenerPause) || s->mute) continue;
    if (!p.hasMain && p.oneShots.empty()) continue;
    const bool positional = s->spatialBlend >= 0.5f;
    float loudness = std::max(s->volume, 0.f) * masterVolume_;
    float bearing = 0.f;
    if (s->spatialBlend > 0.f) {
      const Vec3 offset = s->transform().position() - e.position;
      const float blend = std::clamp(s->spatialBlend, 0.f, 1.f);
      loudness *= 1.f + (s->distanceGain(glm::length(offset)) - 1.f) * blend;
      bearing = std::atan2(glm::dot(offset, glm::normalize(side)), glm::dot(offset, glm::normalize(ahead)));
    }
    auto report = [&](const AudioSource::Voice& v, float scale) {
      const std::string& text = !s->caption.empty() ? s->caption : v.clip ? captions.clipCaption(v.clip->name) : s->caption;
      if (!text.empty()) captions.heard(text, positional, bearing, loudness * scale);
    };
    if (p.hasMain) report(p.main, 1.f);
    for (const AudioSource::Voice& v : p.oneShots) report(v, v.volumeScale);
  }
}

void AudioMixer::advance(float seconds) {
  if (Captions* c = world_.findService<Captions>(); c && c->enabled) reportCaptions(*c);
  frameDebt_ += static_cast<double>(std::max(seconds, 0.f)) * kSampleRate;
  const int frames = static_cast<int>(frameDebt_);
  frameDebt_ -= frames;
  if (!device_ && !keepMix) {
    lastMix_.clear();
    run(nullptr, frames);
    return;
  }
  lastMix_.assign(static_cast<std::size_t>(frames) * kChannels, 0.f);
  run(lastMix_.data(), frames);
  if (device_) queueToDevice(frames);
}

void AudioMixer::queueToDevice(int frames) {
  constexpr Uint32 kFrameBytes = sizeof(float) * kChannels;
  Uint32 queued = SDL_GetQueuedAudioSize(device_) / kFrameBytes;
  if (queued > kHighWater) return;
  if (frames > 0) SDL_QueueAudio(device_, lastMix_.data(), static_cast<Uint32>(frames) * kFrameBytes);
  queued += static_cast<Uint32>(frames);
  if (queued < kLowWater) {
    const int extra = static_cast<int>(kLowWater - queued);
    scratch_.assign(static_cast<std::size_t>(extra) * kChannels, 0.f);
    mix(scratch_.data(), extra);
    SDL_QueueAudio(device_, scratch_.data(), static_cast<Uint32>(extra) * kFrameBytes);
  }
}

}  // namespace lk
