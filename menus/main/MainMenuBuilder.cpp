/*
 * Builds the whole menu in one pass: a canvas for everything visible, and a controller object that
 * carries MainMenu, Links, NoteManager and the music. Buttons get their listeners as they are
 * made, while MainMenu receives its panel handles at the end, when all the panels exist. Creation
 * order on the canvas matters, because later children lie over earlier ones: shade, panels, ghost
 * note, account object, black screen, loading text. After the build, presses go through the
 * listeners to MainMenu, Links or NoteManager.
 */
#include "menus/main/MainMenuBuilder.h"

#include <functional>

#include "effects/Fading.h"
#include "effects/StartFade.h"
#include "menus/main/Links.h"
#include "menus/main/MainMenu.h"
#include "menus/main/MenuBackdrop.h"
#include "menus/main/NoteManager.h"
#include "menus/options/OptionsKit.h"
#include "menus/settings/SettingsKit.h"
#include "menus/style/MenuStyle.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "setup/StoredKeys.h"

// The outside pages are settings of the build (CMake cache variables).
#ifndef LOCKDOWN_LINK_CREDITS
#define LOCKDOWN_LINK_CREDITS ""
#endif
#ifndef LOCKDOWN_LINK_REPORT
#define LOCKDOWN_LINK_REPORT ""
#endif
#ifndef LOCKDOWN_LINK_DISCORD
#define LOCKDOWN_LINK_DISCORD ""
#endif
#ifndef LOCKDOWN_LINK_YOUTUBE
#define LOCKDOWN_LINK_YOUTUBE ""
#endif
#ifndef LOCKDOWN_LINK_STORE_PAGE
#define LOCKDOWN_LINK_STORE_PAGE ""
#endif

namespace lk {

namespace {

constexpr float kIntroSeconds = 2.f;  // the buttons wake as the black starts to clear

// The StartFade added here is what MainMenu::fadeOut looks for; without it the panel would vanish
// at once instead of fading.
Object& fadingPanel(World& w, const char* name, Object& canvas, bool active) {
  Object& p = menu::panel(w, name, canvas);
  p.add<StartFade>();
  p.setActive(active);
  return p;
}

// Returns the button it was given, so one expression can create it, wire it and then store its
// address or set its cancel flag.
Button& wire(Button& b, std::function<void()> call) {
  b.onClick.add(std::move(call));
  return b;
}

}  // namespace

void buildMainMenu(World& w, const MenuFigures& figures) {
  // Named so that the scope lasts until the function returns; an unnamed temporary would end on
  // this line.
  World::BuildScope build(w);
  Object& canvas = w.create("Canvas");
  canvas.add<Canvas>();

  Object& controller = w.create("MainMenu");
  MainMenu& mm = controller.add<MainMenu>();
  Links& links = controller.add<Links>();
  NoteManager& notes = controller.add<NoteManager>();
  mm.CreditsURL = LOCKDOWN_LINK_CREDITS;
  mm.ReportURL = LOCKDOWN_LINK_REPORT;
  links.DiscordURL = LOCKDOWN_LINK_DISCORD;
  links.YoutubeURL = LOCKDOWN_LINK_YOUTUBE;
  links.KestoraURL = LOCKDOWN_LINK_STORE_PAGE;

  AudioSource& music = controller.add<AudioSource>(w.service<AudioMixer>().clip("MusicMenu"));
  music.loop = true;
  music.volume = 0.55f;
  // The source is created even when music is stored as off, only disabled, so the options screen
  // still gets a valid pointer to it below.
  music.setEnabled(keys::Music.isOn());

  Ref<MainMenu> menu(&mm);
  // Turns a MainMenu method into a button listener. The handle and the method pointer are captured
  // by value, because the listeners outlive this function's locals, and the handle is tested at
  // each press.
  auto call = [menu](void (MainMenu::*op)()) {
    return [menu, op] {
      if (MainMenu* m = menu.get()) (m->*op)();
    };
  };

  // Shade over the corridor so the text always reads.
  addUiObject(w, "Shade", canvas, RectTransform::stretch()).add<Image>(Vec4(0.f, 0.f, 0.f, 0.8f), Sprite::Vignette);

  // --- main panel
  Object& main = fadingPanel(w, "MainMenuInteface", canvas, true);
  // The only panel built active, so its group is made fully opaque here. The result of get is used
  // unchecked: menu::panel has to supply the CanvasGroup.
  main.get<CanvasGroup>()->alpha = 1.f;
  // A clear plate leaves the shaded corridor visible behind the title and buttons.
  if (Object* plate = main.child("Plate")) plate->get<Image>()->color.a = 0.f;
  Text& title = menu::label(w, "Title", main, menu::centredAt(Vec2(0.5f, 0.26f), Vec2(1400.f, 220.f)),
                            "LOCKDOWN", 170.f, menu::kBlood);
  title.bold = true;
  menu::label(w, "Tagline", main, menu::centredAt(Vec2(0.5f, 0.26f), Vec2(1400.f, 60.f), Vec2(0.f, 120.f)),
              "Five days. One way out.", 40.f, menu::kDim);
  const Vec2 big(520.f, 104.f);
  // Positions are fractions of the panel, with y counted from the top. The column steps by 0.11:
  // on a canvas 1080 units high that is about 119, which leaves about 15 between buttons 104 tall.
  mm.PlayButton = &wire(menu::button(w, "PlayButton", main, Vec2(0.5f, 0.52f), big, "PLAY", 60.f), call(&MainMenu::Play));
  mm.StoreButton = &wire(menu::button(w, "StoreButton", main, Vec2(0.5f, 0.63f), big, "STORE", 44.f), call(&MainMenu::Store));
  mm.SettingsButton =
      &wire(menu::button(w, "SettingsButton", main, Vec2(0.5f, 0.74f), big, "SETTINGS", 44.f), call(&MainMenu::Settings));
  wire(menu::button(w, "QuitButton", main, Vec2(0.5f, 0.85f), Vec2(360.f, 80.f), "QUIT", 36.f), call(&MainMenu::Quit));
  // The small links along the bottom.
  const Vec2 small(260.f, 64.f);
  Ref<Links> link(&links);
  // The same kind of wrapper as call, for Links, since a pointer to a MainMenu method cannot name
  // a method of another class.
  auto linkCall = [link](void (Links::*op)()) {
    return [link, op] {
      if (Links* l = link.get()) (l->*op)();
    };
  };
  mm.DiscordButton = &wire(menu::button(w, "DiscordButton", main, Vec2(0.2f, 0.94f), small, "Discord", 30.f), linkCall(&Links::Discord));
  mm.YoutubeButton = &wire(menu::button(w, "YoutubeButton", main, Vec2(0.35f, 0.94f), small, "Videos", 30.f), linkCall(&Links::Youtube));
  wire(menu::button(w, "KestoraButton", main, Vec2(0.5f, 0.94f), small, "Store page", 30.f), linkCall(&Links::Kestora));
  wire(menu::button(w, "NewsButton", main, Vec2(0.65f, 0.94f), small, "News", 30.f), linkCall(&Links::OpenUnknownURL));
  mm.CreditsButton = &wire(menu::button(w, "CreditsButton", main, Vec2(0.8f, 0.94f), small, "Credits", 30.f), call(&MainMenu::Credits));
  mm.ReportButton = &wire(menu::button(w, "ReportButton", main, Vec2(0.92f, 0.06f), Vec2(240.f, 60.f), "Report", 28.f),
                          call(&MainMenu::Report));
  // These are the same seven buttons that MainMenu::EnableCredits wakes, and the two lists must
  // stay equal: one named only here would stay asleep. Quit, Store page and News are in neither
  // list.
  for (Ref<Button>* b : {&mm.CreditsButton, &mm.ReportButton, &mm.PlayButton, &mm.SettingsButton, &mm.DiscordButton,
                         &mm.YoutubeButton, &mm.StoreButton})
    (*b)->interactable = false;
  // The intro: the buttons wake with the menu (an event of the menu's own clip).
  AnimationClip intro("MenuIntro");
  // The event names its target by text, so renaming EnableCredits in MainMenu has to reach this
  // string too.
  intro.event(kIntroSeconds, "EnableCredits");
  controller.add<Animation>().addClip(std::move(intro));

  // --- mode choice
  Object& modes = fadingPanel(w, "GameModesInteface", canvas, false);
  menu::title(w, modes, "CHOOSE YOUR NIGHT", 200.f);
  wire(menu::button(w, "GameModeButton", modes, Vec2(0.5f, 0.42f), Vec2(620.f, 120.f), "STORY", 56.f), call(&MainMenu::GameMode));
  // Shares the button's anchor and sits 95 lower: half the button is 60 and half the label 25, so
  // 10 units stay free between them. The Timed pair below uses the same numbers.
  menu::label(w, "GameModeText", modes, menu::centredAt(Vec2(0.5f, 0.42f), Vec2(1200.f, 50.f), Vec2(0.f, 95.f)),
              "Five days to find a way out.", 32.f, menu::kDim);
  wire(menu::button(w, "TimedGameModeButton", modes, Vec2(0.5f, 0.62f), Vec2(620.f, 120.f), "TIMED", 56.f),
       call(&MainMenu::TimedGameMode));
  menu::label(w, "TimedModeText", modes, menu::centredAt(Vec2(0.5f, 0.62f), Vec2(1200.f, 50.f), Vec2(0.f, 95.f)),
              "One night against the clock. Everyone hunts.", 32.f, menu::kDim);
  wire(menu::button(w, "ModesBackButton", modes, Vec2(0.5f, 0.86f), Vec2(360.f, 84.f), "BACK", 36.f), call(&MainMenu::Back)).cancel = true;

  // --- game options
  Object& options = fadingPanel(w, "ContinueInterface", canvas, false);
  if (Object* plate = options.child("Plate")) plate->get<Image>()->color.a = 0.25f;  // the hunters show through
  // The note manager is passed before its YsmeraNote is assigned further down, so the options
  // builder may keep the pointer but cannot reach the note during the build.
  buildOptionsScreen(w, options, figures, &music, &notes);
  wire(menu::button(w, "ContinueButton", options, Vec2(0.42f, 0.9f), Vec2(380.f, 96.f), "START", 48.f), call(&MainMenu::Continue));
  wire(menu::button(w, "OptionsBackButton", options, Vec2(0.2f, 0.9f), Vec2(300.f, 96.f), "BACK", 36.f), call(&MainMenu::Back)).cancel = true;

  // --- Timed tips
  Object& tips = fadingPanel(w, "TimedModeTipsInterface", canvas, false);
  menu::title(w, tips, "TIMED MODE", 170.f);
  menu::label(w, "Tips", tips, menu::centredAt(Vec2(0.5f, 0.48f), Vec2(1300.f, 400.f)),
              "No days this time: a clock. Every hunter is awake and they grow faster as it runs down.\n\n"
              "The generator fails at random: restart it or lose the lights. The fog closes in.\n\n"
              "The way out opens only in the last two minutes. Be near it.",
              36.f, menu::kPale, TextAnchor::MiddleLeft);
  wire(menu::button(w, "ContinueTimedButton", tips, Vec2(0.6f, 0.84f), Vec2(380.f, 96.f), "START", 48.f),
       call(&MainMenu::ContinueTimed));
  wire(menu::button(w, "TipsBackButton", tips, Vec2(0.4f, 0.84f), Vec2(300.f, 96.f), "BACK", 36.f), call(&MainMenu::Back)).cancel = true;

  // --- store: its content comes with the store itself
  Object& store = fadingPanel(w, "StoreInterface", canvas, false);
  menu::title(w, store, "STORE", 170.f);
  menu::label(w, "Coins", store, menu::centredAt(Vec2(0.5f, 0.3f), Vec2(1000.f, 60.f)), "", 40.f, menu::kDim);
  w.create("Items", &store);
  wire(menu::button(w, "StoreBackButton", store, Vec2(0.5f, 0.86f), Vec2(360.f, 84.f), "BACK", 36.f), call(&MainMenu::Back)).cancel = true;

  // --- settings
  Object& settings = fadingPanel(w, "SettingsInterface", canvas, false);
  menu::title(w, settings, "SETTINGS", 60.f);
  // The slider is built on the component's default of 3; MainMenu::Start later moves it to the
  // stored sensitivity if one is set.
  SettingsControls controls = buildSettingsControls(w, settings, canvas, mm.SensitivitySliderValue, SettingsPlace::Menu);
  // Without this handle MainMenu would neither load nor store the sensitivity, as both Start and
  // Update skip an empty slider.
  mm.SensitivitySlider = controls.sensitivity;
  wire(menu::button(w, "SettingsBackButton", settings, Vec2(0.5f, 0.92f), Vec2(360.f, 84.f), "BACK", 36.f), call(&MainMenu::Back)).cancel = true;

  // --- loading
  Object& loading = fadingPanel(w, "LoadingInterface", canvas, false);
  // Nothing is written on this panel: the loading text has its own object above the black screen,
  // since text placed here would be covered as the black falls.
  if (Object* plate = loading.child("Plate")) plate->get<Image>()->color.a = 0.f;

  // --- the ghost note, over the options screen
  Object& note = menu::frame(w, "YsmeraNote", canvas, Vec2(0.5f, 0.5f), Vec2(1000.f, 420.f));
  note.get<Image>()->color.a = 1.f;  // nothing of the options screen shows through
  menu::label(w, "Text", note, RectTransform(Vec2(0.5f, 0.f), Vec2(0.f, 40.f), Vec2(900.f, 240.f)),
              "Without Ysmera there is no second stage: the secret ending and the ambulance escape need her. "
              "Pellira cannot take part without her either.",
              34.f, menu::kPale);
  Ref<NoteManager> noteRef(&notes);
  wire(menu::button(w, "CloseNoteButton", note, Vec2(0.5f, 0.82f), Vec2(300.f, 84.f), "GOT IT", 36.f), [noteRef] {
    if (NoteManager* n = noteRef.get()) n->CloseNews();
  }).cancel = true;
  // Starts hidden, and the manager gets the handle, through which it can still reach the inactive
  // object.
  note.setActive(false);
  notes.YsmeraNote = note;

  // The account's object: its news panels show over every panel, under the black screen.
  mm.PlayFab = addUiObject(w, "Playfab", canvas, RectTransform::stretch());

  // --- the black screen and, above it, the loading text
  Object& black = addUiObject(w, "BlackScreen", canvas, RectTransform::stretch());
  black.add<Image>(Vec4(0.f, 0.f, 0.f, 1.f));
  // Starts at alpha 1, so the menu opens from black. Fading gets this group below and startGame
  // asks it to bring the black back.
  CanvasGroup& blackGroup = black.add<CanvasGroup>(1.f, false, false);
  Object& days = addUiObject(w, "DaysText", canvas, RectTransform::stretch());
  // Made after the black screen so that it stays readable on top of it. It begins at alpha 0, and
  // startGame sets it to 1.
  CanvasGroup& daysGroup = days.add<CanvasGroup>(0.f, false, false);
  menu::label(w, "Loading", days, menu::centredAt(Vec2(0.5f, 0.5f), Vec2(1200.f, 120.f)), "LOADING", 72.f,
              menu::kPale).bold = true;
  menu::label(w, "Hint", days, menu::centredAt(Vec2(0.5f, 0.5f), Vec2(1400.f, 60.f), Vec2(0.f, 100.f)),
              "Sound carries. So do you.", 34.f, menu::kDim);

  // Added once both groups and the settings panel exist, because it is given handles to all three.
  Fading& fading = canvas.add<Fading>();
  fading.Menu = true;
  fading.BlackScreen = &blackGroup;
  fading.DaysText = &daysGroup;
  fading.Settings = settings.get<CanvasGroup>();

  // MainMenu tests its handles before use, so a panel forgotten here causes no crash: it just
  // never opens or closes.
  mm.MainMenuInteface = main;
  mm.GameModesInteface = modes;
  mm.ContinueInterface = options;
  mm.TimedModeTipsInterface = tips;
  mm.StoreInterface = store;
  mm.SettingsInterface = settings;
  mm.LoadingInterface = loading;
  // Without this handle startGame would still load the scene after 2 s, but with no loading text
  // and no fade to black.
  mm.FadeScript = &fading;

}

}  // namespace lk
