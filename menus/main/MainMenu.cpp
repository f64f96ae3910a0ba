/*
 * Drives the menu by switching panels whose handles are set from outside, skipping a handle that
 * is empty. Play leads to the mode choice, each mode to its own last panel, and both starts meet
 * in startGame, which raises the loading text, schedules the scene load and begins the black fade.
 * The chosen mode reaches the game through the stored TimedMode key. Sensitivity goes from the
 * store to the slider in Start, and from the slider to the store in Update.
 */
#include "menus/main/MainMenu.h"

#include "effects/Fading.h"
#include "effects/StartFade.h"
#include "online/AdsModel.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/system/System.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "scenes/Scenes.h"
#include "setup/StoredKeys.h"

namespace lk {

namespace {
constexpr float kLoadDelay = 2.f;  // seconds from the start of the black screen to scene 1
}  // namespace

void MainMenu::Start() {
  // Pause and time scale belong to the world, not to this menu, so values set earlier would still
  // hold here without these two lines.
  world().service<AudioMixer>().setPaused(false);
  world().time().timeScale = 1.f;
  if (FadeScript && FadeScript->DaysText) FadeScript->DaysText->alpha = 0.f;
  // Read twice, as the store is: a value below 0.1 (or none) leaves the scene default.
  if (keys::sensitivityIsSet(keys::Sensitvity.get())) {
    SensitivitySliderValue = keys::Sensitvity.get();
    if (SensitivitySlider) SensitivitySlider->setValue(SensitivitySliderValue);
  } else if (keys::Sensitvity.get() <= keys::kSensitivityUnsetBelow) {
    // A stored 0.05 counts as unset: the slider gets the component's own value, 3 by default, and
    // the store is left as it is.
    if (SensitivitySlider) SensitivitySlider->setValue(SensitivitySliderValue);
  }
  // Cleared at each menu start, so a normal game needs no write of its own in startGame.
  keys::TimedMode.set(0);
}

void MainMenu::Update() {
  // Polling runs only between Settings and Back, so the stored value is not touched while the
  // panel is closed.
  if (!SettingsOpen || !SensitivitySlider) return;
  SensitivitySliderValue = SensitivitySlider->value();
  keys::Sensitvity.set(SensitivitySlider->value());
}

void MainMenu::fadeOut(const ObjectRef& panel) {
  if (!panel) return;
  // A panel with a StartFade is left to that component; one without is switched off at once.
  if (StartFade* fade = panel->get<StartFade>()) fade->Deactivate();
  else panel->setActive(false);
}

void MainMenu::Play() {
  if (GameModesInteface) GameModesInteface->setActive(true);
  // PlayOpen is not reset by Back, so going back and pressing Play again sends no second ad
  // request.
  if (!PlayOpen) {
    AdsModel::request(world());
    PlayOpen = true;
  }
  fadeOut(MainMenuInteface);
}

void MainMenu::GameMode() {
  fadeOut(GameModesInteface);
  if (ContinueInterface) ContinueInterface->setActive(true);
}

void MainMenu::TimedGameMode() {
  fadeOut(GameModesInteface);
  if (TimedModeTipsInterface) TimedModeTipsInterface->setActive(true);
}

// Shared by all the back buttons: it fades all five sub-panels without asking which was open, and
// returns to the main panel even from the options or the tips.
void MainMenu::Back() {
  SettingsOpen = false;
  if (MainMenuInteface) MainMenuInteface->setActive(true);
  for (const ObjectRef* p :
       {&ContinueInterface, &TimedModeTipsInterface, &GameModesInteface, &StoreInterface, &SettingsInterface})
    fadeOut(*p);
}

void MainMenu::startGame(const ObjectRef& leaving, bool timed) {
  if (FadeScript && FadeScript->DaysText) FadeScript->DaysText->alpha = 1.f;
  if (LoadingInterface) LoadingInterface->setActive(true);
  fadeOut(leaving);
  invoke("LoadGame", kLoadDelay, [this] { LoadGame(); });
  // Must be stored before the scene loads, because game components such as Switch read the key in
  // their Start.
  if (timed) keys::TimedMode.set(1);
  if (FadeScript) FadeScript->FadeInBlackScreen();
}

void MainMenu::Continue() { startGame(ContinueInterface, false); }
void MainMenu::ContinueTimed() { startGame(TimedModeTipsInterface, true); }
void MainMenu::LoadGame() { world().loadScene(kGameScene); }

void MainMenu::Store() {
  if (MainMenuInteface) MainMenuInteface->setActive(false);
  if (StoreInterface) StoreInterface->setActive(true);
}

void MainMenu::Settings() {
  SettingsOpen = true;
  if (MainMenuInteface) MainMenuInteface->setActive(false);
  if (SettingsInterface) SettingsInterface->setActive(true);
}

void MainMenu::Credits() { world().service<System>().openUrl(CreditsURL); }
void MainMenu::Report() { world().service<System>().openUrl(ReportURL); }

// The builder leaves these seven asleep; the intro clip's event wakes them.
void MainMenu::EnableCredits() {
  for (const Ref<Button>* b :
       {&CreditsButton, &ReportButton, &PlayButton, &SettingsButton, &DiscordButton, &YoutubeButton, &StoreButton})
    if (Button* button = b->get()) button->interactable = true;
}

void MainMenu::Quit() { world().service<System>().quit(); }

void MainMenu::inspect(Inspector& in) {
  in.field("MainMenuInteface", MainMenuInteface);
  in.field("GameModesInteface", GameModesInteface);
  in.field("ContinueInterface", ContinueInterface);
  in.field("TimedModeTipsInterface", TimedModeTipsInterface);
  in.field("StoreInterface", StoreInterface);
  in.field("SettingsInterface", SettingsInterface);
  in.field("LoadingInterface", LoadingInterface);
  in.field("CreditsButton", CreditsButton);
  in.field("ReportButton", ReportButton);
  in.field("PlayButton", PlayButton);
  in.field("DiscordButton", DiscordButton);
  in.field("YoutubeButton", YoutubeButton);
  in.field("StoreButton", StoreButton);
  in.field("SettingsButton", SettingsButton);
  in.field("FadeScript", FadeScript);
  in.field("SensitivitySlider", SensitivitySlider);
  in.field("SensitivitySliderValue", SensitivitySliderValue);
  in.field("SettingsOpen", SettingsOpen);
  in.field("PlayOpen", PlayOpen);
  in.field("PlayFab", PlayFab);
  in.field("StoreRequiresInternet", StoreRequiresInternet);
  in.field("CreditsURL", CreditsURL);
  in.field("ReportURL", ReportURL);
  in.op("Play", [this] { Play(); });
  in.op("GameMode", [this] { GameMode(); });
  in.op("TimedGameMode", [this] { TimedGameMode(); });
  in.op("Back", [this] { Back(); });
  in.op("Continue", [this] { Continue(); });
  in.op("ContinueTimed", [this] { ContinueTimed(); });
  in.op("LoadGame", [this] { LoadGame(); });
  in.op("Store", [this] { Store(); });
  in.op("Settings", [this] { Settings(); });
  in.op("Credits", [this] { Credits(); });
  in.op("Report", [this] { Report(); });
  in.op("EnableCredits", [this] { EnableCredits(); });
  in.op("Quit", [this] { Quit(); });
}

}  // namespace lk
