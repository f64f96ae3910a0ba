/*
 * Builds the pause menu's canvas, page and confirmation box, adds SettingsManager to the
 * GameController object and connects the two. Button clicks call SettingsManager's methods, and
 * its fields receive the panels those methods show and hide. The game controller must already
 * carry LoadPrefs, or nothing is built; the player may be missing, but SettingsManager then
 * refuses to open the menu. Lastly LoadPrefs gets the sensitivity slider and the music toggle, and
 * the slider is linked to the player.
 */
#include "menus/pause/PauseMenuBuilder.h"

#include <functional>

#include "effects/Fading.h"
#include "menus/pause/SettingsManager.h"
#include "menus/settings/SettingsKit.h"
#include "menus/style/MenuStyle.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "player/CameraLook.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"

namespace lk {

namespace {

// The slider moves the mouse look on a desktop and the drag look on touch.
void wireSensitivity(Slider& slider, MovementController* player) {
  if (!player) return;
  // The handler outlives this function, so it keeps references and tests them on each change. The
  // device choice is copied once, when the menu is built.
  Ref<MovementController> m(player);
  Ref<CameraLook> look(player->object().get<CameraLook>());
  const bool desktop = player->PC;
  slider.onValueChanged.add([m, look, desktop](float v) {
    if (desktop && m) {
      m->Sensitivity_X(v);
      m->Sensitivity_Y(v);
    } else if (!desktop && look) {
      // Drag look uses four times the slider's number: 2 on the slider gives 8 on both axes.
      look->Sensitivity_X(v * 4.f);
      look->Sensitivity_Y(v * 4.f);
    }
  });
}

}  // namespace

void buildPauseMenu(World& w) {
  World::BuildScope build(w);
  Object* gc = w.findPath("GameController");
  LoadPrefs* setup = gc ? gc->get<LoadPrefs>() : nullptr;
  // Checked before anything is created, so a call made too early leaves no half-built menu behind.
  if (!setup) {
    logWarning("buildPauseMenu: no game setup; build the game controller first");
    return;
  }
  Object* playerObject = w.findPath("Player");
  MovementController* player = playerObject ? playerObject->get<MovementController>() : nullptr;
  SettingsManager& sm = gc->add<SettingsManager>();
  Ref<SettingsManager> ref(&sm);
  // Turns a SettingsManager method into a click handler. It looks the component up through the
  // reference at each click and does nothing if it is gone.
  auto call = [ref](void (SettingsManager::*op)()) {
    return [ref, op] {
      if (SettingsManager* s = ref.get()) (s->*op)();
    };
  };

  Object& canvas = w.create("PauseMenu");
  // Sorted above the touch pause button's canvas, which uses 5.
  canvas.add<Canvas>().sortOrder = 40;
  Object& menuRoot = menu::panel(w, "SettingsMenu", canvas);
  Object& page = addUiObject(w, "SettingsPanel", menuRoot, RectTransform::stretch());
  menu::title(w, page, "PAUSED", 90.f);
  SettingsControls controls = buildSettingsControls(w, page, canvas, setup->SensitivitySliderValue, SettingsPlace::Pause);
  menu::button(w, "ResumeButton", page, Vec2(0.62f, 0.87f), Vec2(380.f, 96.f), "RESUME", 44.f)
      .onClick.add(call(&SettingsManager::SettingsClose));
  menu::button(w, "MenuButton", page, Vec2(0.38f, 0.87f), Vec2(380.f, 96.f), "MAIN MENU", 38.f)
      .onClick.add(call(&SettingsManager::BackToMenu));

  // A sibling of the page, not its child, because BackToMenu hides the page while this question is
  // showing.
  Object& confirm = menu::frame(w, "ConfirmPanel", menuRoot, Vec2(0.5f, 0.5f), Vec2(1000.f, 380.f));
  menu::label(w, "Question", confirm, RectTransform(Vec2(0.5f, 0.f), Vec2(0.f, 50.f), Vec2(900.f, 160.f)),
              "Return to the main menu? This game will be lost.", 44.f);
  menu::button(w, "YesButton", confirm, Vec2(0.3f, 0.78f), Vec2(300.f, 90.f), "YES", 40.f)
      .onClick.add(call(&SettingsManager::Yes));
  menu::button(w, "NoButton", confirm, Vec2(0.7f, 0.78f), Vec2(300.f, 90.f), "NO", 40.f)
      .onClick.add(call(&SettingsManager::No));
  // The box and the whole menu start hidden, but the page stays active inside, so showing the root
  // alone is enough to open on it.
  confirm.setActive(false);
  menuRoot.setActive(false);

  // Touch screens have no Escape: a pause button in the corner.
  if (player && !player->PC) {
    // On its own canvas, since anything under the menu root is hidden during play, just when this
    // button is needed.
    Object& corner = w.create("PauseButtonCanvas");
    corner.add<Canvas>().sortOrder = 5;
    Button& pause = menu::button(w, "PauseButton", corner, Vec2(1.f, 0.f), Vec2(120.f, 120.f), "II", 54.f);
    // Anchored to the top right corner, then moved 90 units left and down so that it lies on the
    // screen.
    pause.object().get<RectTransform>()->anchoredPosition = Vec2(-90.f, 90.f);
    pause.onClick.add(call(&SettingsManager::SettingsOpen));
  }

  sm.SettingsMenu = menuRoot;
  sm.SettingsPanel = page;
  sm.ConfirmPanel = confirm;
  sm.Player = player;
  sm.Days = gc->get<DaysManager>();
  sm.FadeScript = w.findObjectOfType<Fading>(true);
  // Gives the fade the menu's canvas group, so that leaving for the main menu can fade this menu
  // out.
  if (sm.FadeScript) sm.FadeScript->Settings = menuRoot.get<CanvasGroup>();
  if (setup->FPSText) sm.Text = setup->FPSText->get<Text>();

  setup->SensitivitySlider = controls.sensitivity;
  setup->MusicToggle = controls.music;
  // Does nothing without a player; the menu is still complete.
  wireSensitivity(*controls.sensitivity, player);
}

}  // namespace lk
