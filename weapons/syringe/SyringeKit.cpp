/*
 * Assembles a working syringe gun out of objects that other builders have already placed in the
 * scene. The game controller supplies the interaction and inventory, the player's camera carries
 * the muzzle, and the inventory's hand model receives the animator, audio source and loaded
 * syringe. References are looked up once during the build and stored on the gun, so whatever they
 * point to must exist beforehand. Without a player or hand model, the matching references stay
 * unset and the rest is still built.
 */
#include "weapons/syringe/SyringeKit.h"

#include "facility/interaction/DestroyTarget.h"
#include "facility/interaction/Interact.h"
#include "facility/interaction/Inventory.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Painter.h"
#include "platform/render/SceneKit.h"
#include "platform/ui/Controls.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "weapons/knockdown/KillDorvah.h"
#include "weapons/syringe/SyringeCheck.h"
#include "weapons/syringe/SyringeGun.h"

namespace lk {
namespace {

constexpr float kBrokenSeconds = 60.f;  // a broken syringe lies this long

// The held gun (pointing ahead, its barrel along its X): a short kick as the syringe leaves.
std::shared_ptr<const AnimatorController> gunController(const Transform& held) {
  AnimatorController c;
  // The clip's keys are absolute, so the kick is built around the pose the model has now; place
  // the held gun before calling this, or the shot will pull it back to the old pose.
  const Vec3 rest = glm::degrees(glm::eulerAngles(held.localRotation()));
  const Vec3 at = held.localPosition();
  AnimationClip shoot("SyringeGunShoot");
  // Tilts 8 degrees about Z within 0.05 s, then takes 0.2 s to settle; the first and last keys
  // match, so repeated shots don't accumulate an offset.
  shoot.eulerAngles("", 0.f, rest).eulerAngles("", 0.05f, rest + Vec3(0.f, 0.f, 8.f)).eulerAngles("", 0.25f, rest);
  shoot.position("", 0.f, at).position("", 0.05f, at - Vec3(0.f, 0.f, 0.05f)).position("", 0.25f, at);
  c.state("Idle", AnimationClip("Idle")).state("SyringeGunShoot", std::move(shoot));
  return std::make_shared<const AnimatorController>(std::move(c));
}

// What is left where a syringe struck: the emptied barrel and its needle, bent off.
Object& brokenSyringeTemplate(World& world) {
  Object& broken = world.create("BrokenSyringe");
  broken.setActive(false);
  Painter p(world, broken);
  p.cylinder("Barrel", Vec3(0.f, 0.f, -0.04f), 0.012f, 0.08f, Vec4(0.75f, 0.85f, 0.9f, 1.f),
             glm::angleAxis(glm::radians(90.f), kRight));
  // The barrel is turned 90 degrees and the needle 60 about the same axis, which leaves the needle
  // 30 degrees out of line.
  p.cylinder("Needle", Vec3(0.01f, 0.f, 0.015f), 0.0015f, 0.04f, Vec4(0.7f, 0.7f, 0.72f, 1.f),
             glm::angleAxis(glm::radians(60.f), kRight));
  broken.add<DestroyTarget>().Timer = kBrokenSeconds;
  return broken;
}

// The loaded syringe and its needle, gathered as the first two children of one object that
// shows them while the gun is loaded.
void loadedSyringe(World& world, Object& held) {
  Object& dart = world.create("LoadedSyringe", &held);
  // The order of the names sets the child order, syringe before needle. A missing part is skipped,
  // which would move the needle to first place.
  for (const char* part : {"Syringe", "Needle"})
    if (Object* o = held.child(part)) o->setParent(&dart, true);
  dart.add<SyringeCheck>();
}

}  // namespace

void buildSyringeGun(World& world) {
  World::BuildScope build(world);
  Object* gc = world.findPath("GameController");
  Interact* interact = gc ? gc->get<Interact>() : nullptr;
  Inventory* inventory = gc ? gc->get<Inventory>() : nullptr;
  if (!interact || !inventory) {
    logWarning("buildSyringeGun: no interaction on the GameController; the syringe gun is left out");
    return;
  }
  AudioMixer& mixer = world.service<AudioMixer>();
  SyringeGun& gun = gc->add<SyringeGun>();
  // These assignments override the defaults in SyringeGun, so tuning only the header has no effect
  // on this gun.
  gun.timeBetweenShooting = 1.f;
  gun.spread = 0.01f;
  gun.range = 30.f;
  gun.timeBetweenShots = 0.2f;
  gun.magazineSize = 1;
  gun.bulletsPerTap = 1;
  gun.whatIsEnemy = ~Layers::mask({"Player", "trig"});
  gun.InventoryCheck = inventory;
  gun.KillDorvahScript = gc->get<KillDorvah>();
  gun.Days = gc->get<DaysManager>();
  gun.ShootSound = mixer.clip("SyringeShot");
  gun.ReloadSound = mixer.clip("SyringeReload");
  if (Object* player = world.findPath("Player")) {
    gun.PlayerScript = player->get<MovementController>();
    if (Object* view = player->child("MainCamera")) {
      Object& muzzle = world.create("SyringeAttackPoint", view);
      muzzle.transform().setLocalPosition(Vec3(0.f, -0.1f, 0.4f));  // on the line of sight: it hits what the ring is on
      gun.attackPoint = muzzle;
    }
  }
  if (Object* held = inventory->SryingegunHand.get()) {
    held->add<Animator>().setController(gunController(held->transform()));
    held->add<AudioSource>().playOnAwake = false;
    loadedSyringe(world, *held);
    gun.Gun = held;
  }
  gun.BrokenSyringe = brokenSyringeTemplate(world);
  gun.ShootButton = interact->ShootButtonSryinge;
  if (Button* b = interact->ShootButtonSryinge ? interact->ShootButtonSryinge->get<Button>() : nullptr) {
    // The handler holds a checked reference, so a press after the gun is gone does nothing.
    Ref<SyringeGun> ref(&gun);
    b->onClick.add([ref] {
      if (ref) ref->Shoot();
    });
  }
  interact->SyringeGunScript = &gun;
}

}  // namespace lk
