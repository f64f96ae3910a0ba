// The menu scene's main component: switches between the menu's panels, starts a normal or a
// Timed-mode game (the mode stored, scene 1 loaded 2 s after the black screen starts to fall),
// keeps the menu's look sensitivity stored while the settings panel is open, and opens the
// credits and problem-report pages.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Button;
class Fading;
class Slider;

class MainMenu : public Behaviour<MainMenu> {
 public:
  void Start() override;
  void Update() override;
  void inspect(Inspector& in) override;

  // Button operations.
  void Play();
  void GameMode();
  void TimedGameMode();
  void Back();
  void Continue();
  void ContinueTimed();
  void LoadGame();  // only as the delayed call of the two above
  void Store();
  void Settings();
  void Credits();
  void Report();
  void EnableCredits();
  void Quit();

  ObjectRef MainMenuInteface, GameModesInteface, ContinueInterface, TimedModeTipsInterface, StoreInterface,
      SettingsInterface, LoadingInterface;
  Ref<Button> CreditsButton, ReportButton, PlayButton, DiscordButton, YoutubeButton, StoreButton, SettingsButton;
  Ref<Fading> FadeScript;
  Ref<Slider> SensitivitySlider;
  float SensitivitySliderValue = 3.f;  // the scene value is the default sensitivity
  bool SettingsOpen = false;
  bool PlayOpen = false;
  // Held for the scene; nothing here reads them.
  ObjectRef PlayFab;
  bool StoreRequiresInternet = false;

  // The two pages of the build's settings (Links holds the community's).
  std::string CreditsURL, ReportURL;

 private:
  void fadeOut(const ObjectRef& panel);
  void startGame(const ObjectRef& leaving, bool timed);
};

}  // namespace lk
