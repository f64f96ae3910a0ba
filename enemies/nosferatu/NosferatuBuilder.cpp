/*
 * Assembles Nosferatu from the helpers the hunters share and then ties him to the rest of the
 * scene. The root, brain, agent and audio come first, then the figure, whose head carries the
 * eyes, then the capture rig, voices and tracker. wireOutside() runs last, since it passes on the
 * eyes, the hitbox and the animator that the earlier steps produced. Clips and eyes address the
 * figure by joint paths such as "Torso/Head", so those names must stay the same in the figure, the
 * clips and this builder.
 */
#include "enemies/nosferatu/NosferatuBuilder.h"

#include <string>

#include "enemies/brain/EnemyEyes.h"
#include "enemies/brain/EnemyKit.h"
#include "enemies/brain/FigureKit.h"
#include "enemies/brain/PlayerSees.h"
#include "enemies/brain/TrackOnChaseEnd.h"
#include "enemies/nosferatu/NosferatuAI.h"
#include "enemies/nosferatu/NosferatuFigure.h"
#include "facility/doors/DoorsKit.h"
#include "facility/interaction/InteractModel.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HeadLookAt.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/FollowTransform.h"
#include "player/LockersManager.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "weapons/KnockDownModel.h"
#include "weapons/knockdown/KillDorvah.h"

namespace lk {
namespace {

constexpr float kHeight = 2.3f;  // the tallest of them
// Shared by the capture rig and the three voices, so that view and sounds sit at the same height.
constexpr float kEyeHeight = 2.1f;

// A slow, long stride; the claws swing ahead.
AnimationClip stride(const char* name, float period, float swing) {
  AnimationClip c(name);
  const float h = period * 0.5f;
  // The last key equals the first, so the loop closes without a jump. With the walk's period of
  // 1.5 s and swing of 22, LegL goes from 22 to -22 at 0.75 s and back. ArmL moves against it,
  // from -23.2 to 3.2 degrees, because the constant -10 shifts the whole arm swing to one side.
  for (auto [t, s] : {std::pair{0.f, 1.f}, {h, -1.f}, {period, 1.f}}) {
    c.eulerAngles("LegL", t, Vec3(swing * s, 0.f, 0.f));
    c.eulerAngles("LegR", t, Vec3(-swing * s, 0.f, 0.f));
    c.eulerAngles("Torso/ArmL", t, Vec3(-swing * s * 0.6f - 10.f, 0.f, 0.f));
    c.eulerAngles("Torso/ArmR", t, Vec3(swing * s * 0.6f - 10.f, 0.f, 0.f));
  }
  // The steps fall midway between the leg extremes, at 0.375 s and 1.125 s for a period of 1.5 s.
  c.event(h * 0.5f, "step").event(h * 1.5f, "step");
  return c.looping();
}

// His clips come from his file; the hand-made ones stand in when it cannot be read.
std::shared_ptr<const AnimatorController> figureController(World& world) {
  // The fallback is moved in, so a clip handed to this lambda must not be used again afterwards.
  const auto file = [&world](std::string_view name, AnimationClip fallback) {
    return figureClip(world, "nosferatu", name, std::move(fallback));
  };
  AnimatorController c;
  AnimationClip idle("idle");
  // The torso starts from 18 degrees, the lean the box figure is built with, and returns to it at
  // 4 s to close the loop.
  idle.eulerAngles("Torso", 0.f, Vec3(18.f, 0.f, 0.f))
      .eulerAngles("Torso", 2.f, Vec3(22.f, 0.f, -3.f))
      .eulerAngles("Torso", 4.f, Vec3(18.f, 0.f, 0.f))
      .looping();
  for (const char* arm : {"Torso/ArmL", "Torso/ArmR"})
    idle.eulerAngles(arm, 0.f, Vec3(-8.f, 0.f, 0.f)).eulerAngles(arm, 2.f, Vec3(-14.f, 0.f, 0.f)).eulerAngles(arm, 4.f, Vec3(-8.f, 0.f, 0.f));
  AnimationClip stun("stun");
  // Not looped: the torso doubles over within half a second, and the Stun state is left only once
  // its bool drops.
  stun.eulerAngles("Torso", 0.f, Vec3(18.f, 0.f, 0.f)).eulerAngles("Torso", 0.5f, Vec3(55.f, 0.f, -14.f));
  stun.eulerAngles("Torso/ArmL", 0.5f, Vec3(10.f, 0.f, -6.f)).eulerAngles("Torso/ArmR", 0.5f, Vec3(10.f, 0.f, 6.f));
  // He rears up and brings both clawed hands down at the face.
  AnimationClip lunge("jumpscare");
  lunge.eulerAngles("Torso", 0.f, Vec3(18.f, 0.f, 0.f)).eulerAngles("Torso", 0.15f, Vec3(34.f, 0.f, 0.f));
  lunge.eulerAngles("Torso/ArmL", 0.f, Vec3(0.f)).eulerAngles("Torso/ArmL", 0.15f, Vec3(-140.f, 0.f, -25.f));
  lunge.eulerAngles("Torso/ArmR", 0.f, Vec3(0.f)).eulerAngles("Torso/ArmR", 0.15f, Vec3(-140.f, 0.f, 25.f));
  lunge.eulerAngles("Torso/Head", 0.f, Vec3(0.f)).eulerAngles("Torso/Head", 0.1f, Vec3(-30.f, 0.f, 0.f));
  c.state("Idle", file("idle", std::move(idle)))
      .state("Walk", file("walk", stride("walk", 1.5f, 22.f)))
      .state("Sprint", file("sprint", stride("sprint", 0.65f, 40.f)))
      .state("Stun", file("stun", std::move(stun)))
      .state("Jumpscare", file("jumpscare", std::move(lunge)));
  // The lunge snaps in; the rest blend.
  c.fromAnyState("Jumpscare").whenBool("Jumpscare", true).fade(0.05f);
  c.fromAnyState("Stun").whenBool("Stun", true).fade(0.12f);
  // Jumpscare and Stun lead back to Idle alone, and only when their bool is false. A walk or
  // sprint after either of them therefore passes through Idle first.
  c.transition("Jumpscare", "Idle").whenBool("Jumpscare", false).fade(0.3f);
  c.transition("Stun", "Idle").whenBool("Stun", false).fade(0.4f);
  for (const char* from : {"Walk", "Sprint"}) c.transition(from, "Idle").when("idle").fade(0.3f);
  for (const char* from : {"Idle", "Sprint"}) c.transition(from, "Walk").when("walk").fade(0.25f);
  for (const char* from : {"Idle", "Walk"}) c.transition(from, "Sprint").when("sprint").fade(0.2f);
  return std::make_shared<const AnimatorController>(std::move(c));
}

// Works with whatever exists: without GameController each lookup gives null and the links that
// depend on it are skipped, while the lockers are still wired.
void wireOutside(World& world, Object& root, NosferatuAI& ai, NosEyes& eyes, Object& hitbox) {
  wireHunterToPlayer<PlayerSeeNos>(world, root, ai, eyes, hitbox, "buildNosferatu");
  Object* gc = world.findPath("GameController");
  DaysManager* days = gc ? gc->get<DaysManager>() : nullptr;
  ai.Days = days;
  eyes.Days = days;
  if (KillDorvah* kill = gc ? gc->get<KillDorvah>() : nullptr) {
    kill->NosParent = &root;
    kill->NosVision = &eyes;
    // The knocked-down body is built only when there is a KillDorvah to hold it. It is dressed
    // from the same "nosferatu" name as the standing figure.
    kill->NosRagdoll = &buildRagdollTemplate(world, "ragdollNos", nosferatuRagdoll());
    dressRagdoll(world, *kill->NosRagdoll, "nosferatu", humanRagdollParts());
  } else {
    logWarning("buildNosferatu: no KillDorvah; build the knock-down first");
  }
  if (gc) {
    eyes.KillEnemies = gc->get<KnockDownModel>();
    ai.Puzzles = gc->get<PuzzlesModel>();
  }
  // The member pointers pick his own slots in DaysManager, which lets one helper serve several
  // hunters. days can be null at this point.
  handHunterToDays(days, root, ai, "Nos", &DaysManager::Nos, &DaysManager::NosJumpscareCamHolder,
                   &DaysManager::NosJumpscareCamHolderTrans, &DaysManager::NosJumpscareCam);
  if (LoadPrefs* setup = gc ? gc->get<LoadPrefs>() : nullptr) {
    setup->Nosferatu = &root;
    // Copies the animator reference, so it has to come after buildNosferatu() has filled
    // ai.aiAnim.
    setup->NosAnim = ai.aiAnim;
  }
  // Reaches the lockers that exist now; one created later would know neither him nor his eyes.
  for (LockersManager* l : world.findObjectsOfType<LockersManager>(true)) {
    l->Nos = &ai;
    l->NosVision = &eyes;
  }
}

}  // namespace

Object& buildNosferatu(World& world) {
  World::BuildScope build(world);
  AudioMixer& mixer = world.service<AudioMixer>();
  Object* points = world.findPath("NosPoints");
  Object& root = buildHunterRoot(world, "NosParent", points, 0.4f, kHeight);
  // The tracker is later created under this parent, beside him and not below him, so that his own
  // movement does not carry the last known position along.
  Object* enemies = root.parent();
  NosferatuAI& ai = root.add<NosferatuAI>();
  NavMeshAgent& agent = addHunterAgent(root, 320.f, 10.f);
  AudioSource& audio = addHunterAudio(root);
  root.add<TrackOnChaseEnd>().Enemy = &ai;
  ai.ai = &agent;
  ai.Audio = &audio;
  ai.Sound = mixer.clip("Scream3");
  // Tracking a last known position also goes at this speed, half of the chase speed.
  ai.walkSpeed = 1.5f;
  ai.chaseSpeed = 3.f;

  Object& fig = buildNosferatuFigure(world, root);
  const HunterFigure body =
      fitHunterFigure(world, fig, figureController(world), {"FootstepHeavy1", "FootstepHeavy2", "FootstepHeavy3"}, 22.f);
  ai.aiAnim = body.anim;
  ai.Animation = fig;
  ai.HeadController = body.head;

  // What the weapons hit and the player's eyes look for.
  Object& hitbox =
      buildHunterHitbox(world, root, "nosferatu", Vec3(0.f, 1.35f, 0.05f), Vec3(0.5f, 2.1f, 0.4f), Vec3(0.f, -0.3f, 0.f));

  // Mounted on the head joint, so the view follows the head as the clips and the torso move it.
  // Both the file figure and the box figure have to offer this path.
  NosEyes& eyes = addHunterEyes<NosEyes>(world, fig.child("Torso/Head"), "NosEyes", Vec3(0.f, 0.06f, 0.13f), 8.f);
  ai.DorvahVision = &eyes;

  const CaptureRig rig = buildCaptureRig(world, root, "Nos", kEyeHeight);
  ai.JumpscareCamHolder = rig.holder;
  ai.JumpscareCam = rig.cam;

  // RandomVoice() activates one of these two and deactivates the other, and onReset() turns both
  // off.
  ai.Voice1 = buildHunterVoice(world, root, "Voice1", mixer.clip("Whisper2"), kEyeHeight);
  ai.Voice2 = buildHunterVoice(world, root, "Voice2", mixer.clip("Growl1"), kEyeHeight);
  ai.SeeSound = buildHunterVoice(world, root, "SeeSound", mixer.clip("Growl3"), kEyeHeight, true);

  addDoorActivator(world, root);

  // The last known position: follows the player until a tracking begins.
  Object& tracker = world.create("NosPlayerTracker", enemies);
  // trackTheTracker() disables this component when a tracking starts. The marker then stays where
  // the player was last known to be, and its position becomes his destination.
  FollowTransform& follow = tracker.add<FollowTransform>();
  follow.Target = world.findPath("Player");
  ai.PlayerDetector = &follow;
  ai.PlayerLastLocation = tracker;

  readHunterPoints(world, ai, points, "Nos");

  wireOutside(world, root, ai, eyes, hitbox);
  return root;
}

}  // namespace lk
