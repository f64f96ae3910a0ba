/*
 * Builds the controller side of a game scene: the overlays and game-over screens first, then the
 * components on the "GameController" object, then the references between them, the player and the
 * lockers. The order matters, since later steps take pointers that earlier ones made: the day
 * cycle copies its enemy references from the game setup, and the lockers need the fading, the day
 * cycle and the locker view. Enemies and other parts are looked up by name, and one the scene
 * lacks leaves a null reference instead of stopping the build.
 */
#include "setup/GameControllerBuilder.h"

#include <algorithm>
#include <string>

#include "effects/Fading.h"
#include "enemies/brain/EnemyModel.h"
#include "enemies/brain/EnemySight.h"
#include "enemies/ysmera/YsmeraModel.h"
#include "facility/interaction/InteractModel.h"
#include "facility/plan/KitFinder.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SceneKit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "player/CameraLook.h"
#include "player/FollowTransform.h"
#include "player/HealthbarManager.h"
#include "player/LockerCam.h"
#include "player/LockersManager.h"
#include "player/MovementController.h"
#include "player/LockerKit.h"
#include "player/PlayerShape.h"
#include "player/SpeedManager.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "weapons/KnockDownModel.h"

namespace lk {
namespace {

const Vec4 kBlood{0.55f, 0.02f, 0.02f, 1.f};

Object& canvasObject(World& w, const char* name, int sortOrder) {
  Object& o = w.create(name);
  o.add<Canvas>().sortOrder = sortOrder;
  return o;
}

// A full-screen overlay group that never takes the pointer.
CanvasGroup& overlay(World& w, const char* name, Object& canvas, float alpha) {
  Object& o = addUiObject(w, name, canvas, RectTransform::stretch());
  return o.add<CanvasGroup>(alpha, false, false);
}

// Callers pass different seeds so that the blood layers do not share one.
Image& bloodImage(World& w, Object& parent, const char* name, std::uint32_t seed, Vec4 color) {
  Image& i = addUiObject(w, name, parent, RectTransform::stretch()).add<Image>(color, Sprite::BloodSplatter);
  i.seed = seed;
  return i;
}

Text& label(World& w, const char* name, Object& parent, const RectTransform& rect, std::string text, float size,
            Vec4 color, bool bold = false) {
  Text& t = addUiObject(w, name, parent, rect).add<Text>(std::move(text), size, TextAnchor::MiddleCenter, bold);
  t.color = color;
  return t;
}

RectTransform centred(float yFraction, Vec2 size) { return RectTransform(Vec2(0.5f, yFraction), Vec2(0.f), size); }

// Borrowed pointers to what buildOverlays() made, for the wiring that follows; the objects
// themselves belong to the world.
struct Overlays {
  Fading* fading = nullptr;
  Text* dayText = nullptr;
  Text* captureReason = nullptr;
  Object* bloodScreen = nullptr;
  Object* fpsText = nullptr;
  Slider* health = nullptr;
  Object* unHide = nullptr;
};

// The player may be null: the locker then gets the touch button and the fading gets no controls
// group.
Overlays buildOverlays(World& world, MovementController* player) {
  Overlays out;
  Object& canvas = canvasObject(world, "Overlays", 10);

  // Health: a thin bar, top left; the ghosts drain it.
  Object& bar = addUiObject(world, "HealthBar", canvas, RectTransform(Vec2(0.f, 0.f), Vec2(40.f, 40.f), Vec2(420.f, 18.f)));
  // With the pivot in its top left corner, the bar's corner itself sits 40 units in from both
  // screen edges.
  bar.get<RectTransform>()->pivot = Vec2(0.f, 0.f);
  Slider& health = bar.add<Slider>(0.f, 500.f, 500.f);
  // The bar only displays health, so the pointer must not be able to drag it.
  health.interactable = false;
  out.health = &health;

  // The capture's blood: over the view while the black-out runs, and kept from day 4 on.
  Object& blood = addUiObject(world, "BloodScreen", canvas, RectTransform::stretch());
  bloodImage(world, blood, "Splatter", 7, kBlood);
  addUiObject(world, "Shade", blood, RectTransform::stretch()).add<Image>(Vec4(0.25f, 0.f, 0.f, 0.55f), Sprite::Vignette);
  // Stays off until the day cycle, which receives this object, shows it.
  blood.setActive(false);
  out.bloodScreen = &blood;

  // These blood layers stay active but start at alpha 0; the fading component gets their groups
  // below and can show them through alpha alone.
  CanvasGroup& pellira = overlay(world, "YsmeraMomBloodScreen", canvas, 0.f);
  bloodImage(world, pellira.object(), "Splatter", 11, Vec4(0.7f, 0.03f, 0.03f, 1.f));
  CanvasGroup& child = overlay(world, "YsmeraChildBloodScreen", canvas, 0.f);
  bloodImage(world, child.object(), "Splatter", 23, Vec4(0.6f, 0.05f, 0.02f, 1.f));
  CanvasGroup& low = overlay(world, "LowHealthBloodScreen", canvas, 0.f);
  addUiObject(world, "Edge", low.object(), RectTransform::stretch()).add<Image>(Vec4(0.5f, 0.f, 0.f, 1.f), Sprite::Vignette);

  CanvasGroup& need = overlay(world, "NeedText", canvas, 0.f);
  label(world, "Message", need.object(), centred(0.7f, Vec2(1400.f, 80.f)), "", 44.f, Vec4(0.9f, 0.85f, 0.8f, 1.f));

  Object& fps = addUiObject(world, "FPSText", canvas, RectTransform(Vec2(1.f, 0.f), Vec2(-40.f, 40.f), Vec2(300.f, 40.f)));
  // The pivot on the right edge makes the -40 offset a margin from the right side of the screen.
  fps.get<RectTransform>()->pivot = Vec2(1.f, 0.f);
  fps.add<Text>("FPS: 0", 28.f, TextAnchor::UpperRight).color = Vec4(0.6f, 1.f, 0.6f, 0.8f);
  // LoadPrefs::Start() turns the counter on for a developer or a tester.
  fps.setActive(false);
  out.fpsText = &fps;

  // The black screen and the day text above it.
  CanvasGroup& black = overlay(world, "BlackScreen", canvas, 1.f);
  black.object().add<Image>(Vec4(0.f, 0.f, 0.f, 1.f));
  CanvasGroup& days = overlay(world, "DaysText", canvas, 0.f);
  // This text is shared: the day cycle gets the component to write the day, and the game setup
  // gets its object, which it hides in the Timed mode.
  out.dayText = &label(world, "Day1Text", days.object(), centred(0.45f, Vec2(1200.f, 200.f)), "Day 1", 130.f,
                       Vec4(1.f), true);
  label(world, "Subtitle", days.object(), centred(0.58f, Vec2(1200.f, 60.f)), "Find a way out.", 38.f,
        Vec4(0.65f, 0.62f, 0.6f, 1.f));
  // After a capture: who caught the player, and how the hunt began.
  out.captureReason = &label(world, "CaptureReason", days.object(), centred(0.66f, Vec2(1700.f, 60.f)), "", 32.f,
                             Vec4(0.85f, 0.35f, 0.3f, 1.f));
  Object& escape = addUiObject(world, "EscapeText", canvas, centred(0.5f, Vec2(1400.f, 200.f)));
  escape.add<Text>("You escaped.", 110.f, TextAnchor::MiddleCenter, true).color = Vec4(0.9f, 0.9f, 0.85f, 1.f);
  escape.setActive(false);

  // Inside a locker: the view through its slats, and the way out (the button on a touch
  // screen, E on a desktop).
  Object& lockerCanvas = canvasObject(world, "LockerControls", 2);
  Object& view = addUiObject(world, "LockerView", lockerCanvas, RectTransform::stretch());
  // The slats repeat every 130 units, 96 of slat and 34 of gap. Starting at -40 gives nine of
  // them, the last from 1000 to 1096, so both the top and the bottom edge of a 1080-high layout
  // are covered; the first gap runs from 56 to 90.
  const float gap = 34.f, slat = 96.f;
  for (float y = -40.f; y < 1080.f; y += gap + slat) {
    Object& bar = addUiObject(world, "Slat", view, RectTransform(Vec2(0.5f, 0.f), Vec2(0.f, y), Vec2(2400.f, slat)));
    // The pivot at the top centre makes y the slat's upper edge, which the spacing above relies
    // on.
    bar.get<RectTransform>()->pivot = Vec2(0.5f, 0.f);
    bar.add<Image>(Vec4(0.02f, 0.022f, 0.025f, 1.f));
  }
  addUiObject(world, "Shade", view, RectTransform::stretch()).add<Image>(Vec4(0.f, 0.f, 0.f, 0.8f), Sprite::Vignette);
  // Without a player this is false, so the touch button is built.
  const bool desktop = player && player->PC;
  if (desktop) {
    label(world, "Hint", view, RectTransform(Vec2(0.5f, 1.f), Vec2(0.f, -60.f), Vec2(800.f, 50.f)), "E  leave",
          32.f, Vec4(0.8f, 0.8f, 0.8f, 0.6f));
  } else {
    Object& unhide =
        addUiObject(world, "UnHideButton", view, RectTransform(Vec2(1.f, 1.f), Vec2(-200.f, -170.f), Vec2(220.f)));
    unhide.add<Image>(Vec4(1.f, 1.f, 1.f, 0.55f), Sprite::Circle);
    Button& leave = unhide.add<Button>("LEAVE");
    leave.labelSize = 46.f;
    // The lambda outlives this function, so it keeps a copy of the world pointer and not a
    // reference to a local.
    World* w = &world;
    leave.onClick.add([w] {
      // The locker cameras are looked up at each press, because the lockers are adopted only after
      // this button is built.
      for (LockerCam* cam : w->findObjectsOfType<LockerCam>()) cam->Click();
    });
  }
  // The whole view, slats and hint or button together, is what the lockers later receive as their
  // `unHideButton`, so one switch shows or hides everything.
  view.setActive(false);
  out.unHide = &view;

  Fading& f = canvas.add<Fading>();
  f.BlackScreen = &black;
  f.DaysText = &days;
  f.NeedText = &need;
  f.YsmeraMomBloodScreen = &pellira;
  f.YsmeraChildBloodScreen = &child;
  f.LowHealthBloodScreen = &low;
  f.EscapeText = escape;
  AudioSource& daySound = canvas.add<AudioSource>();
  // Keeps the day sound silent until something plays it.
  daySound.playOnAwake = false;
  f.Aud = &daySound;
  if (player && player->Controls) f.Controls = player->Controls->get<CanvasGroup>();
  out.fading = &f;
  return out;
}

// The game-over screens: the scene shown after the last capture, then its closing text over the
// black. They carry their own camera, as the player's is switched off with the player.
void buildGameOver(World& world, DaysManager& days) {
  // Camera and screen hang under this one object, so activating it brings up both at once.
  Object& gameOver = world.create("GameOver");
  Camera& cam = addCamera(world, &gameOver, "GameOverCamera", Vec3(0.f, -50.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f));
  cam.depth = 10.f;
  cam.backgroundColor = Vec4(0.02f, 0.f, 0.f, 1.f);
  Object& screen = world.create("GameOverScreen", &gameOver);
  // Order 8 keeps the screen under the black overlay at 10, so that the black can still cover it.
  screen.add<Canvas>().sortOrder = 8;
  addUiObject(world, "Shade", screen, RectTransform::stretch()).add<Image>(Vec4(0.3f, 0.f, 0.f, 0.9f), Sprite::Vignette);
  bloodImage(world, screen, "Splatter", 31, kBlood);
  label(world, "Title", screen, centred(0.42f, Vec2(1600.f, 200.f)), "You did not make it out", 100.f,
        Vec4(0.85f, 0.1f, 0.08f, 1.f), true);
  label(world, "Line", screen, centred(0.56f, Vec2(1600.f, 70.f)), "The facility keeps its own.", 44.f,
        Vec4(0.7f, 0.66f, 0.62f, 1.f));
  gameOver.setActive(false);

  // A separate canvas, so that this line can be shown or left out independently of the common
  // screen. It sits at 0.66, below that screen's own line at 0.56, and its order 9 also leaves it
  // under the black.
  Object& nos = canvasObject(world, "NosGameOver", 9);
  label(world, "Line", nos, centred(0.66f, Vec2(1600.f, 70.f)), "Something older woke in the dark, and it was hungry.",
        40.f, Vec4(0.6f, 0.55f, 0.75f, 1.f));
  nos.setActive(false);

  // Order 30 puts the closing text above the overlays at 10, so it stays readable once the screen
  // is black.
  Object& text = canvasObject(world, "GameOverText", 30);
  label(world, "Title", text, centred(0.5f, Vec2(1600.f, 240.f)), "GAME OVER", 180.f, Vec4(0.78f, 0.08f, 0.06f, 1.f),
        true);
  text.setActive(false);

  days.GameOver = gameOver;
  days.NosGameOver = nos;
  days.GameOverText = text;
}

// Where the player wakes: the facility's floor markers, and the point a capsule's height above
// each that the day cycle puts the player's origin at.
Object* wakePoint(World& world, const char* name, const Transform& player) {
  // A marker the facility already placed wins; the player's present pose is used only when there
  // is none.
  Object* floorMark = world.findPath(name);
  if (!floorMark) {
    floorMark = &world.create(name);
    // The player's origin is at the capsule's centre, so the mark goes half a height lower, plus
    // 0.02 of clearance. The Stand below adds the same amount back: a player at y = 5 gets a Stand
    // at y = 5 again.
    floorMark->transform().setPositionAndRotation(player.position() - Vec3(0.f, kPlayerHalfHeight + 0.02f, 0.f),
                                                  player.rotation());
  }
  // The day cycle is given this child and not the floor mark, as putting the player's origin on
  // the mark would sink half the capsule into the floor.
  Object& stand = world.create("Stand", floorMark);
  stand.transform().setLocalPosition(Vec3(0.f, kPlayerHalfHeight + 0.02f, 0.f));
  return &stand;
}

template <typename T>
T* enemy(World& world, const char* name) {
  // A missing object and a missing component both give null, so callers need one check.
  Object* o = world.findPath(name);
  return o ? o->get<T>() : nullptr;
}

EnemySight* eyesOf(World& world, const char* name) {
  Object* o = world.findPath(name);
  return o ? o->getInChildren<EnemySight>(true) : nullptr;
}

void wireLockers(World& world, Object* player, Fading* fading, DaysManager& days, Object* unHide) {
  // The lockers are collected before any is adopted, so the walk over the world's objects has
  // ended when adoptLocker() starts to work on them. A locker is recognised as the parent of a
  // "LockerDoorOpen" that also has a "LockerCamera" child.
  std::vector<Object*> lockers;
  for (Object* o : world.objects())
    if (o->name() == "LockerDoorOpen" && o->parent() && o->parent()->child("LockerCamera")) lockers.push_back(o->parent());
  for (Object* l : lockers) adoptLocker(world, *l);
  EnemyModel* dorvah = enemy<EnemyModel>(world, "DorvahParent");
  EnemyModel* grandpa = enemy<EnemyModel>(world, "GrandpaParent");
  EnemyModel* nos = enemy<EnemyModel>(world, "NosParent");
  EnemyModel* pellira = enemy<EnemyModel>(world, "YsmeraMomParent");
  ChildModel* child = enemy<ChildModel>(world, "Child");
  // Runs after the adoption, so that managers added by it are wired too. Enemies the scene lacks
  // are passed on as null.
  for (LockersManager* l : world.findObjectsOfType<LockersManager>(true)) {
    l->Player = player;
    l->FadeScript = fading;
    l->Days = &days;
    l->unHideButton = unHide;
    l->Dorvah = dorvah;
    l->Grandpa = grandpa;
    l->Nos = nos;
    l->YsmeraMom = pellira;
    l->ChildAI = child;
    l->DorvahVision = eyesOf(world, "DorvahParent");
    l->GrandpaVision = eyesOf(world, "GrandpaParent");
    l->NosVision = eyesOf(world, "NosParent");
    l->PelliraVision = eyesOf(world, "YsmeraMomParent");
    // For Ysmera the lockers get only the sight, not the model.
    l->YsmeraRaycast = eyesOf(world, "YsmeraParent");
    // `Child` is the child's sight here; its model went to `ChildAI` above.
    l->Child = eyesOf(world, "Child");
  }
}

// The item groups, the extra locks and the cosmic gun the difficulty switches, as the facility
// holds them. Rooms without a facility (fixtures) have none to wire.
void wireDifficultyObjects(World& world, LoadPrefs& setup) {
  Object* facility = world.findPath("Facility");
  // The groups and locks then stay unset, which LoadPrefs tolerates: its setActive() skips empty
  // references.
  if (!facility) return;
  const FacilityFinder f{facility, "buildGameController"};
  setup.AllAmmos = f.any("AllAmmos");
  // Names count from 1 and indexes from 0, so index 0 takes "AmmoGroup1". This matches the group
  // order in the difficulty columns.
  for (std::size_t i = 0; i < setup.AmmoGroups.size(); ++i) setup.AmmoGroups[i] = f.any("AmmoGroup" + std::to_string(i + 1));
  for (std::size_t i = 0; i < setup.SyringesGroups.size(); ++i)
    setup.SyringesGroups[i] = f.any("SyringesGroup" + std::to_string(i + 1));
  setup.ExtremeLocks = f.any("ExtremeLocks");
  setup.RovedorLocks = f.any("RovedorLocks");
  // One lies in each preset; the one in play is the preset left active.
  const std::vector<Object*> guns = f.all("CosmicGun");
  // activeInHierarchy() also looks at the parents, so a gun inside a switched-off preset does not
  // count. The preset must therefore be chosen before this runs.
  auto inPlay = std::find_if(guns.begin(), guns.end(), [](Object* gun) { return gun->activeInHierarchy(); });
  if (inPlay != guns.end()) setup.CosmicGun = *inPlay;
  else setup.CosmicGun = f.any("CosmicGun");
}

}  // namespace

void buildGameController(World& world) {
  World::BuildScope build(world);
  // An existing object is preferred because it may already carry the knock-down, inventory and
  // interaction models. These are looked up on it below and not added, so they must be there
  // beforehand or their references stay null.
  Object* gc = world.findPath("GameController");
  if (!gc) gc = &world.create("GameController");
  Object* playerObject = world.findPath("Player");
  MovementController* player = playerObject ? playerObject->get<MovementController>() : nullptr;
  // The build goes on without a player: the overlays and the enemy wiring are still made, and the
  // player's part is skipped.
  if (!player) logWarning("buildGameController: no Player; build the player first");

  // Comes first, since the health bar, the fading and the texts are handed out in the steps below.
  Overlays overlays = buildOverlays(world, player);

  LoadPrefs& setup = gc->add<LoadPrefs>();
  DaysManager& days = gc->add<DaysManager>();
  gc->add<AudioSource>().playOnAwake = false;  // the day cycle's own, muted at the game over
  HealthbarManager& health = gc->add<HealthbarManager>();
  health.HealthBar = overlays.health;
  SpeedManager& speed = gc->add<SpeedManager>();
  speed.Player = player;
  speed.Fade = overlays.fading;

  // The music gets its own object and source, apart from the day cycle's source, so that LoadPrefs
  // can switch it without silencing the other.
  Object& music = world.create("GameMusic", gc);
  AudioSource& musicSource = music.add<AudioSource>(world.service<AudioMixer>().clip("MusicAmbient"));
  musicSource.loop = true;
  musicSource.volume = 0.5f;

  buildGameOver(world, days);

  setup.Player = player;
  setup.FPSText = overlays.fpsText;
  // Only its being active counts: the window opens the debug console while it is.
  Object& console = world.create("DebugConsole", gc);
  // Off until LoadPrefs::Start() sets it from the stored developer flag.
  console.setActive(false);
  setup.DebugConsole = &console;
  setup.GameMusic = music;
  setup.Day1Text = overlays.dayText ? &overlays.dayText->object() : nullptr;
  setup.Days = &days;
  // The enemy objects are found once here and copied to the day cycle below, so both act on the
  // same ones.
  setup.Dorvah = world.findPath("DorvahParent");
  setup.Grandpa = world.findPath("GrandpaParent");
  setup.Nosferatu = world.findPath("NosParent");
  setup.YsmeraMom = world.findPath("YsmeraMomParent");
  setup.Ysmera = world.findPath("YsmeraParent");
  setup.Baby = world.findPath("Child");
  setup.EnemiesKill = gc->get<KnockDownModel>();
  wireDifficultyObjects(world, setup);

  days.LoadData = &setup;
  days.HealthBar = &health;
  days.BloodScreen = overlays.bloodScreen;
  days.DaysText = overlays.dayText;
  days.CaptureReasonText = overlays.captureReason;
  days.FadeScript = overlays.fading;
  days.KillEnemies = gc->get<KnockDownModel>();
  days.InventoryScript = gc->get<InventoryModel>();
  days.Enemies = world.findPath("Enemies");
  days.Dorvah = setup.Dorvah;
  days.Grandpa = setup.Grandpa;
  days.Nos = setup.Nosferatu;
  days.YsmeraMom = setup.YsmeraMom;
  days.Ysmera = setup.Ysmera;
  days.Child = setup.Baby;
  // The health bar and the speed manager share the same two ghost models; either may be null.
  health.Ysmera = enemy<YsmeraModel>(world, "YsmeraParent");
  health.YsmeraMom = enemy<PelliraModel>(world, "YsmeraMomParent");
  speed.Ysmera = health.Ysmera;
  speed.Pellira = health.YsmeraMom;

  if (player) {
    Transform& t = playerObject->transform();
    days.Player = playerObject;
    // Without markers from the facility both points start at the player's pose at build time.
    days.PlayerOriginalPos = wakePoint(world, "PlayerOriginalPos", t);
    days.PlayerUpdatePos = wakePoint(world, "PlayerUpdatePos", t);
    days.Animations = player->PlayerAnimations;
    days.MainCamera = playerObject->getInChildren<Camera>(true);
    if (Object* cam = playerObject->child("MainCamera")) days.CameraFollow = cam->get<FollowTransform>();
    // The links back from the player, needed because the player was built before these components
    // existed.
    player->FadeScript = overlays.fading;
    player->Days = &days;
    player->Interaction = gc->get<InteractModel>();
    // The blood where the player wakes after a capture.
    const Vec3 feet = days.PlayerOriginalPos->transform().position() - Vec3(0.f, kPlayerHalfHeight, 0.f);
    // The feet point lies 0.02 above the floor mark, because the Stand includes that clearance.
    // With the mark at height 0, the box centre is at 0.025 and the box spans 0.02 to 0.03, so its
    // faces do not coincide with the floor.
    Object& floor = addBox(world, nullptr, "BloodFloor", feet + Vec3(0.6f, 0.005f, 0.3f), Vec3(1.4f, 0.01f, 1.1f),
                           Material::make(SurfacePattern::None, Vec4(0.28f, 0.01f, 0.01f, 1.f)));
    // Hidden at the start of the game; the day cycle holds the reference to show it.
    floor.setActive(false);
    days.BloodFloor = floor;
  }
  // Last, and outside the player's block: the lockers need everything above, and are wired even
  // when the player is null.
  wireLockers(world, playerObject, overlays.fading, days, overlays.unHide);
}

}  // namespace lk
