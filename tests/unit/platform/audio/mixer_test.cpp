// Playback state and the mixed signal, on the null device (no sound card is touched).
#include <gtest/gtest.h>

#include "tests/unit/test_frames.h"

#include <cmath>
#include <memory>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace lk {
namespace {

// A clip of constant value: the mixed output then reads the gain directly.
AudioClipPtr constantClip(float seconds, float value = 0.5f, int rate = 44100) {
  auto c = std::make_shared<AudioClip>();
  c->name = "Constant";
  c->sampleRate = rate;
  // Adding 0.5 before the cast rounds to the nearest sample, since the cast alone cuts downwards:
  // 0.5 s at 48000 Hz gives 24000.5 and so 24000 samples.
  c->samples.assign(static_cast<std::size_t>(seconds * static_cast<float>(rate) + 0.5f), value);
  return c;
}

// Takes the largest magnitude over both channels. An empty mix gives 0 just as a silent one does.
float peakOf(const std::vector<float>& mix) {
  float p = 0;
  for (float v : mix) p = std::max(p, std::abs(v));
  return p;
}

// The world owns the object, so the returned reference holds only while that object lives.
AudioSource& sourceOn(World& w, AudioClipPtr clip, const char* name = "Speaker") {
  Object& o = w.create(name);
  auto& s = o.add<AudioSource>(std::move(clip));
  // Cleared so that each test decides for itself when playback begins.
  s.playOnAwake = false;
  return s;
}

TEST(AudioMixer, APlayOnceSourceStopsPlayingAfterItsClipLength) {
  struct Case {
    int rate;
    float pitch;
    float heard;  // seconds of real time the clip lasts
  };
  for (Case c : {Case{44100, 1.f, 0.5f}, Case{48000, 1.f, 0.5f}, Case{44100, 2.f, 0.25f}}) {
    World w;
    AudioSource& s = sourceOn(w, constantClip(0.5f, 0.5f, c.rate));
    s.pitch = c.pitch;
    s.play();
    // The two checks straddle the end of the clip by 0.05 s on either side. At pitch 2, 0.5 s of
    // samples last 0.25 s, so the first falls at 0.2 s and the second at 0.3 s.
    run(w, c.heard - 0.05f);
    EXPECT_TRUE(s.isPlaying()) << c.rate << " Hz, pitch " << c.pitch;
    // The position counts seconds of the clip, not of real time, hence the factor: 0.2 s heard at
    // pitch 2 stands at 0.4 s.
    EXPECT_NEAR(s.time(), (c.heard - 0.05f) * c.pitch, 0.002f);
    run(w, 0.1f);
    EXPECT_FALSE(s.isPlaying()) << c.rate << " Hz, pitch " << c.pitch;
    EXPECT_EQ(peakOf(w.service<AudioMixer>().lastMix()), 0.f) << "a finished clip is silent";
  }
}

TEST(AudioMixer, ALoopingSourceKeepsPlayingAndWrapsItsPosition) {
  World w;
  AudioSource& s = sourceOn(w, constantClip(0.5f));
  s.loop = true;
  s.play();
  run(w, 1.2f);
  EXPECT_TRUE(s.isPlaying());
  // 1.2 s is two whole rounds of the 0.5 s clip and 0.2 s of a third.
  EXPECT_NEAR(s.time(), 0.2f, 0.002f);
  EXPECT_NEAR(peakOf(w.service<AudioMixer>().lastMix()), 0.5f, 1e-4f);
}

// A headless game keeps no mix: its sounds run on, and end, exactly where mixed ones do.
TEST(AudioMixer, WithoutAKeptMixOnlyThePositionsRunAndTheyRunAsMixedOnes) {
  struct Case {
    bool loop;
    float pitch;
    float volume;
    float seconds;
  };
  // The middle case ends early: at pitch 1.3 the clip lasts about 0.38 s of the 0.9 s. The last
  // one wraps at volume 0: 2.1 s at pitch 0.7 is 1.47 s of clip, two rounds and 0.47 s.
  for (Case c : {Case{true, 1.f, 1.f, 1.3f}, Case{false, 1.3f, 0.5f, 0.9f}, Case{true, 0.7f, 0.f, 2.1f}}) {
    World mixed, silent;
    // Set before the source is made, so no frame of this world is mixed.
    silent.service<AudioMixer>().keepMix = false;
    AudioSource* sources[2];
    int i = 0;
    for (World* w : {&mixed, &silent}) {
      AudioSource& s = sourceOn(*w, constantClip(0.5f));
      s.loop = c.loop;
      s.pitch = c.pitch;
      s.volume = c.volume;
      s.play();
      run(*w, c.seconds);
      sources[i++] = &s;
    }
    // Compared exactly, not within a tolerance: the position has to advance by the same arithmetic
    // whether or not samples are mixed, or the two would drift apart over many frames.
    EXPECT_EQ(sources[0]->time(), sources[1]->time()) << c.pitch;
    EXPECT_EQ(sources[0]->isPlaying(), sources[1]->isPlaying()) << c.pitch;
    EXPECT_EQ(sources[1]->isPlaying(), c.loop) << "a clip of 0.5 s played once has ended";
    EXPECT_TRUE(silent.service<AudioMixer>().lastMix().empty());
  }
}

TEST(AudioMixer, VolumeZeroIsSilentWhileThePositionAdvances) {
  World w;
  AudioSource& s = sourceOn(w, constantClip(2.f));
  s.volume = 0.f;
  s.play();
  run(w, 0.5f);
  EXPECT_EQ(peakOf(w.service<AudioMixer>().lastMix()), 0.f);
  EXPECT_NEAR(s.time(), 0.5f, 0.002f);
  EXPECT_TRUE(s.isPlaying());
}

TEST(AudioMixer, AListenerPauseSilencesAndHoldsSourcesExceptThoseThatIgnoreIt) {
  World w;
  auto& mixer = w.service<AudioMixer>();
  // The two levels differ so that the peak tells who is heard: 0.125 is the menu alone, 0.375 is
  // both together.
  AudioSource& game = sourceOn(w, constantClip(2.f, 0.25f), "Game");
  AudioSource& menu = sourceOn(w, constantClip(2.f, 0.125f), "Menu");
  menu.ignoreListenerPause = true;
  game.play();
  menu.play();
  run(w, 0.5f);
  mixer.setPaused(true);
  run(w, 0.5f);
  EXPECT_NEAR(game.time(), 0.5f, 0.002f) << "held while paused";
  EXPECT_NEAR(menu.time(), 1.f, 0.002f) << "a menu sound runs on";
  EXPECT_NEAR(peakOf(mixer.lastMix()), 0.125f, 1e-4f) << "only the menu sound is heard";
  EXPECT_TRUE(game.isPlaying()) << "a listener pause does not stop a source";
  mixer.setPaused(false);
  run(w, 0.25f);
  // 0.5 s before the pause and 0.25 s after it; the half second in between does not count.
  EXPECT_NEAR(game.time(), 0.75f, 0.002f);
  EXPECT_NEAR(peakOf(mixer.lastMix()), 0.375f, 1e-4f);
}

TEST(AudioMixer, APausedSourceIsSilentHoldsItsPlaceAndResumes) {
  World w;
  AudioSource& s = sourceOn(w, constantClip(2.f));
  s.play();
  run(w, 0.5f);
  s.pause();
  run(w, 0.5f);
  // Unlike a listener pause, which leaves isPlaying() true, a source's own pause makes it false
  // while the position is kept.
  EXPECT_FALSE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.5f, 0.002f);
  EXPECT_EQ(peakOf(w.service<AudioMixer>().lastMix()), 0.f);
  s.unPause();
  run(w, 0.5f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 1.f, 0.002f);
}

TEST(AudioMixer, AudioRunsOnRealTimeWhenTheGameIsSlowed) {
  World w;
  AudioSource& s = sourceOn(w, constantClip(2.f));
  s.play();
  // If the source followed game time, it would stand at 0.01 s after this second instead of at 1
  // s.
  w.time().timeScale = 0.01f;
  run(w, 1.f);
  EXPECT_NEAR(s.time(), 1.f, 0.002f);
}

TEST(AudioMixer, TheMasterVolumeScalesTheOutput) {
  for (float master : {1.f, 0.5f, 0.25f, 0.f}) {
    World w;
    AudioListener::setVolume(w, master);
    AudioSource& s = sourceOn(w, constantClip(1.f, 0.8f));
    s.volume = 0.5f;
    s.play();
    run(w, 0.2f);
    // The clip's 0.8 times the source's 0.5 gives 0.4, which the master then scales: at 0.25 the
    // peak is 0.1.
    EXPECT_NEAR(peakOf(w.service<AudioMixer>().lastMix()), 0.4f * master, 1e-4f) << master;
  }
}

TEST(AudioMixer, A3DSourceFallsOffWithDistanceFromTheListener) {
  struct Case {
    AudioRolloff rolloff;
    float distance;
    float gain;
  };
  // Log: min/d between minDistance 1 and maxDistance 20, flat beyond. Linear: 1 → 0 over 1..11.
  const Case cases[] = {
      {AudioRolloff::Logarithmic, 0.5f, 1.f},   {AudioRolloff::Logarithmic, 1.f, 1.f},
      {AudioRolloff::Logarithmic, 2.f, 0.5f},   {AudioRolloff::Logarithmic, 4.f, 0.25f},
      {AudioRolloff::Logarithmic, 10.f, 0.1f},  {AudioRolloff::Logarithmic, 40.f, 0.05f},
      {AudioRolloff::Linear, 1.f, 1.f},         {AudioRolloff::Linear, 6.f, 0.5f},
      {AudioRolloff::Linear, 8.5f, 0.25f},      {AudioRolloff::Linear, 11.f, 0.f},
      {AudioRolloff::Linear, 30.f, 0.f},
  };
  for (const Case& c : cases) {
    World w;
    Object& ear = w.create("Camera");
    ear.add<AudioListener>();
    AudioSource& s = sourceOn(w, constantClip(1.f, 0.5f));
    s.spatialBlend = 1.f;
    s.rolloff = c.rolloff;
    s.minDistance = 1.f;
    // The linear range is 10 m wide, so at 6 m the gain is (11 - 6) / 10 = 0.5. In the logarithmic
    // cases 40 m lies past the limit of 20 m and keeps the gain reached there, 1 / 20 = 0.05.
    s.maxDistance = c.rolloff == AudioRolloff::Linear ? 11.f : 20.f;
    s.transform().setPosition(Vec3(0.f, 0.f, c.distance));  // straight ahead: both ears alike
    s.play();
    run(w, 0.1f);
    const auto& mix = w.service<AudioMixer>().lastMix();
    // The mix is interleaved stereo, so its last two values are the left and right samples of the
    // newest frame.
    EXPECT_NEAR(mix[mix.size() - 2], 0.5f * c.gain, 1e-4f) << "distance " << c.distance;
    EXPECT_NEAR(mix[mix.size() - 1], 0.5f * c.gain, 1e-4f) << "distance " << c.distance;
  }
}

TEST(AudioMixer, A3DSourceToTheRightIsLouderInTheRightEarAndA2DSourceIsCentred) {
  World w;
  Object& ear = w.create("Camera");
  ear.add<AudioListener>();
  ear.transform().setPosition(Vec3(5.f, 0.f, 5.f));
  AudioSource& s = sourceOn(w, constantClip(1.f, 0.5f));
  s.spatialBlend = 1.f;
  s.transform().setPosition(Vec3(6.f, 0.f, 5.f));  // 1 m to the listener's right
  s.play();
  run(w, 0.1f);
  // Held by reference on purpose: the checks after the second run read the new mix through it,
  // which works only while the mixer refills the same vector.
  const auto& mix = w.service<AudioMixer>().lastMix();
  EXPECT_NEAR(mix.back(), 0.5f, 1e-4f);
  EXPECT_LT(mix[mix.size() - 2], 0.01f);
  // Changed while the source plays; the next frames pick it up without another play().
  s.spatialBlend = 0.f;
  run(w, 0.1f);
  EXPECT_NEAR(mix[mix.size() - 2], 0.5f, 1e-4f);
  EXPECT_NEAR(mix.back(), 0.5f, 1e-4f);
}

TEST(AudioMixer, ASourceOnAnInactiveOrDestroyedObjectStops) {
  World w;
  AudioSource& s = sourceOn(w, constantClip(2.f));
  s.play();
  run(w, 0.2f);
  // The source stops within this call, before any frame is stepped.
  s.object().setActive(false);
  EXPECT_FALSE(s.isPlaying());
  run(w, 0.1f);
  EXPECT_EQ(peakOf(w.service<AudioMixer>().lastMix()), 0.f);

  // sourceOn cleared this flag, so it must be set before the object comes back. Playback then
  // starts over at 0 and does not go on from 0.2 s.
  s.playOnAwake = true;
  s.object().setActive(true);
  EXPECT_TRUE(s.isPlaying()) << "playOnAwake plays again when the object comes back";
  EXPECT_EQ(s.time(), 0.f);

  // The source goes with its object, so it must not be touched after the next run; only the mixer
  // is asked from here on.
  w.destroy(s.object());
  run(w, 0.1f);
  EXPECT_EQ(w.service<AudioMixer>().activeVoices(), 0);
  EXPECT_EQ(peakOf(w.service<AudioMixer>().lastMix()), 0.f);
}

TEST(AudioMixer, OneShotsOverlapCountAsPlayingAndStopEndsThemAll) {
  World w;
  AudioSource& s = sourceOn(w, nullptr);
  s.play();  // no clip of its own: nothing plays
  EXPECT_FALSE(s.isPlaying());
  s.volume = 0.5f;
  s.playOneShot(constantClip(0.3f, 0.4f), 1.f);
  run(w, 0.1f);
  s.playOneShot(constantClip(0.3f, 0.4f), 0.5f);
  run(w, 0.1f);
  // Each shot has its own scale on top of the source's volume, and the shots add up: 0.5 * (0.4 *
  // 1 + 0.4 * 0.5) = 0.3.
  EXPECT_NEAR(peakOf(w.service<AudioMixer>().lastMix()), 0.5f * (0.4f + 0.2f), 1e-4f);
  // This brings the time to 0.35 s. The first shot ended at 0.3 s, while the second began at 0.1 s
  // and lasts until 0.4 s.
  run(w, 0.15f);
  EXPECT_TRUE(s.isPlaying()) << "the second shot still sounds";
  EXPECT_NEAR(peakOf(w.service<AudioMixer>().lastMix()), 0.5f * 0.2f, 1e-4f);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  run(w, 0.1f);
  EXPECT_EQ(peakOf(w.service<AudioMixer>().lastMix()), 0.f);
}

TEST(AudioMixer, ACopiedSourceKeepsItsSettingsButStartsSilent) {
  World w;
  Object& original = w.create("Voice");
  auto* s = &original.add<AudioSource>(constantClip(1.f));
  s->playOnAwake = false;
  s->volume = 0.3f;
  s->loop = true;
  s->play();
  // Copied while the original is playing, to show that playback state is not among the things
  // copied.
  Object& copy = w.instantiate(original);
  auto* c = copy.get<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->volume, 0.3f);
  EXPECT_TRUE(c->loop);
  EXPECT_FALSE(c->isPlaying());
  c->play();
  run(w, 0.1f);
  EXPECT_NEAR(peakOf(w.service<AudioMixer>().lastMix()), 0.3f, 1e-4f);  // both at 0.15
}

TEST(AudioMixer, AMissingClipWarnsOnceAndPlaysSilence) {
  // The log is shared by all tests in the process, so an earlier message could otherwise satisfy
  // the check below.
  Log::clear();
  World w;
  auto& mixer = w.service<AudioMixer>();
  AudioClipPtr c = mixer.clip("NoSuchSound");
  ASSERT_NE(c, nullptr);
  EXPECT_GT(c->frames(), 0u);
  EXPECT_TRUE(Log::contains("Audio clip 'NoSuchSound' not found"));
  AudioSource& s = sourceOn(w, c);
  s.play();
  run(w, 0.05f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(peakOf(mixer.lastMix()), 0.f);
}

}  // namespace
}  // namespace lk
