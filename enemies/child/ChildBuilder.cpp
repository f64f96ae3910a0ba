/*
 * Assembles the Child as one object in the scene and ties it to the rest of the game. buildChild
 * makes the root first, then the brain, agent, figure, hitbox, eyes, capture rig and voice,
 * filling the brain's fields as it goes. wireOutside runs last, because it hands those finished
 * pieces to the player, the GameController's components and the lockers, and stores their pointers
 * in the brain and eyes in return.
 */
#include "enemies/child/ChildBuilder.h"

#include "effects/Fading.h"
#include "enemies/brain/EnemyEyes.h"
#include "enemies/brain/EnemyKit.h"
#include "enemies/child/Child.h"
#include "enemies/child/ChildFigure.h"
#include "facility/doors/DoorsKit.h"
#include "facility/interaction/InteractModel.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/HealthbarManager.h"
#include "player/LockersManager.h"
#include "player/LookAtTarget.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "weapons/knockdown/KillDorvah.h"

namespace lk {
namespace {

// The hitbox is this tall and centred at half of it, 0.525, so it covers the body from 0 to 1.05.
constexpr float kHeight = 1.05f;
// Agrees with the box figure, whose head joint stands at 0.4 (torso) + 0.52 (head) = 0.92.
constexpr float kEyeHeight = 0.92f;
constexpr float kReach = 0.9f;  // metres: the radius of the volume the player must be inside to be bitten

// Without a Player it warns and goes on with the rest; without a GameController it returns early,
// so the lockers are not wired either. ai.aiAnim must be set before the call, since LoadPrefs is
// given the value it holds at that moment.
void wireOutside(World& world, Object& root, Child& ai, ChildVision& eyes, Object& hitbox, LookAtTarget& look) {
  Object* playerObject = world.findPath("Player");
  if (MovementController* player = playerObject ? playerObject->get<MovementController>() : nullptr) {
    ai.Player = player;
    eyes.Player = playerObject;
    eyes.target = playerObject;
    look.cam = playerObject;
    player->Baby = &ai;
    ai.FadeScript = player->FadeScript;
    if (player->PlayerAnimations) ai.Animation = player->PlayerAnimations->object();
  } else {
    logWarning("buildChild: no Player; build the player first");
  }
  Object* gc = world.findPath("GameController");
  if (!gc) {
    logWarning("buildChild: no GameController; build it first");
    return;
  }
  DaysManager* days = gc->get<DaysManager>();
  // May be null: brain and eyes then both hold null, and the check further down skips the link
  // back.
  ai.Days = days;
  eyes.Days = days;
  ai.Puzzles = gc->get<PuzzlesModel>();
  ai.InventoryManager = gc->get<InventoryModel>();
  ai.Health = gc->get<HealthbarManager>();
  if (KillDorvah* kill = gc->get<KillDorvah>()) {
    ai.Kill = kill;
    eyes.KillEnemies = kill;
    kill->BabyParent = &root;
    kill->BabyVision = &eyes;
  } else {
    logWarning("buildChild: no KillDorvah; build the knock-down first");
  }
  ai.Hitbox = hitbox;
  if (days) days->Child = &root;
  if (LoadPrefs* setup = gc->get<LoadPrefs>()) {
    setup->Baby = &root;
    setup->BabyAnim = ai.aiAnim;
  }
  for (LockersManager* l : world.findObjectsOfType<LockersManager>(true)) {
    l->ChildAI = &ai;
    l->Child = &eyes;
  }
}

}  // namespace

Object& buildChild(World& world) {
  // Lives until the function returns, so it spans every object and component made below.
  World::BuildScope build(world);
  AudioMixer& mixer = world.service<AudioMixer>();
  Object* points = world.findPath("ChildPoints");
  // Its volume is its reach: the player inside it can be bitten.
  Object& root = buildHunterRoot(world, "Child", points, kReach, kHeight);
  Child& ai = root.add<Child>();
  NavMeshAgent& agent = addHunterAgent(root, 420.f, 14.f);
  // Smaller than kReach (0.9), so an agent that halts this far from the player already has them
  // within biting distance.
  agent.stoppingDistance = 0.4f;
  AudioSource& audio = addHunterAudio(root);
  ai.ai = &agent;
  ai.Audio = &audio;
  ai.Sound = mixer.clip("Bite");
  ai.walkSpeed = 1.2f;
  ai.chaseSpeed = 3.f;
  LookAtTarget& look = root.add<LookAtTarget>();
  look.damping = 8.f;
  look.setEnabled(false);
  ai.LookAt = &look;

  Object& fig = buildChildFigure(world, root);
  const HunterFigure body =
      fitHunterFigure(world, fig, childFigureController(world), {"FootstepConcrete4"}, 12.f);
  ai.aiAnim = body.anim;

  // What the weapons hit.
  Object& hitbox = buildHunterHitbox(world, root, "baby", Vec3(0.f, kHeight * 0.5f, 0.f), Vec3(0.4f, kHeight, 0.35f));

  // Its eyes look out of its head; their camera only measures.
  // Tilted up, at a grown-up's face.
  ChildVision& eyes =
      addHunterEyes<ChildVision>(world, fig.child("Torso/Head"), "ChildVision", Vec3(0.f, 0.f, 0.14f), -8.f);
  ai.DorvahVision = &eyes;

  const CaptureRig rig = buildCaptureRig(world, root, "Child", kEyeHeight, 0.6f);
  ai.JumpscareCamHolder = rig.holder;
  ai.JumpscareCam = rig.cam;

  ai.Voice1 = buildHunterVoice(world, root, "Voice1", mixer.clip("ChildGiggle"), kEyeHeight, true, 25.f);

  addDoorActivator(world, root);
  readHunterPoints(world, ai, points, "Child");
  // Needs the animator, hitbox, eyes and look component from the steps above, so it stays at the
  // end.
  wireOutside(world, root, ai, eyes, hitbox, look);
  return root;
}

}  // namespace lk
