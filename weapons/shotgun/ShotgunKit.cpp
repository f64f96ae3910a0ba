/*
 * Puts the shotgun together from what the scene already holds. It looks up the interaction,
 * inventory, player and Child, adds the gun component to the game controller, and fills in its
 * references, clips, sounds and effect templates. The first two are required, and without them
 * nothing is built; the rest may be absent, which leaves that reference empty. Lookups happen
 * once, so the knock-down, the day cycle and the Child must exist before this runs to be
 * connected.
 */
#include "weapons/shotgun/ShotgunKit.h"

#include "facility/interaction/DestroyTarget.h"
#include "facility/interaction/Interact.h"
#include "facility/interaction/InteractionKit.h"
#include "facility/interaction/Inventory.h"
#include "enemies/brain/EnemyModel.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/SceneKit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "weapons/knockdown/KillDorvah.h"
#include "weapons/shotgun/Shotgun.h"

namespace lk {
namespace {

// The held gun: a kick and the pump worked back and forth; the empty gun sags.
// The held gun (held pointing ahead, its barrel along its X): a kick, the pump worked back and
// forth, and the empty gun sagging.
std::shared_ptr<const AnimatorController> gunController() {
  AnimatorController c;
  const Vec3 rest(0.f, -90.f, 0.f), kicked(0.f, -90.f, 14.f);
  const Vec3 at(0.f, 0.f, 0.35f), back(0.f, 0.f, 0.25f);
  // Shared by Shoot and Load: in 0.06 s the gun goes 10 cm back and tips 14 degrees, then is at
  // rest again by 0.3 s. The empty path means the animated object itself.
  const auto kick = [&](AnimationClip& clip) {
    clip.eulerAngles("", 0.f, rest).eulerAngles("", 0.06f, kicked).eulerAngles("", 0.3f, rest);
    clip.position("", 0.f, at).position("", 0.06f, back).position("", 0.3f, at);
  };
  AnimationClip shoot("Shoot");
  kick(shoot);
  AnimationClip load("Load");
  kick(load);
  // The pump waits until 0.35 s, just after the kick ends. It slides 12 cm back by 0.5 s, from 0.1
  // to -0.02 along X, and is forward again at 0.7 s.
  load.position("Pump", 0.35f, Vec3(0.1f, 0.026f, 0.f)).position("Pump", 0.5f, Vec3(-0.02f, 0.026f, 0.f)).position("Pump", 0.7f, Vec3(0.1f, 0.026f, 0.f));
  AnimationClip empty("Empty");
  // Ends on the lowered pose with no key back to rest, so the gun stays down until another clip is
  // played.
  empty.eulerAngles("", 0.f, rest).eulerAngles("", 0.3f, Vec3(0.f, -90.f, -10.f));
  c.state("Idle", AnimationClip("Idle")).state("Shoot", std::move(shoot)).state("Load", std::move(load)).state("Empty", std::move(empty));
  return std::make_shared<const AnimatorController>(std::move(c));
}

std::shared_ptr<const AnimatorController> armsController() {
  AnimatorController c;
  AnimationClip shoot("Shoot");
  shoot.eulerAngles("", 0.f, Vec3(0.f)).eulerAngles("", 0.05f, Vec3(-6.f, 0.f, 0.f)).eulerAngles("", 0.35f, Vec3(0.f));
  c.state("Idle", AnimationClip("Idle")).state("Shoot", std::move(shoot));
  return std::make_shared<const AnimatorController>(std::move(c));
}

// The shove at the hit: a small solid ball there for a moment.
Object& pushTemplate(World& world) {
  Object& push = world.create("ShotgunPush");
  push.setActive(false);
  push.setLayer(Layers::index("Debris"));
  push.add<SphereCollider>().radius = 0.35f;
  Rigidbody& rb = push.add<Rigidbody>();
  // Kinematic, so the ball shoves loose bodies without falling or being pushed away itself.
  rb.isKinematic = true;
  push.add<DestroyTarget>().Timer = 0.15f;
  return push;
}

// Two shells, bottom right.
void shellDisplay(World& world, Object& slots, Shotgun& gun) {
  if (Text* t = slots.get<Text>()) t->text.clear();
  const Vec4 brass(0.85f, 0.2f, 0.12f, 1.f);
  for (int i = 0; i < 2; ++i) {
    // Slot1 sits at -18 - 34 = -52 and Slot2 at -18 from the right edge, which leaves 12 between
    // shells 22 wide. Slot2 is the one that goes out first, so the display empties from the right.
    Object& s = addUiObject(world, i == 0 ? "Slot1" : "Slot2", slots,
                            RectTransform(Vec2(1.f, 0.5f), Vec2(-18.f - 34.f * static_cast<float>(1 - i), 0.f), Vec2(22.f, 46.f)));
    s.add<Image>(brass).cornerRadius = 6.f;
    (i == 0 ? gun.Slot1 : gun.Slot2) = s;
  }
}

}  // namespace

Object& buildMuzzleFlashTemplate(World& world, const std::string& name) {
  Object& flash = world.create(name);
  flash.setActive(false);
  auto m = makeMaterial(MaterialKind::Plain);
  m->setColor(Vec4(1.f, 0.8f, 0.4f, 1.f));
  m->setColor("_EmissionColor", Vec4(6.f, 4.f, 1.5f, 1.f));
  m->enableKeyword("_EMISSION");
  // The box is 0.2 long and centred 0.1 ahead, so it reaches from the muzzle point forward to the
  // light at its far end.
  addBox(world, &flash, "Flash", Vec3(0.f, 0.f, 0.1f), Vec3(0.12f, 0.12f, 0.2f), m);
  addPointLight(world, &flash, "Light", Vec3(0.f, 0.f, 0.2f), Vec4(1.f, 0.75f, 0.4f, 1.f), 4.f, 8.f);
  flash.add<DestroyTarget>().Timer = 0.08f;
  return flash;
}

void buildShotgun(World& world) {
  World::BuildScope build(world);
  Object* gc = world.findPath("GameController");
  Interact* interact = gc ? gc->get<Interact>() : nullptr;
  Inventory* inventory = gc ? gc->get<Inventory>() : nullptr;
  // Checked before anything is added, so a failed build leaves no half-made gun on the controller.
  if (!interact || !inventory) {
    logWarning("buildShotgun: no interaction on the GameController; the shotgun is left out");
    return;
  }
  AudioMixer& mixer = world.service<AudioMixer>();
  Shotgun& gun = gc->add<Shotgun>();
  gun.range = 40.f;
  gun.magazineSize = 2;
  gun.bulletsShot = 1;
  // The ray starts inside the player's view, so the Player layer is left out to keep the shot from
  // stopping on the player.
  gun.whatIsEnemy = ~Layers::mask({"Player", "trig"});
  gun.InventoryScript = inventory;
  // Null if the knock-down is not built yet, and then hits on the four adult enemies have no
  // effect.
  gun.KillDorvahScript = gc->get<KillDorvah>();
  gun.Days = gc->get<DaysManager>();
  gun.ShootSound = mixer.clip("ShotgunBlast");
  gun.ReloadSound = mixer.clip("ShotgunReload");
  gun.EmptySound = mixer.clip("SwitchClick");
  if (Object* player = world.findPath("Player")) {
    gun.PlayerScript = player->get<MovementController>();
    if (Object* view = player->child("MainCamera")) {
      Object& muzzle = world.create("ShotgunAttackPoint", view);
      muzzle.transform().setLocalPosition(Vec3(0.f, -0.1f, 0.4f));  // on the line of sight: it hits what the ring is on
      gun.attackPoint = muzzle;
    }
  }
  if (Object* held = inventory->ShotgunHand.get()) {
    held->add<Animator>().setController(gunController());
    AudioSource& a = held->add<AudioSource>();
    // The source has no clip of its own to start with; Shotgun plays each sound on it as a
    // one-shot.
    a.playOnAwake = false;
    gun.Gun = held;
    // The arms get an animator of their own on the parent, so their recoil runs together with the
    // gun's clip instead of replacing it.
    if (Object* hands = held->parent()) {
      Animator& arms = hands->add<Animator>();
      arms.setController(armsController());
      gun.Anim = &arms;
    }
  }
  gun.muzzleFlash = buildMuzzleFlashTemplate(world, "ShotgunMuzzleFlash");
  gun.Noise = buildNoiseTemplate(world, "ShotgunNoise", "", 2.f);
  gun.PushCol = pushTemplate(world);
  if (Object* child = world.findPath("Child")) gun.Baby = child->get<EnemyModel>();
  gun.ShootButton = interact->ShootButton;
  if (Button* b = interact->ShootButton ? interact->ShootButton->get<Button>() : nullptr) {
    // The button may outlive the gun, so the handler holds a checked reference rather than a bare
    // pointer.
    Ref<Shotgun> ref(&gun);
    b->onClick.add([ref] {
      if (ref) ref->Shoot();
    });
  }
  if (interact->AmmoSlots) shellDisplay(world, *interact->AmmoSlots, gun);
  interact->ShotgunScript = &gun;
}

}  // namespace lk
