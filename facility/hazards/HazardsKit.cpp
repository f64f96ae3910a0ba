#include "facility/hazards/HazardsKit.h"

#include <string>
#include <vector>

#include "facility/hazards/BearTrap.h"
#include "facility/interaction/InteractionKit.h"
#include "facility/plan/KitFinder.h"
#include "facility/hazards/MotionSensor.h"
#include "facility/puzzles/PuzzlesManager.h"
#include "facility/hazards/Respawn.h"
#include "facility/hazards/Teleport.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/SceneKit.h"
#include "setup/LoadPrefs.h"

namespace lk {
namespace {

Object* inactiveNamed(World& world, std::string_view name) {
  for (Object* o : world.objects())
    if (o->name() == name) return o;
  return nullptr;
}

AudioSource& spatialSource(Object& o, const char* clip, float range) {
  AudioSource& audio = o.add<AudioSource>(ClipLibrary::shared().clip(clip));
  audio.playOnAwake = false;
  audio.spatialBlend = 1.f;
  audio.maxDistance = range;
  audio.rolloff = AudioRolloff::Linear;
  return audio;
}

constexpr float kJawLength = 0.2f;    // metres, hinge to tip
constexpr float kJawShut = 80.f;      // degrees each jaw turns up
constexpr float kSnapSeconds = 0.08f;

// The two jaws lie open on either side of the plate and swing up about their hinges (local Z).
AnimationClip snapClip() {
  AnimationClip c("Beartrap");
  c.eulerAngles("JawA", 0.f, Vec3(0.f)).eulerAngles("JawA", kSnapSeconds, Vec3(0.f, 0.f, kJawShut));
  c.eulerAngles("JawB", 0.f, Vec3(0.f)).eulerAngles("JawB", kSnapSeconds, Vec3(0.f, 0.f, -kJawShut));
  // The spring jumps as it lets go (keys on a child: the trap itself stays where it was laid).
  c.position("Spring", 0.f, Vec3(0.f, 0.04f, 0.f)).position("Spring", kSnapSeconds, Vec3(0.f, 0.07f, 0.f));
  c.position("Spring", 0.2f, Vec3(0.f, 0.04f, 0.f));
  return c;
}

void fitSensor(World& world, Object& sensor, const std::shared_ptr<Material>& light, Object& noise) {
  const auto* volume = sensor.get<BoxCollider>();
  const float halfHeight = volume ? volume->size.y * 0.5f : 1.5f;
  // The sensor hangs at the top of its volume; the noise is let go just above the floor.
  Object& body = addBox(world, &sensor, "SensorBody", Vec3(0.f, halfHeight - 0.15f, 0.f), Vec3(0.16f, 0.1f, 0.1f),
                        MaterialKind::Dark);
  addBox(world, &body, "SensorLight", Vec3(0.f, -0.05f, 0.f), Vec3(0.05f, 0.02f, 0.05f), light);
  Object& at = world.create("NoisePos", &sensor);
  at.transform().setLocalPosition(Vec3(0.f, -halfHeight + 0.2f, 0.f));
  spatialSource(sensor, "SensorBeep", 20.f);
  MotionSensor& m = sensor.add<MotionSensor>();
  m.SensorMat = light;
  m.NoiseObject = noise;
  m.NoisePos = at;
}

}  // namespace

Object& buildBearTrapTemplate(World& world) {
  if (Object* t = inactiveNamed(world, "BearTrap")) return *t;
  World::BuildScope scope(world);
  Object& trap = world.create("BearTrap");
  addBox(world, &trap, "Plate", Vec3(0.f, 0.015f, 0.f), Vec3(0.5f, 0.03f, 0.22f), MaterialKind::Metal);
  addBox(world, &trap, "Spring", Vec3(0.f, 0.04f, 0.f), Vec3(0.08f, 0.03f, 0.08f), MaterialKind::Dark);
  for (int side : {-1, 1}) {
    Object& jaw = world.create(side < 0 ? "JawA" : "JawB", &trap);
    jaw.transform().setLocalPosition(Vec3(0.22f * static_cast<float>(side), 0.035f, 0.f));
    addBox(world, &jaw, "Teeth", Vec3(-0.5f * kJawLength * static_cast<float>(side), 0.f, 0.f),
           Vec3(kJawLength, 0.015f, 0.2f), MaterialKind::Metal);
  }
  // A trigger on a visible layer: the interaction ray must find the trap that holds the player.
  BoxCollider& c = trap.add<BoxCollider>();
  c.isTrigger = true;
  c.size = Vec3(0.5f, 0.3f, 0.5f);
  c.center = Vec3(0.f, 0.15f, 0.f);
  // Laid where it stays: a kinematic body, so the trigger sits on the floor it was put on.
  trap.add<Rigidbody>().isKinematic = true;
  Animation& anim = trap.add<Animation>();
  anim.addClip(snapClip());
  anim.playAutomatically = false;
  spatialSource(trap, "BearTrapSnap", 30.f);

  // The snap's noise drops from knee height so that it lands on the floor and calls the enemies.
  Object& noise = buildNoiseTemplate(world, "BearTrapNoise", "", 3.f);
  if (auto* sphere = noise.get<SphereCollider>()) sphere->center = Vec3(0.f, 0.3f, 0.f);

  BearTrap& b = trap.add<BearTrap>();
  b.NoiseMaker = noise;
  b.EnterTrap = ClipLibrary::shared().clip("BearTrapSnap");
  b.ExitTrap = ClipLibrary::shared().clip("BearTrapOpen");
  trap.setActive(false);
  return trap;
}

void buildHazards(World& world) {
  World::BuildScope scope(world);
  Object* facility = world.findPath("Facility");
  if (!facility) {
    logWarning("buildHazards: no Facility; build it first");
    return;
  }

  // Motion sensors: one light material for all, so they blink together.
  const FacilityFinder f{facility, "buildHazards"};
  const std::vector<Object*> sensors = f.all("MotionSensor");
  if (!sensors.empty()) {
    auto light = makeMaterial(MaterialKind::Plain);
    light->setColor(Vec4(0.35f, 0.05f, 0.05f, 1.f));
    light->setColor("_EmissionColor", Vec4(3.f, 0.2f, 0.2f, 1.f));
    Object& noise = buildNoiseTemplate(world, "SensorNoise", "", 3.f);
    for (Object* s : sensors) fitSensor(world, *s, light, noise);
  }
  Object* gc = world.findPath("GameController");
  if (auto* prefs = gc ? gc->get<LoadPrefs>() : nullptr) {
    // The game setup shows them in the Timed mode only.
    if (Object* group = facility->child("MotionSensors")) prefs->MotionSensors = group;
    else logWarning("buildHazards: no MotionSensors group");
  }

  // The gas zone's entrance carries the player back out until the gas is off.
  const std::vector<Object*> entrance = f.all("GasZoneEntrance"), exit = f.all("GasZoneExit");
  if (!entrance.empty() && !exit.empty()) {
    Teleport& t = entrance.front()->add<Teleport>();
    t.teleportTarget = exit.front();
    if (gc) t.Puzzles = gc->get<PuzzlesManager>();
  } else {
    logWarning("buildHazards: no GasZoneEntrance or GasZoneExit");
  }

  // The track pit's ends carry the player back up to the platform: the pit is 1.2 m deep.
  for (const char* end : {"TrackPitWest", "TrackPitEast"}) {
    Object* pit = f.any(end);
    Object* out = f.any(std::string(end) + "Exit");
    if (!pit || !out) continue;
    Teleport& t = pit->add<Teleport>();
    t.teleportTarget = out;
    t.DontShowText = true;
  }

  // What must not be lost: the player and every dropped item.
  if (Object* player = world.findPath("Player")) player->add<Respawn>();
  if (Object* templates = inactiveNamed(world, "ItemTemplates"))
    for (Transform* t : templates->transform().children()) t->object().add<Respawn>();
}

}  // namespace lk
