/*
 * Builds the objects of the Timed mode and fills in the references its manager works through. The
 * manager is added first, then the HUD, then the generator's panel if the facility has a button,
 * then the links to enemies, puzzles and the interaction ray. The order matters at the end: the
 * waypoint is added only when the panel step has set `FixButton`. What is looked up and not found
 * stays empty, and the manager checks its references before using them.
 */
#include "timed/manager/TimedModeBuilder.h"

#include "enemies/music/ChaseMusicModel.h"
#include "facility/interaction/Interact.h"
#include "facility/plan/KitFinder.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneKit.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "timed/manager/GeneratorWaypoint.h"
#include "timed/manager/TimedModeManager.h"

namespace lk {
namespace {

// Seconds on the countdown when a Timed game starts.
constexpr float kCountdown = 600.f;

// The green is for the screens of a working generator and the red for those of a broken one;
// `kPlate` is the dark backing handed to the labels on the panel.
const Vec4 kScreenGlow{0.45f, 0.9f, 0.55f, 1.f};
const Vec4 kAlarm{1.f, 0.25f, 0.15f, 1.f};
const Vec4 kPlate{0.02f, 0.04f, 0.03f, 1.f};

// Returns the text itself, so a caller can keep a pointer to rewrite it later or go through
// `object()` to switch the whole label.
Text& hudLabel(World& w, const char* name, Object& parent, const RectTransform& rect, std::string text, float size,
               Vec4 color) {
  Text& t = addUiObject(w, name, parent, rect).add<Text>(std::move(text), size, TextAnchor::MiddleCenter, true);
  t.color = color;
  t.shadow = true;
  return t;
}

// Pointers to the HUD parts that outlive the building step: `buildTimedMode` hands them to the
// manager and to the waypoint. They own nothing, since the objects are created in the world.
struct Hud {
  Object* screen = nullptr;
  Text* timer = nullptr;
  Object* headToExit = nullptr;
  Object* marker = nullptr;
  Image* markerImage = nullptr;
  Text* meter = nullptr;
  Object* endScreen = nullptr;
};

Hud buildHud(World& world) {
  Hud h;
  Object& screen = world.create("TimedModeHud");
  screen.add<Canvas>().sortOrder = 5;
  h.screen = &screen;
  // The text matches `kCountdown`: 600 s is ten minutes. It shows only until the first countdown
  // frame rewrites it, but a change of the constant should change it too.
  h.timer = &hudLabel(world, "TimerText", screen, RectTransform(Vec2(0.5f, 0.f), Vec2(0.f, 30.f), Vec2(360.f, 90.f)),
                      "10:00", 76.f, Vec4(0.95f, 0.93f, 0.88f, 1.f));
  // The object is kept instead of the text, because the manager only switches this line on and off
  // and does not rewrite it.
  h.headToExit = &hudLabel(world, "HeadToExitText", screen,
                           RectTransform(Vec2(0.5f, 0.f), Vec2(0.f, 120.f), Vec2(1200.f, 60.f)),
                           "The main door is open. Get out!", 40.f, Vec4(0.55f, 1.f, 0.55f, 1.f))
                      .object();

  // The waypoint: a ring with the distance under it, placed each frame by GeneratorWaypoint.
  Object& marker = addUiObject(world, "GeneratorLocation", screen, RectTransform(Vec2(0.f), Vec2(960.f, 540.f), Vec2(84.f)));
  Image& ring = marker.add<Image>(Vec4(1.f, 0.78f, 0.2f, 0.9f), Sprite::Ring);
  ring.thickness = 9.f;
  addUiObject(world, "Dot", marker, RectTransform(Vec2(0.5f), Vec2(0.f), Vec2(18.f))).add<Image>(Vec4(1.f, 0.78f, 0.2f, 0.9f), Sprite::Circle);
  hudLabel(world, "Label", marker, RectTransform(Vec2(0.5f, 0.f), Vec2(0.f, -34.f), Vec2(320.f, 40.f)), "GENERATOR", 26.f,
           Vec4(1.f, 0.85f, 0.4f, 1.f));
  h.meter = &hudLabel(world, "Meter", marker, RectTransform(Vec2(0.5f, 1.f), Vec2(0.f, 36.f), Vec2(240.f, 44.f)), "0m",
                      34.f, Vec4(1.f, 0.9f, 0.6f, 1.f));
  // The marker and its ring go different ways: the manager shows and hides the whole marker, while
  // the waypoint gets the ring's image and the distance text.
  h.marker = &marker;
  h.markerImage = &ring;

  // The losing screen: over everything, the game over included.
  Object& end = world.create("TimedModeEndScreen");
  end.add<Canvas>().sortOrder = 40;
  addUiObject(world, "Black", end, RectTransform::stretch()).add<Image>(Vec4(0.f, 0.f, 0.f, 1.f));
  hudLabel(world, "Title", end, RectTransform(Vec2(0.5f), Vec2(0.f, -60.f), Vec2(1600.f, 200.f)), "TIME'S UP", 150.f,
           Vec4(0.85f, 0.12f, 0.08f, 1.f));
  hudLabel(world, "Line", end, RectTransform(Vec2(0.5f), Vec2(0.f, 80.f), Vec2(1600.f, 70.f)),
           "The lights went out before you did.", 44.f, Vec4(0.7f, 0.66f, 0.62f, 1.f));
  // Hidden until `LoadMenu` shows it, five seconds after the player has lost.
  end.setActive(false);
  h.endScreen = &end;
  return h;
}

// The repair button's light, hum and the screens above it: the countdown while the generator
// runs, the frozen time and a warning while it is broken.
void buildGeneratorPanel(World& world, TimedModeManager& tm, Object& button) {
  // Set before anything else uses it: the manager finds the hum through this object and the
  // waypoint takes it as its target.
  tm.FixButton = button;
  AudioSource& hum = button.add<AudioSource>(ClipLibrary::shared().clip("GeneratorHum"));
  hum.loop = true;
  // The manager starts the hum in `StartUp` and stops it at a breakdown, so the source must not
  // start by itself.
  hum.playOnAwake = false;
  hum.spatialBlend = 1.f;
  // The manager keeps this material so that `buttonColor` can recolour it: red at a breakdown,
  // green after a repair.
  tm.ButtonMaterial = makeMaterial(MaterialKind::Metal);
  tm.ButtonMaterial->enableKeyword("_EMISSION");
  addBox(world, &button, "Light", Vec3(0.f, 0.f, 0.06f), Vec3(0.16f, 0.16f, 0.04f), tm.ButtonMaterial);

  // One holder 0.4 above the button carries all four groups, so each can be switched without
  // moving the others. A breakdown swaps the running and video screens for the broken one, and a
  // repair swaps them back.
  Object& screens = world.create("GeneratorScreens", &button);
  screens.transform().setLocalPosition(Vec3(0.f, 0.4f, 0.f));
  Object& running = world.create("TimedModeScreen", &screens);
  addWorldLabel(world, running, "Status", "GENERATOR OK", 0.06f, kScreenGlow, Vec3(0.f, 0.f, 0.02f), kPlate);
  Object& video = world.create("VideoScreen", &screens);
  video.transform().setLocalPosition(Vec3(0.f, 0.3f, 0.f));
  addWorldLabel(world, video, "Feed", "POWER ON", 0.05f, kScreenGlow, Vec3(0.f, 0.f, 0.02f), kPlate);
  Object& broken = world.create("FixGeneratorScreens", &screens);
  addWorldLabel(world, broken, "Warning", "FIX THE GENERATOR", 0.06f, kAlarm, Vec3(0.f, 0.f, 0.02f), kPlate);
  // The time the countdown froze at, on the panel and on a second display beside it.
  tm.GeneratorTimerText = &addWorldLabel(world, broken, "GeneratorTimerText", "", 0.07f, kAlarm, Vec3(0.f, 0.16f, 0.02f), kPlate);
  tm.GeneratorTimerText2 = &addWorldLabel(world, broken, "GeneratorTimerText2", "", 0.05f, kAlarm, Vec3(0.75f, -0.2f, 0.02f), kPlate);
  Object& repaired = world.create("Repaired", &screens);
  repaired.transform().setLocalPosition(Vec3(0.f, -0.2f, 0.f));
  addWorldLabel(world, repaired, "Status", "REPAIRED", 0.04f, kScreenGlow, Vec3(0.f, 0.f, 0.02f));
  // Hidden here because `StartUp` does not touch it. The broken screen is left on, as `StartUp`
  // switches that one off.
  repaired.setActive(false);
  tm.TimedModeScreen = running;
  tm.VideoScreen = video;
  tm.FixGeneratorScreens = broken;
  tm.Repaired = repaired;
}

}  // namespace

void buildTimedMode(World& world) {
  World::BuildScope build(world);
  Object* gc = world.findPath("GameController");
  // Leaves before the HUD is built, so no countdown is left on the screen without a manager to run
  // it.
  if (!gc) {
    logWarning("buildTimedMode: no GameController; build the game controller first");
    return;
  }
  TimedModeManager& tm = gc->add<TimedModeManager>();
  tm.timeRemaining = kCountdown;

  Hud hud = buildHud(world);
  tm.Screen = hud.screen;
  tm.timerText = hud.timer;
  tm.HeadToExitText = hud.headToExit;
  tm.GeneratorLocation = hud.marker;
  tm.TimedModeEndScreen = hud.endScreen;

  if (Object* facility = world.findPath("Facility")) {
    const FacilityFinder f{facility, "buildTimedMode"};
    tm.EscapeTrigger = f.any("EscapeTrigger");
    tm.MainDoorIndicator = f.any("MainDoorIndicator");
    tm.FinalChaos = f.any("FinalChaos");
    // Without the button there is no panel, and `FixButton` stays empty; the waypoint further down
    // is then left out as well.
    if (Object* button = f.any("FixGeneratorButton")) buildGeneratorPanel(world, tm, *button);
  }

  // An enemy that is not in the scene leaves its reference empty, and the speed ramp passes over
  // it.
  tm.Dorvah = world.findPath("DorvahParent");
  tm.Grandpa = world.findPath("GrandpaParent");
  tm.Nosferatu = world.findPath("NosParent");
  tm.YsmeraMom = world.findPath("YsmeraMomParent");
  tm.Ysmera = world.findPath("YsmeraParent");
  tm.Baby = world.findPath("Child");
  tm.Chase = world.findObjectOfType<ChaseMusicModel>(true);
  if (PuzzlesManager* pm = gc->get<PuzzlesManager>()) {
    tm.Puzzles = pm;
    // Copied once, so the puzzle manager must already have its own `ShockScript` by now; one set
    // later would not reach the Timed mode.
    tm.ShockScript = pm->ShockScript;
    pm->TimedModeController = &tm;
  }
  if (Interact* interact = gc->get<Interact>()) interact->TimedModeController = &tm;

  // The Timed mode's fog is the scene's: on, and closed in by the manager. A normal game's
  // setup switches it by the darker look.
  RenderSettings& render = world.service<RenderSettings>();
  render.fog = true;
  // Only the far distance moves during play, from 50 m down to 7 m, so the near one is fixed at
  // the eye here.
  render.fogStartDistance = 0.f;

  Object* player = world.findPath("Player");
  Camera* eye = player ? player->getInChildren<Camera>(true) : nullptr;
  // Needs both ends: a camera to look from and the button to point at. The component sits on the
  // camera's object and not on the marker, so hiding the marker does not switch it off.
  if (eye && tm.FixButton) {
    GeneratorWaypoint& w = eye->object().add<GeneratorWaypoint>();
    w.img = hud.markerImage;
    w.target = tm.FixButton;
    w.offset = Vec3(0.f, 0.3f, 0.f);
    w.meter = hud.meter;
  }
}

}  // namespace lk
