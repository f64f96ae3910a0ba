/*
 * Builds the elevator onto the existing player and ties it to parts already placed in the
 * facility. It creates the panel first, then goes through the three floors, fitting doors, item
 * holders, call buttons, indicators and spots, and last links the elevator with the puzzle and day
 * managers. The player must exist before this runs, and the managers are linked only if their
 * GameController is already there.
 */
#include "facility/elevator/ElevatorKit.h"

#include <string>
#include <string_view>
#include <vector>

#include "facility/elevator/Elevator.h"
#include "facility/elevator/ElevatorItemsHolder.h"
#include "facility/plan/KitFinder.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/render/SceneKit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "player/MovementController.h"
#include "player/PlayerShape.h"
#include "setup/DaysManager.h"

namespace lk {
namespace {

// Slightly less than the 3.8 m door, so an open door still covers 0.2 m of its shut place.
constexpr float kDoorSlide = 3.6f;     // metres along the door's X: into the wall beside the cabin
constexpr float kDoorSeconds = 1.f;
constexpr float kDoorHeight = 2.4f;    // the builder's elevator door box
constexpr float kDoorWidth = 3.8f;

// Shut at its place; "Open" slides it aside. Starts at the end of "Close" so a shut door
// told to close stays put.
Animator* fitDoor(Object* door) {
  if (!door) return nullptr;
  // The door's present place is taken as shut, so it must stand shut when it is fitted.
  const Vec3 shut = door->transform().localPosition();
  // Turning the offset by the door's rotation keeps the slide along its own X: a door turned a
  // quarter about Y moves along its parent's Z.
  const Vec3 open = shut + door->transform().localRotation() * Vec3(kDoorSlide, 0.f, 0.f);
  AnimatorController c;
  c.state("Close", AnimationClip::move("", open, shut, kDoorSeconds), 1.f, false);
  c.state("Open", AnimationClip::move("", shut, open, kDoorSeconds), 1.f, false);
  c.defaultState("Close", 0, 1.f);
  Animator& a = door->add<Animator>();
  a.setController(std::move(c));
  auto& sound = door->add<AudioSource>();
  sound.playOnAwake = false;
  sound.spatialBlend = 1.f;
  sound.minDistance = 2.f;
  sound.maxDistance = 25.f;
  auto& obstacle = door->add<NavMeshObstacle>();
  // The door's origin is at its foot, so the box is raised by 1.2 m to span 0 to 2.4 m.
  obstacle.center = Vec3(0.f, kDoorHeight * 0.5f, 0.f);
  obstacle.size = Vec3(kDoorWidth, kDoorHeight, 0.3f);
  obstacle.restPoses = {{open, door->transform().localRotation()}};
  return &a;
}

// The spots stand on the floor; the rider's origin is the capsule's centre.
Object* riderSpot(Object* spot) {
  // Lifts the marker by half the player's height plus 2 cm, so the capsule does not start in the
  // floor. The marker itself moves, so a second call would raise it twice.
  if (spot) spot->transform().translate(Vec3(0.f, kPlayerHalfHeight + 0.02f, 0.f));
  return spot;
}

Button& panelButton(World& w, const char* name, const char* label, Object& parent, Vec2 at) {
  // Placed from the middle of the right screen edge, so a negative x moves a button to the left.
  Object& o = addUiObject(w, name, parent, RectTransform(Vec2(1.f, 0.5f), at, Vec2(220.f, 110.f)));
  o.add<Image>(Vec4(0.12f, 0.12f, 0.14f, 0.85f)).raycastTarget = true;
  return o.add<Button>(label);
}

void buildPanel(World& world, Elevator& e) {
  Object& canvas = world.create("ElevatorCanvas");
  canvas.add<Canvas>().sortOrder = 5;
  Object& panel = addUiObject(world, "ElevatorPanel", canvas, RectTransform::stretch());
  // Starts invisible and takes no clicks until FadeInPanel raises the alpha.
  e.Panel = &panel.add<CanvasGroup>(0.f, false, false);
  Object& face = addUiObject(world, "ElevatorFace", panel,
                          RectTransform(Vec2(1.f, 0.5f), Vec2(-60.f, 0.f), Vec2(520.f, 560.f)));
  face.add<Image>(Vec4(0.05f, 0.05f, 0.06f, 0.8f)).cornerRadius = 18.f;
  Object& num = addUiObject(world, "Floor_Num", panel, RectTransform(Vec2(1.f, 0.5f), Vec2(-205.f, -170.f), Vec2(230.f, 150.f)));
  e.Floor_Num = &num.add<Text>("1", 110.f, TextAnchor::MiddleCenter, true);
  Object& buttons = addUiObject(world, "ElevatorButtons", panel, RectTransform::stretch());
  // A group of its own inside the panel, so Submit can fade the buttons while the floor number
  // stays.
  e.Buttons = &buttons.add<CanvasGroup>(0.f, false, false);
  // The columns at -330 and -90 are 240 apart, which leaves a gap of 20 between buttons 220 wide.
  e.UpButton = &panelButton(world, "UpButton", "UP", buttons, Vec2(-330.f, -20.f));
  e.DownButton = &panelButton(world, "DownButton", "DOWN", buttons, Vec2(-90.f, -20.f));
  e.SubmitButton = &panelButton(world, "SubmitButton", "GO", buttons, Vec2(-330.f, 130.f));
  e.CancelButton = &panelButton(world, "CancelButton", "STEP OUT", buttons, Vec2(-90.f, 130.f));
}

}  // namespace

Elevator* buildElevator(World& world) {
  World::BuildScope scope(world);
  Object* player = world.find("Player");
  if (!player) {
    logWarning("buildElevator: no Player; the floors stay apart");
    return nullptr;
  }
  const FacilityFinder f{world.findPath("Facility"), "buildElevator"};
  Elevator& e = player->add<Elevator>();
  e.Player = player->get<MovementController>();
  e.PlayerAudio = player->get<AudioSource>();
  // The hum gets its own source on a child object, apart from the player's source that plays the
  // button click.
  Object& speaker = world.create("ElevatorSpeaker", player);
  AudioSource& sound = speaker.add<AudioSource>();
  sound.playOnAwake = false;
  e.Sound = &sound;

  buildPanel(world, e);

  const char* cabins[] = {"FirstFloor", "SecondFloor", "ThirdFloor"};
  const char* calls[] = {"ElevatorButtonFirstFloor", "ElevatorButtonSecondFloor", "ElevatorButtonThirdFloor"};
  ObjectRef* buttons[] = {&e.ElevatorButton1, &e.ElevatorButton2, &e.ElevatorButton3};
  Ref<ElevatorItemsHolder>* holders[] = {&e.elevatorTriggerHandler1, &e.elevatorTriggerHandler2,
                                         &e.elevatorTriggerHandler3};
  Ref<Animator>* doors[] = {&e.Door1, &e.Door2, &e.Door3};
  Ref<Text>* tellers[] = {&e.ElevatorFloorTeller1, &e.ElevatorFloorTeller2, &e.ElevatorFloorTeller3};
  for (int i = 0; i < 3; ++i) {
    // Part names count from 1: index 0 looks for "ElevatorDoor1".
    const std::string k = std::to_string(i + 1);
    // A part that is not found leaves its reference empty, and the elevator tests each one before
    // use.
    if (Object* cabin = f.any(cabins[i])) *holders[i] = &cabin->add<ElevatorItemsHolder>();
    if (Object* call = f.any(calls[i])) *buttons[i] = *call;
    *doors[i] = fitDoor(f.any("ElevatorDoor" + k));
    // Amber floor numbers on a dark plate in front of the indicator's face (0.02 m deep).
    if (Object* teller = f.any("ElevatorFloorTeller" + k))
      *tellers[i] = &addWorldLabel(world, *teller, "FloorText", "1", 0.15f, Vec4(1.f, 0.6f, 0.12f, 1.f),
                                   Vec3(0.f, 0.f, 0.015f), Vec4(0.02f, 0.02f, 0.02f, 1.f));
    FloorData floor;
    if (Object* spot = riderSpot(f.any("ElevatorRiderSpot" + k))) floor.playerLocation = *spot;
    if (Object* spot = riderSpot(f.any("ElevatorCancelSpot" + k))) floor.cancelLocation = *spot;
    // Added even when a spot was not found, because Elevator reads floor N at index N - 1 and a
    // skipped entry would shift the floors above.
    e.floors.push_back(floor);
  }

  // Without these links rides still work, but a call button only clicks, since ChairMoved cannot
  // be read.
  if (Object* gc = world.find("GameController")) {
    if (auto* pm = gc->get<PuzzlesManager>()) {
      pm->Elevator = &e;
      e.Puzzles = pm;
    }
    // The day cycle gets the outer group, which holds the buttons too.
    if (auto* days = gc->get<DaysManager>()) days->ElevatorMenu = e.Panel;
  }
  return &e;
}

}  // namespace lk
