#include "facility/PuzzlesKit.h"

#include <algorithm>
#include <array>

#include "effects/Fading.h"
#include "effects/PlayOnEnable.h"
#include "facility/Code.h"
#include "facility/ControlRoom.h"
#include "facility/Countdown.h"
#include "facility/DoorManager.h"
#include "facility/ElectricShock.h"
#include "facility/FacilityKit.h"
#include "facility/InTrain.h"
#include "facility/Interact.h"
#include "facility/Inventory.h"
#include "facility/PuzzlesManager.h"
#include "facility/Switch.h"
#include "facility/TempDoorEnding.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneKit.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "player/FollowTransform.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "online/AdsModel.h"
#include "weapons/KnockDownModel.h"

namespace lk {
namespace {

const std::array<PuzzleMessage, PuzzlesManager::kMessages> kTexts{{
    {"WarnMessage", "Something small lives down here. Keep your distance."},
    {"WarnMessage2", "The station. The train will not come by itself."},
    {"Beware", "Beware. You are not alone."},
    {"HaveAmmo", "You cannot carry more ammunition."},
    {"NeedShotgunText", "You need a shotgun for these shells."},
    {"NeedSyringeText", "You need the syringe gun for this dart."},
    {"NeedCrowbarText", "You need a crowbar to pry this open."},
    {"CantEscapeYet", "You can't escape yet."},
    {"NeedWirecuttersText", "You need wirecutters to cut this wire."},
    {"NeedRemoteText", "This lock answers to a remote control."},
    {"NeedRedText", "The door is locked. It needs the red key."},
    {"NeedPanelKeyText", "The panel needs its key."},
    {"NeedKeyText", "The door is locked. It needs the security key."},
    {"NeedHandwheelText", "Something round is missing here. A handwheel."},
    {"NeedBlueText", "The door is locked. It needs the blue key."},
    {"DoesntworkText", "The button doesn't work yet."},
    {"NeedAmbulanceKeyText", "You need the ambulance key."},
    {"NeedCarWheelText", "The ambulance is missing a wheel."},
    {"NeedSafeKeyText", "The safe is locked. It needs its key."},
    {"NeedPadlockKeyText", "A padlock. You need its key."},
    {"GasZoneWarning", "The gas is too thick to go on."},
    {"NeedGasValveText", "A valve is missing here."},
    {"CanBreakSomethingText", "Something could be broken here."},
    {"SomethingInsideText", "There is something inside this gun. Maybe it can be broken open."},
    {"ItemFellText", "Something fell. It has been put back."},
    {"ElevatorStuckText", "Something is blocking the elevator."},
    {"FixGeneratorFirst", "No power. Fix the generator first."},
}};

// Every object of that name under `root`, active or not, in hierarchy order.
void collect(Object& root, std::string_view name, std::vector<Object*>& out) {
  if (root.name() == name) out.push_back(&root);
  for (Transform* c : root.transform().children()) collect(c->object(), name, out);
}

struct Finder {
  World& world;
  Object* root;
  Object* any(std::string_view name) const {
    std::vector<Object*> found;
    if (root) collect(*root, name, found);
    if (found.empty()) {
      logWarning("buildPuzzles: the facility has no ", name);
      return nullptr;
    }
    return found.front();
  }
  std::vector<Object*> all(std::string_view name) const {
    std::vector<Object*> found;
    if (root) collect(*root, name, found);
    return found;
  }
};

MeshRenderer* rendererOf(Object* o) { return o ? o->getInChildren<MeshRenderer>(true) : nullptr; }

// A slab's opening: it rises out of the way in `seconds`.
Animator& slabAnimator(Object& o, std::string_view openState, float seconds) {
  const Vec3 shut = o.transform().localPosition();
  AnimatorController c;
  c.state("Shut", AnimationClip("Shut").position("", 0.f, shut).lengthAtLeast(0.1f));
  c.state(std::string(openState), AnimationClip::move("", shut, shut + Vec3(0.f, 2.6f, 0.f), seconds));
  Animator& a = o.add<Animator>();
  a.setController(std::move(c));
  return a;
}

Object& uiObject(World& w, const char* name, Object& parent, const RectTransform& rect) {
  Object& o = w.create(name, &parent);
  o.add<RectTransform>(rect);
  return o;
}

// The message objects inside the "item needed" group, so that they fade with it.
void buildMessages(World& world, PuzzlesManager& pm, Object& group) {
  for (int i = 0; i < PuzzlesManager::kMessages; ++i) {
    const PuzzleMessage& m = kTexts[static_cast<std::size_t>(i)];
    Object& o = uiObject(world, std::string(m.name).c_str(), group,
                         RectTransform(Vec2(0.5f, 0.7f), Vec2(0.f), Vec2(1500.f, 80.f)));
    o.add<Text>(std::string(m.text), 44.f, TextAnchor::MiddleCenter).color = Vec4(0.92f, 0.86f, 0.8f, 1.f);
    o.setActive(false);
    *pm.messages()[static_cast<std::size_t>(i)] = o;
  }
}

void buildEndingsUi(World& world, PuzzlesManager& pm) {
  Object& canvas = world.create("EndingCanvas");
  canvas.add<Canvas>().sortOrder = 20;
  Object& end = uiObject(world, "TheEndText", canvas, RectTransform(Vec2(0.5f, 0.5f), Vec2(0.f), Vec2(1600.f, 200.f)));
  end.add<Text>("You made it out. For now.", 100.f, TextAnchor::MiddleCenter, true).color = Vec4(0.9f, 0.9f, 0.85f, 1.f);
  end.setActive(false);
  pm.TheEndText = end;
  Object& skip = uiObject(world, "SkipButton", canvas, RectTransform(Vec2(1.f, 0.f), Vec2(-200.f, 120.f), Vec2(260.f, 90.f)));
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

// The car around the train's floor, built in the train's own frame (x across, z along the
// track, the floor's top at y 0.1) so it arrives and leaves with it: painted sides with a
// band of windows, open where the platform's doors stand, a lit interior, head and tail lights.
// Returns the direction from the car towards the platform.
Vec3 buildTrainCar(World& world, Object& train, const std::vector<Object*>& platformDoors) {
  const float halfW = 1.5f, halfL = 30.f, floorTop = 0.1f, roof = 2.7f;
  auto paint = [](const Vec4& c) {
    auto m = makeMaterial(MaterialKind::Metal);
    m->setColor(c);
    return m;
  };
  const auto body = paint(Vec4(0.32f, 0.36f, 0.4f, 1.f));
  const auto stripe = paint(Vec4(0.55f, 0.08f, 0.06f, 1.f));
  auto glass = std::make_shared<Material>(Shader::find("Transparent"));
  glass->setColor(Vec4(0.05f, 0.07f, 0.08f, 0.45f));
  auto lit = makeMaterial(MaterialKind::Lamp);
  auto head = makeMaterial(MaterialKind::Lamp);
  head->setColor("_EmissionColor", Vec4(1.f, 0.95f, 0.8f, 1.f));
  auto tail = makeMaterial(MaterialKind::Lamp);
  tail->setColor("_EmissionColor", Vec4(1.f, 0.05f, 0.02f, 1.f));

  // Where the platform is (its side of the car) and where its doors stand along the car.
  float platformSide = -1.f;
  std::vector<float> doorsAt;
  for (Object* d : platformDoors) {
    const Vec3 local = train.transform().inverseTransformPoint(d->transform().position());
    platformSide = local.x < 0.f ? -1.f : 1.f;
    doorsAt.push_back(local.z);
  }
  std::sort(doorsAt.begin(), doorsAt.end());
  const float doorHalf = 1.1f;

  Object& car = world.create("Car", &train);
  // One side: runs of lower panel, window band and upper panel between the openings.
  auto side = [&](float x, bool withDoors) {
    std::vector<std::pair<float, float>> runs;
    float from = -halfL;
    if (withDoors)
      for (float z : doorsAt) {
        runs.push_back({from, z - doorHalf});
        from = z + doorHalf;
      }
    runs.push_back({from, halfL});
    for (auto [a, b] : runs) {
      if (b - a < 0.05f) continue;
      const float mid = (a + b) * 0.5f, len = b - a;
      addBox(world, &car, "Side", Vec3(x, floorTop + 0.45f, mid), Vec3(0.08f, 0.9f, len), body);
      addBox(world, &car, "Stripe", Vec3(x * 1.01f, floorTop + 0.95f, mid), Vec3(0.08f, 0.12f, len), stripe);
      addBox(world, &car, "Windows", Vec3(x, floorTop + 1.5f, mid), Vec3(0.03f, 1.0f, len), glass);
      addBox(world, &car, "Upper", Vec3(x, (floorTop + 2.0f + roof) * 0.5f, mid), Vec3(0.08f, roof - floorTop - 2.f, len), body);
      for (float z = a + 0.1f; z < b; z += 2.5f)
        addBox(world, &car, "Post", Vec3(x, floorTop + 1.5f, z), Vec3(0.1f, 1.0f, 0.12f), body);
    }
  };
  side(platformSide * halfW, true);
  side(-platformSide * halfW, false);
  addBox(world, &car, "Roof", Vec3(0.f, roof, 0.f), Vec3(2.f * halfW + 0.1f, 0.12f, 2.f * halfL), body);
  addBox(world, &car, "CeilingLight", Vec3(0.f, roof - 0.08f, 0.f), Vec3(0.3f, 0.03f, 2.f * halfL - 2.f), lit);
  for (float z : {-20.f, 0.f, 20.f})
    addPointLight(world, &car, "CarLight", Vec3(0.f, roof - 0.4f, z), Vec4(0.85f, 0.92f, 1.f, 1.f), 1.2f, 9.f);
  for (float end : {-1.f, 1.f}) {
    Object& wall = addBox(world, &car, end > 0 ? "Front" : "Back", Vec3(0.f, (floorTop + roof) * 0.5f, end * halfL),
                          Vec3(2.f * halfW, roof - floorTop, 0.1f), body);
    auto& lamp = end > 0 ? head : tail;
    for (float x : {-0.9f, 0.9f})
      addBox(world, &wall, end > 0 ? "Headlight" : "TailLight", Vec3(x, -0.6f, end * 0.06f), Vec3(0.3f, 0.18f, 0.03f), lamp);
  }
  addSpotLight(world, &car, "Headlights", Vec3(0.f, floorTop + 0.8f, halfL + 0.3f), Quat(1.f, 0.f, 0.f, 0.f),
               Vec4(1.f, 0.95f, 0.8f, 1.f), 3.f, 30.f, 40.f);
  return train.transform().right() * platformSide;
}

// The train escape's shot: from the platform's far end, the car pulls out past the camera and
// leaves the ones who stayed behind standing on the platform.
Object& trainEscapeShot(World& world, const Transform& train, const Vec3& platform) {
  Object& holder = world.create("TrainEscapeCam");
  const Vec3 along = train.forward(), at = train.position();
  const Vec3 from = at + along * 27.f + platform * 3.3f + Vec3(0.f, 1.5f, 0.f);
  const Vec3 to = at + along * 25.f + platform * 3.6f + Vec3(0.f, 1.4f, 0.f);
  const Vec3 target = at - along * 6.f + platform * 1.f + Vec3(0.f, 1.1f, 0.f);
  Camera& cam = addCamera(world, &holder, "Camera", from, lookRotation(target - from), 55.f);
  cam.depth = 5.f;
  cam.object().add<Animation>().addClip(AnimationClip::move("", from, to, 10.f));
  holder.setActive(false);
  return holder;
}

// The door escape's shot: from the vestibule the camera creeps towards the main door as it
// rises on the night outside; the enemies that took part stand posed in front of it.
Object& doorEscapeShot(World& world, const Finder& f) {
  Object& holder = world.create("DoorEscapeCam");
  Object* door = f.any("MainDoor");
  const Vec3 doorAt = door ? door->transform().position() : Vec3(0.f, 1.2f, 0.f);
  const Vec3 inward = door ? door->transform().forward() : Vec3(0.f, 0.f, -1.f);  // the door faces in
  const Vec3 from = doorAt + inward * 9.5f + Vec3(0.f, 0.3f, 0.f);
  const Vec3 to = doorAt + inward * 5.5f + Vec3(0.f, 0.4f, 0.f);
  Camera& cam = addCamera(world, &holder, "Camera", from, lookRotation(doorAt - from), 55.f);
  cam.depth = 5.f;
  cam.object().add<Animation>().addClip(AnimationClip::move("", from, to, 9.f));
  if (door) {
    Animation& rise = door->add<Animation>();
    rise.playAutomatically = false;
    const Vec3 shut = door->transform().localPosition();
    rise.addClip("MainDoorOpen", AnimationClip::move("", shut, shut + Vec3(0.f, 2.7f, 0.f), 4.f));
    PlayOnEnable& open = holder.add<PlayOnEnable>();
    open.Target = &rise;
    open.Clip = "MainDoorOpen";
    // What the door opens on: wet ground under a cold moon.
    const Vec3 outside = doorAt - inward * 7.f;
    addBox(world, &holder, "Outside", Vec3(outside.x, -0.05f, outside.z), Vec3(14.f, 0.1f, 10.f), MaterialKind::Concrete);
    addPointLight(world, &holder, "Moonlight", outside + Vec3(0.f, 4.f, 0.f), Vec4(0.55f, 0.65f, 0.9f, 1.f), 1.6f, 14.f);
  }
  AudioSource& a = holder.add<AudioSource>(ClipLibrary::shared().clip("MusicAmbient"));
  a.loop = true;
  holder.setActive(false);
  return holder;
}

// The ambulance ending: the ambulance drives out of the garage, the enemies watch from the
// dark, the closing words come up, and the ending's own timeline returns to the menu.
void buildAmbulanceEnding(World& world, PuzzlesManager& pm) {
  if (pm.Ambulance) {
    Object& amb = pm.Ambulance->object();
    const Vec3 at = amb.transform().localPosition();
    const Vec3 out = at + amb.transform().forward() * 30.f;
    AnimatorController c;
    c.state("Parked", AnimationClip("Parked").position("", 0.f, at).lengthAtLeast(0.1f));
    c.state("AmbulanceMain", AnimationClip::move("", at, out, 6.f));
    pm.Ambulance->setController(std::move(c));
  }
  Object& map = world.create("AmbulanceEnding_Map");
  map.setActive(false);
  pm.AmbulanceEnding_Map = map;
  const Vec3 garage = pm.AmbulanceCam ? pm.AmbulanceCam->transform().position() : Vec3(0.f);
  Object& ambulance = world.create("AmbulanceEnding_Ambulance");
  addCamera(world, &ambulance, "AmbulanceEndingCamera", garage + Vec3(0.f, 2.5f, -6.f), Quat(1.f, 0.f, 0.f, 0.f)).depth = 6.f;
  ambulance.setActive(false);
  pm.AmbulanceEnding_Ambulance = ambulance;
  const char* watchers[] = {"Dorvah_AmbulanceEnding", "Grandpa_AmbulanceEnding", "YsmeraMom_AmbulanceEnding"};
  ObjectRef* slots[] = {&pm.Dorvah_AmbulanceEnding, &pm.Grandpa_AmbulanceEnding, &pm.YsmeraMom_AmbulanceEnding};
  for (int i = 0; i < 3; ++i) {
    Object& w = addBox(world, &map, watchers[i], Vec3(0.f, 0.9f, 0.f), Vec3(0.5f, 1.8f, 0.4f), MaterialKind::Dark);
    w.transform().setPosition(garage + Vec3(-1.5f + 1.5f * static_cast<float>(i), -1.6f, 8.f));
    w.setActive(false);
    *slots[i] = w;
  }
  Object& canvas = world.create("AmbulanceEnding_Canvas");
  canvas.add<Canvas>().sortOrder = 21;
  uiObject(world, "Line", canvas, RectTransform(Vec2(0.5f, 0.8f), Vec2(0.f), Vec2(1600.f, 120.f)))
      .add<Text>("You drove out into the night.", 70.f, TextAnchor::MiddleCenter, true)
      .color = Vec4(0.9f, 0.88f, 0.82f, 1.f);
  canvas.setActive(false);
  pm.AmbulanceEnding_Canvas = canvas;
  // Its timeline: black at 18 s, the menu at 20 s.
  Object& timeline = world.create("AmbulanceEnding_TimelineManager");
  TempDoorEnding& steps = timeline.add<TempDoorEnding>();
  if (pm.FadeScript) steps.BlackScreen = pm.FadeScript->BlackScreen;
  timeline.add<Animation>().addClip("AmbulanceTimeline", AnimationClip("AmbulanceTimeline")
                                                             .event(18.f, "FadeInBlackScreen")
                                                             .event(20.f, "GoToMenu")
                                                             .lengthAtLeast(20.f));
  timeline.setActive(false);
  pm.AmbulanceEnding_TimelineManager = timeline;
}

// The keypad: its display and status line, the twelve keys, the three places the code may be
// written, the wrong code's noise and the door it raises.
Code* wireKeypad(World& world, const Finder& f) {
  // The keypad's group is named like the keypad itself; the keypad is the one without keys.
  Object* pad = nullptr;
  for (Object* o : f.all("Keypad"))
    if (!o->child("Submit")) pad = o;
  if (!pad) {
    logWarning("buildPuzzles: the facility has no keypad");
    return nullptr;
  }
  Code& code = pad->add<Code>();
  AudioSource& audio = pad->add<AudioSource>();
  audio.playOnAwake = false;
  audio.spatialBlend = 1.f;
  code.KeyPadAudio = &audio;
  const Vec4 dark(0.03f, 0.035f, 0.03f, 1.f);
  if (Object* display = f.any("KeypadDisplay")) {
    code.codeDisplayText = &addWorldLabel(world, *display, "CodeDisplay", "", 0.045f, Vec4(0.35f, 1.f, 0.45f, 1.f),
                                          Vec3(0.f, 0.f, 0.016f), dark);
    code.Statue = &addWorldLabel(world, *display, "Statue", "", 0.03f, Vec4(0.9f, 0.9f, 0.9f, 1.f),
                                 Vec3(0.f, 0.1f, 0.016f), dark);
  }
  // The note with the code: only the one drawn for this game is shown, so the words around
  // the digits live on the note itself and hide with it.
  const std::array<Ref<Text>*, 3> places{&code.CodeInGame1, &code.CodeInGame2, &code.CodeInGame3};
  const Vec4 ink(0.12f, 0.1f, 0.09f, 1.f);
  for (std::size_t i = 0; i < places.size(); ++i)
    if (Object* place = f.any("CodeInGame" + std::to_string(i + 1))) {
      Text& text = place->add<Text>("", 40.f);
      text.color = ink;
      place->add<WorldText>(0.07f).offset = Vec3(0.f, -0.04f, 0.016f);
      *places[i] = &text;
      addWorldLabel(world, *place, "Words", "DOOR CODE", 0.035f, ink, Vec3(0.f, 0.12f, 0.016f));
    }
  ObjectRef* digits[] = {&code.B0, &code.B1, &code.B2, &code.B3, &code.B4,
                         &code.B5, &code.B6, &code.B7, &code.B8, &code.B9};
  for (int d = 0; d < 10; ++d) {
    *digits[d] = f.any("BTN_0" + std::to_string(d));
    if (*digits[d]) addWorldLabel(world, **digits[d], "Label", std::to_string(d), 0.035f, dark, Vec3(0.f, 0.f, 0.02f));
  }
  code.BSubmit = f.any("Submit");
  code.BDel = f.any("Reset");
  if (code.BSubmit) addWorldLabel(world, *code.BSubmit, "Label", "OK", 0.025f, dark, Vec3(0.f, 0.f, 0.02f));
  if (code.BDel) addWorldLabel(world, *code.BDel, "Label", "C", 0.035f, dark, Vec3(0.f, 0.f, 0.02f));
  code.NoiseMakerForAll = buildNoiseTemplate(world, "KeypadNoise", "", 3.f);
  if (Object* door = f.any("KeypadDoor")) code.Door = &slabAnimator(*door, "Open", 2.5f);
  return &code;
}

}  // namespace

const PuzzleMessage* puzzleMessages() { return kTexts.data(); }

Animator& addPuzzleAnimator(Object& o, std::initializer_list<std::string_view> states) {
  AnimatorController c;
  for (std::string_view s : states) c.state(std::string(s), AnimationClip(std::string(s)).lengthAtLeast(0.5f));
  Animator& a = o.get<Animator>() ? *o.get<Animator>() : o.add<Animator>();
  a.setController(std::move(c));
  return a;
}

}  // namespace lk

namespace lk {

PuzzlesManager& buildPuzzles(World& world) {
  World::BuildScope scope(world);
  Object* gc = world.find("GameController");
  if (!gc) gc = &world.create("GameController");
  PuzzlesManager& pm = gc->get<PuzzlesManager>() ? *gc->get<PuzzlesManager>() : gc->add<PuzzlesManager>();
  const Finder f{world, world.findPath("Facility")};

  // --- the game controller's side
  AudioSource& audio = gc->add<AudioSource>();
  audio.playOnAwake = false;
  pm.Audio = &audio;
  pm.InventoryManager = gc->get<Inventory>();
  pm.Days = gc->get<DaysManager>();
  pm.LoadPlayerData = gc->get<LoadPrefs>();
  pm.Kill = gc->get<KnockDownModel>();
  pm.FadeScript = world.findObjectOfType<Fading>(true);
  Object* player = world.find("Player");
  if (player) pm.Player = player->get<MovementController>();
  if (Object* need = world.findPath("Overlays/NeedText")) buildMessages(world, pm, *need);
  else logWarning("buildPuzzles: no message group; the messages are not shown");
  buildEndingsUi(world, pm);
  Interact* interact = gc->get<Interact>();
  if (interact) interact->Puzzles = &pm;
  pm.Ads = world.findObjectOfType<AdsModel>(true);

  // --- the main entrance and the metal door
  pm.MainDoor = f.any("MainDoor");
  pm.DoorLock = f.any("HangLock");
  if (pm.DoorLock && !pm.DoorLock->get<Rigidbody>()) pm.DoorLock->add<Rigidbody>().isKinematic = true;
  pm.DoorSparks = f.any("DoorSparks");
  pm.NoEscapeDoor = f.any("NoEscapeDoor");
  pm.DoorEnding = f.any("DoorEnding");
  pm.HandlePlace = f.any("WheelPlace");
  pm.PlacedHandle = f.any("PlacedHandle");
  if (Object* metal = f.any("MetalDoor")) pm.MetalDoor = &slabAnimator(*metal, "Open", 2.5f);
  if (Object* gate = f.any("SecretGate")) pm.SecretGateAnim = &slabAnimator(*gate, "SecretGate", 3.f);
  if (Object* lever = f.any("Lever")) pm.LeverAnim = &addPuzzleAnimator(*lever, {"LeverUp", "LeverDown"});
  if (Object* safe = f.any("SafedoorHolder")) pm.Safe = &addPuzzleAnimator(*safe, {"Closed", "OpenSafe"});
  pm.PlacedSafeKey = f.any("PlacedSafeKey");
  pm.NosRagdoll = f.any("NosRagdoll");
  pm.SecurityLock = f.any("SecurityLock");
  pm.BlueLock = f.any("BlueLock");
  pm.PlankGroup1 = world.findPath("Facility/PlankGroup1");

  // --- the garage and the ambulance
  pm.GarageLock = f.any("HangLockGarage");
  if (pm.GarageLock && !pm.GarageLock->get<Rigidbody>()) pm.GarageLock->add<Rigidbody>().isKinematic = true;
  pm.GarageDoorHandle = f.any("GarageDoorHandle");
  if (Object* garage = f.any("GarageDoor")) {
    const Vec3 shut = garage->transform().localPosition();
    Animation& a = garage->add<Animation>();
    a.playAutomatically = false;
    a.addClip("garageportOpen", AnimationClip::move("", shut, shut + Vec3(0.f, 2.6f, 0.f), 3.f));
    pm.GarageDoor = *garage;
  }
  pm.CarWheelPlace = f.any("PlaceWheelTrigger");
  pm.PlacedCarWheel = f.any("PlacedCarWheel");
  if (Object* amb = f.any("Ambulance")) pm.Ambulance = &addPuzzleAnimator(*amb, {"Parked", "AmbulanceMain"});
  pm.AmbulanceCam = f.any("AmbulanceCam");

  // --- electricity: four switches, the wire, the live volume
  std::vector<Object*> switches = f.all("handler");
  Ref<Switch>* slots[] = {&pm.Switch1, &pm.Switch2, &pm.Switch3, &pm.Switch4};
  for (std::size_t i = 0; i < switches.size() && i < 4; ++i) {
    addPuzzleAnimator(*switches[i], {"HandleDown", "HandleUp"});
    *slots[i] = &switches[i]->add<Switch>();
  }
  if (switches.size() != 4) logWarning("buildPuzzles: ", switches.size(), " electricity switches, not 4");
  pm.CuttedWire = f.any("CuttedWire");
  pm.Sparks = f.any("Sparks");
  pm.ElectricityBox = rendererOf(f.any("ElectricityBox"));
  if (Object* live = f.any("LiveWireTrigger")) {
    ElectricityTrigger& t = live->add<ElectricityTrigger>();
    AudioSource& zap = live->add<AudioSource>(ClipLibrary::shared().clip("ElectricShock"));
    zap.playOnAwake = false;
    t.Days = pm.Days;
    if (player) {
      t.player = pm.Player;
      t.playerCam = player->getInChildren<Camera>(true);
      t.CameraFollow = world.findObjectOfType<FollowTransform>(true);
      // The shock's own view, under the player's: it shows only while the player's is off.
      if (Camera* own = t.playerCam.get()) {
        Object& holder = world.create("ShockCamHolder", &own->object());
        Object& cam = world.create("ShockCam", &holder);
        Camera& c = cam.add<Camera>();
        c.depth = own->depth - 1.f;
        c.setEnabled(false);
        AnimatorController shake;
        shake.state("Idle", AnimationClip("Idle").lengthAtLeast(0.1f));
        shake.state("ShakeJumpscare", AnimationClip::yawKeys("", {{0.f, 0.f}, {0.1f, 6.f}, {0.2f, -6.f}, {0.3f, 4.f}, {0.5f, 0.f}}));
        cam.add<Animator>().setController(std::move(shake));
        t.JumscareCam = cam;
      }
    }
    pm.ShockScript = &t;
  }

  // --- the train station and the control room
  pm.PanelKeyPlace = f.any("PanelKeyPlace");
  pm.PlacedPanelKey = f.any("PlacedPanelKey");
  pm.PanelSparks = f.any("PanelSparks");
  pm.TrainKeyPlace = rendererOf(f.any("TrainKeyPlace"));
  pm.CTRL_CRT = f.any("CTRL_CRT");
  if (Object* button = f.any("DeliverTrainButton")) {
    pm.PanelButton = &addPuzzleAnimator(*button, {"Idle", "FinalButtonPress"});
    pm.TrainButtton = rendererOf(button);
    // The panel's three lights above the button.
    const char* names[] = {"PanelLight1", "PanelLight2", "PanelLight3"};
    std::shared_ptr<Material>* mats[] = {&pm.PanelMat, &pm.PanelMat2, &pm.PanelMat3};
    for (int i = 0; i < 3; ++i) {
      *mats[i] = makeMaterial(MaterialKind::Metal);
      addBox(world, button, names[i], Vec3(-0.15f + 0.15f * static_cast<float>(i), 0.35f, 0.f), Vec3(0.1f, 0.1f, 0.05f), *mats[i]);
    }
  }
  if (Object* indicator = f.any("MainDoorIndicator")) {
    pm.TimedModeIndicator = makeMaterial(MaterialKind::Metal);
    pm.TimedModeIndicator->enableKeyword("_EMISSION");
    addBox(world, indicator, "Light", Vec3(0.f), Vec3(0.2f, 0.2f, 0.05f), pm.TimedModeIndicator);
  }
  pm.Timer = f.any("Timer");
  if (Object* station = f.any("TrainStation")) {
    Countdown& c = station->add<Countdown>();
    c.setEnabled(false);
    AudioSource& ambience = station->add<AudioSource>(ClipLibrary::shared().clip("StationAmbience"));
    ambience.loop = true;
    ambience.setEnabled(false);
    pm.TrainAudio = &ambience;
    if (pm.Timer) {
      // Red digits on a dark plate just in front of the board's glowing face (0.05 m deep).
      c.timerText = &addWorldLabel(world, *pm.Timer, "TimerText", "00:00", 0.24f, Vec4(1.f, 0.16f, 0.08f, 1.f),
                                   Vec3(0.f, 0.f, 0.03f), Vec4(0.02f, 0.02f, 0.02f, 1.f));
    }
    if (Object* train = f.any("Train")) {
      // The car and the departure shot are laid out where the train stands at the platform,
      // before its animator sends it away to wait down the track.
      std::vector<Object*> doors;
      for (const char* name : {"TrainDoors1", "TrainDoors2"})
        if (Object* d = f.any(name)) doors.push_back(d);
      const Vec3 platformSide = buildTrainCar(world, *train, doors);
      pm.TrainEscapeCam = trainEscapeShot(world, train->transform(), platformSide);
      const Vec3 at = train->transform().localPosition();
      const Vec3 along = train->transform().forward();  // it faces down the track
      AnimatorController tc;
      tc.state("Away", AnimationClip("Away").position("", 0.f, at - along * 80.f).lengthAtLeast(0.1f));
      tc.state("TrainComing", AnimationClip::move("", at - along * 80.f, at, 10.f));
      tc.state("TrainLeaving", AnimationClip::move("", at, at + along * 80.f, 8.f));
      Animator& a = train->add<Animator>();
      a.setController(std::move(tc));
      c.Train = &a;
      pm.Train = *train;
    }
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
    c.ColliderTrain = f.any("ColliderTrain");
    pm.TrainCoundown = &c;
  }
  if (Object* in = f.any("InTrain")) {
    InTrain& t = in->add<InTrain>();
    t.Player = player;
    t.StationPos = f.any("StationPos");
    pm.TrainCheck = &t;
  }

  // The control room: its door is the one single door that does not take clicks yet.
  if (Object* lock = f.any("RemoteLock")) {
    ControlRoom& room = lock->add<ControlRoom>();
    lock->add<AudioSource>().playOnAwake = false;
    room.RemoteMaterial = makeMaterial(MaterialKind::Metal);
    room.RemoteMaterial->enableKeyword("_EMISSION");
    addBox(world, lock, "RemoteLight", Vec3(0.f, 0.15f, 0.f), Vec3(0.08f, 0.08f, 0.05f), room.RemoteMaterial);
    room.InventoryManager = pm.InventoryManager;
    room.Puzzles = &pm;
    room.Player = player;
    for (Object* door : f.all("DoorParent"))
      if (door->tag() == "Untagged")
        if (auto* d = door->get<DoorManager>()) {
          d->setEnabled(false);
          room.ControlRoomDoor = d;
        }
    if (!room.ControlRoomDoor) logWarning("buildPuzzles: the control room has no door");
    pm.ControlRoomManager = &room;
    if (interact) interact->ControlRoomScript = &room;
  }
  if (Code* keypad = wireKeypad(world, f)) {
    pm.CodeManager = keypad;
    if (interact) interact->CodeScript = keypad;
  }
  pm.RedDoor = f.any("RedDoorParent") ? f.any("RedDoorParent")->get<DoorManager>() : nullptr;
  pm.BlueDoor = f.any("BlueDoorParent") ? f.any("BlueDoorParent")->get<DoorManager>() : nullptr;
  pm.SecurityDoor = f.any("SecurityDoorParent") ? f.any("SecurityDoorParent")->get<DoorManager>() : nullptr;

  // --- the gas zone and the cosmic gun
  pm.ValvePlace = f.any("PlaceValveTrigger");
  if (Object* valve = f.any("GasValveWheel")) pm.GasValve = &addPuzzleAnimator(*valve, {"Idle", "RotateValve"});
  pm.GasZoneEntrance = f.any("GasZoneEntrance");
  for (int i = 0; i < 5; ++i) pm.Gas[static_cast<std::size_t>(i)] = f.any("Gas" + std::to_string(i + 1));
  if (Object* hiss = f.any("GasSound")) {
    AudioSource& a = hiss->add<AudioSource>(ClipLibrary::shared().clip("GasHiss"));
    a.loop = true;
    a.spatialBlend = 1.f;
    pm.GasSound = &a;
  }
  pm.CosmicGunPlace = f.any("CosmicGunPlace");
  pm.PlacedCosmicGun = f.any("PlacedCosmicGun");
  pm.BrokenCosmicGun = f.any("BrokenCosmicGun");
  pm.BreakEffects = f.any("BreakEffects");
  pm.BreakCosmicGunButton = f.any("CosmicGunBreakButton");

  // --- the elevator's power
  pm.ElevatorTriggers = world.findPath("Facility/ElevatorTriggers");
  pm.ElevatorPowerSigns = world.findPath("Facility/ElevatorPowerSigns");

  // --- the enemies as the endings pose them
  pm.Dorvah = world.findPath("DorvahParent");
  pm.Grandpa = world.findPath("GrandpaParent");
  pm.Ysmera = world.findPath("YsmeraParent");
  pm.YsmeraMom = world.findPath("YsmeraMomParent");
  pm.Nos = world.findPath("NosParent");

  // --- the cutscenes
  pm.DoorEscapeCam = doorEscapeShot(world, f);
  pm.SecretEndingCamera = cutsceneCamera(world, "SecretEndingCamera", f.any("NosRagdoll"));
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
  for (const char* name : {"NosSecretEnd", "YsmeraSecretEnd", "SecretEndingPlace"}) {
    Object& o = world.create(name);
    o.setActive(false);
    (name[0] == 'N' ? pm.NosSecretEnd : name[0] == 'Y' ? pm.YsmeraSecretEnd : pm.SecretEndingPlace) = o;
  }
  return pm;
}

}  // namespace lk
