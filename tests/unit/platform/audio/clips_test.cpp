// The built-in clips: every one is there and sounds, and a few are checked for what makes
// them recognisable. Set LOCKDOWN_AUDIO_DUMP=<folder> to also write every clip as a WAV file
// (to listen to, or to measure with other tools); nothing is written otherwise.
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <future>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/audio/Dsp.h"

namespace lk {
namespace {

// A library clip with its samples made (it may still be being made in the background).
AudioClipPtr made(ClipLibrary& lib, std::string_view name) {
  AudioClipPtr c = lib.clip(name);
  c->wait();
  return c;
}

// Mono mixdown of a clip.
std::vector<float> monoOf(const AudioClip& c) {
  std::vector<float> out(c.frames());
  for (std::size_t i = 0; i < out.size(); ++i) {
    float s = 0;
    for (int ch = 0; ch < c.channels; ++ch) s += c.samples[i * static_cast<std::size_t>(c.channels) + static_cast<std::size_t>(ch)];
    out[i] = s / static_cast<float>(c.channels);
  }
  return out;
}

double energy(const std::vector<float>& x) {
  double e = 0;
  for (float v : x) e += static_cast<double>(v) * v;
  return e;
}

// Share of the energy above `hz` (4th-order highpass).
double highShare(const AudioClip& c, float hz) {
  std::vector<float> x = monoOf(c), y = x;
  dsp::Biquad a = dsp::highpass(hz), b = dsp::highpass(hz);
  for (float& v : y) v = b(a(v));
  return energy(y) / energy(x);
}

// The loudest `n` samples of a clip, as a mono window.
std::vector<float> loudestWindow(const AudioClip& c, std::size_t n) {
  std::vector<float> x = monoOf(c);
  n = std::min(n, x.size());
  std::size_t best = 0;
  double bestE = -1;
  for (std::size_t at = 0; at + n <= x.size(); at += n / 4) {
    double e = 0;
    for (std::size_t i = 0; i < n; ++i) e += x[at + i] * x[at + i];
    if (e > bestE) bestE = e, best = at;
  }
  return {x.begin() + static_cast<std::ptrdiff_t>(best), x.begin() + static_cast<std::ptrdiff_t>(best + n)};
}

// Energy-weighted mean frequency of the loudest 8192 samples (Hann-windowed DFT).
double centroid(const AudioClip& c) {
  std::vector<float> x = loudestWindow(c, 8192);
  const std::size_t n = x.size();
  for (std::size_t i = 0; i < n; ++i)
    x[i] *= static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n)));
  double num = 0, den = 0;
  for (std::size_t k = 1; k < n / 2; k += 4) {  // a coarse spectrum is plenty for a centroid
    const std::complex<double> w = std::polar(1.0, -2.0 * M_PI * static_cast<double>(k) / static_cast<double>(n));
    std::complex<double> z = 1.0, acc = 0.0;
    for (std::size_t i = 0; i < n; ++i, z *= w) acc += static_cast<double>(x[i]) * z;
    const double p = std::norm(acc);
    num += p * static_cast<double>(k) * c.sampleRate / static_cast<double>(n);
    den += p;
  }
  return num / den;
}

// Fundamental of the loudest 4096 samples: the best autocorrelation lag for 60..1000 Hz.
double pitch(const AudioClip& c) {
  std::vector<float> x = loudestWindow(c, 4096);
  const int lo = c.sampleRate / 1000, hi = c.sampleRate / 60;
  int bestLag = lo;
  double best = -1e30;
  for (int lag = lo; lag <= hi; ++lag) {
    double r = 0;
    for (std::size_t i = 0; i + static_cast<std::size_t>(lag) < x.size(); ++i) r += x[i] * x[i + static_cast<std::size_t>(lag)];
    r /= static_cast<double>(x.size() - static_cast<std::size_t>(lag));
    if (r > best * 1.02) best = r, bestLag = lag;  // prefer the shortest lag of near-equal peaks
  }
  return static_cast<double>(c.sampleRate) / bestLag;
}

void writeWav(const AudioClip& c, const std::string& path) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<std::uint32_t>(c.samples.size() * 2);
  f.write("RIFF", 4); u32(36 + bytes); f.write("WAVEfmt ", 8); u32(16); u16(1);
  u16(static_cast<std::uint16_t>(c.channels)); u32(static_cast<std::uint32_t>(c.sampleRate));
  u32(static_cast<std::uint32_t>(c.sampleRate * c.channels * 2));
  u16(static_cast<std::uint16_t>(c.channels * 2)); u16(16); f.write("data", 4); u32(bytes);
  for (float s : c.samples) {
    auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f));
    f.write(reinterpret_cast<const char*>(&v), 2);
  }
}

TEST(AudioClips, EveryBuiltInClipIsFiniteAndAudible) {
  ClipLibrary& lib = ClipLibrary::shared();
  const char* dump = std::getenv("LOCKDOWN_AUDIO_DUMP");
  ASSERT_GT(lib.names().size(), 50u);
  for (const std::string& name : lib.names()) {
    AudioClipPtr c = made(lib, name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_EQ(c->name, name);
    EXPECT_TRUE(c->sampleRate == 44100 || c->sampleRate == 48000) << name;
    EXPECT_TRUE(c->channels == 1 || c->channels == 2) << name;
    ASSERT_GT(c->frames(), 0u) << name;
    float peak = 0;
    double sum = 0;
    bool finite = true;
    for (float v : c->samples) {
      finite = finite && std::isfinite(v);
      peak = std::max(peak, std::abs(v));
      sum += static_cast<double>(v) * v;
    }
    EXPECT_TRUE(finite) << name;
    EXPECT_GT(peak, 0.3f) << name;
    EXPECT_LE(peak, 1.f) << name;
    // Not a lone spike either: some body of sound.
    EXPECT_GT(std::sqrt(sum / static_cast<double>(c->samples.size())), 0.01) << name;
    if (dump) writeWav(*c, std::string(dump) + "/" + name + ".wav");
  }
}

TEST(AudioClips, LoopsRunOnAcrossTheirSeamWithoutAClick) {
  for (const char* name : {"MusicAmbient", "MusicChase", "MusicChaseLayer", "MusicMenu", "Static", "RadioNoise",
                           "GasHiss", "Sparks", "Heartbeat", "FallWind", "GeneratorHum", "StationAmbience",
                           "Alarm", "Siren"}) {
    AudioClipPtr c = made(ClipLibrary::shared(), name);
    const std::size_t ch = static_cast<std::size_t>(c->channels);
    const std::size_t n = c->frames();
    // The step from the last frame to the first is no bigger than the steps inside the clip.
    float steps = 0;
    for (std::size_t i = 1; i < n; ++i) steps = std::max(steps, std::abs(c->samples[i * ch] - c->samples[(i - 1) * ch]));
    EXPECT_LE(std::abs(c->samples[0] - c->samples[(n - 1) * ch]), steps) << name;
    // Nor bigger than the steps around it: a click is a jump in material that moves smoothly
    // on either side of the seam (a drum hit on the downbeat moves fast on both sides, a drone
    // slowly). Checked on every channel, 2 ms either way, played round the loop.
    const std::size_t w = static_cast<std::size_t>(c->sampleRate) / 500;
    auto at = [&](std::ptrdiff_t i, std::size_t k) {
      std::ptrdiff_t m = static_cast<std::ptrdiff_t>(n);
      return c->samples[static_cast<std::size_t>(((i % m) + m) % m) * ch + k];
    };
    for (std::size_t k = 0; k < ch; ++k) {
      float around = 0;
      for (std::ptrdiff_t i = -static_cast<std::ptrdiff_t>(w); i <= static_cast<std::ptrdiff_t>(w); ++i)
        if (i != 0) around = std::max(around, std::abs(at(i, k) - at(i - 1, k)));
      EXPECT_LE(std::abs(at(0, k) - at(-1, k)), 2.f * around + 1e-4f) << name << " channel " << k;
    }
  }
}

TEST(AudioClips, ClipsAreTheSameEveryTimeTheyAreMade) {
  auto fresh = ClipLibrary::withBuiltins();
  for (const char* name : {"DoorOpen", "FootstepMetal2", "Scream1", "Whisper2"})
    EXPECT_EQ(made(*fresh, name)->samples, made(ClipLibrary::shared(), name)->samples) << name;
}

// Share of the energy after `from` seconds.
double tailShare(const AudioClip& c, float from) {
  std::vector<float> x = monoOf(c);
  auto start = std::min(x.size(), static_cast<std::size_t>(from * static_cast<float>(c.sampleRate)));
  std::vector<float> tail(x.begin() + static_cast<std::ptrdiff_t>(start), x.end());
  return energy(tail) / energy(x);
}

TEST(AudioClips, MetalFootstepsRingBrighterAndLongerThanConcreteOnes) {
  for (int v = 1; v <= 4; ++v) {
    auto concrete = made(ClipLibrary::shared(), "FootstepConcrete" + std::to_string(v));
    auto metal = made(ClipLibrary::shared(), "FootstepMetal" + std::to_string(v));
    EXPECT_GT(highShare(*metal, 1500.f), 2.0 * highShare(*concrete, 1500.f)) << v;
    // Concrete is dead within a fifth of a second; a plate keeps ringing.
    EXPECT_LT(tailShare(*concrete, 0.2f), 0.01) << v;
    EXPECT_GT(tailShare(*metal, 0.2f), 0.03) << v;
  }
}

TEST(AudioClips, AFootstepIsAShortHeelAndToeDoubleHit) {
  for (const char* name : {"FootstepConcrete1", "FootstepConcrete3", "FootstepMetal2"}) {
    auto c = made(ClipLibrary::shared(), name);
    EXPECT_LT(c->length(), 0.8f) << name;
    // Envelope in 5 ms windows; find the two largest peaks at least 40 ms apart.
    std::vector<float> x = monoOf(*c);
    const std::size_t win = 220;
    std::vector<float> env;
    for (std::size_t at = 0; at + win <= x.size(); at += win) {
      float p = 0;
      for (std::size_t i = 0; i < win; ++i) p = std::max(p, std::abs(x[at + i]));
      env.push_back(p);
    }
    std::size_t first = 0;
    for (std::size_t i = 0; i < env.size(); ++i)
      if (env[i] > env[first]) first = i;
    std::size_t second = first;
    float best = 0;
    for (std::size_t i = 0; i < env.size(); ++i) {
      bool apart = (i > first ? i - first : first - i) >= 8;
      bool localPeak = i > 0 && i + 1 < env.size() && env[i] >= env[i - 1] && env[i] >= env[i + 1];
      if (apart && localPeak && env[i] > best) best = env[i], second = i;
    }
    float gapMs = 5.f * static_cast<float>(second > first ? second - first : first - second);
    EXPECT_GT(best, 0.35f * env[first]) << name << ": the second hit is clearly heard";
    EXPECT_GE(gapMs, 40.f) << name;
    EXPECT_LE(gapMs, 130.f) << name;
  }
}

TEST(AudioClips, VoicesSitWhereTheirCharactersDo) {
  const double growl = centroid(*made(ClipLibrary::shared(), "Growl1"));
  const double scream = centroid(*made(ClipLibrary::shared(), "Scream1"));
  EXPECT_LT(growl, 0.6 * scream);
  const double oldLaugh = pitch(*made(ClipLibrary::shared(), "Laugh1"));
  const double giggle = pitch(*made(ClipLibrary::shared(), "ChildGiggle"));
  EXPECT_GT(giggle, 2.0 * oldLaugh) << giggle << " Hz against " << oldLaugh << " Hz";
  EXPECT_NEAR(oldLaugh, 130.0, 30.0);
}

TEST(AudioClips, TheKeypadBeepIsAPureToneAtItsPitch) {
  auto c = made(ClipLibrary::shared(), "KeypadBeep");
  std::vector<float> x = monoOf(*c);
  int crossings = 0;
  std::size_t first = 0, last = 0;
  for (std::size_t i = 1; i < x.size(); ++i)
    if ((x[i - 1] < 0.f) != (x[i] < 0.f)) {
      if (crossings++ == 0) first = i;
      last = i;
    }
  const double hz = (crossings - 1) / 2.0 / (static_cast<double>(last - first) / c->sampleRate);
  EXPECT_NEAR(hz, 1200.0, 60.0);
}

// A clip is handed out before it is made, so a scene can name its music while it loads; the
// first play joins it.
TEST(AudioClips, AClipIsHandedOutAtOnceAndMadeByTheTimeItIsFirstPlayed) {
  ClipLibrary lib;
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  lib.addRecipe("Slow", [open] {
    open.wait_for(std::chrono::seconds(10));
    AudioClip c;
    c.samples.assign(4410, 0.5f);
    return c;
  }, true);
  AudioClipPtr c = lib.clip("Slow");
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->ready.valid());
  EXPECT_EQ(c->ready.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "not made on the caller's thread";
  gate.set_value();
  World w;
  w.service<AudioMixer>();
  Object& o = w.create("Speaker");
  auto& source = o.add<AudioSource>(c);
  source.playOnAwake = false;
  source.play();
  EXPECT_EQ(c->ready.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(c->frames(), 4410u);
  EXPECT_TRUE(source.isPlaying());
}


// A music loop whose length is stated beforehand starts at once, so the scene's load never
// waits for it: silent, its position running as it would, until its samples are in; then it
// sounds from where it has got to, and the positions are those of a clip made beforehand.
TEST(AudioClips, AClipOfStatedLengthPlaysSilentAtOnceUntilItIsMade) {
  ClipLibrary lib;
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  constexpr std::size_t kFrames = 44100;  // one second
  lib.addRecipe("SlowLoop", [open] {
    open.wait_for(std::chrono::seconds(10));
    AudioClip c;
    c.channels = 2;
    c.samples.assign(2 * kFrames, 0.5f);
    return c;
  }, true, ClipFormat{44100, 2, kFrames});
  AudioClipPtr c = lib.clip("SlowLoop");
  auto made = std::make_shared<AudioClip>();
  made->channels = 2;
  made->samples.assign(2 * kFrames, 0.5f);

  World w;
  auto peak = [&] {
    float p = 0.f;
    for (float v : w.service<AudioMixer>().lastMix()) p = std::max(p, std::abs(v));
    return p;
  };
  auto speaker = [&](const char* name, AudioClipPtr clip) -> AudioSource& {
    auto& s = w.create(name).add<AudioSource>(std::move(clip));
    s.playOnAwake = false;
    s.loop = true;
    s.volume = 0.f;
    return s;
  };
  AudioSource& early = speaker("Early", c);
  AudioSource& ready = speaker("Ready", made);
  early.volume = 1.f;
  early.play();
  ready.play();
  ASSERT_EQ(c->ready.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "play did not wait for it";
  EXPECT_EQ(c->frames(), kFrames);
  for (int i = 0; i < 90; ++i) {
    w.step(1.f / 60.f);
    EXPECT_EQ(peak(), 0.f) << "silent while it is being made";
  }
  EXPECT_TRUE(early.isPlaying());
  EXPECT_EQ(early.time(), ready.time()) << "it runs on, and wraps, as a made clip does";
  gate.set_value();
  c->wait();
  w.step(1.f / 60.f);
  EXPECT_GT(peak(), 0.4f) << "it sounds once made";
  EXPECT_EQ(early.time(), ready.time());
}

// A library nobody hears (the headless game) never makes a clip whose length it knows: it
// plays silent with its position running as a made one's; a clip of unknown length is still
// made, its length being what the game reads.
TEST(AudioClips, AnUnheardLibraryMakesOnlyTheClipsWhoseLengthItNeeds) {
  ClipLibrary lib;
  lib.setHeard(false);
  std::atomic<int> loopsMade{0};
  constexpr std::size_t kFrames = 44100;
  lib.addRecipe("Loop", [&loopsMade] {
    ++loopsMade;
    AudioClip c;
    c.channels = 2;
    c.samples.assign(2 * kFrames, 0.5f);
    return c;
  }, true, ClipFormat{44100, 2, kFrames});
  lib.addRecipe("Shot", [] {
    AudioClip c;
    c.samples.assign(4410, 0.5f);
    return c;
  }, false);
  lib.synthesiseEager();
  AudioClipPtr loop = lib.clip("Loop");
  lib.prepare({"Loop"});
  lib.finish();
  EXPECT_EQ(loopsMade, 0);
  EXPECT_FALSE(loop->hasSamples());
  EXPECT_EQ(loop->frames(), kFrames);
  AudioClipPtr shot = lib.clip("Shot");
  EXPECT_TRUE(shot->hasSamples());
  EXPECT_EQ(shot->frames(), 4410u);

  World w;
  w.service<AudioMixer>().keepMix = false;
  auto made = std::make_shared<AudioClip>();
  made->channels = 2;
  made->samples.assign(2 * kFrames, 0.5f);
  auto speaker = [&](const char* name, AudioClipPtr clip) -> AudioSource& {
    auto& s = w.create(name).add<AudioSource>(std::move(clip));
    s.playOnAwake = false;
    s.loop = true;
    s.play();
    return s;
  };
  AudioSource& silent = speaker("Silent", loop);
  AudioSource& ready = speaker("Ready", made);
  for (int i = 0; i < 90; ++i) w.step(1.f / 60.f);
  EXPECT_TRUE(silent.isPlaying());
  EXPECT_GT(silent.time(), 0.f);
  EXPECT_EQ(silent.time(), ready.time());
}

}  // namespace
}  // namespace lk
