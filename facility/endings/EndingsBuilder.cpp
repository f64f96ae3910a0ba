#include "facility/endings/EndingsBuilder.h"

#include <cmath>
#include <vector>

#include "effects/Fading.h"
#include "enemies/nosferatu/NosferatuFigure.h"
#include "facility/endings/Countdown.h"
#include "facility/endings/EndingsKit.h"
#include "facility/endings/TempDoorEnding.h"
#include "facility/plan/KitFinder.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/SceneKit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "player/LockersManager.h"
#include "player/MovementController.h"
#include "player/PlayerShape.h"

namespace lk {
namespace {

// The words at the very end and the secret ending's skip button.
void buildEndingsUi(World& world, PuzzlesManager& pm) {
  Object& canvas = world.create("EndingCanvas");
  canvas.add<Canvas>().sortOrder = 20;
  Object& end = addUiObject(world, "TheEndText", canvas, RectTransform(Vec2(0.5f, 0.5f), Vec2(0.f), Vec2(1600.f, 200.f)));
  end.add<Text>("You made it out. For now.", 100.f, TextAnchor::MiddleCenter, true).color = Vec4(0.9f, 0.9f, 0.85f, 1.f);
  end.setActive(false);
  pm.TheEndText = end;
  Object& skip = addUiObject(world, "SkipButton", canvas, RectTransform(Vec2(1.f, 0.f), Vec2(-200.f, 120.f), Vec2(260.f, 90.f)));
  skip.add<Image>(Vec4(1.f, 1.f, 1.f, 0.3f));
  Button& b = skip.add<Button>("SKIP");
  PuzzlesManager* p = &pm;
  b.onClick.add([p] { p->SkipSecretEnding(); });
  skip.setActive(false);
  pm.SkipButton = skip;
}

// Cutscene cameras and their sets: a camera that looks at the pose points from a little way off.
Object& cutsceneCamera(World& world, const char* name, Object* lookFrom) {
  Object& holder = world.create(name);
  const Vec3 at = lookFrom ? lookFrom->transform().position() + Vec3(0.f, 1.7f, 0.f) : Vec3(0.f, 1.7f, 0.f);
  const Vec3 forward = lookFrom ? lookFrom->transform().forward() : Vec3(0.f, 0.f, 1.f);
  Camera& cam = addCamera(world, &holder, "Camera", at - forward * 4.f, lookFrom ? lookFrom->transform().rotation() : Quat(1.f, 0.f, 0.f, 0.f));
  cam.depth = 5.f;
  holder.setActive(false);
  return holder;
}

// The car and the departure shot, laid out where the train stands at the platform, and its
// comings and goings down the track.
void buildTrainSet(World& world, PuzzlesManager& pm, Countdown& c, const FacilityFinder& f, Object& train) {
  std::vector<Object*> doors;
  for (const char* name : {"TrainDoors1", "TrainDoors2"})
    if (Object* d = f.any(name)) doors.push_back(d);
  const Vec3 platformSide = buildTrainCar(world, train, doors);
  // The boarding volume rides in the car: one boards only while the train stands here.
  if (Object* in = f.any("InTrain")) in->setParent(&train);
  pm.TrainEscapeCam = buildTrainEscapeShot(world, train.transform(), platformSide);
  const Vec3 at = train.transform().localPosition();
  const Vec3 along = train.transform().forward();  // it faces down the track
  AnimatorController tc;
  tc.state("Away", AnimationClip("Away").position("", 0.f, at - along * 80.f).lengthAtLeast(0.1f));
  tc.state("TrainComing", AnimationClip::move("", at - along * 80.f, at, 10.f));
  tc.state("TrainLeaving", AnimationClip::move("", at, at + along * 80.f, 8.f));
  Animator& a = train.add<Animator>();
  a.setController(std::move(tc));
  c.Train = &a;
  pm.Train = train;
}

// The train and the platform's doors, which the station's countdown moves. The car is laid out
// around the doors while they stand shut and the train at the platform: their animators, added
// after it, send the train away down the track and slide the doors aside.
void buildTrain(World& world, PuzzlesManager& pm, const FacilityFinder& f) {
  if (!pm.TrainCoundown) return;
  Countdown& c = *pm.TrainCoundown;
  if (Object* train = f.any("Train")) buildTrainSet(world, pm, c, f, *train);
  for (auto [name, slot] : {std::pair{"TrainDoors1", &c.TrainDoors1}, std::pair{"TrainDoors2", &c.TrainDoors2}})
    if (Object* d = f.any(name)) {
      const Vec3 shut = d->transform().localPosition();
      AnimatorController dc;
      dc.state("Close", AnimationClip::move("", shut + Vec3(1.f, 0.f, 0.f), shut, 1.f));
      dc.state("Open", AnimationClip::move("", shut, shut + Vec3(1.f, 0.f, 0.f), 1.f));
      Animator& a = d->add<Animator>();
      a.setController(std::move(dc));
      *slot = &a;
    }
}

// What the seat shows (`UnhideButton`): `StartButton` (W on a desktop) and the way out.
void buildAmbulanceControls(World& world, PuzzlesManager& pm) {
  const FacilityFinder f{world.findPath("Facility"), "buildAmbulanceControls"};
  pm.AmbulanceCam = f.any("AmbulanceCam");
  Object* ambulance = f.any("Ambulance");
  Object* door = ambulance ? ambulance->child("LockerDoorOpen") : nullptr;
  LockersManager* seat = door ? door->get<LockersManager>() : nullptr;
  if (!seat) logWarning("buildAmbulanceControls: the ambulance has no driver's door; it cannot be driven");

  const bool desktop = pm.Player && pm.Player->PC;
  Object& canvas = world.create("AmbulanceControls");
  canvas.add<Canvas>().sortOrder = 2;
  Object& shown = addUiObject(world, "UnhideButton", canvas, RectTransform::stretch(), false);
  pm.UnhideButton = &shown.add<CanvasGroup>(1.f, true, true);
  addUiObject(world, "Shade", shown, RectTransform::stretch()).add<Image>(Vec4(0.f, 0.f, 0.f, 0.45f), Sprite::Vignette);

  Object& start = addUiObject(world, "StartButton", shown, RectTransform(Vec2(1.f, 1.f), Vec2(-280.f, -200.f), Vec2(380.f, 150.f)));
  Button& key = start.add<Button>(desktop ? "W  START" : "START");
  key.labelSize = 54.f;
  Ref<PuzzlesManager> puzzles(&pm);
  key.onClick.add([puzzles] {
    if (puzzles) puzzles->CheckAmbulance();
  });
  pm.StartButton = start;

  // The way out: E on a desktop (the seat's own key), a button on a touch screen.
  if (desktop) {
    addUiObject(world, "Hint", shown, RectTransform(Vec2(0.5f, 0.f), Vec2(0.f, 70.f), Vec2(900.f, 50.f)))
        .add<Text>("W  start the engine      E  get out", 32.f)
        .color = Vec4(0.85f, 0.85f, 0.85f, 0.7f);
  } else {
    Object& leave = addUiObject(world, "GetOutButton", shown, RectTransform(Vec2(1.f, 0.f), Vec2(-220.f, 150.f), Vec2(300.f, 110.f)));
    Button& out = leave.add<Button>("GET OUT");
    out.labelSize = 40.f;
    Ref<LockersManager> hide(seat);
    out.onClick.add([hide] {
      if (hide && hide->Hiding) hide->FadeLocker();
    });
  }
  // The game controller gave every hiding place the lockers' view through the slats.
  if (seat) seat->unHideButton = shown;
}

}  // namespace

// The driver's seat. The ambulance's frame: +Z ahead, its left flank at x -1.1, the body 2.3 m
// tall on the floor. The seat's frame: the driver's eye, looking ahead.
void buildAmbulanceSeat(World& world) {
  World::BuildScope scope(world);
  const FacilityFinder f{world.findPath("Facility"), "buildAmbulanceSeat"};
  Object* ambulance = f.any("Ambulance");
  Object* seat = f.any("AmbulanceCam");
  if (!ambulance || !seat) return;
  seat->transform().setParent(&ambulance->transform(), true);

  // The cab around the driver: dashboard and its gauges, the wheel, the windscreen's frame and
  // the roof's edge, the mirror. The van's middle is 0.5 m to the driver's right.
  const auto dash = tinted(MaterialKind::Plain, Vec4(0.1f, 0.1f, 0.11f, 1.f));
  const auto trim = tinted(MaterialKind::Plain, Vec4(0.2f, 0.2f, 0.21f, 1.f));
  auto gauges = makeMaterial(MaterialKind::Lamp);
  gauges->setColor("_EmissionColor", Vec4(0.15f, 0.5f, 0.3f, 1.f));
  if (!seat->getInChildren<Camera>(true))
    addCamera(world, seat, "Camera", Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f), 60.f).depth = 5.f;
  addBox(world, seat, "Dashboard", Vec3(0.5f, -0.6f, 0.98f), Vec3(2.05f, 0.26f, 0.5f), dash);
  addBox(world, seat, "Gauges", Vec3(0.f, -0.465f, 0.86f), Vec3(0.36f, 0.04f, 0.1f), gauges);
  // The wheel: a rim of short pieces round its hub, tipped towards the driver.
  Object& wheel = world.create("SteeringWheel", seat);
  wheel.transform().setLocalPosition(Vec3(0.f, -0.42f, 0.6f));
  wheel.transform().setLocalRotation(eulerDegrees(-62.f, 0.f, 0.f));
  constexpr int kRim = 16;
  constexpr float kRadius = 0.19f;
  for (int i = 0; i < kRim; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / kRim;
    addMeshObject(world, &wheel, "Rim", Mesh::box(Vec3(0.03f, 0.03f, 0.085f)), trim,
                  Vec3(kRadius * std::cos(a), 0.f, kRadius * std::sin(a)), glm::angleAxis(-a, kUp));
  }
  addBox(world, &wheel, "Spoke", Vec3(0.f), Vec3(2.f * kRadius, 0.02f, 0.04f), trim);
  addMeshObject(world, &wheel, "Hub", Mesh::cylinder(0.05f, 0.04f), dash, Vec3(0.f));
  addBox(world, seat, "WheelColumn", Vec3(0.f, -0.5f, 0.72f), Vec3(0.07f, 0.07f, 0.24f), dash);
  addBox(world, seat, "WindscreenTop", Vec3(0.5f, 0.42f, 1.15f), Vec3(2.1f, 0.1f, 0.06f), trim);
  for (float x : {-0.58f, 1.58f})
    addMeshObject(world, seat, "Pillar", Mesh::box(Vec3(0.06f, 1.05f, 0.07f)), trim, Vec3(x, -0.1f, 1.1f),
                  eulerDegrees(-18.f, 0.f, 0.f));
  addBox(world, seat, "Roof", Vec3(0.5f, 0.5f, 0.4f), Vec3(2.1f, 0.05f, 1.6f), dash);
  addBox(world, seat, "Mirror", Vec3(0.5f, 0.3f, 1.05f), Vec3(0.26f, 0.08f, 0.03f), dash);

  // The driver's door, standing proud of the flank so the ray meets it, and where the player
  // waits beside it, facing ahead (out of the garage) on leaving.
  const auto white = tinted(MaterialKind::Plain, Vec4(0.82f, 0.82f, 0.79f, 1.f));
  const auto glass = tinted(MaterialKind::Dark, Vec4(0.08f, 0.1f, 0.12f, 1.f));
  const auto dark = tinted(MaterialKind::Dark, Vec4(0.05f, 0.05f, 0.055f, 1.f));
  const Vec3 doorSize(0.04f, 1.45f, 1.1f);
  Object& door = addBox(world, ambulance, "LockerDoorOpen", Vec3(-1.13f, 1.2f, 1.55f), doorSize, white);
  door.setTag("Interactable");
  door.add<BoxCollider>().size = doorSize;
  addBox(world, &door, "Window", Vec3(-0.015f, 0.35f, 0.05f), Vec3(0.02f, 0.55f, 0.85f), glass);
  addBox(world, &door, "Handle", Vec3(-0.03f, -0.05f, -0.38f), Vec3(0.03f, 0.04f, 0.18f), dark);
  AudioSource& sound = door.add<AudioSource>();
  sound.playOnAwake = false;
  sound.spatialBlend = 1.f;
  LockersManager& hide = door.add<LockersManager>();
  hide.Camera = *seat;
  Object& out = world.create("OutLockPos", ambulance);
  out.transform().setLocalPosition(Vec3(-1.75f, kPlayerHalfHeight + 0.02f, 1.55f));
  hide.OutLockPos = out;
}

void buildEndings(World& world, PuzzlesManager& pm) {
  World::BuildScope scope(world);
  const FacilityFinder f{world.findPath("Facility"), "buildEndings"};
  buildEndingsUi(world, pm);
  // The driver's seat (built with the hiding places): START and the way out.
  buildAmbulanceControls(world, pm);
  buildTrain(world, pm, f);

  // --- the cutscenes
  // Each shot belongs to its scenery, so that the scenery's end (the hand-over, a skip) takes
  // the camera with it and the player never wakes behind a cutscene's view.
  pm.DoorEscapeCam = buildDoorEscapeShot(world, f.any("MainDoor"));
  if (pm.DoorEnding) pm.DoorEscapeCam->transform().setParent(&pm.DoorEnding->transform(), true);
  Object& secretPlace = world.create("SecretEndingPlace");
  pm.SecretEndingPlace = secretPlace;
  pm.SecretEndingCamera = cutsceneCamera(world, "SecretEndingCamera", f.any("NosRagdoll"));
  pm.SecretEndingCamera->transform().setParent(&secretPlace.transform(), true);
  pm.TempCam = cutsceneCamera(world, "TempCam", f.any("PlayerOriginalPos"));
  Object& timeline = world.create("Timeline");
  AudioSource& rumble = timeline.add<AudioSource>(ClipLibrary::shared().clip("TrainDeparture"));
  rumble.playOnAwake = true;
  timeline.setActive(false);
  pm.Timeline = timeline;
  // The scenery left after the secret ending: the door side clears its own black screen.
  Object& doorScenery = world.create("TempDoorEnding");
  doorScenery.setActive(false);
  TempDoorEnding& scenery = doorScenery.add<TempDoorEnding>();
  if (pm.FadeScript) scenery.BlackScreen = pm.FadeScript->BlackScreen;
  pm.TempDoorEnding = doorScenery;
  pm.TrainUpdateScene = world.create("TrainUpdateScene");
  buildAmbulanceEnding(world, pm);
  for (ObjectRef* actor : {&pm.NosSecretEnd, &pm.YsmeraSecretEnd}) {
    Object& o = world.create(actor == &pm.NosSecretEnd ? "NosSecretEnd" : "YsmeraSecretEnd");
    o.setActive(false);
    *actor = o;
  }
  // Nosferatu risen beyond where he lay, facing the cutscene's camera.
  if (Object* lay = f.any("NosRagdoll")) {
    Transform& t = pm.NosSecretEnd->transform();
    t.setPosition(lay->transform().position() + lay->transform().forward() * 1.4f);
    t.setRotation(lay->transform().rotation() * glm::angleAxis(glm::radians(180.f), kUp));
    buildNosferatuFigure(world, *pm.NosSecretEnd);
  }
}

}  // namespace lk
