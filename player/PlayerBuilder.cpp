#include "player/PlayerBuilder.h"

#include <string>
#include <vector>

#include "facility/interaction/InteractModel.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavCommands.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneKit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "player/CameraLook.h"
#include "player/ControlsHint.h"
#include "player/FollowTransform.h"
#include "player/LockerCam.h"
#include "player/LockersManager.h"
#include "player/MovementController.h"
#include "player/PushObjects.h"
#include "player/TargetFps.h"
#include "player/WallChecker.h"

namespace lk {

DeviceProfile& DeviceProfile::current() {
  static DeviceProfile profile;
  return profile;
}

namespace {

constexpr float kEyeHeight = 0.7f;     // above the capsule's centre: eyes 1.7 m above the feet
constexpr float kCrouchEye = 0.05f;    // crouched eyes about 1.05 m above the feet
const Vec4 kControlTint{1.f, 1.f, 1.f, 0.55f};

// The body's animator. Layer 0 is the posture (the head's height and the falls), layer 1 the
// walk's bob on the head's "Bob" child, chosen by the walking bools.
AnimatorController bodyController() {
  const Vec3 up(0.f, kEyeHeight, 0.f), down(0.f, kCrouchEye, 0.f);
  AnimatorController c;
  c.state("Stand", AnimationClip("Stand").position("Head", 0.f, down).position("Head", 0.3f, up));
  c.state("Crouch", AnimationClip("Crouch").position("Head", 0.f, up).position("Head", 0.3f, down));
  c.state("Land", AnimationClip("Land")
                      .position("Head", 0.f, up)
                      .position("Head", 0.1f, up - Vec3(0.f, 0.3f, 0.f))
                      .position("Head", 0.45f, up));
  c.state("FallDamage", AnimationClip("FallDamage")
                            .position("Head", 0.f, up)
                            .position("Head", 0.25f, Vec3(0.f, -0.4f, 0.f))
                            .position("Head", 3.f, Vec3(0.f, -0.35f, 0.f))
                            .position("Head", 3.5f, up)
                            .eulerAngles("Head", 0.f, Vec3(0.f))
                            .eulerAngles("Head", 0.25f, Vec3(10.f, 0.f, 18.f))
                            .eulerAngles("Head", 3.f, Vec3(6.f, 0.f, 12.f))
                            .eulerAngles("Head", 3.5f, Vec3(0.f)));
  // Waking on the floor: lying, looking up, then getting to the feet.
  c.state("Rise", AnimationClip("Rise")
                      .position("Head", 0.f, Vec3(0.f, -0.75f, -0.6f))
                      .position("Head", 2.f, Vec3(0.f, -0.6f, -0.4f))
                      .position("Head", 4.5f, up)
                      .eulerAngles("Head", 0.f, Vec3(-75.f, 0.f, 0.f))
                      .eulerAngles("Head", 2.f, Vec3(-60.f, 0.f, 8.f))
                      .eulerAngles("Head", 4.5f, Vec3(0.f)));
  c.transition("Land", "Stand").afterExitTime();
  c.transition("FallDamage", "Stand").afterExitTime();
  c.transition("Rise", "Stand").afterExitTime();

  const auto bob = [](const char* name, float period, float depth, float sway, float roll) {
    AnimationClip clip(name);
    for (int i = 0; i <= 4; ++i) {
      const float t = period * static_cast<float>(i) / 4.f;
      const float s = (i % 2 == 1) ? -depth : 0.f;
      const float side = i == 1 ? sway : (i == 3 ? -sway : 0.f);
      clip.position("Head/Bob", t, Vec3(side, s, 0.f));
      clip.eulerAngles("Head/Bob", t, Vec3(0.f, 0.f, i == 1 ? roll : (i == 3 ? -roll * 0.3f : 0.f)));
    }
    return clip.looping();
  };
  c.state("Idle", AnimationClip("Idle").position("Head/Bob", 0.f, Vec3(0.f)).position("Head/Bob", 2.f, Vec3(0.f, -0.01f, 0.f)).position("Head/Bob", 4.f, Vec3(0.f)).looping(), 1.f, true, 1);
  c.state("Day1", bob("Day1", 0.68f, 0.045f, 0.02f, 0.6f), 1.f, true, 1);
  // Hurt: a limp, dropping hard on one side.
  c.state("Day2", bob("Day2", 0.9f, 0.08f, 0.05f, 4.f), 1.f, true, 1);
  // Worn out: slow and heavy.
  c.state("Day4", bob("Day4", 1.05f, 0.07f, 0.07f, 2.f), 1.f, true, 1);
  c.defaultState("Idle", 1);
  for (const char* walk : {"Idle", "Day1", "Day2", "Day4"}) c.fromAnyState(walk, 1).whenBool(walk, true);
  c.boolean("Idle", true);
  return c;
}

Button& controlButton(World& w, const char* name, Object& parent, Vec2 anchor, Vec2 position, float size,
                      const char* label) {
  Object& o = addUiObject(w, name, parent, RectTransform(anchor, position, Vec2(size)));
  o.add<Image>(kControlTint, Sprite::Circle);
  Button& b = o.add<Button>(label);
  b.labelSize = size * 0.22f;
  return b;
}

void buildControls(World& world, Object& player, MovementController& m, bool desktop) {
  Object& canvas = world.create("PlayerControls");
  canvas.add<Canvas>().sortOrder = 1;
  Object& controls = addUiObject(world, "Controls", canvas, RectTransform::stretch());
  controls.add<CanvasGroup>(0.f, true, true);
  m.Controls = controls;

  // The aiming dot, in both modes.
  addUiObject(world, "Ring", controls, RectTransform(Vec2(0.5f), Vec2(0.f), Vec2(14.f)))
      .add<Image>(Vec4(1.f, 1.f, 1.f, 0.7f), Sprite::Ring)
      .thickness = 3.f;

  Ref<MovementController> ref(&m);
  if (desktop) {
    Object& hint = addUiObject(world, "KeysHint", controls, RectTransform(Vec2(0.f, 1.f), Vec2(40.f, -30.f), Vec2(900.f, 40.f)));
    ControlsHint& hints = hint.add<ControlsHint>();
    Text& t = hint.add<Text>(hints.Keys, 26.f, TextAnchor::LowerLeft);
    t.color = Vec4(0.8f, 0.8f, 0.8f, 0.45f);
    hints.Label = &t;
  }
  // Touch controls; a desktop keeps them but never shows them.
  Object& touch = addUiObject(world, "TouchControls", controls, RectTransform::stretch());
  touch.setActive(!desktop);

  Object& stick = addUiObject(world, "Joystick", touch, RectTransform(Vec2(0.f, 1.f), Vec2(260.f, -260.f), Vec2(300.f)));
  stick.add<Image>(Vec4(1.f, 1.f, 1.f, 0.25f), Sprite::Circle);
  m.Joystick = &stick.add<Joystick>();
  addUiObject(world, "Knob", stick, RectTransform(Vec2(0.5f), Vec2(0.f), Vec2(120.f))).add<Image>(kControlTint, Sprite::Circle);

  Button& jump = controlButton(world, "JumpButton", touch, Vec2(1.f, 1.f), Vec2(-170.f, -170.f), 200.f, "JUMP");
  jump.onPointerDown.add([ref] { if (ref) ref->Input_Jump = true; });
  jump.onPointerUp.add([ref] { if (ref) ref->Input_Jump = false; });
  m.JumpButton = jump.object();

  Button& crouch = controlButton(world, "CrouchButton", touch, Vec2(1.f, 1.f), Vec2(-400.f, -110.f), 150.f, "CROUCH");
  crouch.onClick.add([ref] { if (ref) ref->Crouch(); });
  m.CrouchButton = crouch.object();
  Button& stand = controlButton(world, "StandButton", touch, Vec2(1.f, 1.f), Vec2(-400.f, -110.f), 150.f, "STAND");
  stand.onClick.add([ref] { if (ref) ref->Stand(); });
  stand.object().setActive(false);
  m.StandButton = stand.object();

  // Interact and drop: the interaction and the inventory own what they do.
  Button& hand = controlButton(world, "Hand", touch, Vec2(1.f, 0.5f), Vec2(-220.f, 60.f), 170.f, "USE");
  hand.object().setActive(false);
  hand.onClick.add([ref] {
    if (ref && ref->Interaction) ref->Interaction->Click();
  });
  Button& drop = controlButton(world, "DropButton", touch, Vec2(1.f, 0.5f), Vec2(-220.f, -150.f), 130.f, "DROP");
  drop.object().setActive(false);
  (void)player;
}

}  // namespace

Object& buildPlayer(World& world, const PlayerSpawn& spawn) {
  World::BuildScope build(world);
  const bool desktop = DeviceProfile::current().desktop;
  const int playerLayer = Layers::index("Player");
  const unsigned notMine = ~Layers::mask({"Player", "trig"});

  Object& player = world.create("Player");
  player.setTag("Player");
  player.setLayer(playerLayer);
  player.transform().setPositionAndRotation(spawn.feet + Vec3(0.f, kPlayerHalfHeight + 0.02f, 0.f),
                                            glm::angleAxis(glm::radians(spawn.yawDegrees), kUp));
  CharacterController& cc = player.add<CharacterController>();
  cc.height = 2.f * kPlayerHalfHeight;
  cc.radius = 0.4f;
  cc.stepOffset = 0.35f;
  AudioMixer& mixer = world.service<AudioMixer>();
  AudioSource& voice = player.add<AudioSource>();  // landing and posture sounds
  voice.playOnAwake = false;
  player.add<PushObjects>();
  player.add<TargetFps>();

  // The body: posture and walk animation, and the collider the weapons and traps meet.
  Object& body = world.create("PlayerBody", &player);
  body.setLayer(playerLayer);
  Rigidbody& bodyRb = body.add<Rigidbody>();
  bodyRb.isKinematic = true;
  bodyRb.useGravity = false;
  BoxCollider& bodyCol = body.add<BoxCollider>();
  bodyCol.isTrigger = true;
  bodyCol.size = Vec3(0.6f, 2.f, 0.6f);
  Object& head = world.create("Head", &body);
  head.transform().setLocalPosition(Vec3(0.f, kEyeHeight, 0.f));
  Object& bob = world.create("Bob", &head);
  Animator& anim = body.add<Animator>();
  anim.setController(bodyController());

  // The camera rides the head (the animations move it) and CameraLook pitches it.
  Camera& camera = addCamera(world, &player, "MainCamera", Vec3(0.f, kEyeHeight, 0.f), Quat(1.f, 0.f, 0.f, 0.f), 65.f);
  camera.nearClipPlane = 0.05f;
  camera.farClipPlane = 120.f;
  Object& camObject = camera.object();
  camObject.setTag("MainCamera");
  camObject.add<AudioListener>();
  // The torch, a little below and right of the eye. A long range for its intensity keeps its
  // falloff flat: props at arm's length are not blown out, the far end of a corridor still lit.
  addSpotLight(world, &camObject, "Torch", Vec3(0.25f, -0.2f, 0.f), eulerDegrees(-2.f, -3.f, 0.f),
               Vec4(1.f, 0.95f, 0.85f, 1.f), 1.3f, 60.f, 44.f);
  FollowTransform& follow = camObject.add<FollowTransform>();
  follow.Target = bob;
  // While the look is free CameraLook sets the pitch after this; while frozen (waking on the
  // floor, a bad fall) the view takes the head's own tilt.
  follow.RotationFollow = true;
  WallChecker& wall = camObject.add<WallChecker>();
  wall.wallLayer = notMine;
  wall.checkDistance = 0.7f;

  Object& feet = world.create("Footsteps", &player);
  feet.transform().setLocalPosition(Vec3(0.f, -kPlayerHalfHeight, 0.f));
  AudioSource& steps = feet.add<AudioSource>();
  steps.playOnAwake = false;
  steps.volume = 0.7f;

  Object& air = world.create("AirSound", &player);
  AudioSource& wind = air.add<AudioSource>(mixer.clip("FallWind"));
  wind.loop = true;
  wind.volume = 0.8f;
  air.setActive(false);

  MovementController& m = player.add<MovementController>();
  m.PC = desktop;
  m.FootSteps = &steps;
  m.PlayerFootsteps = {"FootstepConcrete1", "FootstepConcrete2", "FootstepConcrete3", "FootstepConcrete4"};
  m.PlayerMetalFootsteps = {"FootstepMetal1", "FootstepMetal2", "FootstepMetal3", "FootstepMetal4"};
  m.PlayerAnimations = &anim;
  m.AirSound = air;
  m.AnimationsCol = &bodyCol;
  m.Layer = notMine;

  CameraLook& look = player.add<CameraLook>();
  look.camera = camObject;
  // Pitch turns about +x, which looks down: up on the mouse or a drag up must look up.
  look.invertY = true;
  look.m_TopClamp = 85.f;
  look.m_BottomClamp = 85.f;
  look.sensitivity = desktop ? Vec2(1.f) : Vec2(12.f);

  buildControls(world, player, m, desktop);

  // `walkto` walks this controller: the step is movement input, so the walk looks and sounds
  // like the player's own.
  setWalkMover([](Object& walker, Vec3 delta) {
    if (MovementController* mc = walker.get<MovementController>()) mc->scriptedStep(Vec3(delta.x, 0.f, delta.z));
    else walker.transform().translate(delta);
  });
  // `goto` and `face` tip the look itself, which owns the camera's pitch.
  setLookPitcher([](Object& body, float pitchDown) {
    CameraLook* look = body.get<CameraLook>();
    if (look) look->verticalRotation = pitchDown;
    return look != nullptr;
  });
  return player;
}

}  // namespace lk
