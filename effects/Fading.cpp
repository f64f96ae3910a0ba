/*
 * Turns fade requests into alpha tweens on canvas groups: each goes through one helper that hands
 * the group, a target alpha and a duration to the Tween service. Follow-ups are scheduled with
 * invoke, and the day text runs as a sequence with a wait in it. The blood screens keep no flag of
 * their own; the alpha at the moment of the call decides whether a request or a scheduled fade-out
 * takes effect, so a fade-in has to pass 0.9 before its fade-out fires.
 */
#include "effects/Fading.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"

namespace lk {

void Fading::Start() {
  // Scheduled ahead of the Menu test, so the menu scene clears its black screen too; an ending
  // instance leaves Start without touching a group.
  if (!Ending) invoke("FadeOutBlackScreen", 2.f, [this] { FadeOutBlackScreen(); });
  if (Menu || Ending) return;
  // The game opens on black, shows the day text with its sound and clears the black from 2 s
  // to 4 s.
  FadeDaysText();
  // Set directly instead of tweened, because the black must be full while the 2 s delay runs.
  if (BlackScreen) BlackScreen->alpha = 1.f;
  if (Controls) Controls->alpha = 0.f;
}

// A group that does not resolve makes the call a no-op, so callers can pass their handles
// unchecked.
void Fading::fade(const Ref<CanvasGroup>& group, float to, float seconds) {
  if (CanvasGroup* g = group.get()) world().service<Tween>().fadeAlpha(*g, to, seconds);
}

void Fading::FadeInBlackScreen() { fade(BlackScreen, 1.f, 1.f); }
void Fading::FadeOutBlackScreen() { fade(BlackScreen, 0.f, 2.f); }

// The black is full at 0.9 s, holds until the un-fade starts at 1 s and is gone at 1.9 s.
void Fading::QuickFade() {
  fade(BlackScreen, 1.f, 0.9f);
  invoke("QuickUnFade", 1.f, [this] { QuickUnFade(); });
}

void Fading::QuickUnFade() { fade(BlackScreen, 0.f, 0.9f); }

void Fading::FadeInTimedModeEscape() {
  fade(BlackScreen, 1.f, 1.f);
  if (EscapeText) EscapeText->setActive(true);
}

void Fading::FadeOutSettings() { fade(Settings, 0.f, 1.f); }

void Fading::FadeInDaysText() {
  fade(DaysText, 1.f, 1.5f);
  if (Aud) Aud->playOneShot(world().service<AudioMixer>().clip(DaySound));
}

void Fading::FadeOutDaysText() { fade(DaysText, 0.f, 1.5f); }
void Fading::FadeInNeedText() { fade(NeedText, 1.f, 0.5f); }
void Fading::FadeOutNeedText() { fade(NeedText, 0.f, 0.5f); }
void Fading::FadeInControls() { fade(Controls, 1.f, 1.f); }

// Blood screens: a request while the screen is already up is ignored, and the scheduled
// fade-out does nothing unless the screen got (nearly) fully up.

void Fading::FadeInYsmeraMomBloodScreen() {
  // The test also spans the 5 s fade-out: until alpha is back to 0.1 a new request is dropped.
  // With 0.5 s to come up and 2 s to the fade-out, the screen stands full for about 1.5 s.
  if (!YsmeraMomBloodScreen || YsmeraMomBloodScreen->alpha > 0.1f) return;
  fade(YsmeraMomBloodScreen, 1.f, 0.5f);
  invoke("FadeOutYsmeraMomBloodScreen", 2.f, [this] { FadeOutYsmeraMomBloodScreen(); });
}

void Fading::FadeOutYsmeraMomBloodScreen() {
  if (!YsmeraMomBloodScreen || YsmeraMomBloodScreen->alpha < 0.9f) return;
  fade(YsmeraMomBloodScreen, 0.f, 5.f);
}

void Fading::FadeInYsmeraChildBloodScreen() {
  if (!YsmeraChildBloodScreen || YsmeraChildBloodScreen->alpha > 0.1f) return;
  fade(YsmeraChildBloodScreen, 1.f, 0.5f);
  invoke("FadeOutYsmeraChildBloodScreen", 2.f, [this] { FadeOutYsmeraChildBloodScreen(); });
}

void Fading::FadeOutYsmeraChildBloodScreen() {
  if (!YsmeraChildBloodScreen || YsmeraChildBloodScreen->alpha < 0.9f) return;
  // Clears in 2 s against the mother screen's 5, so this one can be requested again sooner.
  fade(YsmeraChildBloodScreen, 0.f, 2.f);
}

// Guarded by Pellira's screen, not its own: low health never shows over her blood.
void Fading::FadeInLowHealthBloodScreen() {
  if (!YsmeraMomBloodScreen || YsmeraMomBloodScreen->alpha > 0.1f) return;
  fade(LowHealthBloodScreen, 1.f, 1.f);
  // Coming up takes 1 s here, which leaves about 1 s at full before the fade-out.
  invoke("FadeOutLowHealthBloodScreen", 2.f, [this] { FadeOutLowHealthBloodScreen(); });
}

void Fading::FadeOutLowHealthBloodScreen() {
  if (!LowHealthBloodScreen || LowHealthBloodScreen->alpha < 0.9f) return;
  fade(LowHealthBloodScreen, 0.f, 5.f);
}

void Fading::FadeDaysText() { startSequence("FadeDaysText", FadeDaysTextSequence()); }

// The wait counts from the start of the 1.5 s fade-in, so the text stands full for about 0.5 s and
// is gone 3.5 s after the start.
Sequence Fading::FadeDaysTextSequence() {
  FadeInDaysText();
  co_await wait(2.f);
  fade(DaysText, 0.f, 1.5f);
}

void Fading::inspect(Inspector& in) {
  in.field("Menu", Menu);
  in.field("Ending", Ending);
  in.field("BlackScreen", BlackScreen);
  in.field("EscapeText", EscapeText);
  in.field("DaysText", DaysText);
  in.field("NeedText", NeedText);
  in.field("Controls", Controls);
  in.field("Settings", Settings);
  in.field("YsmeraMomBloodScreen", YsmeraMomBloodScreen);
  in.field("YsmeraChildBloodScreen", YsmeraChildBloodScreen);
  in.field("LowHealthBloodScreen", LowHealthBloodScreen);
  in.field("Aud", Aud);
  in.field("DaySound", DaySound);
  in.op("FadeInBlackScreen", [this] { FadeInBlackScreen(); });
  in.op("FadeOutBlackScreen", [this] { FadeOutBlackScreen(); });
  in.op("QuickFade", [this] { QuickFade(); });
  in.op("QuickUnFade", [this] { QuickUnFade(); });
  in.op("FadeInTimedModeEscape", [this] { FadeInTimedModeEscape(); });
  in.op("FadeOutSettings", [this] { FadeOutSettings(); });
  in.op("FadeInDaysText", [this] { FadeInDaysText(); });
  in.op("FadeOutDaysText", [this] { FadeOutDaysText(); });
  in.op("FadeInNeedText", [this] { FadeInNeedText(); });
  in.op("FadeOutNeedText", [this] { FadeOutNeedText(); });
  in.op("FadeInControls", [this] { FadeInControls(); });
  in.op("FadeInYsmeraMomBloodScreen", [this] { FadeInYsmeraMomBloodScreen(); });
  in.op("FadeOutYsmeraMomBloodScreen", [this] { FadeOutYsmeraMomBloodScreen(); });
  in.op("FadeInYsmeraChildBloodScreen", [this] { FadeInYsmeraChildBloodScreen(); });
  in.op("FadeOutYsmeraChildBloodScreen", [this] { FadeOutYsmeraChildBloodScreen(); });
  in.op("FadeInLowHealthBloodScreen", [this] { FadeInLowHealthBloodScreen(); });
  in.op("FadeOutLowHealthBloodScreen", [this] { FadeOutLowHealthBloodScreen(); });
  in.op("FadeDaysText", [this] { FadeDaysText(); });
}

}  // namespace lk
