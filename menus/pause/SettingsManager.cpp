/*
 * Pauses and resumes the game, leaves it for the main menu and keeps the frame rate text current.
 * SettingsOpen and SettingsClose are a pair: between them they switch the sound, the time scale,
 * the player's movement, the cursor and the menu. Update calls them for Escape and for a lost pad,
 * and the menu's buttons call them directly. GamePaused tells whether the game is paused, while
 * CanToggle tells Escape whether to open or close and follows a moment later through a short
 * sequence.
 */
#include "menus/pause/SettingsManager.h"

#include <cmath>

#include "effects/Fading.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Ui.h"
#include "player/MovementController.h"
#include "scenes/Scenes.h"
#include "setup/DaysManager.h"

namespace lk {

namespace {
// To the nearest whole number, halves to the even neighbour.
int roundEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

// A desktop keeps its keyboard and mouse here: the player builder decides the device.
void SettingsManager::Awake() {
  // A game starts with its sound running, whatever state the mixer was left in.
  world().service<AudioMixer>().setPaused(false);
  for (int i = 0; i < _cacheNumbersAmount; ++i) CachedNumberStrings[i] = std::to_string(i);
  // At least one slot, because updateFrameRate divides by the size and takes remainders with it.
  // The slots start at 0, so the average climbs from 0 until the buffer has filled once.
  _frameRateSamples.assign(static_cast<std::size_t>(std::max(1, _averageFromAmount)), 0);
}

void SettingsManager::Update() {
  Input& input = world().service<Input>();
  // Applies the value decided in the previous frame or by SettingsOpen and SettingsClose since;
  // the next lines work out the new one.
  input.setCursorLocked(LockCursor);  // 1
  const bool desktop = Player && Player->PC;
  LockCursor = desktop && !GamePaused;  // 2
  // Escape is read while paused too, or it could open the menu but never close it; a screen
  // that took the keys (a binding waiting for one) answers it instead.
  const Ui* ui = world().findService<Ui>();
  if (desktop && input.getKeyUp(Key::Escape) && !(ui && ui->keysTaken())) {
    if (!CanToggle) {
      SettingsOpen();
      startSequence("Toggle", ToggleSequence());
    } else {
      SettingsClose();
      startSequence("UnToggle", UnToggleSequence());
    }
  }
  // A pad pulled out mid-game would leave the player standing before a hunter: pause, as
  // Escape would (the menu then closes with the keyboard or the pad plugged back in).
  const bool pad = input.padConnected();
  // Acts on the one frame where the pad goes from present to absent, so playing without a pad
  // never pauses. Player can be read here because desktop is true only when it is set.
  if (desktop && padWas_ && !pad && !GamePaused && Player->CanMove) {
    SettingsOpen();
    startSequence("Toggle", ToggleSequence());
  }
  padWas_ = pad;
  updateFrameRate();  // 3
}

void SettingsManager::updateFrameRate() {
  const float smooth = world().time().smoothDeltaTime;
  const int n = static_cast<int>(_frameRateSamples.size());
  // Overwrites the oldest sample in a ring. A smoothed frame time of 0.0167 s gives 59.88, stored
  // as 60; a time of zero stores 0 and avoids the division.
  _frameRateSamples[static_cast<std::size_t>(_averageCounter % n)] = smooth > 0.f ? roundEven(1.f / smooth) : 0;
  float sum = 0.f;
  for (int s : _frameRateSamples) sum += static_cast<float>(s);
  const int average = roundEven(sum / static_cast<float>(n));
  _averageCounter = (_averageCounter + 1) % n;
  _currentAveraged = average;
  if (!Text) return;
  if (average < 0) Text->text = "FPS: < 0";
  else if (average < _cacheNumbersAmount) Text->text = "FPS: " + CachedNumberStrings[average];
  else Text->text = "FPS: > " + std::to_string(_cacheNumbersAmount);
}

void SettingsManager::SettingsOpen() {
  // Opens only while the player has control. This also makes a second call harmless, as the first
  // one clears CanMove.
  if (!Player || !Player->CanMove) return;
  world().service<AudioMixer>().setPaused(true);
  GamePaused = true;
  LockCursor = false;
  Player->CanMove = false;
  Player->CanSlide = false;
  world().time().timeScale = kPausedTimeScale;
  if (SettingsMenu) SettingsMenu->setActive(true);
}

void SettingsManager::SettingsClose() {
  if (!GamePaused) return;
  // While Days reports InProgress the player stays frozen, and closing the menu must not hand
  // control back early.
  if (Player && !(Days && Days->InProgress)) {
    Player->CanMove = true;
    Player->CanSlide = true;
  }
  world().service<AudioMixer>().setPaused(false);
  LockCursor = true;
  world().time().timeScale = 1.f;
  if (SettingsMenu) SettingsMenu->setActive(false);
  GamePaused = false;
  // Needed for the Resume button, which does not pass through Update's Escape branch: without it
  // the next Escape would try to close a closed menu.
  startSequence("UnToggle", UnToggleSequence());
}

void SettingsManager::BackToMenu() {
  if (ConfirmPanel) ConfirmPanel->setActive(true);
  if (SettingsPanel) SettingsPanel->setActive(false);
}

void SettingsManager::No() {
  if (ConfirmPanel) ConfirmPanel->setActive(false);
  if (SettingsPanel) SettingsPanel->setActive(true);
}

void SettingsManager::Yes() {
  startSequence("BackToMenuCo", BackToMenuCo());
  // Brings time back to normal speed for the fade and the scene that follows. GamePaused stays set
  // and CanMove stays false, so the player cannot walk during the fade.
  world().time().timeScale = 1.f;
}

Sequence SettingsManager::ToggleSequence() {
  co_await wait(0.003f);
  CanToggle = true;
}

Sequence SettingsManager::UnToggleSequence() {
  co_await wait(0.1f);
  CanToggle = false;
}

Sequence SettingsManager::BackToMenuCo() {
  if (FadeScript) {
    FadeScript->FadeInBlackScreen();
    FadeScript->FadeOutSettings();
  }
  // The wait and the scene change happen even when there is no fade object.
  co_await wait(2.f);
  world().loadScene(kMenuScene);
}

void SettingsManager::inspect(Inspector& in) {
  in.field("SettingsMenu", SettingsMenu);
  in.field("SettingsPanel", SettingsPanel);
  in.field("ConfirmPanel", ConfirmPanel);
  in.field("Player", Player);
  in.field("FadeScript", FadeScript);
  in.field("Days", Days);
  in.field("Text", Text);
  in.field("GamePaused", GamePaused);
  in.field("LockCursor", LockCursor);
  in.field("CanToggle", CanToggle);
  in.field("_averageFromAmount", _averageFromAmount);
  in.field("_cacheNumbersAmount", _cacheNumbersAmount);
  in.field("_averageCounter", _averageCounter);
  in.field("_currentAveraged", _currentAveraged);
  in.op("SettingsOpen", [this] { SettingsOpen(); });
  in.op("SettingsClose", [this] { SettingsClose(); });
  in.op("BackToMenu", [this] { BackToMenu(); });
  in.op("No", [this] { No(); });
  in.op("Yes", [this] { Yes(); });
}

}  // namespace lk
