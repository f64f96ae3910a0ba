/*
 * Runs a keypad from the drawing of its code to the opening of its door. Start() draws the code
 * and writes it on the places in the world; B() collects digits and Submit() compares them. A
 * match ends in finish(), a mismatch in a delayed Reset(). OpenDoorNow() and a Timed-mode start
 * reach finish() without any typing.
 */
#include "facility/keypad/Code.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/ui/Graphics.h"
#include "setup/StoredKeys.h"

namespace lk {
namespace {
void setText(const Ref<Text>& label, const std::string& text) {
  if (label) label->text = text;
}
}  // namespace

void Code::Start() {
  // The upper bound is exclusive, giving 1, 2 or 3. Range 2, for instance, activates only
  // CodeInGame2, as i + 1 equals 2 at index 1.
  Range = static_cast<float>(world().random().range(1, 4));
  const std::array<Ref<Text>*, 3> places{&CodeInGame1, &CodeInGame2, &CodeInGame3};
  for (std::size_t i = 0; i < places.size(); ++i)
    if (*places[i]) (*places[i])->object().setActive(static_cast<float>(i + 1) == Range);
  correctCode.clear();
  for (std::size_t i = 0; i < kDigits; ++i) correctCode += static_cast<char>('0' + world().random().range(0, 10));
  for (Ref<Text>* place : places) setText(*place, correctCode);
  // Goes through the normal Submit() with the right digits, so it has to come after the code is
  // drawn.
  if (keys::TimedMode.get() == 1) {
    currentCode = correctCode;
    Submit();
  }
}

void Code::B(int digit) {
  // Refuses a sixth digit. It also ignores typing while a wrong code waits for Reset(), since
  // currentCode still holds five digits then.
  if (currentCode.size() > kDigits - 1 || digit < 0 || digit > 9) return;
  currentCode += static_cast<char>('0' + digit);
  UpdateCodeDisplay();
  play(ButtonPress);
}

void Code::Submit() {
  if (currentCode.size() != kDigits) {
    logWarning("Code must be 5 digits");
    return;
  }
  setText(codeDisplayText, "");
  if (currentCode == correctCode) {
    play(Correct);
    if (Statue) {
      Statue->text = " CORRECT";
      Statue->color = Vec4(0.f, 1.f, 0.f, 1.f);
    }
    finish();
    return;
  }
  if (Statue) {
    Statue->text = "INCORRECT";
    Statue->color = Vec4(1.f, 0.f, 0.f, 1.f);
  }
  // Only the display is blanked at once; the digits and the INCORRECT text stay until this delayed
  // call clears them.
  invoke("Reset", kWrongSeconds, [this] { Reset(); });
  play(Wrong);
  if (NoiseMakerForAll && BSubmit)
    world().instantiate(*NoiseMakerForAll, BSubmit->transform().position(), BSubmit->transform().rotation());
}

void Code::Reset() {
  currentCode.clear();
  setText(Statue, "");
  UpdateCodeDisplay();
}

void Code::UpdateCodeDisplay() { setText(codeDisplayText, currentCode); }

// Leaves currentCode alone and plays no sound; only the two texts are cleared.
void Code::OpenDoorNow() {
  setText(codeDisplayText, "");
  setText(Statue, "");
  finish();
}

std::array<ObjectRef*, 12> Code::keys() { return {&B1, &B2, &B3, &B4, &B5, &B6, &B7, &B8, &B9, &B0, &BSubmit, &BDel}; }

void Code::play(const std::string& clip) {
  if (KeyPadAudio) KeyPadAudio->playOneShot(ClipLibrary::shared().clip(clip));
}

// Solved for good: the keys leave the interaction and the door rises. The door stops
// blocking the enemies' paths as it opens.
void Code::finish() {
  for (ObjectRef* key : keys())
    if (*key) (*key)->setTag("Finish");
  // The keys are retagged before this test, so a keypad without a door still stops taking part.
  if (!Door) return;
  Door->play("Open", 0, 0.f);
  if (auto* obstacle = Door->object().get<NavMeshObstacle>()) obstacle->setEnabled(false);
}

void Code::inspect(Inspector& in) {
  in.field("codeDisplayText", codeDisplayText);
  in.field("CodeInGame1", CodeInGame1);
  in.field("CodeInGame2", CodeInGame2);
  in.field("CodeInGame3", CodeInGame3);
  in.field("Statue", Statue);
  in.field("NoiseMakerForAll", NoiseMakerForAll);
  in.field("Range", Range);
  in.field("currentCode", currentCode);
  in.field("correctCode", correctCode);
  in.field("KeyPadAudio", KeyPadAudio);
  in.field("Door", Door);
  in.op("Submit", [this] { Submit(); });
  in.op("Reset", [this] { Reset(); });
  in.op("UpdateCodeDisplay", [this] { UpdateCodeDisplay(); });
  in.op("OpenDoorNow", [this] { OpenDoorNow(); });
}

}  // namespace lk
