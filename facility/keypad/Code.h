// The keypad door's lock: a five-digit code drawn anew each game and written in one of three
// places in the facility. A right code opens the door for good; a wrong one shows for half a
// second and makes a noise the enemies hear. A Timed-mode game starts with it solved.
#pragma once

#include <array>
#include <string>

#include "facility/puzzles/PuzzleCalls.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Animator;
class AudioSource;
class Text;

class Code : public Behaviour<Code>, public KeypadCalls {
 public:
  static constexpr std::size_t kDigits = 5;
  static constexpr float kWrongSeconds = 0.5f;  // a wrong code stays typed this long

  void Start() override;
  void inspect(Inspector& in) override;

  void B(int digit) override;
  void Submit() override;
  void Reset() override;
  void UpdateCodeDisplay();
  // Opens without the code (the second stage).
  void OpenDoorNow();

  Ref<Text> codeDisplayText;
  Ref<Text> CodeInGame1, CodeInGame2, CodeInGame3;
  Ref<Text> Statue;
  ObjectRef B1, B2, B3, B4, B5, B6, B7, B8, B9, B0, BSubmit, BDel;
  ObjectRef NoiseMakerForAll;
  float Range = 1.f;  // which code place shows the code: 1, 2 or 3
  std::string currentCode;
  std::string correctCode;
  Ref<AudioSource> KeyPadAudio;
  std::string ButtonPress = "KeypadBeep", Wrong = "KeypadError", Correct = "KeypadOk";
  Ref<Animator> Door;

 private:
  std::array<ObjectRef*, 12> keys();
  void play(const std::string& clip);
  void finish();
};

}  // namespace lk
