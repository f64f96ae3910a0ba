/*
 * Builds Grandpa in the scene and connects him to what already stands there. buildGrandpa makes
 * the root with its brain and agent, then the figure with animator, shotgun, eyes, capture rig and
 * voices, and gives several of these objects to both GrandpaAI and GrandpaShootAnim so that the
 * two act on the same gun, sight and camera. wireOutside runs last, because it passes on fields
 * filled before it, and finds the player, the game controller and its components by name. The
 * animator's states and bools defined here are the ones GrandpaAI drives.
 */
#include "enemies/grandpa/GrandpaBuilder.h"

#include <string>

#include "enemies/brain/EnemyEyes.h"
#include "enemies/brain/EnemyKit.h"
#include "enemies/brain/FigureKit.h"
#include "enemies/brain/PlayerSees.h"
#include "enemies/dorvah/DorvahFootsteps.h"
#include "enemies/grandpa/GrandpaAI.h"
#include "enemies/grandpa/GrandpaFigure.h"
#include "enemies/grandpa/GrandpaRagdolKey.h"
#include "enemies/grandpa/GrandpaShootAnim.h"
#include "facility/doors/DoorsKit.h"
#include "facility/interaction/InteractModel.h"
#include "facility/interaction/InteractionKit.h"
#include "facility/interaction/Inventory.h"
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
#include "player/LookAtTarget.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "weapons/KnockDownModel.h"
#include "weapons/knockdown/KillDorvah.h"
#include "weapons/shotgun/ShotgunKit.h"

namespace lk {
namespace {

constexpr float kHeight = 1.62f;  // bent over, shorter than the player
// Shared by the capture rig and the voices, so a change here moves both.
constexpr float kEyeHeight = 1.5f;


// A shuffle: the legs swing, the arms hold the gun still.
AnimationClip shuffle(const char* name, float period, float swing, float bob) {
  // One cycle runs from one leg extreme to the other and back, and the last key repeats the first
  // so the loop closes without a jump. The walk, with a period of 1.4 s, has its keys at 0, 0.7
  // and 1.4.
  AnimationClip c(name);
  const float h = period * 0.5f;
  for (auto [t, s] : {std::pair{0.f, 1.f}, {h, -1.f}, {period, 1.f}}) {
    c.eulerAngles("LegL", t, Vec3(swing * s, 0.f, 0.f));
    c.eulerAngles("LegR", t, Vec3(-swing * s, 0.f, 0.f));
    // The torso nods around the 34 degree stoop and rolls with the legs: with a bob of 1.5 it goes
    // between 35.5 and 32.5 degrees.
    c.eulerAngles("Torso", t, Vec3(34.f + bob * (s > 0 ? 1.f : -1.f), 0.f, 3.f * s));
  }
  // A step falls midway between two extremes, when the legs pass each other: at 0.35 and 1.05 s
  // for the walk.
  c.event(h * 0.5f, "step").event(h * 1.5f, "step");
  return c.looping();
}

// His clips come from his file; the hand-made ones stand in when it cannot be read.
std::shared_ptr<const AnimatorController> figureController(World& world) {
  // The hand-made clips are built even when his file has its own, because grandpaClip takes the
  // fallback by value.
  AnimatorController c;
  AnimationClip idle("idle");
  idle.eulerAngles("Torso", 0.f, Vec3(34.f, 0.f, 0.f))
      .eulerAngles("Torso", 1.8f, Vec3(37.f, 0.f, 0.f))
      .eulerAngles("Torso", 3.6f, Vec3(34.f, 0.f, 0.f))
      .looping();
  AnimationClip stun("stun");
  // Unlike the idle clip this one does not loop and ends on its bent pose; the animator leaves the
  // state when the Stun bool drops.
  stun.eulerAngles("Torso", 0.f, Vec3(34.f, 0.f, 0.f)).eulerAngles("Torso", 0.4f, Vec3(70.f, 0.f, -12.f));
  AnimationClip lunge("jumpscare");
  lunge.eulerAngles("Torso", 0.f, Vec3(34.f, 0.f, 0.f)).eulerAngles("Torso", 0.15f, Vec3(12.f, 0.f, 0.f));
  // The head tilts back less as the torso rises, so the face stays nearly level: 34 - 27 = 7
  // degrees down at the start, 12 - 10 = 2 at the end.
  lunge.eulerAngles("Torso/Head", 0.f, Vec3(-27.f, 0.f, 0.f)).eulerAngles("Torso/Head", 0.1f, Vec3(-10.f, 0.f, 0.f));
  // He straightens, shoulders the gun, fires with a kick and lowers it; the window is open from
  // EnableShoot to DisbleShoot, which the clip always reaches before the shot sequence lets go.
  AnimationClip shoot("shoot");
  shoot.eulerAngles("Torso", 0.f, Vec3(34.f, 0.f, 0.f))
      .eulerAngles("Torso", 0.3f, Vec3(18.f, 0.f, 0.f))
      .eulerAngles("Torso", 0.8f, Vec3(18.f, 0.f, 0.f))
      .eulerAngles("Torso", 0.88f, Vec3(8.f, 0.f, 0.f))
      .eulerAngles("Torso", 1.1f, Vec3(20.f, 0.f, 0.f))
      .eulerAngles("Torso", 1.35f, Vec3(34.f, 0.f, 0.f));
  // The names match the ops that GrandpaShootAnim registers, spelling included. The shot falls at
  // 0.8 s, just as the torso starts its kick from 18 to 8 degrees.
  shoot.event(0.25f, "EnableShoot").event(0.8f, "Shoot").event(1.3f, "DisbleShoot");
  AnimationClip dance("dance");
  // Five keys, 0.35 s apart, sway him from side to side. Keys 0 and 4 are both even and so hold
  // the same pose, which closes the loop at 1.4 s.
  for (int i = 0; i <= 4; ++i) {
    const float t = 0.35f * static_cast<float>(i);
    const float s = i % 2 ? 1.f : -1.f;
    dance.eulerAngles("Torso", t, Vec3(26.f, 18.f * s, 10.f * s));
    dance.eulerAngles("LegL", t, Vec3(s > 0 ? -25.f : 0.f, 0.f, 0.f));
    dance.eulerAngles("LegR", t, Vec3(s > 0 ? 0.f : -25.f, 0.f, 0.f));
  }
  c.state("Idle", grandpaClip(world, "idle", std::move(idle)))
      .state("Walk", grandpaClip(world, "walk", shuffle("walk", 1.4f, 18.f, 1.5f)))
      .state("Sprint", grandpaClip(world, "sprint", shuffle("sprint", 0.7f, 34.f, 3.f)))
      .state("Stun", grandpaClip(world, "stun", std::move(stun)))
      .state("Jumpscare", grandpaClip(world, "jumpscare", std::move(lunge)))
      .state("Shoot", grandpaClip(world, "shoot", std::move(shoot)))
      .state("Dance", grandpaClip(world, "dance", dance.looping()));
  // The lunge and the shot snap in (the shot's window opens on its clip's clock); the rest blend.
  c.fromAnyState("Jumpscare").whenBool("Jumpscare", true).fade(0.05f);
  c.fromAnyState("Stun").whenBool("Stun", true).fade(0.12f);
  c.fromAnyState("Shoot").whenBool("Shooting", true).fade(0.1f);
  // These three states are left when their bool goes false, so whatever raises a bool must also
  // lower it or he stays in that pose.
  c.transition("Jumpscare", "Idle").whenBool("Jumpscare", false).fade(0.3f);
  c.transition("Stun", "Idle").whenBool("Stun", false).fade(0.4f);
  c.transition("Shoot", "Idle").whenBool("Shooting", false).fade(0.3f);
  for (const char* from : {"Idle", "Walk"}) c.transition(from, "Dance").whenBool("dance", true).fade(0.3f);
  // Dance, like Stun, Shoot and Jumpscare, has no direct way to Walk or Sprint; he passes through
  // Idle first.
  c.transition("Dance", "Idle").whenBool("dance", false).fade(0.3f);
  for (const char* from : {"Walk", "Sprint"}) c.transition(from, "Idle").when("idle").fade(0.3f);
  for (const char* from : {"Idle", "Sprint"}) c.transition(from, "Walk").when("walk").fade(0.25f);
  for (const char* from : {"Idle", "Walk"}) c.transition(from, "Sprint").when("sprint").fade(0.2f);
  return std::make_shared<const AnimatorController>(std::move(c));
}

// His knocked-down body, with the padlock key on it when the presets gave him the key.
Object& ragdollTemplate(World& world) {
  Object& body = buildRagdollTemplate(world, "GranpaRagdollShoot", grandpaRagdoll());
  dressRagdoll(world, body, "grandpa", humanRagdollParts());
  GrandpaRagdolKey& key = body.add<GrandpaRagdolKey>();
  // Without a "Hips" part no key is made and RagdollKey stays empty, which GrandpaRagdolKey::Awake
  // accepts by returning early.
  if (Object* hips = body.child("Hips")) {
    Pose at;
    at.position = Vec3(0.2f, 0.f, 0.16f);
    Object& k = buildItem(world, Item::Tagkey, at, hips);
    // Hidden by default; GrandpaRagdolKey::Awake shows it when the presets call for it.
    k.setActive(false);
    key.RagdollKey = k;
  }
  return body;
}

void wireOutside(World& world, Object& root, GrandpaAI& ai, GrandpaEyes& eyes, Object& hitbox, GrandpaShootAnim& gun,
                 LookAtTarget& look) {
  gun.player = world.findPath("Player");
  // The camera links are made only when the helper returns a camera object; otherwise they stay
  // unset, and GrandpaShootAnim checks them before use.
  if (Object* cam = wireHunterToPlayer<PlayerSeeGrandpa>(world, root, ai, eyes, hitbox, "buildGrandpa")) {
    look.cam = cam;
    gun.MainCam = cam->get<Camera>();
    gun.CameraFollow = cam->get<FollowTransform>();
  }
  Object* gc = world.findPath("GameController");
  DaysManager* days = gc ? gc->get<DaysManager>() : nullptr;
  ai.Days = days;
  eyes.Days = days;
  gun.Days = days;
  // kill can be set only when gc is, which is why gc is used inside this block without another
  // check.
  if (KillDorvah* kill = gc ? gc->get<KillDorvah>() : nullptr) {
    kill->GrandpaParent = &root;
    kill->GrandpaVision = &eyes;
    kill->GrandpaShotgun = ai.GrandpaShotgun;
    kill->GrandpaHand = ai.GrandpaShotgun;
    // The knocked-down body is built only here, so without a KillDorvah there is no template at
    // all.
    kill->GrandpaRagdoll = &ragdollTemplate(world);
    if (Inventory* inventory = gc->get<Inventory>()) kill->GrandpaShotgunPrefab = inventory->ShotgunPrefab;
    // His shots at other enemies go through this link; while it is unset, hitting one raises no
    // kill flag.
    gun.KillDorvahScript = kill;
  } else {
    logWarning("buildGrandpa: no KillDorvah; build the knock-down first");
  }
  if (gc) {
    eyes.KillEnemies = gc->get<KnockDownModel>();
    // The pickup in GrandpaAI::OnTriggerEnter reads GrandpaDead through this, so that he leaves
    // the gun he has just dropped.
    ai.KillEnemies = eyes.KillEnemies;
    ai.Puzzles = gc->get<PuzzlesModel>();
  }
  // The pointers to members tell the shared helper which of the DaysManager's fields belong to
  // Grandpa.
  handHunterToDays(days, root, ai, "Grandpa", &DaysManager::Grandpa, &DaysManager::GrandpaJumpscareCamHolder,
                   &DaysManager::GrandpaJumpscareCamHolderTrans, &DaysManager::GrandpaJumpscareCam);
  if (days) days->GrandpaShotgun = ai.GrandpaShotgun;
  if (LoadPrefs* setup = gc ? gc->get<LoadPrefs>() : nullptr) {
    setup->Grandpa = &root;
    setup->GrandpaAnim = ai.aiAnim;
    setup->GrandpaLookAtPlayer = &look;
  }
  for (LockersManager* l : world.findObjectsOfType<LockersManager>(true)) {
    l->Grandpa = &ai;
    l->GrandpaVision = &eyes;
  }
  // The object must already be in the scene for this link to be made. If it is not, Nos stays
  // unset and GrandpaAI::patrolFrom treats him as asleep.
  if (Object* nos = world.findPath("NosParent")) ai.Nos = nos->get<NosferatuModel>();
}

}  // namespace

Object& buildGrandpa(World& world) {
  World::BuildScope build(world);
  AudioMixer& mixer = world.service<AudioMixer>();
  Object* points = world.findPath("GrandpaPoints");
  // Its volume also meets the shotgun he left.
  Object& root = buildHunterRoot(world, "GrandpaParent", points, 0.5f, kHeight);
  GrandpaAI& ai = root.add<GrandpaAI>();
  NavMeshAgent& agent = addHunterAgent(root, 260.f, 8.f);
  AudioSource& audio = addHunterAudio(root);
  ai.ai = &agent;
  ai.Audio = &audio;
  ai.Sound = mixer.clip("Scream2");
  ai.walkSpeed = 1.3f;
  ai.chaseSpeed = 3.f;
  // Turns him toward the player while he aims (enabled by his shot sequence).
  LookAtTarget& look = root.add<LookAtTarget>();
  look.setEnabled(false);
  ai.LookAtPlayer = &look;

  Object& fig = buildGrandpaFigure(world, root);
  const HunterFigure body =
      fitHunterFigure(world, fig, figureController(world), {"FootstepConcrete1", "FootstepConcrete2", "FootstepConcrete3"}, 20.f);
  ai.aiAnim = body.anim;
  ai.Animation = fig;
  ai.HeadController = body.head;

  // holdShotgun creates this path below the torso. If a figure has no "Torso", both the gun and
  // the muzzle stay null, and GrandpaShootAnim::Shoot returns at once.
  Object* shotgun = fig.child("Torso/Shotgun");
  ai.GrandpaShotgun = shotgun;
  Object* muzzle = shotgun ? shotgun->child("Muzzle") : nullptr;
  GrandpaShootAnim& gun = fig.add<GrandpaShootAnim>();
  gun.Grandpa = &ai;
  gun.attackPoint = muzzle;
  // The ray and the flash start from the same muzzle, but they are separate fields and can be
  // moved apart.
  gun.Shootpoint = muzzle;
  gun.MuzzleFlash = buildMuzzleFlashTemplate(world, "GrandpaMuzzleFlash");
  AudioSource& blast = fig.add<AudioSource>(mixer.clip("ShotgunBlast"));
  blast.playOnAwake = false;
  blast.spatialBlend = 1.f;
  blast.maxDistance = 60.f;

  // What the weapons hit and the player's eyes look for.
  Object& hitbox =
      buildHunterHitbox(world, root, "granpa", Vec3(0.f, 0.95f, 0.1f), Vec3(0.6f, 1.6f, 0.6f), Vec3(0.f, -0.15f, 0.f));
  // Open while he shoots at a player he sees.
  Object& playerHitbox = world.create("PlayerHitbox", &root);
  playerHitbox.setActive(false);
  ai.PlayerHitbox = playerHitbox;

  GrandpaEyes& eyes =
      addHunterEyes<GrandpaEyes>(world, fig.child("Torso/Head"), "GrandpaEyes", Vec3(0.f, 0.03f, 0.13f), 0.f, 75.f);
  // The brain's inherited slot keeps its Dorvah name but holds Grandpa's eyes. The gun script gets
  // the same eyes, so chase and shot judge by one sight.
  ai.DorvahVision = &eyes;
  gun.GrandpaVision = &eyes;

  const CaptureRig rig = buildCaptureRig(world, root, "Grandpa", kEyeHeight);
  ai.JumpscareCamHolder = rig.holder;
  ai.JumpscareCam = rig.cam;
  // The gun script shares the brain's rig, so being shot from a distance uses the same capture
  // camera.
  gun.JumpscareCamHolder = rig.holder;
  gun.JumpscareCam = rig.cam;

  const char* voices[3] = {"Moan1", "Moan2", "Whisper3"};
  const char* chase[3] = {"Growl2", "Growl3", "Scream3"};
  for (std::size_t i = 0; i < 3; ++i) {
    // The arrays count from 0 and the object names from 1, as in GrandpaAI::inspect: index 0 is
    // "Voice1".
    ai.Voice[i] = buildHunterVoice(world, root, "Voice" + std::to_string(i + 1), mixer.clip(voices[i]), kEyeHeight);
    ai.ChaseSound[i] =
        buildHunterVoice(world, root, "ChaseSound" + std::to_string(i + 1), mixer.clip(chase[i]), kEyeHeight);
  }
  ai.Laugh = buildHunterVoice(world, root, "Laugh", mixer.clip("Laugh1"), kEyeHeight, true);

  // The padlock key at his belt; the presets show it when he carries it.
  Object& key = world.create("PadlockKeyGrandpa", fig.child("Torso"));
  key.transform().setLocalPosition(Vec3(0.26f, 0.02f, 0.1f));
  key.transform().setLocalRotation(eulerDegrees(0.f, 0.f, 90.f));
  addItemModel(world, key, Item::Tagkey);
  key.setActive(false);

  addDoorActivator(world, root);

  // GrandpaAI::Start takes its first destination from Path[4], so the points have to be in place
  // before he starts.
  readHunterPoints(world, ai, points, "Grandpa");

  wireOutside(world, root, ai, eyes, hitbox, gun, look);
  return root;
}

}  // namespace lk
