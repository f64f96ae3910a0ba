// Captions as the mixer feeds them: which sounds get a line, the way they came from, how long
// a line stays, and the notices that show with captions off.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Captions.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {
namespace {

// Plays AudioSources in a World with a listener at the origin and reads the lines the Captions
// service holds. Hearing owns the World and builds the sources; a test starts them with play() and
// must step the World before reading, since captions come from what is heard during a step.
// Notices and direct heard() calls go to the service without a source.
constexpr float kFrame = 1.f / 60.f;
constexpr float kPi = 3.14159265f;

// Fills the clip with a constant non-zero level so that it counts as audible; 0.5 s makes 22050
// samples. The name matters too, because clip captions are looked up by it.
AudioClipPtr clipNamed(const std::string& name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = 44100;
  c->samples.assign(static_cast<std::size_t>(seconds * 44100.f), 0.3f);
  return c;
}

// A listener at the origin looking down +Z, captions on.
struct Hearing {
  World w;
  Captions& captions = w.service<Captions>();
  Hearing() {
    w.create("Camera").add<AudioListener>();
    captions.enabled = true;
    // Registered for a whole family: Growl1, Growl2 and Growl3 all get this text.
    captions.setClipCaption("Growl", "Growling");
  }
  AudioSource& source(const std::string& clip, Vec3 at, float seconds = 0.5f) {
    Object& o = w.create("Source");
    o.transform().setPosition(at);
    AudioSource& s = o.add<AudioSource>(clipNamed(clip, seconds));
    // Keeps a source silent until the test calls play(), so the test decides which sounds are
    // heard and in what order.
    s.playOnAwake = false;
    s.spatialBlend = 1.f;
    s.minDistance = 2.f;
    s.maxDistance = 30.f;
    s.rolloff = AudioRolloff::Linear;
    return s;
  }
  void run(float seconds) {
    // Adding 0.5 before the cast rounds to the nearest frame, so 0.1 s gives 6 steps even if the
    // division lands just under 6.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) w.step(kFrame);
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const Caption& c : captions.lines()) out.push_back(c.text);
    return out;
  }
};

TEST(Captions, ASoundHeardShowsItsSourcesCaptionOrElseItsClipFamilysAndTheWayItCameFrom) {
  Hearing h;
  AudioSource& steps = h.source("FootstepHeavy2", {4.f, 0.f, 0.f});
  steps.caption = "Footsteps";
  AudioSource& growl = h.source("Growl3", {0.f, 1.f, -5.f});
  h.source("Whoosh", {0.f, 0.f, 3.f}).play();  // no caption anywhere: no line
  steps.play();
  growl.play();
  h.run(0.1f);
  ASSERT_EQ(h.texts(), (std::vector<std::string>{"Footsteps", "Growling"}));
  const auto& lines = h.captions.lines();
  EXPECT_TRUE(lines[0].positional);
  EXPECT_NEAR(lines[0].bearing, kPi / 2.f, 1e-3f);      // to the right
  // Straight behind is both pi and -pi, so the sign is dropped.
  EXPECT_NEAR(std::fabs(lines[1].bearing), kPi, 1e-3f);  // behind, the height left aside
}

TEST(Captions, AFarOrSilentSoundGetsNoLineAndCaptionsOffShowNone) {
  Hearing h;
  // From full at 2 m to nothing at 30 m, a linear fall leaves 1/28 at 29 m, about 0.036.
  h.source("Growl", {0.f, 0.f, 29.f}).play();  // linear roll-off: nearly silent at 29 of 30 m
  AudioSource& muted = h.source("Growl", {0.f, 0.f, 3.f});
  muted.volume = 0.f;
  muted.play();
  h.run(0.1f);
  EXPECT_TRUE(h.texts().empty());
  h.captions.enabled = false;
  h.source("Growl", {0.f, 0.f, 2.f}).play();
  h.run(0.1f);
  EXPECT_TRUE(h.texts().empty());
}

TEST(Captions, ALineStaysWhileItsSoundLoopsThenTheHoldAndRepeatsKeepOneLine) {
  Hearing h;
  AudioSource& hum = h.source("Growl", {0.f, 0.f, 3.f}, 0.5f);
  hum.loop = true;
  hum.play();
  // Longer than the hold, so a line timed only from the start of the sound would already be gone.
  h.run(h.captions.holdSeconds + 2.f);
  EXPECT_EQ(h.texts(), (std::vector<std::string>{"Growling"}));
  hum.stop();
  // Still inside the hold counted from stop(); the next run goes 0.5 s past it.
  h.run(h.captions.holdSeconds - 0.5f);
  EXPECT_EQ(h.texts().size(), 1u);
  h.run(1.f);
  EXPECT_TRUE(h.texts().empty());

  // Different clips on opposite sides share one caption text, so they share one line.
  AudioSource& a = h.source("Growl1", {0.f, 0.f, 3.f});
  AudioSource& b = h.source("Growl2", {0.f, 0.f, -3.f});
  a.play();
  b.play();
  h.run(0.1f);
  EXPECT_EQ(h.texts().size(), 1u);
}

TEST(Captions, NoticesShowWithCaptionsOffAndTheOldestLineGoesFirst) {
  Hearing h;
  h.captions.enabled = false;
  h.captions.notice("Gamepad connected");
  h.run(0.1f);
  EXPECT_EQ(h.texts(), (std::vector<std::string>{"Gamepad connected"}));
  h.captions.enabled = true;
  // Adds five lines to the notice already showing. Four are kept, so the notice goes first and
  // then Sound 0.
  for (int i = 0; i < 5; ++i) h.captions.heard("Sound " + std::to_string(i), false, 0.f, 1.f);
  EXPECT_EQ(h.texts(), (std::vector<std::string>{"Sound 1", "Sound 2", "Sound 3", "Sound 4"}));
}

}  // namespace
}  // namespace lk
