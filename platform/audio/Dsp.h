// Small synthesis kit for the built-in clips: generators, filters, envelopes and the few
// composite gestures (thump, click, ringing partials, creak, voice) the clips are made of.
// Everything works on mono buffers at kRate; clips are assembled from them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lk::dsp {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;

using Buf = std::vector<float>;

inline int frames(float seconds) { return static_cast<int>(seconds * kRate + 0.5f); }
inline Buf buffer(float seconds) { return Buf(static_cast<std::size_t>(frames(seconds)), 0.f); }
inline float timeOf(int i) { return static_cast<float>(i) / kRate; }

// xorshift64*: fast, and the same numbers on every platform.
struct Rng {
  explicit Rng(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint32_t next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<std::uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
  }
  float uni() { return static_cast<float>(next() >> 8) * (1.f / 16777216.f); }  // [0, 1)
  float bi() { return uni() * 2.f - 1.f; }                                      // [-1, 1)
  float range(float lo, float hi) { return lo + (hi - lo) * uni(); }
  std::uint64_t state;
};

// Sine from a table: the clips call it tens of millions of times.
inline float sine01(double phase) {
  static const std::array<float, 4097> table = [] {
    std::array<float, 4097> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = std::sin(kTwoPi * static_cast<float>(i) / 4096.f);
    return t;
  }();
  double p = phase - std::floor(phase);
  double x = p * 4096.0;
  auto i = static_cast<std::size_t>(x);
  float f = static_cast<float>(x - static_cast<double>(i));
  return table[i] + (table[i + 1] - table[i]) * f;
}

inline float polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return static_cast<float>(t + t - t * t - 1.0);
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return static_cast<float>(t * t + t + t + 1.0);
  }
  return 0.f;
}

// Phase accumulator; one per voice.
struct Osc {
  double phase = 0;
  float sine(float freq) {
    float v = sine01(phase);
    advance(freq);
    return v;
  }
  // Band-limited saw (polyBLEP), so high voices do not alias into hiss.
  float saw(float freq) {
    double dt = std::max(1e-6, static_cast<double>(freq) / kRate);
    float v = static_cast<float>(2.0 * phase - 1.0) - polyBlep(phase, dt);
    advance(freq);
    return v;
  }
  float square(float freq) {
    double dt = std::max(1e-6, static_cast<double>(freq) / kRate);
    float v = (phase < 0.5 ? 1.f : -1.f) + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 0.5, 1.0), dt);
    advance(freq);
    return v;
  }
  void advance(float freq) {
    phase += static_cast<double>(freq) / kRate;
    phase -= std::floor(phase);
  }
};

// Fixed-frequency sine by complex rotation: a few multiplies a sample, for long drones.
struct Rotor {
  explicit Rotor(float freq, float phase = 0.f)
      : re(std::cos(kTwoPi * phase)), im(std::sin(kTwoPi * phase)),
        cr(std::cos(kTwoPi * freq / kRate)), ci(std::sin(kTwoPi * freq / kRate)) {}
  float next() {
    float v = im;
    float r = re * cr - im * ci;
    im = re * ci + im * cr;
    re = r;
    if (++count == 4096) {  // keep the magnitude at 1 against rounding drift
      count = 0;
      float m = 1.f / std::sqrt(re * re + im * im);
      re *= m;
      im *= m;
    }
    return v;
  }
  float re, im, cr, ci;
  int count = 0;
};

// RBJ biquad. Bandpass has 0 dB at its centre.
struct Biquad {
  enum class Type { Lowpass, Highpass, Bandpass };
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  Biquad() = default;
  Biquad(Type type, float freq, float q) { set(type, freq, q); }
  void set(Type type, float freq, float q) {
    freq = std::clamp(freq, 10.f, kRate * 0.45f);
    float w = kTwoPi * freq / kRate;
    float c = std::cos(w), alpha = std::sin(w) / (2.f * q);
    float a0 = 1.f + alpha;
    switch (type) {
      case Type::Lowpass: b0 = (1 - c) / 2; b1 = 1 - c; b2 = (1 - c) / 2; break;
      case Type::Highpass: b0 = (1 + c) / 2; b1 = -(1 + c); b2 = (1 + c) / 2; break;
      case Type::Bandpass: b0 = alpha; b1 = 0; b2 = -alpha; break;
    }
    b0 /= a0; b1 /= a0; b2 /= a0;
    a1 = -2.f * c / a0;
    a2 = (1.f - alpha) / a0;
  }
  float operator()(float x) {
    float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};
inline Biquad lowpass(float f, float q = 0.707f) { return {Biquad::Type::Lowpass, f, q}; }
inline Biquad highpass(float f, float q = 0.707f) { return {Biquad::Type::Highpass, f, q}; }
inline Biquad bandpass(float f, float q = 1.f) { return {Biquad::Type::Bandpass, f, q}; }

// Envelope helpers (t in seconds).
inline float decay(float t, float tau) { return t < 0 ? 0.f : std::exp(-t / tau); }
inline float attackDecay(float t, float attack, float tau) {
  if (t < 0) return 0.f;
  return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}
// 0 → 1 over `a`, hold, 1 → 0 over the last `r` of `len`.
inline float trapezoid(float t, float len, float a, float r) {
  if (t < 0 || t > len) return 0.f;
  float v = 1.f;
  if (a > 0 && t < a) v = t / a;
  if (r > 0 && t > len - r) v = std::min(v, (len - t) / r);
  return v;
}

inline void add(Buf& b, int i, float v) {
  if (i >= 0 && static_cast<std::size_t>(i) < b.size()) b[static_cast<std::size_t>(i)] += v;
}
inline int span(const Buf& b, int at, float seconds) {
  return std::max(0, std::min(frames(seconds), static_cast<int>(b.size()) - at));
}

// A struck body: a sine that drops in pitch with a burst of low noise (a heel, a body, a door).
inline void thump(Buf& b, int at, Rng& rng, float freq, float tau, float noiseLp, float gain,
                  float noiseGain = 0.6f) {
  Biquad lp = lowpass(noiseLp, 0.8f);
  Osc o;
  // Exponentials by recursion: the music loops strike hundreds of these.
  const float kBody = std::exp(-1.f / (tau * kRate)), kNoise = kBody * kBody;
  const float kDrop = std::exp(-1.f / (0.008f * kRate));
  float body = 1.f, burst = 1.f, drop = 1.f;
  int n = span(b, at, tau * 6.f);
  for (int i = 0; i < n; ++i) {
    float onset = std::min(1.f, timeOf(i) / 0.0012f);
    float v = o.sine(freq * (1.f + 1.2f * drop)) * body + noiseGain * lp(rng.bi()) * burst * 2.f;
    add(b, at + i, gain * onset * v);
    body *= kBody;
    burst *= kNoise;
    drop *= kDrop;
  }
}

// A short bright tick of high-passed noise (latches, switches, key clicks).
inline void click(Buf& b, int at, Rng& rng, float hp, float tau, float gain) {
  Biquad f = highpass(hp, 0.8f);
  int n = span(b, at, tau * 8.f);
  for (int i = 0; i < n; ++i) add(b, at + i, gain * f(rng.bi()) * decay(timeOf(i), tau));
}

struct Mode {
  float freq, amp, tau;
};
// Ringing partials struck at `at`: damped resonator recursion, no per-sample trigonometry.
inline void modes(Buf& b, int at, std::initializer_list<Mode> ms, float gain = 1.f, float pitch = 1.f) {
  for (const Mode& m : ms) {
    float w = kTwoPi * m.freq * pitch / kRate;
    if (w >= kPi) continue;
    float r = std::exp(-1.f / (m.tau * kRate));
    float c = 2.f * r * std::cos(w), r2 = r * r;
    float y1 = 0, y2 = 0;
    int n = span(b, at, m.tau * 7.f);
    for (int i = 0; i < n; ++i) {
      float x = i == 0 ? m.amp * gain * std::sin(w) : 0.f;
      float y = c * y1 - r2 * y2 + x;
      y2 = y1;
      y1 = y;
      b[static_cast<std::size_t>(at + i)] += y;
    }
  }
}

// Filtered noise over [at, at + seconds) shaped by env(t).
// Gain of the last few milliseconds of an n-frame span: noise never stops dead.
inline float endFade(int i, int n) {
  const int fade = std::min(n / 4, 220);
  return n - i >= fade ? 1.f : static_cast<float>(n - i) / static_cast<float>(fade);
}

template <typename Env>
void noise(Buf& b, int at, float seconds, Rng& rng, Biquad f, Env env, float gain) {
  int n = span(b, at, seconds);
  for (int i = 0; i < n; ++i) add(b, at + i, gain * env(timeOf(i)) * endFade(i, n) * f(rng.bi()));
}

// Noise through a bandpass whose centre follows freq(t) (wind, swishes, water).
template <typename Freq, typename Env>
void sweptNoise(Buf& b, int at, float seconds, Rng& rng, Freq freq, float q, Env env, float gain) {
  Biquad f;
  int n = span(b, at, seconds);
  for (int i = 0; i < n; ++i) {
    if (i % 32 == 0) f.set(Biquad::Type::Bandpass, freq(timeOf(i)), q);
    add(b, at + i, gain * env(timeOf(i)) * endFade(i, n) * f(rng.bi()));
  }
}

struct Resonance {
  float freq, q, gain;
};
// Stick-slip friction: an impulse train at rate(t) (Hz) rung through body resonances. Hinges,
// valves, springs.
template <typename Rate, typename Env>
void creak(Buf& b, int at, float seconds, Rng& rng, Rate rate, std::initializer_list<Resonance> rs,
           Env env, float gain) {
  std::vector<Biquad> fs;
  std::vector<float> gs;
  for (const Resonance& r : rs) {
    fs.push_back(bandpass(r.freq, r.q));
    gs.push_back(r.gain * r.q);
  }
  double phase = 0;
  int n = span(b, at, seconds);
  for (int i = 0; i < n; ++i) {
    float t = timeOf(i);
    phase += rate(t) * (1.f + 0.25f * rng.bi()) / kRate;
    float x = 0;
    if (phase >= 1.0) {
      phase -= 1.0;
      x = 0.6f + 0.4f * rng.uni();
    }
    x += 0.02f * rng.bi();
    float y = 0;
    for (std::size_t k = 0; k < fs.size(); ++k) y += gs[k] * fs[k](x);
    add(b, at + i, gain * env(t) * y);
  }
}

struct Formant {
  float freq, q, gain;
};
// A voice: a band-limited saw at f0(t) with jitter and breath, through parallel formants.
template <typename Pitch, typename Env>
void voice(Buf& b, int at, float seconds, Rng& rng, Pitch f0, Env env,
           std::initializer_list<Formant> formants, float breath, float gain, float jitter = 0.01f) {
  std::vector<Biquad> fs;
  std::vector<float> gs;
  for (const Formant& f : formants) {
    fs.push_back(bandpass(f.freq, f.q));
    gs.push_back(f.gain);
  }
  Osc o;
  Biquad wobble = lowpass(30.f, 0.7f);
  int n = span(b, at, seconds);
  for (int i = 0; i < n; ++i) {
    float t = timeOf(i);
    float drift = 1.f + jitter * 8.f * wobble(rng.bi());
    float x = o.saw(f0(t) * drift) + breath * rng.bi();
    float y = 0;
    for (std::size_t k = 0; k < fs.size(); ++k) y += gs[k] * fs[k](x);
    add(b, at + i, gain * env(t) * y);
  }
}

inline float peak(const Buf& b) {
  float p = 0;
  for (float v : b) p = std::max(p, std::abs(v));
  return p;
}
inline void normalize(Buf& b, float target) {
  float p = peak(b);
  if (p <= 0) return;
  float g = target / p;
  for (float& v : b) v *= g;
}

// Soft saturation after normalising: lifts the body of peaky sounds (creaks are trains of
// sharp impulses, quiet for their peak) without hard clipping.
inline void saturate(Buf& b, float drive) {
  normalize(b, 1.f);
  const float g = 1.f / std::tanh(drive);
  for (float& v : b) v = std::tanh(drive * v) * g;
}

// Makes a seamless loop of `loopFrames` frames: the part of `b` beyond the loop is faded into
// the start, so the end runs on into the beginning without a click.
inline void loopify(Buf& b, int channels, int loopFrames) {
  int total = static_cast<int>(b.size()) / channels;
  int tail = std::min(total - loopFrames, loopFrames);
  for (int i = 0; i < tail; ++i) {
    float w = static_cast<float>(i) / static_cast<float>(tail);
    for (int c = 0; c < channels; ++c) {
      auto head = static_cast<std::size_t>(i * channels + c);
      auto over = static_cast<std::size_t>((loopFrames + i) * channels + c);
      b[head] = b[head] * w + b[over] * (1.f - w);
    }
  }
  b.resize(static_cast<std::size_t>(loopFrames * channels));
}

inline Buf interleave(const Buf& l, const Buf& r) {
  Buf out(l.size() * 2);
  for (std::size_t i = 0; i < l.size(); ++i) {
    out[2 * i] = l[i];
    out[2 * i + 1] = i < r.size() ? r[i] : 0.f;
  }
  return out;
}

}  // namespace lk::dsp
