// The full-screen overlays of a scene: the black screen, the day text, the "item needed"
// message, the on-screen controls' and the settings panel's visibility, and three blood
// screens. Every operation fades one group; the blood screens guard against restarting and
// schedule their own fade-out.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Layout.h"

namespace lk {

class AudioSource;

class Fading : public Behaviour<Fading> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;

  void FadeInBlackScreen();
  void FadeOutBlackScreen();
  void QuickFade();
  void QuickUnFade();
  void FadeInTimedModeEscape();
  void FadeOutSettings();
  void FadeInDaysText();
  void FadeOutDaysText();
  void FadeInNeedText();
  void FadeOutNeedText();
  void FadeInControls();
  void FadeInYsmeraMomBloodScreen();
  void FadeOutYsmeraMomBloodScreen();
  void FadeInYsmeraChildBloodScreen();
  void FadeOutYsmeraChildBloodScreen();
  void FadeInLowHealthBloodScreen();
  void FadeOutLowHealthBloodScreen();
  // The day-text sequence: in, 2 s, out over 1.5 s. Whoever starts it sets the text first.
  void FadeDaysText();

  bool Menu = false;    // this instance sits in the menu scene
  bool Ending = false;  // this instance sits in an ending
  Ref<CanvasGroup> BlackScreen;
  ObjectRef EscapeText;
  Ref<CanvasGroup> DaysText;
  Ref<CanvasGroup> NeedText;
  Ref<CanvasGroup> Controls;
  Ref<CanvasGroup> Settings;
  Ref<CanvasGroup> YsmeraMomBloodScreen;
  Ref<CanvasGroup> YsmeraChildBloodScreen;
  Ref<CanvasGroup> LowHealthBloodScreen;
  Ref<AudioSource> Aud;              // plays the day sound
  std::string DaySound = "DaySound";  // clip name

 private:
  void fade(const Ref<CanvasGroup>& group, float to, float seconds);
  Sequence FadeDaysTextSequence();
};

}  // namespace lk
