// Recipes for every built-in clip. Levels are normalised per clip (peak 0.9, loops and beds
// lower); the game sets the final level through each source's volume.
#include "platform/audio/Synth.h"

#include <functional>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Dsp.h"

namespace lk {
namespace {

using namespace dsp;
using Type = Biquad::Type;

// The seed depends on the clip's name alone, so a clip comes out the same on every run and in
// whatever order clips are registered. Renaming a clip changes its noise and jitter.
std::uint64_t seedOf(const std::string& name) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  // Reading the bytes as unsigned keeps characters above 127 from being sign-extended into the
  // upper bits of the hash. The 64-bit multiply is meant to wrap.
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Turns a plain "make me a buffer" function into a library recipe. What each registration hands
// over captures its name, maker and level by value, so the recipes do not depend on this
// short-lived helper.
struct Registrar {
  // Borrowed, not owned. It is used only while registering, and the recipe lambdas do not capture
  // it.
  ClipLibrary& lib;
  // `loop`: made seamless by its recipe; others get a short fade so a cut tail never clicks.
  void mono(const std::string& name, std::function<Buf(Rng&)> make, float level = 0.9f, bool loop = false) {
    lib.addRecipe(name, [name, make, level, loop] {
      // The generator is created inside the recipe, so building the same clip twice starts from
      // the same seed and gives the same samples.
      Rng rng(seedOf(name));
      AudioClip c;
      c.sampleRate = kRate;
      c.channels = 1;
      c.samples = make(rng);
      if (!loop) {
        // The fade is 15 ms, or a quarter of the clip if that is shorter. The loop below counts
        // back from the end: i = 0 multiplies the last sample by zero, and the gain climbs from
        // there. Under four samples the fade is 0, the loop does not run and nothing is divided by
        // zero.
        const std::size_t fade = std::min<std::size_t>(c.samples.size() / 4, frames(0.015f));
        for (std::size_t i = 0; i < fade; ++i)
          c.samples[c.samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
      }
      // Levelling comes after the fade, so the peak is measured on the samples that will really be
      // played.
      normalize(c.samples, level);
      return c;
    }, false);
  }
  // `make` returns interleaved stereo; a loop of `loopSeconds` (> 0) plays before it is made.
  void stereo(const std::string& name, std::function<Buf(Rng&)> make, float level, bool lazy,
              float loopSeconds = 0.f) {
    // The format is given at registration, before any sample exists, so it has to agree with what
    // the recipe later builds: kRate, two channels, and the same loop length in frames. Zero
    // frames means no loop was given.
    const ClipFormat format{kRate, 2, loopSeconds > 0.f ? static_cast<std::size_t>(frames(loopSeconds)) : 0};
    lib.addRecipe(name, [name, make, level] {
      Rng rng(seedOf(name));
      AudioClip c;
      c.sampleRate = kRate;
      c.channels = 2;
      // Unlike mono(), nothing fades the end here, so a stereo recipe has to deal with its own
      // ending. The music recipes do it by calling loopify.
      c.samples = make(rng);
      normalize(c.samples, level);
      return c;
    }, lazy, format);
  }
};

// A constant envelope for noise beds that must not swell or die away, because loopify joins their
// end to their start.
auto flat = [](float) { return 1.f; };

// ---------------------------------------------------------------- footsteps and the body

// Heel then toe, each a dull filtered thump with a little grit.
Buf concreteStep(Rng& r, int variant, float weight) {
  // The buffer has to hold the latest toe. Variant 3 puts it at up to 0.116 s, and its 0.2 s of
  // grit then ends at 0.316 s, within 0.34 s.
  Buf b = buffer(0.34f);
  float v = static_cast<float>(variant);
  // The gap between heel and toe grows with the variant, from 70-80 ms for variant 0 to 106-116 ms
  // for variant 3, so neighbouring variants do not share a rhythm.
  int toe = frames(0.07f + 0.012f * v + r.range(0.f, 0.01f));
  // A weight below 1 lowers the first figure and raises the other: at 0.6, variant 0 gives 95 *
  // 0.6 = 57 and 700 / 0.6 = about 1167. The heavy footsteps are this same recipe at 0.6.
  thump(b, 0, r, (95.f + 9.f * v) * weight, 0.022f, 700.f / weight, 1.f);
  thump(b, toe, r, (125.f + 7.f * v) * weight, 0.016f, 1100.f / weight, 0.55f);
  noise(b, 0, 0.03f, r, bandpass(2400.f + 300.f * v, 1.2f), [](float t) { return decay(t, 0.006f); }, 0.35f);
  noise(b, toe, 0.2f, r, bandpass(3000.f, 0.8f), [](float t) { return attackDecay(t, 0.01f, 0.025f); }, 0.18f);
  return b;
}

// The same heel and toe, plus the ringing inharmonic partials of a struck plate.
Buf metalStep(Rng& r, int variant) {
  Buf b = buffer(0.7f);
  float v = static_cast<float>(variant);
  int toe = frames(0.075f + 0.01f * v + r.range(0.f, 0.01f));
  // The partials are multiples of this base, so a variant shifts the whole ring together. Variant
  // 3 starts from 495 Hz and its top partial lands near 6.6 kHz.
  float f0 = 360.f + 45.f * v;
  for (int hit = 0; hit < 2; ++hit) {
    int at = hit == 0 ? 0 : toe;
    // The toe is struck at 0.6 of the heel. The same g scales thump, click and ring, so the
    // balance inside one hit stays put.
    float g = hit == 0 ? 1.f : 0.6f;
    thump(b, at, r, 110.f, 0.02f, 900.f, 0.8f * g);
    click(b, at, r, 3500.f, 0.003f, 0.5f * g);
    modes(b, at, {{f0, 0.30f, 0.16f}, {f0 * 2.76f, 0.28f, 0.12f}, {f0 * 5.40f, 0.22f, 0.09f},
                  {f0 * 8.93f, 0.16f, 0.06f}, {f0 * 13.3f, 0.1f, 0.04f}},
          g * r.range(0.8f, 1.1f));
  }
  return b;
}

Buf land(Rng& r) {
  Buf b = buffer(0.55f);
  thump(b, 0, r, 70.f, 0.06f, 900.f, 1.f);
  thump(b, frames(0.05f), r, 95.f, 0.03f, 1200.f, 0.5f);
  noise(b, 0, 0.3f, r, bandpass(1800.f, 0.7f), [](float t) { return attackDecay(t, 0.02f, 0.08f); }, 0.25f);
  return b;
}

// Cloth rustle, with a soft knee thud when going down.
Buf posture(Rng& r, bool down) {
  Buf b = buffer(0.45f);
  // Going down, the noise band slides from 2600 to 1800 Hz over 0.4 s; standing up, it climbs from
  // 1200 to 2200 Hz. The envelope is half a sine that ends at 0.38 s, and the min() holds it at
  // zero afterwards, where the sine would otherwise turn negative.
  sweptNoise(b, 0, 0.4f, r, [down](float t) { return down ? 2600.f - 2000.f * t : 1200.f + 2500.f * t; }, 0.9f,
             [](float t) { return std::sin(kPi * std::min(1.f, t / 0.38f)); }, 0.5f);
  if (down) thump(b, frames(0.22f), r, 80.f, 0.03f, 600.f, 0.6f);
  return b;
}

Buf running(Rng& r) {
  // Ten steps 0.31 s apart put the last one at 2.81 s at the latest, and its 0.34 s buffer ends at
  // 3.15 s, just inside 3.2 s.
  Buf b = buffer(3.2f);
  for (int k = 0; k < 10; ++k) {
    // Each step is built anew instead of reusing four buffers. The shared generator has moved on
    // by then, so two steps of the same variant still differ.
    Buf step = concreteStep(r, k % 4, 1.f);
    int at = frames(0.31f * static_cast<float>(k) + r.range(0.f, 0.02f));
    for (std::size_t i = 0; i < step.size(); ++i) add(b, at + static_cast<int>(i), step[i] * 0.8f);
  }
  // Panting: breath in and out every two strides.
  for (int k = 0; k < 5; ++k) {
    // One breath cycle lasts 0.62 s, exactly two steps of 0.31 s, which keeps the panting locked
    // to the feet.
    float at = 0.62f * static_cast<float>(k);
    noise(b, frames(at), 0.25f, r, bandpass(1300.f, 1.5f), [](float t) { return std::sin(kPi * std::min(1.f, t / 0.25f)); }, 0.35f);
    noise(b, frames(at + 0.3f), 0.2f, r, bandpass(900.f, 1.5f), [](float t) { return std::sin(kPi * std::min(1.f, t / 0.2f)); }, 0.25f);
  }
  return b;
}

// ---------------------------------------------------------------- doors, lockers, mechanisms

Buf doorOpen(Rng& r) {
  Buf b = buffer(1.3f);
  click(b, 0, r, 2000.f, 0.003f, 0.15f);
  modes(b, 0, {{2200.f, 0.04f, 0.02f}, {3500.f, 0.03f, 0.015f}});
  // The creak's rate starts at 28, peaks at 73 halfway through and returns to 28 at 1.05 s, so the
  // door seems to speed up and then slow to a stop.
  creak(b, frames(0.08f), 1.1f, r, [](float t) { return 28.f + 45.f * std::sin(kPi * std::min(1.f, t / 1.05f)); },
        {{420.f, 9.f, 1.f}, {1050.f, 12.f, 0.6f}, {2300.f, 8.f, 0.3f}},
        [](float t) { return trapezoid(t, 1.05f, 0.15f, 0.3f); }, 0.25f);
  // Saturation runs last so that latch and creak are distorted together. The level it leaves does
  // not matter much, since mono() normalises the result.
  saturate(b, 3.f);
  return b;
}

Buf doorClose(Rng& r) {
  Buf b = buffer(0.7f);
  thump(b, 0, r, 75.f, 0.07f, 600.f, 1.f);
  modes(b, 0, {{180.f, 0.3f, 0.08f}, {410.f, 0.2f, 0.06f}, {760.f, 0.1f, 0.04f}});
  // The latch falls 30 ms after the door hits the frame, so the ear gets a dull blow first and the
  // bright metal second.
  int latch = frames(0.03f);
  click(b, latch, r, 2500.f, 0.003f, 0.5f);
  modes(b, latch, {{2100.f, 0.12f, 0.03f}, {3300.f, 0.08f, 0.02f}});
  return b;
}

// A locked handle shaken: knocks of latch metal on the strike plate.
Buf doorLocked(Rng& r) {
  Buf b = buffer(0.75f);
  const float at[] = {0.f, 0.09f, 0.17f, 0.27f, 0.36f, 0.45f};
  for (float t : at) {
    // The jitter of up to 12 ms is far below the smallest gap of 80 ms, so knocks cannot swap
    // places or merge.
    int i = frames(t + r.range(0.f, 0.012f));
    // One random strength covers all three layers of a knock. Separate draws would change its tone
    // as well as its loudness.
    float g = r.range(0.7f, 1.f);
    click(b, i, r, 1500.f, 0.004f, 0.6f * g);
    modes(b, i, {{1900.f, 0.2f, 0.03f}, {3100.f, 0.15f, 0.025f}, {4700.f, 0.08f, 0.02f}}, g);
    thump(b, i, r, 150.f, 0.015f, 800.f, 0.5f * g);
  }
  return b;
}

// One recipe for both directions. Opening is latch, short hinge creak, then a half-strength body
// ring at 50 ms. Closing puts the full slam at time 0 and the extra latch click 40 ms later.
Buf locker(Rng& r, bool open) {
  Buf b = buffer(1.f);
  click(b, 0, r, 2500.f, 0.003f, 0.5f);
  int slam = open ? frames(0.05f) : 0;
  if (open)
    creak(b, frames(0.02f), 0.35f, r, [](float) { return 90.f; }, {{1400.f, 20.f, 1.f}, {2900.f, 15.f, 0.4f}},
          [](float t) { return trapezoid(t, 0.35f, 0.05f, 0.15f); }, 0.12f);
  thump(b, slam, r, 90.f, 0.04f, 700.f, open ? 0.4f : 0.9f);
  modes(b, slam, {{160.f, 0.3f, 0.3f}, {390.f, 0.3f, 0.25f}, {720.f, 0.25f, 0.2f}, {1150.f, 0.15f, 0.15f}, {1800.f, 0.1f, 0.1f}},
        open ? 0.5f : 1.f);
  if (!open) click(b, frames(0.04f), r, 3000.f, 0.003f, 0.4f);
  return b;
}

Buf metalDoor(Rng& r) {
  Buf b = buffer(2.6f);
  creak(b, 0, 2.2f, r, [](float t) { return 14.f + 14.f * std::sin(kPi * std::min(1.f, t / 2.1f)); },
        {{180.f, 8.f, 1.f}, {450.f, 10.f, 0.7f}, {900.f, 12.f, 0.4f}},
        [](float t) { return trapezoid(t, 2.1f, 0.2f, 0.4f); }, 0.3f);
  // The slam starts exactly where the 2.2 s creak ends. The remaining 0.4 s of the buffer is there
  // for the ring of the door, so lengthening the creak means lengthening the buffer too.
  int end = frames(2.2f);
  thump(b, end, r, 60.f, 0.09f, 500.f, 1.f);
  modes(b, end, {{120.f, 0.3f, 0.4f}, {310.f, 0.25f, 0.3f}, {640.f, 0.2f, 0.2f}});
  saturate(b, 3.f);
  return b;
}

Buf switchClick(Rng& r) {
  Buf b = buffer(0.12f);
  for (int k = 0; k < 2; ++k) {
    // Two identical snaps 15 ms apart, close enough to be heard as one switch with a mechanical
    // edge.
    int i = frames(0.015f * static_cast<float>(k));
    click(b, i, r, 2500.f, 0.002f, 0.6f);
    modes(b, i, {{3000.f, 0.2f, 0.008f}, {5200.f, 0.1f, 0.006f}});
  }
  return b;
}

// A heavy lever switch, and the hum of the light it kills dying away.
Buf lightOff(Rng& r) {
  Buf b = buffer(0.6f);
  thump(b, 0, r, 120.f, 0.03f, 1200.f, 0.9f);
  modes(b, 0, {{700.f, 0.2f, 0.05f}, {1600.f, 0.15f, 0.04f}});
  // An Osc carries its own phase from call to call, which is why no time is passed to it. Each
  // tone needs its own Osc, called once per sample; sharing one would step its phase twice.
  Osc hum, hum2;
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    float t = timeOf(i);
    add(b, i, 0.15f * decay(t, 0.12f) * (hum.sine(100.f) + 0.5f * hum2.saw(150.f)));
  }
  return b;
}

Buf valveSqueak(Rng& r) {
  Buf b = buffer(1.3f);
  // The rate swings between 550 and 1250 in a slow 1.3 Hz wobble, while the envelope dips to 0.2
  // and back three times a second, like a wheel turned in several pulls.
  creak(b, 0, 1.2f, r, [](float t) { return 900.f + 350.f * std::sin(kTwoPi * 1.3f * t); },
        {{1100.f, 25.f, 1.f}, {2300.f, 20.f, 0.4f}, {3500.f, 15.f, 0.2f}},
        [](float t) { return trapezoid(t, 1.2f, 0.1f, 0.3f) * (0.6f + 0.4f * std::sin(kTwoPi * 3.f * t)); }, 0.15f);
  saturate(b, 3.f);
  return b;
}

// A handwheel spun: rusty creak under a ratchet.
Buf handwheel(Rng& r) {
  Buf b = buffer(1.8f);
  creak(b, 0, 1.7f, r, [](float) { return 35.f; }, {{600.f, 12.f, 1.f}, {1500.f, 10.f, 0.5f}},
        [](float t) { return trapezoid(t, 1.7f, 0.1f, 0.3f); }, 0.2f);
  // Twelve ratchet clicks 0.13 s apart end at 1.43 s, before the creak has faded out at 1.7 s.
  for (int k = 0; k < 12; ++k) {
    int i = frames(0.13f * static_cast<float>(k));
    click(b, i, r, 2000.f, 0.002f, 0.4f);
    modes(b, i, {{2400.f, 0.1f, 0.015f}});
  }
  saturate(b, 3.f);
  return b;
}

Buf padlock(Rng& r) {
  Buf b = buffer(0.55f);
  // Three stages on a fixed timeline: the key scraping for 0.15 s, the tumbler clicking at 0.2 s,
  // and the shackle springing open at 0.3 s with the longest ring.
  noise(b, 0, 0.15f, r, bandpass(3000.f, 2.f), [](float t) { return trapezoid(t, 0.15f, 0.02f, 0.05f); }, 0.3f);
  click(b, frames(0.2f), r, 2500.f, 0.003f, 0.6f);
  modes(b, frames(0.2f), {{1700.f, 0.15f, 0.03f}});
  int pop = frames(0.3f);
  click(b, pop, r, 2000.f, 0.004f, 0.7f);
  modes(b, pop, {{2100.f, 0.25f, 0.06f}, {3400.f, 0.2f, 0.05f}, {5600.f, 0.1f, 0.04f}});
  return b;
}

Buf buttonClick(Rng& r) {
  Buf b = buffer(0.1f);
  click(b, 0, r, 1800.f, 0.003f, 0.7f);
  modes(b, 0, {{1400.f, 0.2f, 0.012f}, {2900.f, 0.1f, 0.01f}});
  thump(b, 0, r, 200.f, 0.008f, 1500.f, 0.3f);
  return b;
}

Buf uiClick(Rng& r) {
  Buf b = buffer(0.06f);
  Osc o;
  for (int i = 0; i < static_cast<int>(b.size()); ++i) add(b, i, o.sine(1800.f) * decay(timeOf(i), 0.008f));
  click(b, 0, r, 4000.f, 0.0015f, 0.3f);
  return b;
}

// ---------------------------------------------------------------- tones, beeps, bells

Buf tone(float seconds, std::initializer_list<std::pair<float, float>> notes, float noteLen, float harmonic3 = 0.15f) {
  // Plays the notes end to end, one slot of noteLen seconds each. The caller picks a total that
  // holds them all: two notes of 0.1 s in the 0.22 s of KeypadOk, for example.
  Buf b = buffer(seconds);
  int k = 0;
  for (auto [freq, gain] : notes) {
    // New oscillators for each note start every note from the same phase, whatever the pitch or
    // length of the one before it.
    Osc o, o3;
    // k advances for every entry, silent ones included, so an entry with gain 0 acts as a rest.
    int at = frames(noteLen * static_cast<float>(k++));
    int n = span(b, at, noteLen);
    for (int i = 0; i < n; ++i) {
      float t = timeOf(i);
      // The envelope closes at 95% of the slot, which leaves a small gap so that two equal notes
      // in a row are heard as two.
      float env = trapezoid(t, noteLen * 0.95f, 0.004f, 0.012f);
      add(b, at + i, gain * env * (o.sine(freq) + harmonic3 * o3.sine(freq * 3.f)));
    }
  }
  return b;
}

Buf keypadError(Rng&) {
  Buf b = buffer(0.42f);
  for (int k = 0; k < 2; ++k) {
    Osc o;
    int at = frames(0.21f * static_cast<float>(k));
    // Oscillator and filter are created per buzz, so the second one starts clean, with no filter
    // tail from the first. The buzzes last 0.18 s and start 0.21 s apart, leaving 30 ms of
    // silence.
    Biquad lp = lowpass(1800.f);
    int n = span(b, at, 0.18f);
    for (int i = 0; i < n; ++i) add(b, at + i, trapezoid(timeOf(i), 0.18f, 0.004f, 0.02f) * lp(o.square(180.f)));
  }
  return b;
}

Buf bell(float seconds, std::initializer_list<std::pair<float, float>> strikes, float tau) {
  // Each strike adds four partials, and the higher ones fade sooner. With tau = 0.8 they get 0.8,
  // 0.48, 0.32 and 0.2 s, so the tone starts bright and ends as nearly a pure note. Strikes
  // overlap freely because modes adds into the buffer.
  Buf b = buffer(seconds);
  for (auto [at, f] : strikes)
    modes(b, frames(at), {{f, 0.5f, tau}, {f * 2.f, 0.25f, tau * 0.6f}, {f * 2.76f, 0.2f, tau * 0.4f},
                          {f * 4.07f, 0.1f, tau * 0.25f}});
  return b;
}

// A deep toll: the partials of a large bell, minor third and all.
Buf daySound(Rng& r) {
  Buf b = buffer(3.5f);
  float f = 110.f;
  // Decay times run from 2.5 s for the 55 Hz partial down to 0.35 s for the top one near 459 Hz.
  // The lowest may still be sounding when the buffer ends, and the fade in mono() closes it.
  modes(b, 0, {{f * 0.5f, 0.4f, 2.5f}, {f, 0.5f, 2.0f}, {f * 1.19f, 0.3f, 1.6f}, {f * 1.5f, 0.2f, 1.2f},
               {f * 2.f, 0.25f, 1.0f}, {f * 2.52f, 0.12f, 0.7f}, {f * 3.01f, 0.1f, 0.5f}, {f * 4.17f, 0.06f, 0.35f}});
  click(b, 0, r, 1500.f, 0.004f, 0.3f);
  return b;
}

// The middle entry has gain 0 and serves as a rest: beep, 0.1 s of silence, beep.
Buf sensorBeep(Rng&) { return tone(0.3f, {{2000.f, 1.f}, {0.f, 0.f}, {2000.f, 1.f}}, 0.1f, 0.05f); }

// ---------------------------------------------------------------- voices

Buf scream(Rng& r, float f0, float rasp, float seconds) {
  Buf b = buffer(seconds + 0.1f);
  float jitter = 0.02f;
  voice(b, 0, seconds, r,
        [f0, seconds](float t) {
          // Pitch climbs from 75% of f0 to full in the first 0.15 s and sags to 65% over the last
          // 0.4 s. For f0 = 900 that is 675, 900, then 585 Hz, before the 3% vibrato at 6 Hz. The
          // shape assumes a scream clearly longer than 0.55 s.
          float rise = std::min(1.f, t / 0.15f);
          float fall = t > seconds - 0.4f ? 1.f - 0.35f * (t - (seconds - 0.4f)) / 0.4f : 1.f;
          return f0 * (0.75f + 0.25f * rise) * fall * (1.f + 0.03f * std::sin(kTwoPi * 6.f * t));
        },
        [seconds](float t) { return trapezoid(t, seconds, 0.05f, 0.35f); },
        {{f0 * 1.1f, 6.f, 1.f}, {1600.f, 8.f, 0.7f}, {3000.f, 10.f, 0.4f}}, 0.2f + rasp, 1.f, jitter);
  return b;
}

Buf growl(Rng& r, float f0, float seconds) {
  Buf b = buffer(seconds + 0.1f);
  // The plain voice goes into its own buffer, and the loop further down writes it to b with the
  // roughness applied as gain.
  Buf v = buffer(seconds + 0.1f);
  voice(v, 0, seconds, r, [f0](float t) { return f0 * (1.f + 0.15f * std::sin(kTwoPi * 0.7f * t)); },
        [seconds](float t) { return trapezoid(t, seconds, 0.25f, 0.4f); },
        {{400.f, 4.f, 1.f}, {900.f, 5.f, 0.6f}, {2400.f, 6.f, 0.25f}}, 0.5f, 1.f, 0.06f);
  // Roughness: a sub-harmonic flutter and random amplitude, the rattle of a throat.
  Osc sub;
  // Noise low-passed at 40 Hz is a slow random wobble rather than a hiss. The filter removes most
  // of its strength, which is why it is multiplied by 2.5 before it moves the gain around 0.7. The
  // sub-harmonic part swings the gain between 0.1 and 1.
  Biquad rough = lowpass(40.f);
  for (std::size_t i = 0; i < b.size(); ++i)
    b[i] = v[i] * (0.55f + 0.45f * sub.sine(f0 * 0.5f)) * (0.7f + 2.5f * rough(r.bi()));
  return b;
}

// Unvoiced: noise through formants that glide from vowel to vowel, syllable by syllable.
Buf whisper(Rng& r, float seconds) {
  Buf b = buffer(seconds + 0.1f);
  // Each row holds the two formant frequencies of one vowel, which steer f1 and f2.
  const float vowels[][2] = {{300.f, 2300.f}, {700.f, 1200.f}, {350.f, 800.f}, {500.f, 1800.f}, {650.f, 1000.f}};
  Biquad f1, f2, s = highpass(5000.f);
  float syll = r.range(3.5f, 5.f);
  int n = frames(seconds);
  for (int i = 0; i < n; ++i) {
    float t = timeOf(i);
    // The whole part of pos is the syllable number and the fraction is the place within it. At 4
    // syllables a second, t = 0.6 gives pos 2.4: syllable 2, 40% through.
    float pos = t * syll;
    int k = static_cast<int>(pos);
    float frac = pos - static_cast<float>(k);
    // The vowel a syllable ends on is the one the next begins with, because 3(k + 1) + 1 equals 3k
    // + 4. From k = 0 the rows go 1 to 4, 4 to 2, 2 to 0, 0 to 3, 3 to 1, so the formants glide
    // without jumps and visit all five vowels.
    const float* a = vowels[(k * 3 + 1) % 5];
    const float* c = vowels[(k * 3 + 4) % 5];
    // Filter coefficients are refreshed only every 32 samples, which saves trigonometry and is
    // still fine enough for a smooth glide. i = 0 passes the test, so both filters are set before
    // their first use.
    if (i % 32 == 0) {
      f1.set(Type::Bandpass, a[0] + (c[0] - a[0]) * frac, 6.f);
      f2.set(Type::Bandpass, a[1] + (c[1] - a[1]) * frac, 8.f);
    }
    float x = r.bi();
    // The squared sine is zero at both ends of a syllable, which separates the syllables by short
    // silences.
    float env = std::pow(std::sin(kPi * frac), 2.f) * trapezoid(t, seconds, 0.1f, 0.3f);
    // An "s" opening every other syllable.
    float hiss = frac < 0.2f && k % 2 == 0 ? 0.2f * std::sin(kPi * frac / 0.2f) : 0.f;
    // The hiss is kept outside env because env is close to zero just where a syllable opens, and
    // would swallow it. s(x) runs even while hiss is 0, so its state keeps following the noise.
    add(b, i, env * (2.f * f1(x) + 1.5f * f2(x)) + hiss * s(x) * trapezoid(t, seconds, 0.1f, 0.3f));
  }
  return b;
}

// Bursts of "ha": a breathy onset, then a voiced vowel, pitch falling through the laugh.
Buf laugh(Rng& r, float f0, int syllables, float rate, std::initializer_list<Formant> vowel, float fall) {
  // The length follows from the count and rate, plus 0.2 s for the last syllable's tail: 6
  // syllables at 6 a second make 1.2 s.
  float seconds = static_cast<float>(syllables) / rate + 0.2f;
  Buf b = buffer(seconds);
  for (int k = 0; k < syllables; ++k) {
    int at = frames(static_cast<float>(k) / rate + r.range(0.f, 0.015f));
    // The fall is spread over the syllables, and the last one stops a step short of it. With f0 =
    // 140, fall = 0.3 and 6 syllables, the last has 140 * 0.75 = 105 Hz before the random few
    // percent. A negative fall makes the laugh rise.
    float pitch = f0 * (1.f - fall * static_cast<float>(k) / static_cast<float>(syllables)) * r.range(0.97f, 1.05f);
    // The voiced part fills 70% of a syllable's slot. The rest is the gap that keeps the "ha"s
    // apart.
    float len = 0.7f / rate;
    noise(b, at, 0.03f, r, bandpass(1500.f, 1.f), [](float t) { return trapezoid(t, 0.03f, 0.005f, 0.02f); }, 0.3f);
    voice(b, at + frames(0.02f), len, r, [pitch](float t) { return pitch * (1.f - 0.3f * t); },
          [len](float t) { return attackDecay(t, 0.012f, len * 0.35f) * trapezoid(t, len, 0.f, len * 0.4f); }, vowel, 0.25f, 1.f,
          0.015f);
  }
  return b;
}

Buf moan(Rng& r, float f0, float seconds) {
  Buf b = buffer(seconds + 0.1f);
  // The pitch falls at a fixed pace of 20% per 3 s, whatever the length. A 2.6 s moan from 220 Hz
  // therefore ends near 182 Hz, before its 4% vibrato.
  voice(b, 0, seconds, r, [f0](float t) { return f0 * (1.f - 0.2f * t / 3.f) * (1.f + 0.04f * std::sin(kTwoPi * 5.f * t)); },
        [seconds](float t) { return trapezoid(t, seconds, 0.5f, 0.8f); },
        {{350.f, 6.f, 1.f}, {700.f, 8.f, 0.5f}, {2500.f, 10.f, 0.15f}}, 0.15f, 1.f, 0.01f);
  return b;
}

Buf strike(Rng& r) {
  Buf b = buffer(0.6f);
  sweptNoise(b, 0, 0.18f, r, [](float t) { return 400.f + 9000.f * t; }, 1.5f,
             [](float t) { return std::sin(kPi * std::min(1.f, t / 0.18f)); }, 0.6f);
  // The blow lands at 0.17 s, just before the 0.18 s swoosh has died, so there is no hole between
  // swing and impact.
  thump(b, frames(0.17f), r, 90.f, 0.05f, 1500.f, 1.f);
  return b;
}

Buf bite(Rng& r) {
  Buf b = buffer(0.7f);
  for (int k = 0; k < 4; ++k) {
    // Four crunches about 90 ms apart. The jitter of up to 20 ms roughens the rhythm without
    // changing their order.
    int at = frames(0.09f * static_cast<float>(k) + r.range(0.f, 0.02f));
    thump(b, at, r, 130.f, 0.02f, 1800.f, 0.7f, 1.2f);
    click(b, at, r, 1200.f, 0.006f, 0.4f);
  }
  noise(b, 0, 0.6f, r, lowpass(900.f), [](float t) { return attackDecay(t, 0.05f, 0.2f); }, 0.2f);
  return b;
}

// ---------------------------------------------------------------- stings and body

Buf jumpscareSting(Rng& r) {
  Buf b = buffer(1.7f);
  const float cluster[] = {293.7f, 311.1f, 415.3f, 440.f, 587.3f};
  Biquad lp = lowpass(4000.f);
  std::vector<Osc> os(5);
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    float t = timeOf(i);
    float x = 0;
    // Each higher note drifts up faster, by 0.01 * k per second. The lowest stays put and the top
    // one is 6.8% sharp at 1.7 s, so the cluster grows more sour as it rings.
    for (std::size_t k = 0; k < 5; ++k) x += os[k].saw(cluster[k] * (1.f + 0.01f * static_cast<float>(k) * t));
    add(b, i, 0.35f * lp(x) * attackDecay(t, 0.005f, 0.55f));
  }
  noise(b, 0, 0.8f, r, highpass(2000.f), [](float t) { return attackDecay(t, 0.002f, 0.1f); }, 1.f);
  thump(b, 0, r, 45.f, 0.4f, 200.f, 1.f);
  Osc screech;
  for (int i = 0; i < frames(1.2f); ++i) {
    float t = timeOf(i);
    add(b, i, 0.3f * screech.sine(2000.f + 900.f * t) * attackDecay(t, 0.02f, 0.45f));
  }
  return b;
}

// Rising dissonance with tremolo: the ghost noticing you.
Buf ghostScare(Rng& r) {
  Buf b = buffer(1.5f);
  std::vector<Osc> os(4);
  const float base[] = {440.f, 466.2f, 622.3f, 659.3f};
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    float t = timeOf(i);
    float x = 0;
    // All four notes rise by the same factor, reaching 1.75 times their start at 1.5 s, so the
    // dissonant intervals between them are kept.
    for (std::size_t k = 0; k < 4; ++k) x += os[k].sine(base[k] * (1.f + 0.5f * t));
    // Because t also multiplies the bracket, the tremolo really runs at 6 + 20t Hz: 6 at the start
    // and 35 at 1.45 s. Keep that in mind before changing the 10.
    float trem = 0.6f + 0.4f * std::sin(kTwoPi * (6.f + 10.f * t) * t);
    add(b, i, 0.3f * x * trem * trapezoid(t, 1.45f, 1.1f, 0.1f));
  }
  sweptNoise(b, 0, 1.45f, r, [](float t) { return 800.f + 4000.f * t; }, 2.f, [](float t) { return trapezoid(t, 1.45f, 1.2f, 0.1f); }, 0.6f);
  return b;
}

Buf heartbeat(Rng& r) {
  Buf b = buffer(1.0f);
  thump(b, 0, r, 55.f, 0.06f, 150.f, 1.f, 0.3f);
  thump(b, frames(0.28f), r, 65.f, 0.05f, 150.f, 0.7f, 0.3f);
  // The buffer is 0.1 s longer than the loop, and that surplus is what loopify has for its
  // crossfade. A 0.9 s loop gives about 67 beats a minute.
  loopify(b, 1, frames(0.9f));
  return b;
}

Buf fallWind(Rng& r) {
  Buf b = buffer(3.3f);
  // The sweep and swell periods of 3, 1 and 1.5 s all fit the 3 s loop a whole number of times, so
  // pitch and loudness meet themselves at the seam. A new loop length needs new periods.
  sweptNoise(b, 0, 3.3f, r, [](float t) { return 800.f + 400.f * std::sin(kTwoPi * t / 3.f) + 150.f * std::sin(kTwoPi * t); }, 1.2f,
             [](float t) { return 0.7f + 0.3f * std::sin(kTwoPi * 2.f * t / 3.f); }, 1.f);
  noise(b, 0, 3.3f, r, lowpass(250.f), flat, 0.6f);
  loopify(b, 1, frames(3.f));
  return b;
}

// ---------------------------------------------------------------- weapons

Buf shotgunBlast(Rng& r) {
  Buf b = buffer(1.3f);
  // The shot is stacked from layers that start together and last longer as they get duller: a very
  // short crack, the main blast under 2 kHz, a quiet rumbling tail, and a low thump for weight.
  noise(b, 0, 0.05f, r, highpass(300.f), [](float t) { return decay(t, 0.008f); }, 1.5f);
  noise(b, 0, 0.8f, r, lowpass(2000.f), [](float t) { return decay(t, 0.12f); }, 1.2f);
  noise(b, 0, 1.3f, r, lowpass(700.f), [](float t) { return attackDecay(t, 0.02f, 0.4f); }, 0.3f);
  thump(b, 0, r, 48.f, 0.25f, 300.f, 1.f);
  return b;
}

Buf pumpReload(Rng& r) {
  Buf b = buffer(0.7f);
  noise(b, 0, 0.08f, r, bandpass(1500.f, 1.f), [](float t) { return trapezoid(t, 0.08f, 0.01f, 0.02f); }, 0.5f);
  click(b, frames(0.1f), r, 1500.f, 0.004f, 0.7f);
  modes(b, frames(0.1f), {{1800.f, 0.2f, 0.03f}, {3200.f, 0.1f, 0.02f}});
  // The forward stroke repeats the backward one slightly higher, and its closing click at 0.35 s
  // is stronger than the first at 0.1 s, so the action seems to lock.
  noise(b, frames(0.25f), 0.08f, r, bandpass(1700.f, 1.f), [](float t) { return trapezoid(t, 0.08f, 0.01f, 0.02f); }, 0.5f);
  click(b, frames(0.35f), r, 1200.f, 0.005f, 0.9f);
  modes(b, frames(0.35f), {{1800.f, 0.3f, 0.04f}, {3200.f, 0.15f, 0.03f}});
  return b;
}

// A pneumatic puff and a dart's "thwip".
Buf syringeShot(Rng& r) {
  Buf b = buffer(0.5f);
  noise(b, 0, 0.25f, r, highpass(1500.f), [](float t) { return attackDecay(t, 0.003f, 0.03f); }, 0.8f);
  Osc o;
  for (int i = 0; i < frames(0.09f); ++i) {
    float t = timeOf(i);
    // The pitch drops exponentially from 1800 Hz to about 426 Hz within the 0.09 s the loop
    // covers.
    add(b, i, 0.5f * o.sine(1800.f * std::exp(-t * 16.f)) * decay(t, 0.04f));
  }
  click(b, 0, r, 3000.f, 0.002f, 0.5f);
  return b;
}

Buf smallReload(Rng& r) {
  Buf b = buffer(0.45f);
  click(b, 0, r, 2000.f, 0.003f, 0.6f);
  modes(b, 0, {{2600.f, 0.15f, 0.02f}});
  noise(b, frames(0.12f), 0.12f, r, highpass(4000.f), [](float t) { return decay(t, 0.03f); }, 0.3f);
  click(b, frames(0.25f), r, 1500.f, 0.004f, 0.7f);
  modes(b, frames(0.25f), {{2000.f, 0.2f, 0.03f}});
  return b;
}

// FM with a falling carrier and a collapsing index, ring-modulated: an energy bolt.
Buf cosmicZap(Rng& r) {
  Buf b = buffer(0.9f);
  Osc car, mod, ring;
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    float t = timeOf(i);
    // The carrier glides from 2000 Hz towards a floor of 200 Hz and is near 373 Hz at the end.
    // Without the added 200 it would sink into a rumble.
    float fc = 1800.f * std::exp(-t * 2.6f) + 200.f;
    float index = 1.f + 5.f * decay(t, 0.2f);
    float m = mod.sine(fc * 1.5f);
    // Only the deviation from fc is passed here, since car.sine(fc) on the next line adds the
    // carrier's own step. With an index of 6 the deviation reaches three times fc either way.
    car.advance(fc * (1.f + index * 0.5f * m) - fc);
    float x = car.sine(fc);
    add(b, i, x * (0.6f + 0.4f * ring.sine(30.f)) * attackDecay(t, 0.004f, 0.3f));
  }
  noise(b, 0, 0.3f, r, highpass(3000.f), [](float t) { return decay(t, 0.05f); }, 0.3f);
  return b;
}

Buf cosmicRecharge(Rng&) {
  Buf b = buffer(1.6f);
  Osc o, v;
  for (int i = 0; i < frames(1.4f); ++i) {
    float t = timeOf(i);
    // The exponent makes the pitch rise evenly in octaves: 200 Hz at the start, about 566 at 0.7 s
    // and 1600 at 1.4 s, where the chime takes over. The vibrato quickens along with it.
    float f = 200.f * std::pow(8.f, t / 1.4f) * (1.f + 0.02f * v.sine(4.f + 10.f * t));
    add(b, i, 0.4f * o.sine(f) * trapezoid(t, 1.4f, 0.2f, 0.05f));
  }
  modes(b, frames(1.4f), {{2093.f, 0.4f, 0.15f}, {4186.f, 0.15f, 0.08f}});
  return b;
}

Buf cosmicExplosion(Rng& r) {
  Buf b = buffer(2.2f);
  thump(b, 0, r, 40.f, 0.6f, 600.f, 1.f, 0.9f);
  noise(b, 0, 2.f, r, lowpass(600.f), [](float t) { return attackDecay(t, 0.01f, 0.5f); }, 0.6f);
  // A full zap is mixed in at 0.3. It draws from this clip's generator, so its noise is not the
  // same as in the CosmicZap clip. At 0.9 s it ends well before the explosion does.
  Buf zap = cosmicZap(r);
  for (std::size_t i = 0; i < zap.size() && i < b.size(); ++i) b[i] += 0.3f * zap[i];
  return b;
}

// ---------------------------------------------------------------- electricity, gas, noise beds

Buf sparks(Rng& r, float seconds) {
  Buf b = buffer(seconds + 0.1f);
  Biquad hp = highpass(2000.f), ring = bandpass(4200.f, 6.f);
  float burst = 0;
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    if (r.uni() < 0.0004f) burst = r.range(0.4f, 1.f);  // a cluster of crackles starts
    // A burst loses half its strength in about 1390 samples. As burst sets the chance of a
    // crackle, not its size, a cluster thins out rather than growing quieter.
    burst *= 0.9995f;
    float x = r.uni() < 0.05f * burst ? r.bi() * 2.f : 0.f;
    add(b, i, hp(x) + 2.f * ring(x) + 0.05f * hp(r.bi()));
  }
  loopify(b, 1, frames(seconds));
  return b;
}

Buf electricShock(Rng& r) {
  Buf b = buffer(1.6f);
  Osc a, c;
  Biquad hp = highpass(1500.f);
  float jump = 1.f;
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    float t = timeOf(i);
    // The buzz level jumps every 1500 samples instead of gliding, which gives the stutter of an
    // arc. i = 0 counts as well, so even the first stretch has a random level.
    if (i % 1500 == 0) jump = r.range(0.5f, 1.f);
    float buzz = std::tanh(4.f * (a.saw(110.f) + 0.5f * c.saw(220.7f)));
    // Samples without a crackle still feed a zero to the filter, so that a spike can ring out.
    // Skipping the call would freeze its state until the next spike.
    float crackle = r.uni() < 0.01f ? hp(r.bi() * 3.f) : hp(0.f);
    add(b, i, (0.7f * buzz * jump + crackle) * trapezoid(t, 1.6f, 0.01f, 0.3f));
  }
  return b;
}

Buf gasHiss(Rng& r) {
  Buf b = buffer(2.2f);
  Biquad hp = highpass(3000.f), bp = bandpass(6000.f, 1.5f), flutter = lowpass(8.f);
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    // One noise sample feeds both filters, so hiss and whistle belong to the same jet of gas. The
    // flutter draws its own noise, which moves only the loudness.
    float x = r.bi();
    add(b, i, (hp(x) + 0.8f * bp(x)) * (0.85f + 3.f * flutter(r.bi())));
  }
  loopify(b, 1, frames(2.f));
  return b;
}

Buf staticNoise(Rng& r) {
  Buf b = buffer(2.1f);
  Biquad hp = highpass(300.f), crackle = bandpass(3000.f, 2.f);
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    // About one sample in 500 is a strong spike. The band-pass turns each into a short ringing
    // pop, and its call on every sample lets that ring continue.
    float pop = r.uni() < 0.002f ? r.bi() * 8.f : 0.f;
    add(b, i, 0.5f * hp(r.bi()) + crackle(pop));
  }
  loopify(b, 1, frames(2.f));
  return b;
}

Buf radioNoise(Rng& r) {
  Buf b = buffer(3.1f);
  Biquad bp = bandpass(1200.f, 0.6f);
  Osc whine;
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    float t = timeOf(i);
    // The two sines complete 10 and 1 cycles in the 3 s loop, and the whine's wobble completes
    // one. The whine averages 1750 Hz, or 5250 whole cycles, so it too meets its own phase at the
    // seam. The gain stays between 0.2 and 1.
    float am = 0.6f + 0.4f * std::sin(kTwoPi * (10.f / 3.f) * t) * std::sin(kTwoPi * (1.f / 3.f) * t);
    add(b, i, am * bp(r.bi()) + 0.08f * whine.sine(1750.f + 60.f * std::sin(kTwoPi * t / 3.f)));
  }
  loopify(b, 1, frames(3.f));
  return b;
}

// ---------------------------------------------------------------- machines and vehicles

// Engine firing pulses at rate(t) Hz through a low body resonance.
template <typename Rate>
void engine(Buf& b, int at, float seconds, Rng& r, Rate rate, float bodyHz, float gain, float misfire = 0.f) {
  Biquad body = lowpass(bodyHz, 2.f), mech = bandpass(1000.f, 2.f);
  double phase = 0;
  int n = span(b, at, seconds);
  float e = 0;
  for (int i = 0; i < n; ++i) {
    float t = timeOf(i);
    // Accumulating phase, rather than computing it from t, lets the rate change during the clip
    // without skipping or doubling pulses.
    phase += rate(t) / kRate;
    float x = 0;
    if (phase >= 1.0) {
      // Subtracting 1 instead of resetting to 0 keeps the overshoot, so the average firing rate
      // stays exact when pulses do not fall on whole samples. It relies on a rate below kRate.
      phase -= 1.0;
      // misfire is the share of pulses dropped: 0.3 loses roughly three in ten. After a dropped
      // pulse e simply goes on decaying, which is heard as a stumble.
      if (r.uni() >= misfire) e = 1.f;
    }
    // The pulse halves in about 230 samples. It drives the body filter and also gates the
    // mechanical noise, so the rattle comes with each firing.
    e *= 0.997f;
    x = e * (0.6f + 0.4f * r.bi());
    add(b, at + i, gain * (body(x) * 1.5f + 0.2f * mech(r.bi()) * e));
  }
}

Buf generatorHum(Rng& r) {
  Buf b = buffer(2.2f);
  // 25 pulses a second make 50 in the 2 s loop, and the 50 Hz hum makes 100 cycles, so both line
  // up at the seam.
  engine(b, 0, 2.2f, r, [](float) { return 25.f; }, 300.f, 1.f);
  Osc h;
  for (int i = 0; i < static_cast<int>(b.size()); ++i) add(b, i, 0.2f * h.sine(50.f));
  loopify(b, 1, frames(2.f));
  return b;
}

Buf generatorFail(Rng& r) {
  Buf b = buffer(2.8f);
  // The rate falls from 25 to 4.3 Hz at 2.3 s. A longer run would take it below zero after about
  // 2.8 s, so length and slope belong together.
  engine(b, 0, 2.3f, r, [](float t) { return 25.f - 9.f * t; }, 300.f, 1.f, 0.3f);
  // This fades the engine to 20% and has to come before the final thump and hiss, which are added
  // afterwards at their own levels.
  for (int i = 0; i < frames(2.3f); ++i) b[static_cast<std::size_t>(i)] *= 1.f - 0.8f * timeOf(i) / 2.3f;
  thump(b, frames(2.3f), r, 70.f, 0.08f, 500.f, 0.8f);
  noise(b, frames(2.35f), 0.4f, r, highpass(2000.f), [](float t) { return decay(t, 0.12f); }, 0.3f);
  return b;
}

// A starter motor cranking, the engine catching, revving and settling to idle.
Buf engineStart(Rng& r) {
  Buf b = buffer(3.2f);
  Osc starter, am;
  Biquad lp = lowpass(1200.f);
  for (int i = 0; i < frames(1.f); ++i) {
    float t = timeOf(i);
    add(b, i, 0.4f * lp(starter.saw(180.f)) * (0.5f + 0.5f * am.sine(12.f)) * trapezoid(t, 1.f, 0.05f, 0.1f));
  }
  // The engine enters at 0.9 s, while the starter is still fading out. Its t counts from there:
  // the rate climbs from 15 to 39 Hz in 0.6 s, then settles to 20 Hz over the next 0.8 s.
  engine(b, frames(0.9f), 2.3f, r, [](float t) { return t < 0.6f ? 15.f + 40.f * t : 40.f - 20.f * std::min(1.f, (t - 0.6f) / 0.8f); }, 250.f, 1.f, 0.05f);
  return b;
}

Buf siren(Rng&) {
  Buf b = buffer(2.2f);
  Osc o;
  Biquad lp = lowpass(3000.f);
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    float t = timeOf(i);
    // The pitch goes from 600 up to 1300 and back to 600 Hz in exactly the 2 s of the loop. Its
    // average of 950 Hz gives 1900 whole cycles, so the waveform also closes.
    float f = 950.f - 350.f * std::cos(kTwoPi * t / 2.f);
    add(b, i, lp(o.saw(f)));
  }
  loopify(b, 1, frames(2.f));
  return b;
}

Buf alarm(Rng&) {
  Buf b = buffer(2.2f);
  Osc o;
  Biquad lp = lowpass(2500.f);
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    float t = timeOf(i);
    // Two tones of half a second each, so the 2 s loop holds the pair twice. Using one oscillator
    // for both keeps the phase continuous when the pitch switches.
    float f = std::fmod(t, 1.f) < 0.5f ? 880.f : 660.f;
    add(b, i, lp(o.square(f)));
  }
  loopify(b, 1, frames(2.f));
  return b;
}

Buf elevatorHum(Rng& r) {
  Buf b = buffer(3.2f);
  thump(b, 0, r, 80.f, 0.05f, 500.f, 0.6f);
  Osc h1, h2, h3, whine;
  Biquad rattle = bandpass(400.f, 1.f);
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    float t = timeOf(i);
    // The speed envelope drives two things: the whine goes from 500 to 800 Hz, and the whole hum
    // rises from 20% to full level. It is a complete ride with start and stop, not a loop.
    float speed = trapezoid(t, 3.1f, 0.5f, 0.5f);
    float x = h1.sine(100.f) + 0.5f * h2.sine(200.f) + 0.3f * h3.sine(300.f) +
              0.25f * whine.sine(500.f + 300.f * speed) + 0.3f * rattle(r.bi());
    add(b, i, 0.4f * x * (0.2f + 0.8f * speed) * trapezoid(t, 3.2f, 0.05f, 0.1f));
  }
  thump(b, frames(3.f), r, 70.f, 0.04f, 500.f, 0.4f);
  return b;
}

Buf elevatorDoors(Rng& r) {
  Buf b = buffer(1.5f);
  sweptNoise(b, 0, 1.2f, r, [](float t) { return 500.f + 200.f * t; }, 1.f, [](float t) { return trapezoid(t, 1.2f, 0.2f, 0.3f); }, 0.6f);
  creak(b, 0, 1.2f, r, [](float) { return 60.f; }, {{300.f, 6.f, 1.f}}, [](float t) { return trapezoid(t, 1.2f, 0.2f, 0.3f); }, 0.05f);
  thump(b, frames(1.2f), r, 90.f, 0.04f, 800.f, 0.7f);
  return b;
}

// Wheel flats over rail joints: a double clack each bogie passes a joint at speed v(t).
template <typename Speed>
void rails(Buf& b, Rng& r, float seconds, Speed v, float gain) {
  // A joint every car length; the axles of the two bogies cross it in turn: da-dum ... da-dum.
  const float axles[] = {0.f, 2.5f, 14.f, 16.5f};
  // x is the distance travelled and next is where the following joint lies. The first comes after
  // 3 units and the others every 20.
  float x = 0;
  float next = 3.f;
  // Distance is advanced in blocks of 64 samples, as joints are far apart compared with one block.
  // Each block can therefore trigger at most one joint, and a plain if is enough.
  for (int i = 0; i < frames(seconds); i += 64) {
    float t = timeOf(i);
    float speed = v(t);
    x += speed * 64.f / kRate;
    if (x >= next && speed > 0.3f) {
      next += 20.f;
      float g = gain * std::min(1.f, speed / 8.f);
      for (float axle : axles) {
        // An axle reaches the joint after its distance divided by the current speed. At speed 14
        // the four axles come at 0, 0.18, 1 and 1.18 s, which gives the two pairs. The lower bound
        // of 0.5 limits the delay when the train barely moves.
        int at = i + frames(axle / std::max(speed, 0.5f));
        thump(b, at, r, 200.f, 0.02f, 1500.f, g);
        modes(b, at, {{900.f, 0.1f, 0.05f}, {2100.f, 0.05f, 0.03f}}, g);
      }
    }
  }
  Biquad lp = lowpass(140.f), mid = bandpass(450.f, 0.8f);
  for (int i = 0; i < frames(seconds); ++i) {
    float x0 = r.bi();
    // The rolling rumble grows with speed up to 10 and is silent at a standstill, so the speed
    // function alone decides when the train is heard moving.
    add(b, i, std::min(1.f, v(timeOf(i)) / 10.f) * (3.f * lp(x0) + 0.3f * mid(x0)) * gain);
  }
}

Buf trainArrival(Rng& r) {
  Buf b = buffer(7.f);
  // Braking evenly from 14 to 0 in 5.5 s covers 38.5 units, so the joints at 3 and 23 are crossed
  // and the one at 43 is not reached.
  auto speed = [](float t) { return t < 5.5f ? 14.f * (1.f - t / 5.5f) : 0.f; };
  rails(b, r, 6.f, speed, 1.f);
  // Brake squeal, then the air brakes let go.
  Osc s1, s2, vib;
  Biquad grab = lowpass(15.f);
  for (int i = frames(3.3f); i < frames(5.8f); ++i) {
    float t = timeOf(i) - 3.3f;
    float f = 2800.f * (1.f + 0.01f * vib.sine(7.f));
    // Slow random noise makes the brakes grip and slip. The clamp keeps this gain between 0 and 1,
    // so it cannot flip the squeal's sign or make it louder than intended.
    float chatter = std::clamp(0.7f + 6.f * grab(r.bi()), 0.f, 1.f);
    add(b, i, 0.25f * (s1.sine(f) + 0.4f * s2.sine(f * 2.03f)) * trapezoid(t, 2.5f, 0.4f, 0.3f) * chatter);
  }
  noise(b, frames(6.f), 1.f, r, highpass(2000.f), [](float t) { return attackDecay(t, 0.02f, 0.3f); }, 0.2f);
  return b;
}

Buf trainDeparture(Rng& r) {
  Buf b = buffer(7.f);
  noise(b, 0, 0.8f, r, highpass(2000.f), [](float t) { return attackDecay(t, 0.02f, 0.25f); }, 0.2f);
  // The train stands for 0.8 s while the brakes release, then reaches 14 at 6.3 s. It covers about
  // 48 units by the end and so crosses three joints.
  auto speed = [](float t) { return t < 0.8f ? 0.f : 14.f * std::min(1.f, (t - 0.8f) / 5.5f); };
  rails(b, r, 7.f, speed, 1.f);
  // The train is still at full speed when the clip ends, so the last second is faded from 1 to 0
  // in a straight line. The 15 ms fade in mono() would sound like a cut.
  for (int i = frames(6.f); i < static_cast<int>(b.size()); ++i) b[static_cast<std::size_t>(i)] *= 1.f - (timeOf(i) - 6.f);
  return b;
}

Buf trainHorn(Rng&) {
  Buf b = buffer(2.3f);
  const float chord[] = {277.2f, 349.2f, 415.3f};
  std::vector<Osc> os(3);
  Biquad lp = lowpass(2200.f);
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    float t = timeOf(i);
    // The horn starts about 3% flat and quickly rises to pitch as the air builds up. One factor
    // for all three notes keeps the chord in tune with itself.
    float bend = 1.f - 0.03f * decay(t, 0.08f);
    float x = 0;
    for (std::size_t k = 0; k < 3; ++k) x += os[k].saw(chord[k] * bend);
    add(b, i, lp(x) * trapezoid(t, 2.2f, 0.08f, 0.3f));
  }
  return b;
}

Buf stationAmbience(Rng& r) {
  Buf b = buffer(4.2f);
  Osc h50, h100, h150, buzz;
  Biquad hp = highpass(1000.f), lp = lowpass(100.f);
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    // The tones at 50, 100, 150 and 120 Hz each complete whole cycles in the 4 s loop. Only the
    // low noise needs the crossfade over the 0.2 s surplus.
    float x = 0.4f * h50.sine(50.f) + 0.3f * h100.sine(100.f) + 0.15f * h150.sine(150.f) +
              0.05f * hp(buzz.square(120.f)) + 1.5f * lp(r.bi());
    add(b, i, x);
  }
  loopify(b, 1, frames(4.f));
  return b;
}

// The train station coming alive: a relay clunk and transformers humming up.
Buf stationOn(Rng& r) {
  Buf b = buffer(1.6f);
  thump(b, 0, r, 110.f, 0.04f, 1500.f, 0.8f);
  modes(b, 0, {{800.f, 0.2f, 0.05f}, {1900.f, 0.1f, 0.03f}});
  Osc h1, h2, h3;
  for (int i = 0; i < static_cast<int>(b.size()); ++i) {
    float t = timeOf(i);
    float rise = std::min(1.f, t / 0.8f);
    // The base climbs from 25 to 50 Hz in 0.8 s, and the other two tones are taken from it, so the
    // hum keeps its 1:2:3 shape while it rises.
    float f = 50.f * (0.5f + 0.5f * rise);
    add(b, i, 0.4f * rise * trapezoid(t, 1.6f, 0.f, 0.3f) * (h1.sine(f) + 0.5f * h2.sine(2.f * f) + 0.3f * h3.saw(3.f * f)));
  }
  return b;
}

// ---------------------------------------------------------------- items and odds

Buf pickup(Rng& r) {
  Buf b = buffer(0.3f);
  sweptNoise(b, 0, 0.15f, r, [](float t) { return 800.f + 16000.f * t; }, 1.2f, [](float t) { return std::sin(kPi * std::min(1.f, t / 0.15f)); }, 0.5f);
  modes(b, frames(0.1f), {{2500.f, 0.2f, 0.05f}, {4100.f, 0.12f, 0.04f}});
  return b;
}

Buf dropThud(Rng& r) {
  Buf b = buffer(0.6f);
  // Gaps of 0.13 and 0.08 s with gains 1, 0.4 and 0.2 are the shrinking bounces of a dropped
  // object.
  const float at[] = {0.f, 0.13f, 0.21f};
  const float g[] = {1.f, 0.4f, 0.2f};
  for (int k = 0; k < 3; ++k) {
    thump(b, frames(at[k]), r, 110.f, 0.04f, 1200.f, g[k]);
    modes(b, frames(at[k]), {{700.f, 0.1f, 0.04f}, {1500.f, 0.06f, 0.03f}}, g[k]);
  }
  return b;
}

Buf placeClunk(Rng& r) {
  Buf b = buffer(0.4f);
  thump(b, 0, r, 160.f, 0.03f, 1500.f, 0.8f);
  modes(b, 0, {{600.f, 0.25f, 0.08f}, {1500.f, 0.15f, 0.06f}, {2700.f, 0.08f, 0.04f}});
  return b;
}

Buf plankRemove(Rng& r) {
  Buf b = buffer(0.9f);
  // Three cracks 40 ms apart are the nails giving way. A short squeal follows, and the plank hits
  // the floor at 0.45 s.
  for (int k = 0; k < 3; ++k) {
    int at = frames(0.04f * static_cast<float>(k));
    click(b, at, r, 600.f, 0.01f, 0.8f);
    modes(b, at, {{800.f, 0.2f, 0.04f}, {1700.f, 0.12f, 0.03f}});
  }
  creak(b, frames(0.1f), 0.25f, r, [](float) { return 400.f; }, {{2200.f, 20.f, 1.f}}, [](float t) { return trapezoid(t, 0.25f, 0.02f, 0.1f); }, 0.1f);
  thump(b, frames(0.45f), r, 120.f, 0.05f, 1500.f, 1.f);
  modes(b, frames(0.45f), {{350.f, 0.2f, 0.08f}, {900.f, 0.1f, 0.05f}});
  return b;
}

Buf wireCut(Rng& r) {
  Buf b = buffer(0.6f);
  click(b, 0, r, 3000.f, 0.003f, 0.8f);
  modes(b, 0, {{4000.f, 0.2f, 0.01f}, {6100.f, 0.1f, 0.008f}});
  // sparks() returns an even, loopable crackle. The decay below turns it into a burst that dies
  // away, starting 20 ms after the snip.
  Buf s = sparks(r, 0.4f);
  for (std::size_t i = 0; i < s.size(); ++i) add(b, static_cast<int>(i) + frames(0.02f), 0.3f * s[i] * decay(timeOf(static_cast<int>(i)), 0.15f));
  return b;
}

Buf flush(Rng& r) {
  Buf b = buffer(3.2f);
  click(b, 0, r, 1500.f, 0.005f, 0.6f);
  sweptNoise(b, frames(0.1f), 3.f, r, [](float t) { return 700.f + 400.f * std::sin(kTwoPi * 1.7f * t); }, 0.8f,
             [](float t) { return attackDecay(t, 0.3f, 1.1f); }, 1.f);
  Osc g;
  // Gurgles: short rising chirps of bubbles.
  for (int k = 0; k < 25; ++k) {
    // Each bubble gets a random moment and pitch and then rises by about a third within its 40 ms.
    // They are added to the water, so bubbles may overlap.
    int at = frames(r.range(0.3f, 2.8f));
    float f = r.range(300.f, 800.f);
    for (int i = 0; i < frames(0.04f); ++i) add(b, at + i, 0.2f * g.sine(f * (1.f + 8.f * timeOf(i))) * decay(timeOf(i), 0.012f));
  }
  return b;
}

Buf trapSnap(Rng& r) {
  Buf b = buffer(0.6f);
  click(b, 0, r, 1500.f, 0.004f, 1.f);
  thump(b, 0, r, 130.f, 0.03f, 1500.f, 0.7f);
  modes(b, 0, {{900.f, 0.3f, 0.15f}, {2300.f, 0.25f, 0.12f}, {3800.f, 0.15f, 0.09f}, {5600.f, 0.1f, 0.06f}});
  return b;
}

Buf trapOpen(Rng& r) {
  Buf b = buffer(1.1f);
  // The creak's rate climbs from 120 to 300 as the jaws are forced apart, and the click at 0.9 s
  // marks them locking.
  creak(b, 0, 0.9f, r, [](float t) { return 120.f + 200.f * t; }, {{2000.f, 15.f, 1.f}, {3300.f, 12.f, 0.5f}},
        [](float t) { return trapezoid(t, 0.9f, 0.1f, 0.2f); }, 0.15f);
  click(b, frames(0.9f), r, 1500.f, 0.004f, 0.8f);
  modes(b, frames(0.9f), {{1200.f, 0.2f, 0.05f}, {2900.f, 0.1f, 0.04f}});
  saturate(b, 3.f);
  return b;
}

// A trap being set: a spring drawn back and the jaws locking open.
Buf trapSet(Rng& r) {
  Buf b = buffer(0.9f);
  creak(b, 0, 0.5f, r, [](float t) { return 300.f - 200.f * t; }, {{1800.f, 12.f, 1.f}}, [](float t) { return trapezoid(t, 0.5f, 0.05f, 0.1f); }, 0.15f);
  click(b, frames(0.55f), r, 1200.f, 0.005f, 0.9f);
  modes(b, frames(0.55f), {{900.f, 0.25f, 0.1f}, {2300.f, 0.15f, 0.08f}});
  return b;
}

// ---------------------------------------------------------------- music (lazy, stereo loops)

// Drone on D with a slowly opening upper band, wind, and sparse bells. Every periodic part
// completes whole cycles in the loop so the seam is inaudible even before the crossfade.
constexpr float kAmbientLoop = 24.f;  // seconds
// Left and right are built separately with 2 s more than the loop, then interleaved and closed by
// loopify. That surplus also carries the bell struck at 21 s, which is still ringing when the loop
// ends at 24 s.
Buf musicAmbient(Rng& r) {
  const float loop = kAmbientLoop, tail = 2.f;
  Buf l = buffer(loop + tail), rr = buffer(loop + tail);
  std::vector<Rotor> ol, orr, fifthL, fifthR;
  for (int k = 1; k <= 6; ++k) {
    // Each partial is 0.1 Hz low on the left and 0.1 Hz high on the right. The 0.2 Hz difference
    // makes the drone drift slowly between the ears, one turn in 5 s.
    ol.emplace_back(73.42f * static_cast<float>(k) - 0.1f);
    orr.emplace_back(73.42f * static_cast<float>(k) + 0.1f, 0.25f);
  }
  for (int k = 1; k <= 3; ++k) {
    fifthL.emplace_back(110.f * static_cast<float>(k) + 0.07f);
    fifthR.emplace_back(110.f * static_cast<float>(k) - 0.07f, 0.5f);
  }
  // One cycle lasts 12 s, so the upper band opens and closes exactly twice per loop.
  Rotor lfo(1.f / 12.f);
  for (int i = 0; i < static_cast<int>(l.size()); ++i) {
    float open = 0.5f + 0.5f * lfo.next();
    float xl = 0, xr = 0;
    for (std::size_t k = 0; k < 6; ++k) {
      // Partials weaken as 1/n. The two lowest are constant and give the drone its floor, while
      // the other four follow the slow opening.
      float a = (1.f / static_cast<float>(k + 1)) * (k < 2 ? 1.f : open);
      xl += a * ol[k].next();
      xr += a * orr[k].next();
    }
    for (std::size_t k = 0; k < 3; ++k) {
      // The fifth moves against the upper band and drops to half as that opens, so the total
      // loudness stays more even.
      float a = 0.3f / static_cast<float>(k + 1) * (1.f - open * 0.5f);
      xl += a * fifthL[k].next();
      xr += a * fifthR[k].next();
    }
    l[static_cast<std::size_t>(i)] = 0.3f * xl;
    rr[static_cast<std::size_t>(i)] = 0.3f * xr;
  }
  sweptNoise(l, 0, loop + tail, r, [](float t) { return 500.f + 250.f * std::sin(kTwoPi * t / 8.f); }, 2.f, flat, 0.15f);
  // The cosine puts the right wind 2 s apart from the left in its 8 s sweep, and its noise is
  // drawn separately, so the wind seems to wander.
  sweptNoise(rr, 0, loop + tail, r, [](float t) { return 500.f + 250.f * std::cos(kTwoPi * t / 8.f); }, 2.f, flat, 0.15f);
  const std::pair<float, float> bells[] = {{3.f, 587.3f}, {10.5f, 698.5f}, {17.f, 880.f}, {21.f, 523.3f}};
  for (auto [at, f] : bells) {
    modes(l, frames(at), {{f, 0.12f, 2.f}, {f * 2.76f, 0.05f, 1.f}, {f * 5.4f, 0.02f, 0.5f}});
    modes(rr, frames(at + 0.02f), {{f, 0.12f, 2.f}, {f * 2.76f, 0.05f, 1.f}, {f * 5.4f, 0.02f, 0.5f}});
  }
  Buf out = interleave(l, rr);
  loopify(out, 2, frames(loop));
  return out;
}

// 140 bpm, eight bars: a kick on every beat, a semitone-grinding sixteenth ostinato in the
// bass and tremolo strings above.
constexpr float kChaseBeat = 60.f / 140.f;   // seconds
// 32 beats of 0.4286 s come to about 13.71 s. Both chase layers and their registered formats take
// their length from here, and that is what keeps them in step.
constexpr float kChaseLoop = 32.f * kChaseBeat;
Buf musicChase(Rng& r) {
  const float beat = kChaseBeat;
  const float loop = kChaseLoop, tail = 1.f;
  Buf l = buffer(loop + tail), rr = buffer(loop + tail);
  // The kick is rendered once and copied to every beat of both channels, so all kicks are
  // identical and sit in the centre.
  Buf kick = buffer(0.5f);
  thump(kick, 0, r, 55.f, 0.12f, 300.f, 1.f, 0.3f);
  click(kick, 0, r, 2000.f, 0.002f, 0.3f);
  // The loop has 32 beats. The extra ones carry the rhythm on into the 1 s tail, so loopify blends
  // beat with beat instead of beat with silence.
  for (int k = 0; k < 36; ++k) {
    int at = frames(static_cast<float>(k) * beat);
    for (std::size_t i = 0; i < kick.size(); ++i) {
      add(l, at + static_cast<int>(i), kick[i]);
      add(rr, at + static_cast<int>(i), kick[i]);
    }
    // A noise hit on every second beat. Its band and its noise differ a little between the
    // channels, which makes it wide where the kick is narrow.
    if (k % 2 == 1) {
      noise(l, at, 0.2f, r, bandpass(1800.f, 0.8f), [](float t) { return decay(t, 0.05f); }, 0.5f);
      noise(rr, at, 0.2f, r, bandpass(1900.f, 0.8f), [](float t) { return decay(t, 0.05f); }, 0.5f);
    }
  }
  Osc bass, s1, s2, s3, s4;
  Biquad bassLp = lowpass(600.f, 1.5f), strL = lowpass(3000.f), strR = lowpass(3000.f);
  const float sixteenth = beat / 4.f;
  for (int i = 0; i < static_cast<int>(l.size()); ++i) {
    float t = timeOf(i);
    // Wrapped time makes the tail replay the opening of the loop: notes, tremolo and swell there
    // match what they are crossfaded with.
    float tl = std::fmod(t, loop);
    int bar = static_cast<int>(tl / (4.f * beat));
    // The bass changes every two bars: 73.42 Hz in bars 0, 1, 4 and 5, and the note a semitone
    // above in the others.
    float note = (bar / 2) % 2 == 0 ? 73.42f : 77.78f;
    float pos = std::fmod(tl, sixteenth) / sixteenth;
    float b = 0.5f * bassLp(bass.saw(note)) * decay(pos * sixteenth, 0.05f);
    float trem = 0.5f + 0.5f * std::sin(kTwoPi * tl / sixteenth);
    // The strings grow from half to full level over eight beats, then drop back. That is two bars,
    // the same span as one bass note.
    float swell = 0.5f + 0.5f * std::fmod(tl, 8.f * beat) / (8.f * beat);
    float sl = strL(s1.saw(587.3f) + s2.saw(622.3f)) * 0.15f * trem * swell;
    float sr = strR(s3.saw(880.f) + s4.saw(622.9f)) * 0.15f * trem * swell;
    // This adds to the channels, which already hold the drums; a plain assignment would erase
    // them.
    l[static_cast<std::size_t>(i)] += b + sl;
    rr[static_cast<std::size_t>(i)] += b + sr;
  }
  Buf out = interleave(l, rr);
  loopify(out, 2, frames(loop));
  return out;
}

// The second chase layer: big low drums and a low brass stab, in step with the chase loop.
Buf musicChaseLayer(Rng& r) {
  const float beat = kChaseBeat;
  const float loop = kChaseLoop, tail = 1.f;
  Buf m = buffer(loop + tail);
  // Eight bars fill the loop, and the ninth begins in the tail so that the crossfade meets the
  // same downbeat.
  for (int bar = 0; bar < 9; ++bar) {
    float t0 = static_cast<float>(bar) * 4.f * beat;
    thump(m, frames(t0), r, 70.f, 0.25f, 400.f, 1.f, 0.8f);
    // Beats are counted from 0 here, so 2.5 and 3 are the half beat before the bar's last beat and
    // that beat itself: a quick double hit leading to the next bar.
    thump(m, frames(t0 + 2.5f * beat), r, 80.f, 0.2f, 400.f, 0.7f, 0.8f);
    thump(m, frames(t0 + 3.f * beat), r, 80.f, 0.2f, 400.f, 0.7f, 0.8f);
    Osc a, c;
    Biquad lp = lowpass(900.f);
    int at = frames(t0);
    int n = span(m, at, 1.2f * beat);
    for (int i = 0; i < n; ++i)
      add(m, at + i, 0.3f * lp(a.saw(146.8f) + c.saw(155.6f)) * attackDecay(timeOf(i), 0.03f, 0.3f));
  }
  // The loop is closed while the buffer is still mono, hence one channel here. Interleaving the
  // same buffer with itself then gives the two channels the stereo format promises.
  loopify(m, 1, frames(loop));
  return interleave(m, m);
}

// A music box over a soft pad, for the menu.
constexpr float kMenuLoop = 12.f;  // seconds
Buf musicMenu(Rng&) {
  const float loop = kMenuLoop, tail = 2.f;
  Buf m = buffer(loop + tail);
  const float tune[] = {587.3f, 698.5f, 880.f, 698.5f, 659.3f, 523.3f, 587.3f, 440.f,
                        587.3f, 698.5f, 880.f, 1046.5f, 932.3f, 880.f, 698.5f, 587.3f};
  // Sixteen notes of 0.75 s fill the 12 s loop exactly. The last two repeat the start of the tune
  // in the tail, at 12 and 12.75 s, to match what the crossfade joins them with.
  for (int k = 0; k < 18; ++k) {
    float f = tune[k % 16];
    modes(m, frames(0.75f * static_cast<float>(k)), {{f, 0.3f, 1.2f}, {f * 3.f, 0.08f, 0.4f}, {f * 5.2f, 0.04f, 0.2f}});
  }
  Osc p1, p2;
  for (int i = 0; i < static_cast<int>(m.size()); ++i) {
    float t = timeOf(i);
    add(m, i, 0.06f * (p1.sine(146.8f) + p2.sine(220.f)) * (0.7f + 0.3f * std::sin(kTwoPi * t / 6.f)));
  }
  loopify(m, 1, frames(loop));
  // The copy is taken after loopify. Its first 300 samples stay as they are, since there is
  // nothing 300 samples earlier to mix in.
  Buf r = m;
  // A touch of width: the right channel hears the box a few milliseconds later.
  for (std::size_t i = r.size(); i-- > 300;) r[i] = 0.7f * m[i] + 0.3f * m[i - 300];
  return interleave(m, r);
}

}  // namespace

// Registers every built-in clip under its name, which is also its random seed. Arguments after the
// maker are peak level and loop flag for mono(), and level, laziness and loop length for stereo().
void registerBuiltinClips(ClipLibrary& library) {
  Registrar reg{library};
  for (int v = 0; v < 4; ++v) {
    // Names count from 1 while recipes count from 0: FootstepConcrete1 is variant 0.
    std::string n = std::to_string(v + 1);
    reg.mono("FootstepConcrete" + n, [v](Rng& r) { return concreteStep(r, v, 1.f); });
    reg.mono("FootstepMetal" + n, [v](Rng& r) { return metalStep(r, v); });
  }
  for (int v = 0; v < 3; ++v)
    reg.mono("FootstepHeavy" + std::to_string(v + 1), [v](Rng& r) { return concreteStep(r, v, 0.6f); });
  reg.mono("Land", land);
  reg.mono("Crouch", [](Rng& r) { return posture(r, true); });
  reg.mono("Stand", [](Rng& r) { return posture(r, false); });
  reg.mono("Run", running);

  reg.mono("DoorOpen", doorOpen);
  reg.mono("DoorClose", doorClose);
  reg.mono("DoorLocked", doorLocked);
  reg.mono("LockerOpen", [](Rng& r) { return locker(r, true); });
  reg.mono("LockerClose", [](Rng& r) { return locker(r, false); });
  reg.mono("MetalDoorOpen", metalDoor);
  reg.mono("SwitchClick", switchClick);
  reg.mono("LightOff", lightOff);
  reg.mono("ValveSqueak", valveSqueak);
  reg.mono("Handwheel", handwheel);
  reg.mono("PadlockUnlock", padlock);
  reg.mono("ButtonClick", buttonClick);
  reg.mono("UiClick", uiClick);

  reg.mono("KeypadBeep", [](Rng&) { return tone(0.09f, {{1200.f, 1.f}}, 0.08f); });
  reg.mono("KeypadOk", [](Rng&) { return tone(0.22f, {{1046.5f, 1.f}, {1568.f, 1.f}}, 0.1f); });
  reg.mono("KeypadError", keypadError);
  reg.mono("CorrectChime", [](Rng&) { return bell(1.4f, {{0.f, 1046.5f}, {0.12f, 1318.5f}, {0.24f, 1568.f}}, 0.5f); });
  reg.mono("ElevatorDing", [](Rng&) { return bell(1.8f, {{0.f, 1318.5f}, {0.35f, 1046.5f}}, 0.8f); });
  reg.mono("DaySound", daySound);
  reg.mono("SensorBeep", sensorBeep);

  for (int v = 0; v < 3; ++v) {
    std::string n = std::to_string(v + 1);
    const float screamPitch[] = {900.f, 380.f, 1250.f};
    const float screamRasp[] = {0.1f, 0.5f, 0.f};
    // The [=] capture copies the pitch and rasp tables into the lambda, so the recipe still works
    // after this turn of the loop has ended. Screams last 1.3, 1.5 and 1.7 s.
    reg.mono("Scream" + n, [=](Rng& r) { return scream(r, screamPitch[v], screamRasp[v], 1.3f + 0.2f * static_cast<float>(v)); });
    const float growlPitch[] = {62.f, 78.f, 54.f};
    reg.mono("Growl" + n, [=](Rng& r) { return growl(r, growlPitch[v], 1.3f + 0.3f * static_cast<float>(v)); });
    reg.mono("Whisper" + n, [=](Rng& r) { return whisper(r, 1.8f + 0.3f * static_cast<float>(v)); });
  }
  reg.mono("Laugh1", [](Rng& r) { return laugh(r, 140.f, 6, 6.f, {{700.f, 6.f, 1.f}, {1150.f, 8.f, 0.6f}, {2600.f, 10.f, 0.3f}}, 0.3f); });
  reg.mono("Laugh2", [](Rng& r) { return laugh(r, 260.f, 8, 7.5f, {{800.f, 6.f, 1.f}, {1300.f, 8.f, 0.6f}, {2800.f, 10.f, 0.3f}}, 0.2f); });
  // The negative fall makes the giggle rise, from 470 to about 510 Hz on its seventh syllable.
  reg.mono("ChildGiggle", [](Rng& r) { return laugh(r, 470.f, 7, 9.f, {{500.f, 5.f, 0.4f}, {3000.f, 6.f, 1.5f}, {3800.f, 8.f, 0.6f}}, -0.1f); });
  reg.mono("Moan1", [](Rng& r) { return moan(r, 220.f, 2.6f); });
  reg.mono("Moan2", [](Rng& r) { return moan(r, 165.f, 3.f); });
  reg.mono("Strike", strike);
  reg.mono("Bite", bite);

  reg.mono("JumpscareSting", jumpscareSting, 0.95f);
  reg.mono("GhostScare", ghostScare);
  // The last argument must be true for recipes that end in loopify. Otherwise mono() would fade
  // the end to zero and the clip would dip at every repeat.
  reg.mono("Heartbeat", heartbeat, 0.9f, true);
  reg.mono("FallWind", fallWind, 0.7f, true);

  reg.mono("ShotgunBlast", shotgunBlast, 0.95f);
  reg.mono("ShotgunReload", pumpReload);
  reg.mono("SyringeShot", syringeShot);
  reg.mono("SyringeReload", smallReload);
  reg.mono("CosmicZap", cosmicZap);
  reg.mono("CosmicRecharge", cosmicRecharge);
  reg.mono("CosmicExplosion", cosmicExplosion, 0.95f);

  reg.mono("Sparks", [](Rng& r) { return sparks(r, 1.5f); }, 0.7f, true);
  reg.mono("ElectricShock", electricShock);
  reg.mono("GasHiss", gasHiss, 0.6f, true);
  reg.mono("Static", staticNoise, 0.6f, true);
  reg.mono("RadioNoise", radioNoise, 0.6f, true);

  reg.mono("GeneratorHum", generatorHum, 0.7f, true);
  reg.mono("GeneratorFail", generatorFail);
  reg.mono("AmbulanceEngine", engineStart);
  reg.mono("Siren", siren, 0.7f, true);
  reg.mono("Alarm", alarm, 0.7f, true);
  reg.mono("ElevatorHum", elevatorHum);
  reg.mono("ElevatorDoors", elevatorDoors);
  reg.mono("TrainArrival", trainArrival);
  reg.mono("TrainDeparture", trainDeparture);
  reg.mono("TrainHorn", trainHorn);
  reg.mono("StationAmbience", stationAmbience, 0.5f, true);
  reg.mono("StationOn", stationOn);

  reg.mono("ItemPickup", pickup);
  reg.mono("ItemDrop", dropThud);
  reg.mono("Place", placeClunk);
  reg.mono("PlankRemove", plankRemove);
  reg.mono("WireCut", wireCut);
  reg.mono("Flush", flush);
  reg.mono("BearTrapSnap", trapSnap);
  reg.mono("BearTrapOpen", trapOpen);
  reg.mono("TrapSet", trapSet);

  // The loop lengths passed here are the constants the recipes use themselves. Anything else would
  // make the announced format disagree with the finished clip.
  reg.stereo("MusicAmbient", musicAmbient, 0.5f, true, kAmbientLoop);
  reg.stereo("MusicChase", musicChase, 0.6f, true, kChaseLoop);
  reg.stereo("MusicChaseLayer", musicChaseLayer, 0.6f, true, kChaseLoop);
  reg.stereo("MusicMenu", musicMenu, 0.5f, true, kMenuLoop);
}

}  // namespace lk
