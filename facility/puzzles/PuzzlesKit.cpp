/*
 * Connects the props of an already built facility to the puzzle manager. The build function finds
 * props by name, gives them animators, sounds, labels and scripts, and stores the results in the
 * manager's fields, which later code reads instead of searching again. It works from the game
 * controller outwards: the player, inventory and days fields are filled first because the
 * electricity, train and control room blocks copy them. Blocks under an `if` are skipped when
 * their prop is absent, so the matching fields keep the value they had. The helpers before it
 * build the sliding doors, the message texts and the keypad.
 */
#include "facility/puzzles/PuzzlesKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "enemies/brain/EnemyEyes.h"
#include "enemies/ysmera/YsmeraAI.h"
#include "effects/Fading.h"
#include "facility/keypad/Code.h"
#include "facility/keypad/ControlRoom.h"
#include "facility/endings/Countdown.h"
#include "facility/doors/DoorManager.h"
#include "facility/hazards/ElectricShock.h"
#include "facility/interaction/InteractionKit.h"
#include "facility/endings/InTrain.h"
#include "facility/interaction/Interact.h"
#include "facility/interaction/Inventory.h"
#include "facility/plan/KitFinder.h"
#include "facility/puzzles/PuzzleLooks.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "facility/puzzles/Switch.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/LampFlicker.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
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

// An entry's position matters as much as its name: buildMessages puts the object made from entry i
// into slot i of the manager's messages(). Reordering lines here without the same change in the
// manager would show the wrong text.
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

// Passes null through, so the result of a lookup can be handed in directly without a check.
MeshRenderer* rendererOf(Object* o) { return o ? o->getInChildren<MeshRenderer>(true) : nullptr; }

// How far a slab door rises: clear of its 2.4 m opening, and no further than into the slab of
// the floor above (level with that floor's surface it would flicker through it).
constexpr float kSlabRise = 2.5f;

// A slab's opening: it rises out of the way in `seconds`.
Animator& slabAnimator(Object& o, std::string_view openState, float seconds) {
  // The closed position is wherever the slab stands at this moment, so it must still be shut when
  // this is called. Both clips are keyed from it: a slab at local height 0 ends at 2.5, and with
  // `seconds` at 2.5 it climbs one metre per second.
  const Vec3 shut = o.transform().localPosition();
  AnimatorController c;
  // A single key at time 0 spans no time, so the clip is given a minimum length.
  c.state("Shut", AnimationClip("Shut").position("", 0.f, shut).lengthAtLeast(0.1f));
  c.state(std::string(openState), AnimationClip::move("", shut, shut + Vec3(0.f, kSlabRise, 0.f), seconds));
  Animator& a = o.add<Animator>();
  a.setController(std::move(c));
  return a;
}

// The message objects inside the "item needed" group, so that they fade with it.
void buildMessages(World& world, PuzzlesManager& pm, Object& group) {
  // The loop index picks both the text and the manager's slot, which keeps the two lists in step.
  for (int i = 0; i < PuzzlesManager::kMessages; ++i) {
    const PuzzleMessage& m = kTexts[static_cast<std::size_t>(i)];
    // All messages share one rectangle, so two active at the same time would be drawn over each
    // other.
    Object& o = addUiObject(world, std::string(m.name).c_str(), group,
                         RectTransform(Vec2(0.5f, 0.7f), Vec2(0.f), Vec2(1500.f, 80.f)));
    o.add<Text>(std::string(m.text), 44.f, TextAnchor::MiddleCenter).color = Vec4(0.92f, 0.86f, 0.8f, 1.f);
    // Each message starts hidden and has to be activated to be seen.
    o.setActive(false);
    *pm.messages()[static_cast<std::size_t>(i)] = o;
  }
}

// The keypad: its display and status line, the twelve keys, the three places the code may be
// written, the wrong code's noise and the door it raises.
Code* wireKeypad(World& world, const FacilityFinder& f) {
  // The keypad's group is named like the keypad itself; the keypad is the one without keys.
  Object* pad = nullptr;
  // The search does not stop at the first hit: if several objects of this name lack the key, the
  // last one is used.
  for (Object* o : f.all("Keypad"))
    if (!o->child("Submit")) pad = o;
  // Returning null makes buildPuzzles leave both the manager's and the interaction script's link
  // to the keypad unset.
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
    // Sits 0.1 above the code on the same display, so the two lines do not cover each other.
    code.Statue = &addWorldLabel(world, *display, "Statue", "", 0.03f, Vec4(0.9f, 0.9f, 0.9f, 1.f),
                                 Vec3(0.f, 0.1f, 0.016f), dark);
  }
  // The note with the code: only the one drawn for this game is shown, so the words around
  // the digits live on the note itself and hide with it.
  const std::array<Ref<Text>*, 3> places{&code.CodeInGame1, &code.CodeInGame2, &code.CodeInGame3};
  const Vec4 ink(0.12f, 0.1f, 0.09f, 1.f);
  // The names count from 1 and the array from 0, so "CodeInGame1" fills places[0]. A missing note
  // is skipped and leaves its field as it was.
  for (std::size_t i = 0; i < places.size(); ++i)
    if (Object* place = f.any("CodeInGame" + std::to_string(i + 1))) {
      Text& text = place->add<Text>("", 40.f);
      text.color = ink;
      // The digits hang slightly below the note's centre at -0.04, leaving room for the words
      // placed at 0.12.
      place->add<WorldText>(0.07f).offset = Vec3(0.f, -0.04f, 0.016f);
      *places[i] = &text;
      addWorldLabel(world, *place, "Words", "DOOR CODE", 0.035f, ink, Vec3(0.f, 0.12f, 0.016f));
    }
  // Must stay in digit order, because the index is also the digit used for the key's name and
  // label.
  ObjectRef* digits[] = {&code.B0, &code.B1, &code.B2, &code.B3, &code.B4,
                         &code.B5, &code.B6, &code.B7, &code.B8, &code.B9};
  // For d = 7 this looks up "BTN_07", stores it in B7 and labels it "7".
  for (int d = 0; d < 10; ++d) {
    *digits[d] = f.any("BTN_0" + std::to_string(d));
    // The first star reaches the field and the second the key object in it; a key that was not
    // found gets no label.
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

// Points at the first of PuzzlesManager::kMessages entries with no end marker, so callers must
// stop at that count. The table lives as long as the program.
const PuzzleMessage* puzzleMessages() { return kTexts.data(); }

// Gives an object named states whose clips hold no keys and last at least half a second, so code
// can play a state by name although the state itself moves nothing. An animator already on the
// object is reused, but its controller is replaced, and with it the states it had.
Animator& addPuzzleAnimator(Object& o, std::initializer_list<std::string_view> states) {
  AnimatorController c;
  for (std::string_view s : states) c.state(std::string(s), AnimationClip(std::string(s)).lengthAtLeast(0.5f));
  Animator& a = o.get<Animator>() ? *o.get<Animator>() : o.add<Animator>();
  a.setController(std::move(c));
  return a;
}

}  // namespace lk

namespace lk {

// Meant to run once for a built facility. An existing GameController and PuzzlesManager are
// reused, but sounds, labels and animators are added anew on each call. The player, the interface
// and the controller's other scripts should exist beforehand, since they are looked up here and
// not created.
PuzzlesManager& buildPuzzles(World& world) {
  // Named so that it lives until the function returns; an unnamed temporary would end on this very
  // line.
  World::BuildScope scope(world);
  Object* gc = world.find("GameController");
  if (!gc) gc = &world.create("GameController");
  PuzzlesManager& pm = gc->get<PuzzlesManager>() ? *gc->get<PuzzlesManager>() : gc->add<PuzzlesManager>();
  const FacilityFinder f{world.findPath("Facility"), "buildPuzzles"};
  // One kit serves all the fit calls below, so parts of the same colour share a material across
  // different props.
  PartKit parts(world);
  fitPuzzleLooks(parts, f);

  // --- the game controller's side
  AudioSource& audio = gc->add<AudioSource>();
  audio.playOnAwake = false;
  pm.Audio = &audio;
  // These four are read once, so a script added to the controller after this point would not reach
  // the manager.
  pm.InventoryManager = gc->get<Inventory>();
  pm.Days = gc->get<DaysManager>();
  pm.LoadPlayerData = gc->get<LoadPrefs>();
  pm.Kill = gc->get<KnockDownModel>();
  pm.FadeScript = world.findObjectOfType<Fading>(true);
  Object* player = world.find("Player");
  if (player) pm.Player = player->get<MovementController>();
  if (Object* need = world.findPath("Overlays/NeedText")) buildMessages(world, pm, *need);
  else logWarning("buildPuzzles: no message group; the messages are not shown");
  Interact* interact = gc->get<Interact>();
  // The link goes both ways: the interaction script needs the manager, and further down it also
  // receives the control room and the keypad.
  if (interact) interact->Puzzles = &pm;
  pm.Ads = world.findObjectOfType<AdsModel>(true);

  // --- the main entrance and the metal door
  pm.MainDoor = f.any("MainDoor");
  pm.DoorLock = f.any("HangLock");
  // Kinematic keeps the lock hanging in place instead of dropping under gravity. A body it already
  // has is left with its own settings.
  if (pm.DoorLock && !pm.DoorLock->get<Rigidbody>()) pm.DoorLock->add<Rigidbody>().isKinematic = true;
  pm.DoorSparks = f.any("DoorSparks");
  pm.NoEscapeDoor = f.any("NoEscapeDoor");
  pm.DoorEnding = f.any("DoorEnding");
  pm.HandlePlace = f.any("WheelPlace");
  pm.PlacedHandle = f.any("PlacedHandle");
  if (Object* metal = f.any("MetalDoor")) pm.MetalDoor = &slabAnimator(*metal, "Open", 2.5f);
  // The opening state is called "SecretGate" here and "Open" on the metal door; code that plays
  // them must use the matching name.
  if (Object* gate = f.any("SecretGate")) pm.SecretGateAnim = &slabAnimator(*gate, "SecretGate", 3.f);
  if (Object* lever = f.any("Lever")) pm.LeverAnim = &fitLever(parts, *lever);
  if (Object* safe = f.any("SafedoorHolder")) pm.Safe = &fitSafe(parts, *safe);
  pm.PlacedSafeKey = f.any("PlacedSafeKey");
  pm.NosRagdoll = f.any("NosRagdoll");
  pm.SecurityLock = f.any("SecurityLock");
  pm.BlueLock = f.any("BlueLock");
  pm.PlankGroup1 = world.findPath("Facility/PlankGroup1");

  // --- the garage and the ambulance
  pm.GarageLock = f.any("HangLockGarage");
  // As with the entrance lock, the added body is kinematic so that the lock stays put.
  if (pm.GarageLock && !pm.GarageLock->get<Rigidbody>()) pm.GarageLock->add<Rigidbody>().isKinematic = true;
  pm.GarageDoorHandle = f.any("GarageDoorHandle");
  if (Object* garage = f.any("GarageDoor")) {
    // This door uses a named clip on an Animation rather than an animator, again keyed from the
    // position it has now, so it must be shut at build time.
    const Vec3 shut = garage->transform().localPosition();
    Animation& a = garage->add<Animation>();
    // Without this the door could begin opening by itself as soon as the scene starts.
    a.playAutomatically = false;
    a.addClip("garageportOpen", AnimationClip::move("", shut, shut + Vec3(0.f, kSlabRise, 0.f), 3.f));
    pm.GarageDoor = *garage;
  }
  pm.CarWheelPlace = f.any("PlaceWheelTrigger");
  pm.PlacedCarWheel = f.any("PlacedCarWheel");
  if (Object* amb = f.any("Ambulance")) pm.Ambulance = &fitAmbulance(*amb);

  // --- electricity: four switches, the wire, the live volume
  std::vector<Object*> switches = f.all("handler");
  // Pointers to the manager's fields, so that the loop can fill them by index in the order the
  // finder returns the switches.
  Ref<Switch>* slots[] = {&pm.Switch1, &pm.Switch2, &pm.Switch3, &pm.Switch4};
  // Both limits are needed: with three switches found the fourth field is not touched, and with
  // six the last two get neither the handle look nor the script. The warning after the loop
  // reports either case.
  for (std::size_t i = 0; i < switches.size() && i < 4; ++i) {
    fitSwitch(parts, *switches[i]);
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
    // Copied from the manager, which is why the game controller's block has to run first.
    t.Days = pm.Days;
    // Without a player the trigger still exists and is handed to the manager, but it has no camera
    // and no shock view.
    if (player) {
      t.player = pm.Player;
      t.playerCam = player->getInChildren<Camera>(true);
      t.CameraFollow = world.findObjectOfType<FollowTransform>(true);
      // The shock's own view, under the player's: it shows only while the player's is off.
      if (Camera* own = t.playerCam.get()) {
        // The holder is a child of the player's camera, so the shock view moves along with it,
        // while the shake turns only the inner object.
        Object& holder = world.create("ShockCamHolder", &own->object());
        Object& cam = world.create("ShockCam", &holder);
        Camera& c = cam.add<Camera>();
        // With the player's camera at depth 0 this one gets -1.
        c.depth = own->depth - 1.f;
        c.setEnabled(false);
        AnimatorController shake;
        shake.state("Idle", AnimationClip("Idle").lengthAtLeast(0.1f));
        // Swings 6 degrees one way, 6 the other and 4 back, then returns to 0 at half a second so
        // the view ends straight.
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
    pm.PanelButton = &fitPanelButton(*button);
    // Taken before the lights are added to the button, so the search through its children cannot
    // pick one of theirs.
    pm.TrainButtton = rendererOf(button);
    // The panel's three lights above the button.
    const char* names[] = {"PanelLight1", "PanelLight2", "PanelLight3"};
    std::shared_ptr<Material>* mats[] = {&pm.PanelMat, &pm.PanelMat2, &pm.PanelMat3};
    // Centres fall at -0.15, 0 and 0.15; with boxes 0.1 wide that leaves gaps of 0.05. Each light
    // has a material of its own so that one can change colour without the others.
    for (int i = 0; i < 3; ++i) {
      *mats[i] = makeMaterial(MaterialKind::Metal);
      addBox(world, button, names[i], Vec3(-0.15f + 0.15f * static_cast<float>(i), 0.35f, 0.f), Vec3(0.1f, 0.1f, 0.05f), *mats[i]);
    }
  }
  if (Object* indicator = f.any("MainDoorIndicator")) {
    pm.TimedModeIndicator = makeMaterial(MaterialKind::Metal);
    // The keyword turns on the material's emissive part, so that the indicator can glow.
    pm.TimedModeIndicator->enableKeyword("_EMISSION");
    addBox(world, indicator, "Light", Vec3(0.f), Vec3(0.2f, 0.2f, 0.05f), pm.TimedModeIndicator);
  }
  pm.Timer = f.any("Timer");
  if (Object* station = f.any("TrainStation")) {
    Countdown& c = station->add<Countdown>();
    // Starts disabled so that the countdown does not run from the moment the station is built.
    c.setEnabled(false);
    AudioSource& ambience = station->add<AudioSource>(ClipLibrary::shared().clip("StationAmbience"));
    ambience.loop = true;
    // Held back by disabling the source, so it has to be enabled before the loop can be heard.
    ambience.setEnabled(false);
    pm.TrainAudio = &ambience;
    // Relies on pm.Timer having been set just above. Half of the board's 0.05 depth is 0.025, so
    // an offset of 0.03 puts the digits 0.005 in front of a centred board.
    if (pm.Timer) {
      // Red digits on a dark plate just in front of the board's glowing face (0.05 m deep).
      c.timerText = &addWorldLabel(world, *pm.Timer, "TimerText", "00:00", 0.24f, Vec4(1.f, 0.16f, 0.08f, 1.f),
                                   Vec3(0.f, 0.f, 0.03f), Vec4(0.02f, 0.02f, 0.02f, 1.f));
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
    // The missing tag is what singles out this door, so tagging it, or leaving another door with a
    // DoorManager untagged, changes the outcome: every match is disabled, and the last one becomes
    // the room's door.
    for (Object* door : f.all("DoorParent"))
      if (door->tag() == "Untagged")
        if (auto* d = door->get<DoorManager>()) {
          d->setEnabled(false);
          room.ControlRoomDoor = d;
        }
    if (!room.ControlRoomDoor) logWarning("buildPuzzles: the control room has no door");
    pm.ControlRoomManager = &room;
    if (interact) interact->ControlRoomScript = &room;
    // The remote's own button, shown while it is held (the left mouse button on a desktop).
    if (Button* use = pm.InventoryManager && pm.InventoryManager->UseButton
                          ? pm.InventoryManager->UseButton->get<Button>() : nullptr)
      use->onClick.add([ref = Ref<ControlRoom>(&room)] {
        // Tested at the time of the click, because the button's callback runs long after this
        // function has returned.
        if (ref) ref->CheckControlRoom();
      });
  }
  if (Code* keypad = wireKeypad(world, f)) {
    pm.CodeManager = keypad;
    if (interact) interact->CodeScript = keypad;
  }
  // The script is expected on the named parent itself and must already be there; if the parent is
  // missing, the field becomes null.
  pm.RedDoor = f.any("RedDoorParent") ? f.any("RedDoorParent")->get<DoorManager>() : nullptr;
  pm.BlueDoor = f.any("BlueDoorParent") ? f.any("BlueDoorParent")->get<DoorManager>() : nullptr;
  pm.SecurityDoor = f.any("SecurityDoorParent") ? f.any("SecurityDoorParent")->get<DoorManager>() : nullptr;

  // --- the gas zone and the cosmic gun
  pm.ValvePlace = f.any("PlaceValveTrigger");
  if (Object* valve = f.any("GasValveWheel")) pm.GasValve = &fitValveWheel(parts, *valve);
  pm.GasZoneEntrance = f.any("GasZoneEntrance");
  // "Gas1" to "Gas5" go into slots 0 to 4.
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
  // The parts are copied out of the ghost's script as they are now, so that script must have its
  // own fields set before this runs. If the ghost or its script is missing, the three fields are
  // not touched.
  if (const YsmeraAI* ghost = pm.Ysmera ? pm.Ysmera->get<YsmeraAI>() : nullptr) {
    pm.YsmeraBody = ghost->ysmeraMesh;
    pm.YsmeraHair = ghost->YsmeraHair;
    pm.YsmeraEyes = ghost->raycastScript.get();
  }
  pm.YsmeraMom = world.findPath("YsmeraMomParent");
  pm.Nos = world.findPath("NosParent");

  // The manager belongs to the GameController object, so the reference is good only while that
  // object exists.
  return pm;
}

}  // namespace lk
