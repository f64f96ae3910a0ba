// The game's pause: the settings menu opens (Escape on a desktop, its button on touch), the
// game runs on at a hundredth of its speed with the sound held and the player frozen; it closes
// again, or returns to the menu after a confirmation. Also keeps the frame-rate label.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"

namespace lk {

class DaysManager;
class Fading;
class MovementController;
class Text;

class SettingsManager : public Behaviour<SettingsManager> {
 public:
  void Awake() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // Button operations.
  void SettingsOpen();
  void SettingsClose();
  void BackToMenu();
  void No();
  void Yes();

  ObjectRef SettingsMenu, SettingsPanel, ConfirmPanel;
  Ref<MovementController> Player;
  Ref<Fading> FadeScript;
  Ref<DaysManager> Days;
  Ref<lk::Text> Text;  // the frame-rate label
  bool GamePaused = false;
  bool LockCursor = false;
  bool CanToggle = false;  // desktop: Escape closes rather than opens
  int _averageFromAmount = 30;
  int _cacheNumbersAmount = 300;
  int _averageCounter = 0;
  int _currentAveraged = 0;
  std::map<int, std::string> CachedNumberStrings;

  static constexpr float kPausedTimeScale = 0.01f;

 private:
  void updateFrameRate();
  Sequence ToggleSequence();
  Sequence UnToggleSequence();
  Sequence BackToMenuCo();
  std::vector<int> _frameRateSamples;
  bool padWas_ = false;  // a pad was plugged in last frame
};

}  // namespace lk
