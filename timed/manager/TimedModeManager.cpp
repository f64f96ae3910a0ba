/*
 * Runs the Timed mode from two sides: `Update` counts down frame by frame, and sequences started
 * by `StartUp` handle the fog, the breakdowns and the enemies' ramp. They meet in a few flags.
 * `PauseTimer_` stops only the countdown, so fog and enemies go on getting worse while the
 * generator is broken. `GeneratorFixed` must be true before a new breakdown can be drawn, and
 * `Enough` lets the loss happen once. Losing then leads through two delayed calls to the end
 * screen and to scene 0.
 */
#include "timed/manager/TimedModeManager.h"

#include <algorithm>

#include "enemies/brain/EnemyModel.h"
#include "enemies/music/ChaseMusicModel.h"
#include "enemies/ysmera/YsmeraModel.h"
#include "facility/endings/Countdown.h"
#include "facility/hazards/ElectricShock.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "online/AdsModel.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Graphics.h"
#include "setup/StoredKeys.h"

namespace lk {
namespace {

const Vec4 kRed{1.f, 0.f, 0.f, 1.f};
const Vec4 kGreen{0.f, 1.f, 0.f, 1.f};

// Gives null both for an empty reference and for an object without the component, so callers need
// a single check.
template <typename T>
T* componentOf(const ObjectRef& o) {
  return o ? o->get<T>() : nullptr;
}

}  // namespace

void TimedModeManager::Start() { startSequence("StartUp", StartUp()); }

// The first lines put the scene in its resting state for both kinds of game. After that a normal
// game ends the sequence, while a Timed one stays in it for the ramp.
Sequence TimedModeManager::StartUp() {
  for (const ObjectRef* o : {&FinalChaos, &EscapeTrigger, &GeneratorLocation, &FixGeneratorScreens, &MainDoorIndicator})
    setActive(*o, false);
  setActive(TimedModeScreen, true);
  // The tag follows the generator's state: `GeneratorBroken` sets "TimedInteractable" and a repair
  // takes it away again.
  if (FixButton) FixButton->setTag("Untagged");
  hum(true);

  // Any stored value other than 1 counts as a normal game. `timedMode_` stays false there, so
  // `Update` never touches the countdown.
  if (keys::TimedMode.get() != 1) {
    buttonColor(true);
    GeneratorFixed = true;
    setActive(Screen, false);
    timedMode_ = false;
    co_return;
  }

  timedMode_ = true;
  buttonColor(false);
  // Must come before `FixGenerator` is started: with the flag still at its initial false that
  // sequence would return at once and no breakdown would be drawn.
  GeneratorFixed = true;
  setActive(Screen, true);
  if (timerText) timerText->object().setActive(true);
  setActive(HeadToExitText, false);
  startSequence("FogIncrease", FogIncrease());
  startSequence("FixGenerator", FixGenerator());
  // The starting values are not applied themselves. Enemies keep the speeds they were built with
  // for the first minute, then get the values after one step: walking 1.8, chasing 2.0. After ten
  // steps these are 4.5 and 6.5.
  ramp_ = Ramp{};
  co_await wait(60.f);
  // For as long as the game lasts: the ramp has no ceiling.
  for (;;) {
    ramp_.step();
    applyRamp();
    co_await wait(60.f);
  }
}

// Writes absolute values over whatever the enemies hold, so a change made elsewhere lasts until
// the next minute at most. `YsmeraMom` is served twice, for her speeds in the loop and for her
// health drain at the end; `Ysmera` has her own model type and is handled apart.
void TimedModeManager::applyRamp() {
  for (const ObjectRef* o : {&Dorvah, &Grandpa, &YsmeraMom, &Nosferatu, &Baby}) {
    if (auto* e = componentOf<EnemyModel>(*o)) {
      e->walkSpeed = ramp_.walkSpeed;
      e->chaseSpeed = ramp_.chaseSpeed;
    }
  }
  if (auto* ghost = componentOf<YsmeraModel>(Ysmera)) {
    ghost->walkSpeed = ramp_.ghostWalkSpeed;
    ghost->healthDecreaseRate = ramp_.ghostHealthDecrease;
  }
  if (auto* pellira = componentOf<PelliraModel>(YsmeraMom)) pellira->HealthDecreaseRate = ramp_.pelliraHealthDecrease;
}

void TimedModeManager::Update() {
  if (timedMode_ && !PauseTimer_) UpdateTimer(world().time().deltaTime);
}

// Subtracts first and tests afterwards, so the frame that crosses a limit already acts on it:
// 120.01 s less a 0.02 s frame is 119.99 and opens the exit. The subtraction stops at zero, so no
// negative time is ever formatted.
void TimedModeManager::UpdateTimer(float dt) {
  if (timeRemaining > 0.f) {
    timeRemaining = std::max(0.f, timeRemaining - dt);
    if (timerText) timerText->text = Countdown::format(timeRemaining);
  }
  if (timeRemaining > 0.f && timeRemaining <= kEndPhase) OnTimerEnd();
  // `Update` keeps calling at zero, so without `Enough` the shock and the delayed menu would be
  // started again on every frame.
  if (timeRemaining <= 0.f && !Enough) {
    timeRemaining = 0.f;
    OnPlayerLose();
    Enough = true;
  }
}

void TimedModeManager::OnTimerEnd() {
  // The end phase is applied on every frame of it; its line is written once, as it begins.
  if (!TenMinsDone) logInfo("Timer has ended!");
  // Set when two minutes are left, which from 600 s is after eight minutes of running countdown.
  TenMinsDone = true;
  if (timerText) timerText->color = kRed;
  for (const ObjectRef* o : {&HeadToExitText, &EscapeTrigger, &MainDoorIndicator}) setActive(*o, true);
  if (Puzzles && Puzzles->TimedModeIndicator) Puzzles->TimedModeIndicator->setColor("_EmissionColor", kGreen);
  setActive(FinalChaos, true);
  if (Puzzles)
    if (auto* door = componentOf<Animator>(Puzzles->NoEscapeDoor)) door->play("Open");
  // Repeated each frame, so a repair made in the end phase, which lifts the fade, is overruled as
  // soon as the countdown runs again.
  fadeOutAll(true);
}

// First link of the losing chain: the shock now, the end screen after 5 s, and scene 0 another 5 s
// later.
void TimedModeManager::OnPlayerLose() {
  if (ShockScript) ShockScript->StartShock();
  fadeOutAll(true);
  invoke("LoadMenu", 5.f, [this] { LoadMenu(); });
}

void TimedModeManager::LoadMenu() {
  setActive(TimedModeEndScreen, true);
  AdsModel::request(world());
  invoke("FrLoadIt", 5.f, [this] { FrLoadIt(); });
}

void TimedModeManager::FrLoadIt() { world().loadScene(0); }

// ---------------------------------------------------------------- the generator

Sequence TimedModeManager::FixGenerator() {
  // Each run takes its own number before waiting. If run 1 is still waiting when a repair starts
  // run 2, the counter stands at 2, and run 1 wakes with 1 and does nothing.
  const int draw = ++breakdownDraw_;
  // The time left is checked when the draw is made, not when the wait ends. With exactly 130 s
  // left a breakdown is still drawn.
  if (!GeneratorFixed || timeRemaining < kLastBreakdown) co_return;
  randomWaitTime = world().random().range(90.f, 180.f);
  co_await wait(randomWaitTime);
  // Only the latest repair's draw counts: an earlier one still waiting has been overtaken.
  if (draw == breakdownDraw_) GeneratorBroken();
}

void TimedModeManager::GeneratorBroken() {
  GeneratorFixed = false;
  if (FixButton) FixButton->setTag("TimedInteractable");
  // Taken from the HUD text instead of formatting the time again, so the panel shows exactly what
  // the player saw when the countdown froze.
  const std::string shown = timerText ? timerText->text : std::string();
  if (GeneratorTimerText) GeneratorTimerText->text = shown;
  if (GeneratorTimerText2) GeneratorTimerText2->text = shown;
  setActive(FixGeneratorScreens, true);
  setActive(VideoScreen, false);
  setActive(TimedModeScreen, false);
  setActive(GeneratorLocation, true);
  hum(false);
  buttonColor(false);
  setActive(Repaired, false);
  // Halts all of `UpdateTimer`, so neither the end phase nor the loss can begin until the repair.
  PauseTimer_ = true;
  fadeOutAll(true);
}

void TimedModeManager::RepairGenerator() {
  fadeOutAll(false);
  GeneratorFixed = true;
  if (FixButton) FixButton->setTag("Untagged");
  buttonColor(true);
  setActive(Repaired, true);
  setActive(FixGeneratorScreens, false);
  setActive(VideoScreen, true);
  setActive(TimedModeScreen, true);
  setActive(GeneratorLocation, false);
  PauseTimer_ = false;
  hum(true);
  // Comes after `GeneratorFixed` is set, since the new draw gives up on a broken generator. This
  // is what keeps the breakdowns coming, one per repair.
  startSequence("FixGenerator", FixGenerator());
}

// ---------------------------------------------------------------- the fog

Sequence TimedModeManager::FogIncrease() {
  RenderSettings& render = world().service<RenderSettings>();
  render.fogEndDistance = kFogStart;
  // Each step closes in by 43 / 9, about 4.8 m, over 10 s and then rests for 30 s. Nine steps take
  // about six minutes, and the first goes from 50 m to about 45.2 m.
  constexpr int kSteps = 9;
  constexpr float kStep = (kFogStart - kFogEnd) / kSteps, kMove = 10.f, kRest = 30.f;
  for (int i = 0; i < kSteps; ++i) {
    const float from = render.fogEndDistance;
    const float to = from - kStep;
    for (float elapsed = 0.f; elapsed < kMove;) {
      // Waits before reading the frame time, so each pass counts a new frame and the loop gives
      // control back to the game.
      co_await nextFrame();
      elapsed += world().time().deltaTime;
      render.fogEndDistance = from + (to - from) * std::clamp(elapsed / kMove, 0.f, 1.f);
    }
    // Lands on the exact value, because the next step starts from whatever distance is stored
    // here.
    render.fogEndDistance = to;
    co_await wait(kRest);
  }
}

// ---------------------------------------------------------------- helpers

void TimedModeManager::setActive(const ObjectRef& o, bool on) {
  // Accepts an empty reference and skips a switch that changes nothing, which matters for
  // `OnTimerEnd` as it repeats its calls every frame.
  if (o && o->activeSelf() != on) o->setActive(on);
}

void TimedModeManager::buttonColor(bool green) {
  if (ButtonMaterial) ButtonMaterial->setColor(green ? kGreen : kRed);
}

void TimedModeManager::hum(bool on) {
  auto* source = componentOf<AudioSource>(FixButton);
  if (!source) return;
  if (on) source->play();
  else source->stop();
}

void TimedModeManager::fadeOutAll(bool on) {
  if (Chase) Chase->FadeOutAll = on;
}

void TimedModeManager::inspect(Inspector& in) {
  in.field("timerText", timerText);
  in.field("GeneratorTimerText", GeneratorTimerText);
  in.field("GeneratorTimerText2", GeneratorTimerText2);
  in.field("timedMode", timedMode_);
  in.field("PauseTimer", PauseTimer_);
  in.field("GeneratorFixed", GeneratorFixed);
  in.field("Enough", Enough);
  in.field("TenMinsDone", TenMinsDone);
  in.field("randomWaitTime", randomWaitTime);
  in.field("timeRemaining", timeRemaining);
  in.field("FixButton", FixButton);
  in.field("Screen", Screen);
  in.field("TimedModeScreen", TimedModeScreen);
  in.field("VideoScreen", VideoScreen);
  in.field("FixGeneratorScreens", FixGeneratorScreens);
  in.field("GeneratorLocation", GeneratorLocation);
  in.field("Repaired", Repaired);
  in.field("HeadToExitText", HeadToExitText);
  in.field("EscapeTrigger", EscapeTrigger);
  in.field("MainDoorIndicator", MainDoorIndicator);
  in.field("FinalChaos", FinalChaos);
  in.field("TimedModeEndScreen", TimedModeEndScreen);
  in.field("Dorvah", Dorvah);
  in.field("Grandpa", Grandpa);
  in.field("Ysmera", Ysmera);
  in.field("YsmeraMom", YsmeraMom);
  in.field("Nosferatu", Nosferatu);
  in.field("Baby", Baby);
  in.field("Puzzles", Puzzles);
  in.field("Chase", Chase);
  in.field("ShockScript", ShockScript);
  // These run the real methods with all their effects: `LoadMenu` called here still loads scene 0
  // five seconds later.
  in.op("RepairGenerator", [this] { RepairGenerator(); });
  in.op("GeneratorBroken", [this] { GeneratorBroken(); });
  in.op("OnTimerEnd", [this] { OnTimerEnd(); });
  in.op("OnPlayerLose", [this] { OnPlayerLose(); });
  in.op("LoadMenu", [this] { LoadMenu(); });
  in.op("FrLoadIt", [this] { FrLoadIt(); });
}

}  // namespace lk
