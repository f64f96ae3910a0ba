// The keypad: typing, the right and the wrong code, the second stage's opening, the Timed mode.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "facility/keypad/Code.h"
#include "facility/interaction/DestroyTarget.h"
#include "facility/puzzles/PuzzlesKit.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/ui/Graphics.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_frames.h"
#include "tests/unit/test_prefs.h"

namespace lk {
namespace {

// Plays the keypad in a world that holds just its displays, keys, door and noise template. build
// creates and wires these, play runs the frames, and type enters digits through the same B call
// that a key uses. The tests then submit, reset or open directly, and read the result from the
// texts, the tags of the keys, the door's state and the noise copy. A test has to call build
// first, and play at least one frame before it relies on correctCode.
struct Keypad : ::testing::Test {
  // A fresh world each time, so one test can play several games.
  void build(std::uint64_t seed = 1) {
    // The old world goes away with everything in it, so code and door from an earlier build are
    // invalid and are filled again below.
    worldHolder = std::make_unique<World>();
    World& world = *worldHolder;
    // Seeded before the keypad exists, so its draw of the code and the hiding place depends on the
    // seed alone.
    world.random().seed(seed);
    World::BuildScope scope(world);
    Object& pad = world.create("Keypad");
    code = &pad.add<Code>();
    code->KeyPadAudio = &pad.add<AudioSource>();
    code->KeyPadAudio->playOnAwake = false;
    code->codeDisplayText = &world.create("Display").add<Text>();
    code->Statue = &world.create("Statue").add<Text>();
    code->CodeInGame1 = &world.create("CodeInGame1").add<Text>();
    code->CodeInGame2 = &world.create("CodeInGame2").add<Text>();
    code->CodeInGame3 = &world.create("CodeInGame3").add<Text>();
    // Goes through the fields by pointer, so each of the twelve references gets a key object of
    // its own.
    for (ObjectRef* key : {&code->B0, &code->B1, &code->B2, &code->B3, &code->B4, &code->B5, &code->B6, &code->B7,
                           &code->B8, &code->B9, &code->BSubmit, &code->BDel}) {
      Object& k = world.create("Key");
      k.setTag("Interactable");
      *key = k;
    }
    // Away from the origin, so that the noise test can tell this key's place from a default
    // position.
    code->BSubmit->transform().setPosition({2.f, 1.3f, 4.f});
    Object& noise = world.create("KeypadNoise");
    noise.add<DestroyTarget>();
    // Inactive, so the template itself makes no noise. Only the copies count, and noiseCopy finds
    // them by their name.
    noise.setActive(false);
    code->NoiseMakerForAll = noise;
    door = &world.create("KeypadDoor");
    door->add<NavMeshObstacle>();
    code->Door = &addPuzzleAnimator(*door, {"Shut", "Open"});
  }
  void type(const std::string& digits) {
    for (char c : digits) code->B(c - '0');
  }
  Object* noiseCopy() { return worldHolder->find("KeypadNoise(Clone)"); }
  void play(float seconds) { run(*worldHolder, seconds); }
  bool keysFinished() {
    // A sample of the twelve keys: two digits and both command keys. One without the \"Finish\"
    // tag is enough for false.
    for (ObjectRef* key : {&code->B0, &code->B5, &code->BSubmit, &code->BDel})
      if ((*key)->tag() != "Finish") return false;
    return true;
  }

  // Declared before the world, so it is destroyed after it and the preferences outlast everything
  // that may read them.
  TestPrefs prefs;
  std::unique_ptr<World> worldHolder;
  Code* code = nullptr;
  Object* door = nullptr;
};

TEST_F(Keypad, theCodeIsFiveDigitsShownInExactlyOnePlace) {
  std::set<std::string> codes;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    build(seed);
    play(kFrame);
    ASSERT_EQ(code->correctCode.size(), 5u);
    for (char c : code->correctCode) EXPECT_TRUE(c >= '0' && c <= '9') << code->correctCode;
    codes.insert(code->correctCode);
    int shown = 0;
    for (Ref<Text>* place : {&code->CodeInGame1, &code->CodeInGame2, &code->CodeInGame3}) {
      EXPECT_EQ((*place)->text, code->correctCode) << "the hidden places carry it too";
      // Adds 1 for each active place, so the sum of 1 below means exactly one of the three is
      // showing.
      shown += (*place)->object().activeSelf();
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(code->Range == 1.f || code->Range == 2.f || code->Range == 3.f) << code->Range;
    EXPECT_TRUE(code->CodeInGame1->object().activeSelf() == (code->Range == 1.f));
  }
  // Asks only for more than one distinct code in six games, since two seeds may happen to draw the
  // same one.
  EXPECT_GT(codes.size(), 1u) << "the code is drawn anew per game";
}

TEST_F(Keypad, typingStopsAtFiveDigitsAndTooFewAreRefused) {
  build();
  play(kFrame);
  // Emptied first, so the message found below must come from this Submit.
  Log::clear();
  type("1234");
  code->Submit();
  EXPECT_TRUE(Log::contains("Code must be 5 digits"));
  EXPECT_EQ(code->currentCode, "1234") << "a short code stays typed";
  // The 5 fills the last free place and the 6 is dropped, which gives 12345.
  type("56");
  EXPECT_EQ(code->currentCode, "12345") << "a sixth digit is ignored";
  EXPECT_EQ(code->codeDisplayText->text, "12345");
  code->Reset();
  EXPECT_EQ(code->currentCode, "");
  EXPECT_EQ(code->codeDisplayText->text, "") << "reset clears every digit";
}

TEST_F(Keypad, aWrongCodeShowsMakesNoiseAndClearsItselfAfterHalfASecond) {
  build();
  play(kFrame);
  std::string wrong = code->correctCode;
  // Changes the first digit only and wraps 9 to 0, so the code keeps five digits and surely
  // differs: 93021 becomes 03021, 40718 becomes 50718.
  wrong[0] = wrong[0] == '9' ? '0' : static_cast<char>(wrong[0] + 1);
  type(wrong);
  code->Submit();
  EXPECT_EQ(code->Statue->text, "INCORRECT");
  EXPECT_EQ(code->Statue->color, Vec4(1.f, 0.f, 0.f, 1.f));
  // The display is emptied at once, while currentCode keeps the wrong digits until the delayed
  // reset. In between, the two differ on purpose.
  EXPECT_EQ(code->codeDisplayText->text, "");
  ASSERT_NE(noiseCopy(), nullptr);
  EXPECT_EQ(noiseCopy()->transform().position(), Vec3(2.f, 1.3f, 4.f)) << "the noise starts at the submit key";
  code->B(1);
  EXPECT_EQ(code->currentCode, wrong) << "digits are blocked until the reset";
  play(0.4f);
  EXPECT_EQ(code->currentCode, wrong);
  // Together with the 0.4 s above this makes 0.55 s, so the reset is caught between the two
  // checks, around 0.5 s.
  play(0.15f);
  EXPECT_EQ(code->currentCode, "");
  EXPECT_EQ(code->Statue->text, "");
  EXPECT_FALSE(keysFinished());
  EXPECT_EQ(code->Door->currentState(0), "Shut");
  play(3.f);
  EXPECT_EQ(noiseCopy(), nullptr) << "the noise is short-lived";
}

TEST_F(Keypad, theRightCodeOpensTheDoorForGood) {
  build();
  play(kFrame);
  type(code->correctCode);
  code->Submit();
  EXPECT_EQ(code->Statue->text, " CORRECT");
  EXPECT_EQ(code->Statue->color, Vec4(0.f, 1.f, 0.f, 1.f));
  EXPECT_TRUE(keysFinished());
  EXPECT_EQ(code->Door->currentState(0), "Open");
  EXPECT_FALSE(door->get<NavMeshObstacle>()->enabled()) << "the open door no longer blocks paths";
  EXPECT_EQ(noiseCopy(), nullptr);
}

TEST_F(Keypad, theSecondStageOpensItWithoutTheCode) {
  build();
  play(kFrame);
  // Leaves a half-typed code behind, so the test also shows that opening the door clears the
  // entry.
  type("12");
  code->OpenDoorNow();
  EXPECT_EQ(code->codeDisplayText->text, "");
  // Unlike a correct code, this way of opening leaves no message.
  EXPECT_EQ(code->Statue->text, "");
  EXPECT_TRUE(keysFinished());
  EXPECT_EQ(code->Door->currentState(0), "Open");
}

TEST_F(Keypad, aTimedGameStartsWithTheDoorOpen) {
  prefs.setInt("TimedMode", 1);
  build();
  play(kFrame);
  // Nobody has typed anything: the keypad holds the right code by itself after the first frame,
  // and so it shows the message of a correct entry, which OpenDoorNow does not.
  EXPECT_EQ(code->currentCode, code->correctCode);
  EXPECT_EQ(code->Statue->text, " CORRECT");
  EXPECT_EQ(code->Door->currentState(0), "Open");
  EXPECT_TRUE(keysFinished());
}

}  // namespace
}  // namespace lk
