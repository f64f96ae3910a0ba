/*
 * Assembles the objects and components a hunter is made of: a root with its trigger volume, then
 * the agent, sounds, animated figure, hitbox, eye camera and capture rig that are added to it.
 * Each function builds one piece and returns what the caller has to wire into the brain. The root
 * comes first because the other pieces hang from it or from its figure, and the figure must stand
 * under the root before the capture rig is built. Cameras, voices and the capture torch start
 * switched off.
 */
#include "enemies/brain/EnemyKit.h"

#include "enemies/brain/CaptureView.h"

#include "enemies/dorvah/DorvahFootsteps.h"
#include "platform/anim/Animator.h"
#include "platform/anim/HeadLookAt.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneKit.h"

namespace lk {

// The close-up's shake: a punch back, then a jitter that dies away over the second the
// enemy holds the view.
AnimationClip captureShake() {
  AnimationClip shake("Capture");
  // The first 0.06 s swing from rest to the full punch. The 18 keys after it run from 0.11 s to
  // 0.96 s while fade falls from 18/19 to 1/19, so the shake ends close to rest but not exactly on
  // it.
  shake.eulerAngles("", 0.f, Vec3(0.f)).eulerAngles("", 0.06f, Vec3(-7.f, 0.f, 2.f));
  for (int i = 1; i <= 18; ++i) {
    const float t = 0.06f + 0.05f * static_cast<float>(i);
    const float fade = 1.f - static_cast<float>(i) / 19.f;
    const float s = i % 2 ? 1.f : -1.f;
    // The remainders run 2, 4, 1, 3, 0, so wobble goes 0, 2, -1, 1, -2 and repeats every five
    // keys. As s flips on every key, the combined pattern repeats only after ten.
    const float wobble = static_cast<float>((i * 7) % 5) - 2.f;  // uneven, so it reads as a tremor
    shake.eulerAngles("", t, Vec3((-3.f + 2.5f * s) * fade, (1.2f * wobble) * fade, (2.f * s + 0.5f * wobble) * fade));
  }
  return shake;
}

std::shared_ptr<const AnimatorController> captureCamController() {
  AnimatorController c;
  AnimationClip rest("Rest");
  AnimationClip shake("PlayerJumpscare");
  // Nine keys over 0.4 s with alternating sign and shrinking swing: -3, 2.625, -2.25 and so on.
  // The last factor is 1 - 8/8 = 0, so the clip ends exactly at the rest angle.
  for (int i = 0; i <= 8; ++i) {
    const float t = 0.05f * static_cast<float>(i);
    const float a = (i % 2 ? 3.f : -3.f) * (1.f - static_cast<float>(i) / 8.f);
    shake.eulerAngles("", t, Vec3(a, a * 0.5f, a));
  }
  c.state("Rest", std::move(rest)).state("PlayerJumpscare", std::move(shake)).state("Capture", captureShake());
  return std::make_shared<const AnimatorController>(std::move(c));
}

Object& buildHunterRoot(World& world, const std::string& name, Object* points, float radius, float height) {
  // The first hunter built creates the folder and later ones find it, so all share one parent.
  Object* enemies = world.findPath("Enemies");
  if (!enemies) enemies = &world.create("Enemies");
  Object& root = world.create(name, enemies);
  root.setLayer(Layers::index("Enemy"));
  // With no points, or no "SpawnLocation" among them, the root stays where it was created.
  if (Object* spawn = points ? points->child("SpawnLocation") : nullptr)
    root.transform().setPosition(spawn->transform().position());
  Rigidbody& rb = root.add<Rigidbody>();
  // The agent moves the root, so physics must neither push it nor pull it down.
  rb.isKinematic = true;
  rb.useGravity = false;
  CapsuleCollider& volume = root.add<CapsuleCollider>();
  volume.isTrigger = true;
  // It listens for the player, planks and dropped things, all of which move: no narrow phase
  // against the floor it stands on and the walls it brushes.
  volume.ignoresStatic = true;
  volume.radius = radius;
  volume.height = height;
  // Raised by half the height so that the capsule stands on the root's origin: a height of 1.8
  // puts the centre at 0.9.
  volume.center = Vec3(0.f, height * 0.5f, 0.f);
  return root;
}

NavMeshAgent& addHunterAgent(Object& root, float angularSpeed, float acceleration) {
  NavMeshAgent& agent = root.add<NavMeshAgent>();
  // The hunter stands still until the brain sets a speed.
  agent.speed = 0.f;
  // Half a metre is well inside the 3 m the brain counts as near, so an agent that stops at a
  // patrol point is also near it.
  agent.stoppingDistance = 0.5f;
  agent.angularSpeed = angularSpeed;
  agent.acceleration = acceleration;
  return agent;
}

AudioSource& addHunterAudio(Object& root) {
  AudioSource& audio = root.add<AudioSource>();
  audio.playOnAwake = false;
  audio.spatialBlend = 1.f;
  audio.minDistance = 2.f;
  audio.maxDistance = 30.f;
  return audio;
}

HunterFigure fitHunterFigure(World& world, Object& fig, std::shared_ptr<const AnimatorController> controller,
                             std::initializer_list<const char*> stepClips, float stepReach) {
  HunterFigure out;
  out.anim = &fig.add<Animator>();
  out.anim->setController(std::move(controller));
  AudioSource& stepSource = fig.add<AudioSource>();
  stepSource.playOnAwake = false;
  stepSource.spatialBlend = 1.f;
  stepSource.maxDistance = stepReach;
  stepSource.caption = "Footsteps";
  DorvahFootsteps& steps = fig.add<DorvahFootsteps>();
  AudioMixer& mixer = world.service<AudioMixer>();
  for (const char* n : stepClips) steps.footstepDorvah.push_back(mixer.clip(n));
  out.head = &fig.add<HeadLookAt>();
  // buildCaptureRig looks for the same "Torso/Head" path, so a figure with another bone layout
  // needs both places changed.
  out.head->bonePath = "Torso/Head";
  return out;
}

Object& buildHunterHitbox(World& world, Object& root, const std::string& tag, const Vec3& position, const Vec3& size,
                          const Vec3& center) {
  Object& hitbox = world.create("Hitbox", &root);
  hitbox.setTag(tag);
  // Copied from the root, so the root's layer must be set before this call. The player's sight
  // mask leaves out only "Player" and "trig", so a hitbox on "Enemy" can be hit by it.
  hitbox.setLayer(root.layer());
  hitbox.transform().setLocalPosition(position);
  BoxCollider& hit = hitbox.add<BoxCollider>();
  hit.size = size;
  hit.center = center;
  return hitbox;
}

Object& buildHunterVoice(World& world, Object& root, const std::string& name, AudioClipPtr clip, float height,
                         bool loop, float reach) {
  Object& v = world.create(name, &root);
  v.transform().setLocalPosition(Vec3(0.f, height, 0.f));
  AudioSource& s = v.add<AudioSource>(std::move(clip));
  s.spatialBlend = 1.f;
  s.minDistance = 2.f;
  s.maxDistance = reach;
  s.loop = loop;
  v.setActive(false);
  return v;
}

Object& buildHunterEyeCamera(World& world, Object* head, const std::string& name, const Vec3& position, float pitch,
                             float fov) {
  Object& eyeObject = world.create(name, head);
  eyeObject.transform().setLocalPosition(position);
  if (pitch != 0.f) eyeObject.transform().setLocalRotation(eulerDegrees(pitch, 0.f, 0.f));
  Camera& eyeCam = eyeObject.add<Camera>();
  eyeCam.fieldOfView = fov;
  eyeCam.nearClipPlane = 0.1f;
  // Beyond the longest sight range of the eyes, which is the square root of 3000, about 54.8 m.
  eyeCam.farClipPlane = 60.f;
  // Eyes added to this object find the camera through get<Camera>() at start, so both must sit on
  // the same object.
  eyeCam.setEnabled(false);
  return eyeObject;
}

CaptureRig buildCaptureRig(World& world, Object& root, const std::string& prefix, float eyeHeight, float ahead) {
  // With eyeHeight 1.7 and ahead 0.9 the view sits at (0, 1.6, 0.9) in the root's space. The half
  // turn in facing makes it look back at the hunter.
  const Vec3 at(0.f, eyeHeight - 0.1f, ahead);
  const Quat facing = eulerDegrees(5.f, 180.f, 0.f);
  // The holder falls after a capture, so this second object with the same pose keeps the place it
  // has to return to.
  Object& rest = world.create(prefix + "JumpscareCamHolderTrans", &root);
  rest.transform().setLocalPosition(at);
  rest.transform().setLocalRotation(facing);
  Object& holder = world.create(prefix + "JumpscareCamHolder", &root);
  holder.transform().setLocalPosition(at);
  holder.transform().setLocalRotation(facing);
  holder.setLayer(Layers::index("Enemy"));
  BoxCollider& box = holder.add<BoxCollider>();
  box.size = Vec3(0.25f);
  // With the box off and the body kinematic, the holder keeps its place in front of the face until
  // a capture lets it drop.
  box.setEnabled(false);
  Rigidbody& rb = holder.add<Rigidbody>();
  rb.isKinematic = true;
  rb.mass = 2.f;
  Camera& cam = addCamera(world, &holder, prefix + "JumpscareCam", Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f), 65.f);
  cam.nearClipPlane = 0.05f;
  cam.farClipPlane = 60.f;
  cam.depth = 10.f;  // over the player's view
  cam.setEnabled(false);
  cam.object().add<Animator>().setController(captureCamController());
  AudioSource& sting = cam.object().add<AudioSource>(world.service<AudioMixer>().clip("JumpscareSting"));
  sting.playOnAwake = false;
  sting.spatialBlend = 0.f;  // in the player's ears
  // The caught player's torch, still in his hand, lights the face that fills the view: from
  // below the lens it is tipped up and in, so the lunging head meets the beam's core.
  Light& torch = addSpotLight(world, &cam.object(), "CaptureTorch", Vec3(0.12f, -0.15f, 0.f), eulerDegrees(-18.f, -14.f, 0.f),
                              Vec4(1.f, 0.93f, 0.8f, 1.f), 1.6f, 6.f, 70.f);
  torch.setEnabled(false);
  CaptureView& view = cam.object().add<CaptureView>();
  view.torch = &torch;
  // The figure (built before the rig) holds the head the lunge brings in.
  for (Transform* child : root.transform().children())
    if (Object* head = child->object().child("Torso/Head")) {
      // The first child that has the head wins. If the figure is not there yet, face is left
      // unset, which is why the build order matters.
      view.face = head;
      break;
    }
  return {holder, rest, cam.object()};
}

}  // namespace lk
