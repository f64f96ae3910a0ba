/*
 * Assembles Dorvah and connects her to the game. buildDorvah creates the root and brain, stands
 * the figure in it, and hangs the hitbox, eyes, capture rig, voices and door activator on it,
 * keeping what the brain needs in its fields. It then reads her points and calls wireOutside,
 * which passes the finished pieces to the player, the day cycle, the knock-down, the game setup
 * and the lockers. The order matters in two places: the brain must exist before the figure, and
 * the wiring must come last.
 */
#include "enemies/dorvah/DorvahBuilder.h"

#include <string>

#include "enemies/dorvah/DorvahAI.h"
#include "enemies/dorvah/DorvahFigure.h"
#include "enemies/dorvah/DorvahFootsteps.h"
#include "enemies/brain/EnemyEyes.h"
#include "enemies/brain/EnemyKit.h"
#include "enemies/brain/FigureKit.h"
#include "enemies/brain/PlayerSees.h"
#include "enemies/brain/TrackOnChaseEnd.h"
#include "facility/doors/DoorsKit.h"
#include "facility/hazards/HazardsKit.h"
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
#include "platform/render/Material.h"
#include "platform/render/SceneKit.h"
#include "player/FollowTransform.h"
#include "player/LockersManager.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "weapons/KnockDownModel.h"
#include "weapons/knockdown/KillDorvah.h"

namespace lk {
namespace {

constexpr float kHeight = 2.15f;  // she stands a head taller than the player
constexpr float kEyeHeight = 1.95f;

// Passes a null parent through as null, so a scene without her points object needs no separate
// check.
Object* childNamed(Object* parent, const std::string& name) { return parent ? parent->child(name) : nullptr; }

// A looping step cycle whose first and last keys match. For period 1.2 and swing 24, LegL goes
// from +24 degrees at 0 s to -24 at 0.6 s and back at 1.2 s, while ArmL runs the opposite way at
// 0.8 of that, 19.2. With `steps` on, the "step" events fall at 0.3 s and 0.9 s, midway between
// the extremes.
AnimationClip stride(const char* name, float period, float swing, bool steps) {
  AnimationClip c(name);
  const float h = period * 0.5f;
  for (auto [t, s] : {std::pair{0.f, 1.f}, {h, -1.f}, {period, 1.f}}) {
    c.eulerAngles("LegL", t, Vec3(swing * s, 0.f, 0.f));
    c.eulerAngles("LegR", t, Vec3(-swing * s, 0.f, 0.f));
    c.eulerAngles("Torso/ArmL", t, Vec3(-swing * s * 0.8f, 0.f, 0.f));
    c.eulerAngles("Torso/ArmR", t, Vec3(swing * s * 0.8f, 0.f, 0.f));
  }
  if (steps) c.event(h * 0.5f, "step").event(h * 1.5f, "step");
  return c.looping();
}

// Her clips come from her file; the hand-made ones stand in when it cannot be read.
std::shared_ptr<const AnimatorController> figureController(World& world) {
  AnimatorController c;
  AnimationClip idle("idle");
  // The torso keys start at 14 degrees, the stoop the box figure is built with; idle sways between
  // 14 and 18. The stun and the lunge start from 14 too, so neither straightens her before it
  // begins.
  idle.eulerAngles("Torso", 0.f, Vec3(14.f, 0.f, 0.f))
      .eulerAngles("Torso", 1.6f, Vec3(18.f, 0.f, 0.f))
      .eulerAngles("Torso", 3.2f, Vec3(14.f, 0.f, 0.f))
      .looping();
  AnimationClip stun("stun");
  stun.eulerAngles("Torso", 0.f, Vec3(14.f, 0.f, 0.f)).eulerAngles("Torso", 0.4f, Vec3(60.f, 0.f, 10.f));
  stun.eulerAngles("Torso/ArmL", 0.4f, Vec3(0.f, 0.f, -8.f)).eulerAngles("Torso/ArmR", 0.4f, Vec3(0.f, 0.f, 8.f));
  AnimationClip lunge("jumpscare");
  lunge.eulerAngles("Torso", 0.f, Vec3(14.f, 0.f, 0.f)).eulerAngles("Torso", 0.15f, Vec3(30.f, 0.f, 0.f));
  lunge.eulerAngles("Torso/ArmL", 0.f, Vec3(0.f, 0.f, 0.f)).eulerAngles("Torso/ArmL", 0.15f, Vec3(-150.f, 0.f, -20.f));
  lunge.eulerAngles("Torso/ArmR", 0.f, Vec3(0.f, 0.f, 0.f)).eulerAngles("Torso/ArmR", 0.15f, Vec3(-150.f, 0.f, 20.f));
  lunge.eulerAngles("Torso/Head", 0.f, Vec3(0.f)).eulerAngles("Torso/Head", 0.1f, Vec3(-25.f, 0.f, 0.f));
  c.state("Idle", dorvahClip(world, "idle", std::move(idle)))
      .state("Walk", dorvahClip(world, "walk", stride("walk", 1.2f, 24.f, true)))
      .state("Sprint", dorvahClip(world, "sprint", stride("sprint", 0.6f, 42.f, true)))
      .state("Stun", dorvahClip(world, "stun", std::move(stun)))
      .state("Jumpscare", dorvahClip(world, "jumpscare", std::move(lunge)));
  // The lunge snaps in; the rest blend.
  c.fromAnyState("Jumpscare").whenBool("Jumpscare", true).fade(0.05f);
  c.fromAnyState("Stun").whenBool("Stun", true).fade(0.12f);
  // Both of her special states end only when their flag is cleared, whatever the length of the
  // clip. The movement lists below name only Idle, Walk and Sprint as sources, so a movement cue
  // cannot pull her out of a capture or a stun.
  c.transition("Jumpscare", "Idle").whenBool("Jumpscare", false).fade(0.3f);
  c.transition("Stun", "Idle").whenBool("Stun", false).fade(0.4f);
  for (const char* from : {"Walk", "Sprint"}) c.transition(from, "Idle").when("idle").fade(0.3f);
  for (const char* from : {"Idle", "Sprint"}) c.transition(from, "Walk").when("walk").fade(0.25f);
  for (const char* from : {"Idle", "Walk"}) c.transition(from, "Sprint").when("sprint").fade(0.2f);
  return std::make_shared<const AnimatorController>(std::move(c));
}

Object& trapTemplate(World& world) { return buildBearTrapTemplate(world); }

// Every use of the GameController is checked on its own, so without one the player links and the
// lockers are still wired. The brain must already hold its animator and capture rig, because the
// setup and the day cycle are served from it here.
void wireOutside(World& world, Object& root, DorvahAI& ai, DorvahEyes& eyes, Object& hitbox) {
  wireHunterToPlayer<PlayerSeeDorvah>(world, root, ai, eyes, hitbox, "buildDorvah");
  Object* gc = world.findPath("GameController");
  DaysManager* days = gc ? gc->get<DaysManager>() : nullptr;
  ai.Days = days;
  eyes.Days = days;
  // The ragdoll template is built only when the knock-down is already on the GameController, so
  // that has to be added before her.
  if (KillDorvah* kill = gc ? gc->get<KillDorvah>() : nullptr) {
    kill->DorvahParent = &root;
    kill->DorvahVision = &eyes;
    kill->DorvahRagdoll = &buildRagdollTemplate(world, "DorvahRagdollShoot", dorvahRagdoll());
    dressRagdoll(world, *kill->DorvahRagdoll, "dorvah", humanRagdollParts());
  }
  if (gc) {
    eyes.KillEnemies = gc->get<KnockDownModel>();
    ai.Puzzles = gc->get<PuzzlesModel>();
  }
  // The member pointers tell the shared helper which DaysManager fields are hers.
  handHunterToDays(days, root, ai, "Dorvah", &DaysManager::Dorvah, &DaysManager::DorvahJumpscareCamHolder,
                   &DaysManager::DorvahJumpscareCamHolderTrans, &DaysManager::DorvahJumpscareCam);
  if (LoadPrefs* setup = gc ? gc->get<LoadPrefs>() : nullptr) {
    setup->Dorvah = &root;
    setup->DorvahAnim = ai.aiAnim;
  }
  for (LockersManager* l : world.findObjectsOfType<LockersManager>(true)) {
    l->Dorvah = &ai;
    l->DorvahVision = &eyes;
  }
}

}  // namespace

Object& buildDorvah(World& world) {
  World::BuildScope build(world);
  AudioMixer& mixer = world.service<AudioMixer>();
  Object* points = world.findPath("DorvahPoints");
  Object& root = buildHunterRoot(world, "DorvahParent", points, 0.45f, kHeight);
  Object* enemies = root.parent();
  // Must be on the root before buildDorvahFigure runs: that function looks for a DorvahAI there to
  // hand over the eye material, and silently skips the handover when it finds none.
  DorvahAI& ai = root.add<DorvahAI>();
  NavMeshAgent& agent = addHunterAgent(root, 300.f, 10.f);
  AudioSource& audio = addHunterAudio(root);
  root.add<TrackOnChaseEnd>().Enemy = &ai;
  ai.ai = &agent;
  ai.Audio = &audio;
  ai.Sound = mixer.clip("Scream2");
  ai.Trap = mixer.clip("TrapSet");
  ai.walkSpeed = 1.6f;
  ai.chaseSpeed = 3.f;

  Object& fig = buildDorvahFigure(world, root);
  const HunterFigure body =
      fitHunterFigure(world, fig, figureController(world), {"FootstepHeavy1", "FootstepHeavy2", "FootstepHeavy3"}, 25.f);
  // Set before wireOutside, which copies it into the game setup.
  ai.aiAnim = body.anim;
  ai.Animation = fig;
  ai.HeadController = body.head;

  // What the weapons hit and the player's eyes look for.
  Object& hitbox =
      buildHunterHitbox(world, root, "dorvah", Vec3(0.f, 1.3f, 0.f), Vec3(0.5f, 1.9f, 0.4f), Vec3(0.f, -0.3f, 0.f));

  // The eyes look out of her head, a little down (with her stoop, 20 degrees) so that a player
  // right in front of her is in view; their camera only measures (it is never drawn).
  DorvahEyes& eyes =
      addHunterEyes<DorvahEyes>(world, fig.child("Torso/Head"), "DorvahEyes", Vec3(0.f, 0.03f, 0.13f), 6.f);
  ai.DorvahVision = &eyes;

  // The rig and the voices use the fixed kEyeHeight, whereas the eyes hang from the head joint and
  // move with it.
  const CaptureRig rig = buildCaptureRig(world, root, "Dorvah", kEyeHeight);
  ai.JumpscareCamHolder = rig.holder;
  ai.JumpscareCam = rig.cam;

  // The position in this list is the voice's slot, which DorvahAI::RandomVoice selects by number:
  // entry 0 becomes Voice1, entry 5 Voice6. Reordering the clips changes which sound a number
  // gives, and also which three onReset silences, namely the first three.
  const char* voiceClips[6] = {"Whisper1", "Growl1", "Whisper2", "Growl2", "Whisper3", "Growl3"};
  for (int i = 0; i < 6; ++i)
    ai.Voice[static_cast<std::size_t>(i)] =
        buildHunterVoice(world, root, "Voice" + std::to_string(i + 1), mixer.clip(voiceClips[i]), kEyeHeight);

  // Opens the doors she walks up to.
  addDoorActivator(world, root);

  // The last known position: follows the player while she chases.
  Object& last = world.create("DorvahPlayerLastLocation", enemies);
  FollowTransform& follow = last.add<FollowTransform>();
  follow.Target = world.findPath("Player");
  ai.PlayerDetector = &follow;
  ai.PlayerLastLocation = last;

  // Her points.
  readHunterPoints(world, ai, points, "Dorvah");
  // Null when the points object or this child is missing; the trap loop then lays nothing, as it
  // needs both this place and the template.
  ai.DorvahTrapPos = childNamed(points, "DorvahTrapPos");
  ai.BearTrap = trapTemplate(world);

  // Last, because it gives away pointers to the parts built above and reads fields filled on the
  // way.
  wireOutside(world, root, ai, eyes, hitbox);
  return root;
}

}  // namespace lk
