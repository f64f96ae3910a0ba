/*
 * Assembles Pellira with the same shared helpers as the other hunters and connects her to the
 * player, the day cycle, the knock-down, health, speed and the lockers. Her animator has a strike
 * beside the capture: the strike is played directly as a state, while the bool "attack" starts the
 * capture lunge. The figure has to come before the eyes, which sit on its head, and before
 * wireOutside(), which copies her animator into LoadPrefs. Outside objects that are missing leave
 * their links empty, and a missing KillDorvah is also logged.
 */
#include "enemies/pellira/PelliraBuilder.h"

#include <string>

#include "effects/Fading.h"
#include "enemies/brain/EnemyEyes.h"
#include "enemies/brain/EnemyKit.h"
#include "enemies/brain/FigureKit.h"
#include "enemies/brain/PlayerSees.h"
#include "enemies/pellira/PelliraFigure.h"
#include "enemies/pellira/YsmeraMomAI.h"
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
#include "player/HealthbarManager.h"
#include "player/LockersManager.h"
#include "player/MovementController.h"
#include "player/SpeedManager.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "weapons/KnockDownModel.h"
#include "weapons/knockdown/KillDorvah.h"
#include "weapons/knockdown/RagdollFade.h"

namespace lk {
namespace {

constexpr float kHeight = 1.82f;
// The height of both the capture rig and her voice.
constexpr float kEyeHeight = 1.7f;

// A gliding walk: short steps under the gown, the arms hanging.
AnimationClip glide(const char* name, float period, float swing) {
  AnimationClip c(name);
  const float h = period * 0.5f;
  // Three keys make one cycle, the last equal to the first so that the loop closes. For the walk
  // (period 1.3 s, swing 16) LegL goes 16, -16, 16 while ArmL goes -6.4, 6.4, -6.4, against the
  // leg on its own side. The head rolls by 4 degrees to either side in the same rhythm.
  for (auto [t, s] : {std::pair{0.f, 1.f}, {h, -1.f}, {period, 1.f}}) {
    c.eulerAngles("LegL", t, Vec3(swing * s, 0.f, 0.f));
    c.eulerAngles("LegR", t, Vec3(-swing * s, 0.f, 0.f));
    c.eulerAngles("Torso/ArmL", t, Vec3(-swing * s * 0.4f, 0.f, -4.f));
    c.eulerAngles("Torso/ArmR", t, Vec3(swing * s * 0.4f, 0.f, 4.f));
    c.eulerAngles("Torso/Head", t, Vec3(0.f, 0.f, 4.f * s));
  }
  // One step in each half of the cycle, midway between the leg extremes: 0.325 s and 0.975 s for
  // the walk.
  c.event(h * 0.5f, "step").event(h * 1.5f, "step");
  return c.looping();
}

// Her clips come from her file; the hand-made ones stand in when it cannot be read.
std::shared_ptr<const AnimatorController> figureController(World& world) {
  // Takes the fallback by value and moves it on, so the hand-made clips below are spent once they
  // are passed in.
  const auto file = [&world](std::string_view name, AnimationClip fallback) {
    return figureClip(world, "pellira", name, std::move(fallback));
  };
  AnimatorController c;
  AnimationClip idle("idle");
  // The torso has a single key and so holds its 8 degree lean, while the head tips from -12 to 10
  // degrees and back over 5 s.
  idle.eulerAngles("Torso", 0.f, Vec3(8.f, 0.f, 0.f))
      .eulerAngles("Torso/Head", 0.f, Vec3(10.f, 0.f, -12.f))
      .eulerAngles("Torso/Head", 2.5f, Vec3(14.f, 0.f, 10.f))
      .eulerAngles("Torso/Head", 5.f, Vec3(10.f, 0.f, -12.f))
      .looping();
  AnimationClip stun("stun");
  // Starts from the idle lean, so the stun bends her down from the stance she usually has.
  stun.eulerAngles("Torso", 0.f, Vec3(8.f, 0.f, 0.f)).eulerAngles("Torso", 0.4f, Vec3(50.f, 0.f, 12.f));
  // The strike: the right arm raised and swept down across the player.
  AnimationClip attack("attack");
  attack.eulerAngles("Torso/ArmR", 0.f, Vec3(0.f))
      .eulerAngles("Torso/ArmR", 0.12f, Vec3(-160.f, 0.f, 20.f))
      .eulerAngles("Torso/ArmR", 0.3f, Vec3(-30.f, 0.f, -30.f))
      .eulerAngles("Torso/ArmR", 0.6f, Vec3(0.f));
  // Arm and torso are back at their starting angles at 0.6 s, so the fade to Idle begins from her
  // ordinary stance.
  attack.eulerAngles("Torso", 0.f, Vec3(8.f, 0.f, 0.f)).eulerAngles("Torso", 0.3f, Vec3(24.f, 0.f, 0.f)).eulerAngles("Torso", 0.6f, Vec3(8.f, 0.f, 0.f));
  // The capture: both arms thrown up, the head back, as she comes into the lens.
  AnimationClip lunge("jumpscare");
  lunge.eulerAngles("Torso", 0.f, Vec3(8.f, 0.f, 0.f)).eulerAngles("Torso", 0.12f, Vec3(26.f, 0.f, 0.f));
  lunge.eulerAngles("Torso/ArmL", 0.f, Vec3(0.f)).eulerAngles("Torso/ArmL", 0.14f, Vec3(-112.f, 0.f, -34.f));
  // The last key repeats the raised pose at 1 s. Jumpscare is left by exit time, so without this
  // key the hand-made clip would end at 0.14 s and the lunge would break off as soon as the arms
  // were up.
  lunge.eulerAngles("Torso/ArmR", 0.f, Vec3(0.f)).eulerAngles("Torso/ArmR", 0.14f, Vec3(-112.f, 0.f, 34.f)).eulerAngles("Torso/ArmR", 1.f, Vec3(-112.f, 0.f, 34.f));
  lunge.eulerAngles("Torso/Head", 0.f, Vec3(10.f, 0.f, -12.f)).eulerAngles("Torso/Head", 0.1f, Vec3(-18.f, 0.f, 0.f));
  c.state("Idle", file("idle", std::move(idle)))
      .state("Walk", file("walk", glide("walk", 1.3f, 16.f)))
      .state("Sprint", file("sprint", glide("sprint", 0.6f, 34.f)))
      .state("Stun", file("stun", std::move(stun)))
      .state("Attack", file("attack", std::move(attack)))
      .state("Jumpscare", file("jumpscare", std::move(lunge)));
  // Her strike plays "Attack" itself; the bool "attack" is her capture, and its lunge snaps in
  // over whatever she was doing. The bool drops the next frame, so the lunge plays out before
  // she moves on her own again.
  c.fromAnyState("Jumpscare").whenBool("attack", true).fade(0.05f);
  c.transition("Jumpscare", "Idle").afterExitTime().fade(0.3f);
  c.fromAnyState("Stun").whenBool("Stun", true).fade(0.12f);
  // Both conditions are needed: the strike plays to its end, and it does not slip into Idle while
  // the capture bool is up, which belongs to the transition into Jumpscare.
  c.transition("Attack", "Idle").whenBool("attack", false).afterExitTime().fade(0.25f);
  // The stun lasts as long as its bool, unlike the lunge and the strike, which run for the length
  // of their clips.
  c.transition("Stun", "Idle").whenBool("Stun", false).fade(0.4f);
  // Walk, Sprint and Idle lead to one another directly. Stun, Attack and Jumpscare have no way to
  // Walk or Sprint except through Idle.
  for (const char* from : {"Walk", "Sprint"}) c.transition(from, "Idle").when("idle").fade(0.3f);
  for (const char* from : {"Idle", "Sprint"}) c.transition(from, "Walk").when("walk").fade(0.25f);
  for (const char* from : {"Idle", "Walk"}) c.transition(from, "Sprint").when("sprint").fade(0.2f);
  return std::make_shared<const AnimatorController>(std::move(c));
}

// Runs after the rest of her is built, because it hands out the eyes, the hitbox and the animator.
// The GameController may be missing, and each use of it is guarded.
void wireOutside(World& world, Object& root, YsmeraMomAI& ai, YsmeraMomVision& eyes, Object& hitbox) {
  wireHunterToPlayer<PlayerSeePellira>(world, root, ai, eyes, hitbox, "buildPellira");
  Object* gc = world.findPath("GameController");
  DaysManager* days = gc ? gc->get<DaysManager>() : nullptr;
  ai.Days = days;
  eyes.Days = days;
  if (KillDorvah* kill = gc ? gc->get<KillDorvah>() : nullptr) {
    kill->YsmeraMomParent = &root;
    kill->YsmeraMomVision = &eyes;
    // The body is made only if KillDorvah is there to keep it.
    Object& body = buildRagdollTemplate(world, "YsmeraMomRagdoll", pelliraRagdoll());
    dressRagdoll(world, body, "pellira", humanRagdollParts());
    // Marks this body as hers for the fade. The component is looked up first because the template
    // may come without one.
    if (RagdollFade* fade = body.get<RagdollFade>()) fade->Mom = true;
    kill->YsmeraMomRagdoll = &body;
  } else {
    logWarning("buildPellira: no KillDorvah; build the knock-down first");
  }
  if (gc) {
    eyes.KillEnemies = gc->get<KnockDownModel>();
    ai.Puzzles = gc->get<PuzzlesModel>();
    ai.Health = gc->get<HealthbarManager>();
    // The link runs both ways: she reaches the health through ai.Health, and the health reaches
    // her through this pointer. SpeedManager below gets a one-way link.
    if (ai.Health) ai.Health->YsmeraMom = &ai;
    if (SpeedManager* speed = gc->get<SpeedManager>()) speed->Pellira = &ai;
  }
  // Copies the reference as it stands now, so DaysManager must already have its FadeScript; a
  // later change there does not reach her.
  if (days) ai.FadeScript = days->FadeScript;
  // Called even when days is null. The member pointers name the slots in DaysManager that hold her
  // root and her capture camera.
  handHunterToDays(days, root, ai, "YsmeraMom", &DaysManager::YsmeraMom, &DaysManager::YsmeraMomJumpscareCamHolder,
                   &DaysManager::YsmeraMomJumpscareCamHolderTrans, &DaysManager::YsmeraMomJumpscareCam);
  if (LoadPrefs* setup = gc ? gc->get<LoadPrefs>() : nullptr) {
    setup->YsmeraMom = &root;
    setup->YsmeraMomAnim = ai.aiAnim;
  }
  // Both her brain and her eyes go to each locker present at this moment, so lockers have to be
  // built before her.
  for (LockersManager* l : world.findObjectsOfType<LockersManager>(true)) {
    l->YsmeraMom = &ai;
    l->PelliraVision = &eyes;
  }
}

}  // namespace

// The order matters from the figure onward: the animator, the head and the eyes' mount come from
// it, and the outside wiring passes these on.
Object& buildPellira(World& world) {
  World::BuildScope build(world);
  AudioMixer& mixer = world.service<AudioMixer>();
  Object* points = world.findPath("YsmeraMomPoints");
  Object& root = buildHunterRoot(world, "YsmeraMomParent", points, 0.4f, kHeight);
  YsmeraMomAI& ai = root.add<YsmeraMomAI>();
  NavMeshAgent& agent = addHunterAgent(root, 300.f, 10.f);
  AudioSource& audio = addHunterAudio(root);
  ai.ai = &agent;
  ai.Audio = &audio;
  ai.Sound = mixer.clip("Strike");
  ai.walkSpeed = 1.4f;
  ai.chaseSpeed = 3.f;

  Object& fig = buildPelliraFigure(world, root);
  const HunterFigure body =
      fitHunterFigure(world, fig, figureController(world), {"FootstepConcrete1", "FootstepConcrete2", "FootstepConcrete3"}, 15.f);
  ai.aiAnim = body.anim;
  ai.Animation = fig;
  ai.HeadController = body.head;

  // What the weapons hit and the player's eyes look for.
  Object& hitbox =
      buildHunterHitbox(world, root, "pellira", Vec3(0.f, 1.1f, 0.f), Vec3(0.5f, 1.7f, 0.45f), Vec3(0.f, -0.25f, 0.f));

  // Attached to the head joint, so what she sees shifts as the head sways in her clips.
  YsmeraMomVision& eyes = addHunterEyes<YsmeraMomVision>(world, fig.child("Torso/Head"), "YsmeraMomVision",
                                                           Vec3(0.f, 0.02f, 0.12f), 6.f);
  ai.DorvahVision = &eyes;

  const CaptureRig rig = buildCaptureRig(world, root, "YsmeraMom", kEyeHeight);
  ai.JumpscareCamHolder = rig.holder;
  ai.JumpscareCam = rig.cam;
  // The capture's scream comes from the capture view itself.
  if (Object* cam = rig.cam.get()) {
    // The source exists only if the rig has a camera. It does not play on waking, so switching on
    // the capture view does not by itself start the scream.
    AudioSource& scream = cam->add<AudioSource>(mixer.clip("Scream1"));
    scream.playOnAwake = false;
  }

  ai.Voice1 = buildHunterVoice(world, root, "Voice1", mixer.clip("Laugh2"), kEyeHeight);

  addDoorActivator(world, root);

  readHunterPoints(world, ai, points, "YsmeraMom");

  // Comes last, since an animator or camera assigned after this call would not reach the managers
  // that copy it.
  wireOutside(world, root, ai, eyes, hitbox);
  return root;
}

}  // namespace lk
