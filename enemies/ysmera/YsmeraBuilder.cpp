/*
 * Creates the ghost as one object tree and connects it to the rest of the scene. buildYsmera first
 * makes the root, AI, agent, figure, hitbox, eyes and sounds, then passes the AI and eyes to
 * wireOutside, which finds the player and the game controller by path and stores pointers in both
 * directions. captureRig hangs the capture camera under the player's view, and shakeController and
 * hover supply the animations. Nothing is looked up again later, so the player, the controller,
 * the lockers and the three places must exist before the call; what is not found is left out of
 * the wiring.
 */
#include "enemies/ysmera/YsmeraBuilder.h"

#include "enemies/brain/EnemyEyes.h"
#include "enemies/brain/EnemyKit.h"
#include "enemies/ysmera/YsmeraAI.h"
#include "enemies/ysmera/YsmeraFigure.h"
#include "facility/interaction/InteractModel.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneKit.h"
#include "platform/render/ScreenStatic.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "player/CameraLook.h"
#include "player/FollowTransform.h"
#include "player/HealthbarManager.h"
#include "player/LockersManager.h"
#include "player/LookAtTarget.h"
#include "player/MovementController.h"
#include "player/SpeedManager.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"

namespace lk {
namespace {

constexpr float kHeight = 1.78f;
// The height of the head sphere in the box figure, so the eyes sit in her face with that figure
// too; change the two together.
constexpr float kEyeHeight = 1.66f;

// The player's view trembles while she attacks: the camera rides this point instead of the head.
std::shared_ptr<const AnimatorController> shakeController() {
  // Eleven keys 0.03 s apart make a loop of 0.3 s. The sign of a flips on every key and its size
  // drops to 0.6 on every third, so the tremble does not look like an even wobble. At i = 3, a is
  // 0.6: the point moves 7.2 mm in x and -4.8 mm in y and rolls 0.9 degrees.
  AnimatorController c;
  AnimationClip shaking("Shaking");
  for (int i = 0; i <= 10; ++i) {
    const float t = 0.03f * static_cast<float>(i);
    const float a = (i % 2 ? 1.f : -1.f) * (i % 3 == 0 ? 0.6f : 1.f);
    shaking.position("", t, Vec3(0.012f * a, 0.008f * -a, 0.f));
    shaking.eulerAngles("", t, Vec3(1.2f * a, 0.8f * -a, 1.5f * a));
  }
  // The still state keys a zero pose instead of having no clip, so that leaving the shake brings
  // the point back to rest on the head.
  AnimationClip still("Still");
  still.position("", 0.f, Vec3(0.f)).eulerAngles("", 0.f, Vec3(0.f));
  c.state("Still", std::move(still)).state("Shaking", shaking.looping());
  c.boolean("Shake", false);
  c.transition("Still", "Shaking").whenBool("Shake", true);
  c.transition("Shaking", "Still").whenBool("Shake", false);
  return std::make_shared<const AnimatorController>(std::move(c));
}

// She hangs in the air a little, rising and sinking.
AnimationClip hover() {
  // The clip addresses the figure by the child name "YsmeraBody", which both kinds of figure are
  // given, and leaves the root where the agent puts it. The first and last keys are equal, so the
  // 4 s loop has no jump.
  AnimationClip c("Hover");
  c.position("YsmeraBody", 0.f, Vec3(0.f, 0.04f, 0.f))
      .position("YsmeraBody", 2.f, Vec3(0.f, 0.09f, 0.f))
      .position("YsmeraBody", 4.f, Vec3(0.f, 0.04f, 0.f));
  return c.looping();
}

// A spatial blend of 0 makes the sound equally loud wherever she is. It starts silent; the
// static's source switches playOnAwake back on.
AudioSource& flatSound(Object& o, AudioClipPtr clip) {
  AudioSource& a = o.add<AudioSource>(std::move(clip));
  a.playOnAwake = false;
  a.spatialBlend = 0.f;
  return a;
}

// Her capture view sits on the player's eyes, looking where he looks (at her), and drops to the
// floor when she takes him.
void captureRig(World& world, Object& view, YsmeraAI& ai, DaysManager* days) {
  // An empty marker at the view's origin. It has no body, so it goes on marking the holder's
  // starting pose after the holder has fallen away from it.
  Object& rest = world.create("YsmeraJumpscareCamHolderTrans", &view);
  Object& holder = world.create("YsmeraJumpscareCamHolder", &view);
  // At his eyes: on "trig", so that no sight, aim or shot ever meets it; solid only once
  // she has taken him and it falls.
  holder.setLayer(Layers::index("trig"));
  BoxCollider& box = holder.add<BoxCollider>();
  box.size = Vec3(0.2f);
  box.setEnabled(false);
  Rigidbody& rb = holder.add<Rigidbody>();
  // While kinematic, the holder rides the view and ignores gravity. For the fall this has to go
  // off and the box has to come on, or the holder would drop through the floor.
  rb.isKinematic = true;
  rb.mass = 2.f;
  Camera& cam = addCamera(world, &holder, "YsmeraJumpscareCam", Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f), 65.f);
  cam.nearClipPlane = 0.05f;
  cam.farClipPlane = 60.f;
  cam.depth = 10.f;
  cam.setEnabled(false);
  cam.object().add<Animator>().setController(captureCamController());
  ai.JumpscareCamHolder = holder;
  ai.JumpscareCam = cam.object();
  // The day cycle gets the same holder and camera as the AI, plus the marker; without it the AI's
  // own references are still set.
  if (days) {
    days->YsmeraJumpscareCamHolder = holder;
    days->YsmeraJumpscareCamHolderTrans = rest;
    days->YsmeraJumpscareCam = cam.object();
  }
}

void wireOutside(World& world, Object& root, YsmeraAI& ai, YsmeraRaycast& eyes) {
  Object* gc = world.findPath("GameController");
  DaysManager* days = gc ? gc->get<DaysManager>() : nullptr;
  ai.Days = days;
  eyes.Days = days;
  Object* playerObject = world.findPath("Player");
  Object* view = playerObject ? playerObject->child("MainCamera") : nullptr;
  MovementController* movement = playerObject ? playerObject->get<MovementController>() : nullptr;
  if (!playerObject || !view || !movement) {
    logWarning("buildYsmera: no Player with its MainCamera; build the player first");
  } else {
    ai.player = playerObject;
    eyes.Player = playerObject;
    eyes.target = playerObject;
    ai.CameraScript = playerObject->get<CameraLook>();
    ai.playerCam = view->get<Camera>();
    ai.CameraFollow = view->get<FollowTransform>();
    // The turner is added to the player but aimed at her root. It starts disabled, or it would
    // turn him toward her from the first frame.
    LookAtTarget& turn = playerObject->add<LookAtTarget>();
    turn.cam = &root;
    turn.setEnabled(false);
    ai.LookAtYsmera = &turn;
    if (Object* bob = playerObject->child("PlayerBody/Head/Bob")) {
      // The shake point is a child of the head's bob, so the view keeps the walking motion and
      // adds the tremble on top. Without the bob, the camera keeps the target it already had and
      // Shake stays empty.
      Object& shake = world.create("YsmeraShake", bob);
      Animator& a = shake.add<Animator>();
      a.setController(shakeController());
      ai.Shake = &a;
      if (ai.CameraFollow) ai.CameraFollow->Target = shake;
    }
    captureRig(world, *view, ai, days);
  }
  if (!gc) return;
  ai.Puzzles = gc->get<PuzzlesModel>();
  HealthbarManager* health = gc->get<HealthbarManager>();
  ai.playerHealth = health;
  if (health) health->Ysmera = &ai;
  if (SpeedManager* speed = gc->get<SpeedManager>()) speed->Ysmera = &ai;
  if (days) days->Ysmera = &root;
  if (LoadPrefs* setup = gc->get<LoadPrefs>()) {
    setup->Ysmera = &root;
    // LookAtYsmera is set in the player branch above, so this has to come after it and is empty if
    // that branch was skipped.
    setup->PlayerLookAtYsmera = ai.LookAtYsmera;
  }
  // A single pass over the lockers that exist now, inactive ones included; a locker built later
  // would not get her eyes.
  for (LockersManager* l : world.findObjectsOfType<LockersManager>(true)) l->YsmeraRaycast = &eyes;
}

}  // namespace

Object& buildYsmera(World& world) {
  World::BuildScope build(world);
  AudioMixer& mixer = world.service<AudioMixer>();
  Object& root = buildHunterRoot(world, "YsmeraParent", nullptr, 0.35f, kHeight);
  YsmeraAI& ai = root.add<YsmeraAI>();
  NavMeshAgent& agent = addHunterAgent(root, 360.f, 4.f);
  agent.updateRotation = false;  // she turns to the player herself
  agent.stoppingDistance = 0.3f;
  ai.ai = &agent;
  ai.ysmeraMainTransform = root;
  // Her places lie on the three floors, one each.
  ai.TeleportDest = world.findPath("TeleportDest");
  ai.TeleportDest2 = world.findPath("TeleportDest2");
  ai.TeleportDest3 = world.findPath("TeleportDest3");
  // She starts at the first place. The other two are not checked here, so either may be empty.
  if (ai.TeleportDest) root.transform().setPosition(ai.TeleportDest->transform().position());
  else logWarning("buildYsmera: no TeleportDest; the ghost has nowhere to vanish to");

  const YsmeraLook look = buildYsmeraFigure(world, root);
  // The sculpted figure fills skin and perhaps anim, the box figure fills body and hair. Whichever
  // was built, some of these four are null and their users must test them.
  ai.ysmeraMesh = look.body;
  ai.YsmeraHair = look.hair;
  ai.ysmeraSkin = look.skin;
  ai.figureAnim = look.anim;
  // The hover plays on the root, apart from the figure's own Animator, so the two can run at the
  // same time.
  root.add<Animation>().addClip(hover());

  // What the cosmic gun's blast meets; a ghost blocks nobody's way.
  Object& hitbox = buildHunterHitbox(world, root, "ysmera", Vec3(0.f, kHeight * 0.5f, 0.f), Vec3(0.5f, kHeight, 0.4f));
  hitbox.get<BoxCollider>()->isTrigger = true;

  // The eyes hang on the figure and not on the root, so they rise and sink with the hover; 0.12 m
  // forward puts them just in front of the face.
  YsmeraRaycast& eyes =
      addHunterEyes<YsmeraRaycast>(world, look.figure, "YsmeraEyes", Vec3(0.f, kEyeHeight, 0.12f), 0.f, 90.f);
  ai.raycastScript = &eyes;

  // The static: over the whole view, and its sound, always playing at the volume she sets.
  Object& screen = world.create("StaticScreen", &root);
  ai.staticscreen = &screen.add<ScreenStatic>();
  Object& hiss = world.create("StaticSound", &root);
  AudioSource& see = flatSound(hiss, mixer.clip("Static"));
  see.loop = true;
  see.playOnAwake = true;
  see.volume = 0.f;
  ai.SeeAudio = &see;
  ai.MainAudio = &flatSound(root, nullptr);
  ai.ScareSound = mixer.clip("GhostScare");
  ai.JumpscareSound = mixer.clip("JumpscareSting");
  ai.ScreamSound = mixer.clip("Scream1");

  // Comes last because it hands out pointers to the finished AI and eyes.
  wireOutside(world, root, ai, eyes);
  return root;
}

}  // namespace lk
