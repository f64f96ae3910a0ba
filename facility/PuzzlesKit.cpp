#include "facility/PuzzlesKit.h"

#include <array>

#include "facility/PuzzlesManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"

namespace lk {
namespace {

const std::array<PuzzleMessage, PuzzlesManager::kMessages> kTexts{{
    {"WarnMessage", "Something small lives down here. Keep your distance."},
    {"WarnMessage2", "The station. The train will not come by itself."},
    {"Beware", "Beware. You are not alone."},
    {"HaveAmmo", "You cannot carry more ammunition."},
    {"NeedShotgunText", "You need a shotgun for these shells."},
    {"NeedSyringeText", "You need the syringe gun for this dart."},
    {"NeedCrowbarText", "You need a crowbar to pry this open."},
    {"CantEscapeYet", "You can't escape yet."},
    {"NeedWirecuttersText", "You need wirecutters to cut this wire."},
    {"NeedRemoteText", "This lock answers to a remote control."},
    {"NeedRedText", "The door is locked. It needs the red key."},
    {"NeedPanelKeyText", "The panel needs its key."},
    {"NeedKeyText", "The door is locked. It needs the security key."},
    {"NeedHandwheelText", "Something round is missing here. A handwheel."},
    {"NeedBlueText", "The door is locked. It needs the blue key."},
    {"DoesntworkText", "The button doesn't work yet."},
    {"NeedAmbulanceKeyText", "You need the ambulance key."},
    {"NeedCarWheelText", "The ambulance is missing a wheel."},
    {"NeedSafeKeyText", "The safe is locked. It needs its key."},
    {"NeedPadlockKeyText", "A padlock. You need its key."},
    {"GasZoneWarning", "The gas is too thick to go on."},
    {"NeedGasValveText", "A valve is missing here."},
    {"CanBreakSomethingText", "Something could be broken here."},
    {"SomethingInsideText", "There is something inside this gun. Maybe it can be broken open."},
    {"ItemFellText", "Something fell. It has been put back."},
    {"ElevatorStuckText", "Something is blocking the elevator."},
    {"FixGeneratorFirst", "No power. Fix the generator first."},
}};

}  // namespace

const PuzzleMessage* puzzleMessages() { return kTexts.data(); }

Animator& addPuzzleAnimator(Object& o, std::initializer_list<std::string_view> states) {
  AnimatorController c;
  for (std::string_view s : states) c.state(std::string(s), AnimationClip(std::string(s)).lengthAtLeast(0.5f));
  Animator& a = o.get<Animator>() ? *o.get<Animator>() : o.add<Animator>();
  a.setController(std::move(c));
  return a;
}

}  // namespace lk
