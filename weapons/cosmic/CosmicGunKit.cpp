/*
 * Builds the gun from the inside out: the explosion template, then the projectile template that
 * refers to it, then the manager that copies the projectile on a shot. The manager is wired to the
 * player's view for its muzzle, to the held model for coils and sound, to the hands for the arms'
 * kick, and to the fire button for its press. Both templates stay inactive in the world and serve
 * as sources for copies. The inventory and interaction must already exist on the game controller,
 * because the held model and the button are reached through them.
 */
#include "weapons/cosmic/CosmicGunKit.h"

#include "facility/interaction/DestroyTarget.h"
#include "facility/interaction/Interact.h"
#include "facility/interaction/Inventory.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/SceneKit.h"
#include "platform/ui/Controls.h"
#include "player/MovementController.h"
#include "weapons/cosmic/CosmicBullet.h"
#include "weapons/cosmic/CosmicExplosion.h"
#include "weapons/cosmic/CosmicGunManager.h"

namespace lk {
namespace {

constexpr float kBlastRadius = 2.5f;  // metres
const Vec4 kCosmicBlue{0.45f, 0.9f, 1.f, 1.f};

// The emission colour needs its keyword enabled to show; its parts may exceed 1 for a brighter
// glow, as the flash's do.
std::shared_ptr<Material> glow(Vec4 color, Vec4 emission, bool seeThrough) {
  auto m = makeMaterial(MaterialKind::Plain);
  if (seeThrough) m->setShader("Transparent");
  m->setColor(color);
  m->setColor("_EmissionColor", emission);
  m->enableKeyword("_EMISSION");
  return m;
}

// The spent core shrinks to a spark and swells back while the gun recharges.
std::shared_ptr<const AnimatorController> coilController(float cooldown) {
  AnimatorController c;
  AnimationClip reloading("Reloading");
  // With the default cooldown of 4 s the core drops to a quarter of its size by 0.1 s and is back
  // at full size at 4 s, just as the charge returns.
  reloading.scale("Core", 0.f, Vec3(1.f)).scale("Core", 0.1f, Vec3(0.25f)).scale("Core", cooldown, Vec3(1.f));
  c.state("Idle", AnimationClip("Idle")).state("Reloading", std::move(reloading));
  c.transition("Reloading", "Idle").afterExitTime();
  return std::make_shared<const AnimatorController>(std::move(c));
}

std::shared_ptr<const AnimatorController> armsController() {
  AnimatorController c;
  AnimationClip shoot("Shoot");
  // A quick kick and a slow settle: 6 degrees of pitch within 0.05 s, then back to rest by 0.35 s.
  shoot.eulerAngles("", 0.f, Vec3(0.f)).eulerAngles("", 0.05f, Vec3(-6.f, 0.f, 0.f)).eulerAngles("", 0.35f, Vec3(0.f));
  c.state("Idle", AnimationClip("Idle")).state("Shoot", std::move(shoot));
  return std::make_shared<const AnimatorController>(std::move(c));
}

}  // namespace

// A bright ball that swells and is gone, a light that flashes over the room, and the blast.
Object& buildCosmicExplosion(World& world) {
  Object& blast = world.create("CosmicExplosion");
  // Made inactive before its parts are added, so the template's own sound, timers and volume stay
  // idle.
  blast.setActive(false);
  blast.setLayer(Layers::index("Debris"));
  Rigidbody& rb = blast.add<Rigidbody>();
  // A kinematic body without gravity keeps the blast hanging where it was placed while its volume
  // reports entries.
  rb.isKinematic = true;
  rb.useGravity = false;
  SphereCollider& volume = blast.add<SphereCollider>();
  volume.radius = kBlastRadius;
  volume.isTrigger = true;
  blast.add<CosmicExplosion>();
  Object& flash = addMeshObject(world, &blast, "Flash", Mesh::sphere(1.f, 20, 14),
                                glow(Vec4(0.8f, 0.95f, 1.f, 0.7f), Vec4(4.f, 6.f, 7.f, 1.f), true), Vec3(0.f));
  flash.transform().setLocalScale(Vec3(0.2f));
  AnimationClip swell("Flash");
  // The mesh has a radius of 1, so the scale is the radius in metres: 0.2 at first, 2.5 at 0.12 s
  // to match the trigger volume, and nothing at 0.45 s.
  swell.scale("", 0.f, Vec3(0.2f)).scale("", 0.12f, Vec3(kBlastRadius)).scale("", 0.45f, Vec3(0.f));
  flash.add<Animation>().addClip(std::move(swell));
  Light& light = addPointLight(world, &blast, "Light", Vec3(0.f), kCosmicBlue, 7.f, 16.f);
  // The light has a timer of its own, so it goes while the blast object stays on for its sound.
  light.object().add<DestroyTarget>().Timer = 0.3f;
  AudioSource& bang = blast.add<AudioSource>(world.service<AudioMixer>().clip("CosmicExplosion"));
  bang.playOnAwake = true;
  bang.spatialBlend = 1.f;
  bang.minDistance = 3.f;
  bang.maxDistance = 60.f;
  blast.add<DestroyTarget>().Timer = 2.5f;  // the blast's sound dies away
  return blast;
}

namespace {

Object& bulletTemplate(World& world, Object& explosion) {
  Object& bullet = world.create("CosmicBullet");
  bullet.setActive(false);
  bullet.setLayer(Layers::index("Debris"));
  bullet.add<SphereCollider>().radius = 0.09f;
  Rigidbody& rb = bullet.add<Rigidbody>();
  rb.mass = 0.2f;
  // Without gravity the shot flies straight; at the manager's default 18 metres per second and a
  // life of 5 s it covers about 90 metres at the most.
  rb.useGravity = false;
  addMeshObject(world, &bullet, "Orb", Mesh::sphere(0.09f, 14, 10), glow(Vec4(0.7f, 0.95f, 1.f, 1.f), Vec4(2.f, 4.f, 5.f, 1.f), false),
                Vec3(0.f));
  addPointLight(world, &bullet, "Light", Vec3(0.f), kCosmicBlue, 2.f, 6.f);
  bullet.add<CosmicBullet>().CosmicExplosion = explosion;
  return bullet;
}

}  // namespace

void buildCosmicGun(World& world) {
  World::BuildScope build(world);
  Object* gc = world.findPath("GameController");
  Interact* interact = gc ? gc->get<Interact>() : nullptr;
  Inventory* inventory = gc ? gc->get<Inventory>() : nullptr;
  // Tested before any object is created, so a missing part leaves no half-built gun behind.
  if (!interact || !inventory) {
    logWarning("buildCosmicGun: no interaction on the GameController; the cosmic gun is left out");
    return;
  }
  AudioMixer& mixer = world.service<AudioMixer>();
  CosmicGunManager& gun = gc->add<CosmicGunManager>();
  gun.InventoryScript = inventory;
  gun.ShootSound = mixer.clip("CosmicZap");
  gun.ReloadSound = mixer.clip("CosmicRecharge");
  gun.BulletPrefab = bulletTemplate(world, buildCosmicExplosion(world));
  // Without a player or a view the muzzle stays empty, and Shoot then refuses to fire.
  if (Object* player = world.findPath("Player")) {
    gun.PlayerScript = player->get<MovementController>();
    if (Object* view = player->child("MainCamera")) {
      // Clear of the player's own body, on his line of sight.
      Object& muzzle = world.create("CosmicGunSpawnPoint", view);
      muzzle.transform().setLocalPosition(Vec3(0.f, -0.05f, 0.75f));
      gun.SpawnPoint = muzzle;
    }
  }
  if (Object* held = inventory->CosmicGunHand.get()) {
    // The clip takes its length from Cooldown as it is now; a later change to Cooldown alters the
    // recharge but not the animation.
    held->add<Animator>().setController(coilController(gun.Cooldown));
    gun.CoilAnim = held->get<Animator>();
    AudioSource& a = held->add<AudioSource>();
    a.playOnAwake = false;
    gun.GunSounds = &a;
    if (Object* hands = held->parent()) {
      Animator* arms = hands->get<Animator>();  // the shotgun's, when it is built
      // An animator already on the hands keeps its controller, and Shoot plays that controller's
      // "Shoot" state.
      if (!arms) {
        arms = &hands->add<Animator>();
        arms->setController(armsController());
      }
      gun.PlayerAnimations = arms;
    }
  }
  if (Button* b = interact->ShootButtonCosmicGun ? interact->ShootButtonCosmicGun->get<Button>() : nullptr) {
    // The press holds a Ref instead of a plain reference, so it does nothing once the manager is
    // gone.
    Ref<CosmicGunManager> ref(&gun);
    b->onClick.add([ref] {
      if (ref) ref->Shoot();
    });
  }
}

}  // namespace lk
