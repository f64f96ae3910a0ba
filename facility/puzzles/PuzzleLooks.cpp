#include "facility/puzzles/PuzzleLooks.h"

#include <cmath>
#include <vector>

#include "facility/interaction/InteractionKit.h"
#include "facility/interaction/Items.h"
#include "facility/plan/KitFinder.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/LampFlicker.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneKit.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Graphics.h"

namespace lk {

Object& PartKit::pivot(Object& parent, const char* name, const Vec3& at, const Quat& r, float scale) {
  Object& o = world_.create(name, &parent);
  o.transform().setLocalPosition(at);
  o.transform().setLocalRotation(r);
  if (scale != 1.f) o.transform().setLocalScale(Vec3(scale));
  return o;
}

Object& PartKit::box(Object& parent, const std::string& name, const Vec3& centre, const Vec3& size, const Vec4& c,
                     const Quat& r, bool glow) {
  return addMeshObject(world_, &parent, name, world_.service<RenderAssets>().box(size), paint(c, glow), centre, r);
}

Object& PartKit::cylinder(Object& parent, const char* name, const Vec3& centre, float radius, float height,
                          const Vec4& c, const Quat& r) {
  return addMeshObject(world_, &parent, name, Mesh::cylinder(radius, height, 12), paint(c, false), centre, r);
}

std::shared_ptr<Material> PartKit::paint(const Vec4& c, bool glow) {
  auto& m = materials_[std::make_tuple(int(c.r * 255), int(c.g * 255), int(c.b * 255), int(c.a * 255), glow)];
  if (!m) {
    if (c.a < 1.f) {
      m = std::make_shared<Material>(Shader::find("Transparent"));
    } else {
      m = makeMaterial(MaterialKind::Plain);
    }
    m->setColor(c);
    if (glow) {
      m->setColor("_EmissionColor", c);
      m->enableKeyword("_EMISSION");
    }
  }
  return m;
}

namespace {

const Quat kNoTurn{1.f, 0.f, 0.f, 0.f};
Quat aboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), kRight); }
Quat aboutY(float degrees) { return glm::angleAxis(glm::radians(degrees), kUp); }
Quat aboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), kForward); }

namespace tint {
const Vec4 steel{0.5f, 0.52f, 0.54f, 1.f}, darkSteel{0.22f, 0.23f, 0.25f, 1.f}, black{0.04f, 0.04f, 0.05f, 1.f},
    red{0.7f, 0.08f, 0.05f, 1.f}, copper{0.85f, 0.45f, 0.2f, 1.f}, cable{0.08f, 0.08f, 0.07f, 1.f},
    spark{1.f, 0.55f, 0.12f, 1.f}, arc{0.6f, 0.8f, 1.f, 1.f}, screen{0.01f, 0.03f, 0.015f, 1.f},
    phosphor{0.3f, 1.f, 0.4f, 1.f}, gas{0.45f, 0.78f, 0.2f, 0.16f}, purple{0.3f, 0.12f, 0.4f, 1.f};
}

// The builder's stand-in box goes: it is on the object itself, or its child "Model".
void hideStandIn(Object& o) {
  if (auto* r = o.get<MeshRenderer>()) r->setEnabled(false);
  if (Object* m = o.child("Model")) m->setActive(false);
}

Animator& animate(Object& o, AnimatorController c) {
  Animator& a = o.get<Animator>() ? *o.get<Animator>() : o.add<Animator>();
  a.setController(std::move(c));
  return a;
}

// A state that holds one pose of a part.
AnimationClip holdRotation(const char* name, std::string_view path, const Quat& q) {
  return AnimationClip(name).rotation(path, 0.f, q).lengthAtLeast(0.1f);
}

// Turns about the part's local Z by `degrees` (any amount, in 60-degree keys).
AnimationClip spinZ(const char* name, std::string_view path, float degrees, float seconds) {
  AnimationClip clip(name);
  const int steps = std::max(2, static_cast<int>(std::ceil(std::abs(degrees) / 60.f)));
  for (int i = 0; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    clip.rotation(path, seconds * f, aboutZ(degrees * f));
  }
  return clip;
}

// An item model standing in for a prop, turned and scaled into the prop's frame.
Object& itemLook(PartKit& k, Object& parent, Item item, const Vec3& at, const Quat& r, float scale) {
  Object& look = k.pivot(parent, "Look", at, r, scale);
  addItemModel(k.world(), look, item);
  return look;
}

// --- moving parts

}  // namespace

// A breaker switch: the handle points down while the power is on, flips up when switched off.
void fitSwitch(PartKit& k, Object& s) {
  constexpr float kDown = 150.f, kUp = 30.f;  // degrees about X: the rod leans out of the wall
  hideStandIn(s);
  k.box(s, "Plate", Vec3(0.f, 0.f, -0.055f), Vec3(0.2f, 0.3f, 0.04f), tint::darkSteel);
  k.box(s, "Slot", Vec3(0.f, 0.f, -0.033f), Vec3(0.035f, 0.2f, 0.006f), tint::black);
  Object& handle = k.pivot(s, "Handle", Vec3(0.f, 0.f, -0.03f), aboutX(kDown));
  k.box(handle, "Rod", Vec3(0.f, 0.07f, 0.f), Vec3(0.025f, 0.14f, 0.025f), tint::steel);
  k.box(handle, "Grip", Vec3(0.f, 0.14f, 0.f), Vec3(0.09f, 0.035f, 0.035f), tint::red);
  AnimatorController c;
  c.state("HandleDown", holdRotation("HandleDown", "Handle", aboutX(kDown)));
  c.state("HandleUp", AnimationClip::rotate("Handle", Vec3(kDown, 0.f, 0.f), Vec3(kUp, 0.f, 0.f), 0.35f));
  animate(s, std::move(c));
}

// The secret gate's lever: up until pulled, then it swings down.
Animator& fitLever(PartKit& k, Object& l) {
  constexpr float kUp = 20.f, kDown = 160.f;
  hideStandIn(l);
  k.box(l, "Base", Vec3(0.f, 0.f, -0.08f), Vec3(0.15f, 0.26f, 0.04f), tint::darkSteel);
  Object& arm = k.pivot(l, "Arm", Vec3(0.f, 0.f, -0.06f), aboutX(kUp));
  k.box(arm, "Rod", Vec3(0.f, 0.14f, 0.f), Vec3(0.03f, 0.28f, 0.03f), tint::steel);
  k.box(arm, "Knob", Vec3(0.f, 0.29f, 0.f), Vec3(0.06f, 0.06f, 0.06f), tint::black);
  AnimatorController c;
  c.state("LeverUp", holdRotation("LeverUp", "Arm", aboutX(kUp)));
  c.state("LeverDown", AnimationClip::rotate("Arm", Vec3(kUp, 0.f, 0.f), Vec3(kDown, 0.f, 0.f), 0.6f));
  return animate(l, std::move(c));
}

// The safe's door swings open on its hinge, its collider with it, so that what lies inside can
// be aimed at. The hinge is the edge the door's origin sits on, or its left edge (seen from the
// front) when the origin is at its centre; the door always opens outwards. The key the player
// turned is a part of the door: hidden (a speck inside it) until "OpenSafe" shows it.
Animator& fitSafe(PartKit& k, Object& door) {
  Vec3 centre(0.f), size(0.6f, 0.6f, 0.1f);
  if (auto* c = door.get<BoxCollider>()) {
    centre = c->center;
    size = c->size;
  }
  const float lo = centre.x - size.x * 0.5f, hi = centre.x + size.x * 0.5f;
  const float tol = 0.02f;
  float hingeX = lo, free = 1.f;  // free: the side of the hinge the door reaches to
  if (std::abs(lo) < tol) hingeX = 0.f;
  else if (std::abs(hi) < tol) hingeX = 0.f, free = -1.f;
  const float front = centre.z + size.z * 0.5f;
  const float lockX = hingeX + free * size.x * 0.82f;
  k.cylinder(door, "Dial", Vec3(hingeX + free * size.x * 0.5f, centre.y + 0.08f, front + 0.015f), 0.07f, 0.03f,
             tint::darkSteel, aboutX(90.f));
  k.box(door, "Handle", Vec3(lockX, centre.y - 0.1f, front + 0.03f), Vec3(0.03f, 0.16f, 0.03f), tint::steel);
  const Vec3 keyAt(lockX, centre.y + 0.06f, front + 0.045f);
  Object& key = itemLook(k, door, Item::Safekey, keyAt, aboutY(free * 90.f), 1.4f);
  key.transform().setLocalPosition(Vec3(centre.x, centre.y, centre.z));
  key.transform().setLocalScale(Vec3(0.01f));

  // Keys of a turn about the door's own Y axis through the hinge.
  const float seconds = 1.4f, degrees = -free * 105.f;
  const Vec3 p0 = door.transform().localPosition();
  const Quat q0 = door.transform().localRotation();
  const Vec3 hinge = p0 + q0 * Vec3(hingeX, 0.f, 0.f);
  AnimationClip open("OpenSafe");
  const int steps = 7;
  for (int i = 0; i <= steps; ++i) {
    const float f = static_cast<float>(i) / steps;
    const float eased = 1.f - (1.f - f) * (1.f - f);  // heavy: it slows as it opens
    const Quat q = q0 * aboutY(degrees * eased);
    open.position("", seconds * f, hinge + q * Vec3(-hingeX, 0.f, 0.f));
    open.rotation("", seconds * f, q);
  }
  open.position("Look", 0.f, keyAt).scale("Look", 0.f, Vec3(1.4f));
  AnimatorController c;
  c.state("Closed", nullptr);
  c.state("OpenSafe", std::move(open));
  Animator& a = animate(door, std::move(c));
  a.keepStateOnDisable = true;
  return a;
}

// A valve wheel on a stem: it turns twice round when the gas is shut off.
Animator& fitValveWheel(PartKit& k, Object& v) {
  hideStandIn(v);
  k.cylinder(v, "Stem", Vec3(0.f, 0.f, -0.03f), 0.02f, 0.08f, tint::steel, aboutX(90.f));
  Object& wheel = k.pivot(v, "Wheel", Vec3(0.f, 0.f, 0.01f));
  itemLook(k, wheel, Item::GasValve, Vec3(0.f, 0.f, -0.015f), aboutX(90.f), 1.6f);
  AnimatorController c;
  c.state("Idle", nullptr);
  c.state("RotateValve", spinZ("RotateValve", "Wheel", -720.f, 2.5f));
  return animate(v, std::move(c));
}

namespace {

// A bare spindle where a wheel belongs (the handwheel's and the valve's places).
void fitSpindle(PartKit& k, Object& place, float depth) {
  k.cylinder(place, "Spindle", Vec3(0.f, 0.f, depth * 0.5f + 0.03f), 0.022f, 0.06f, tint::steel, aboutX(90.f));
}

// The handwheel put on its spindle turns once as the metal door opens.
void fitPlacedHandle(PartKit& k, Object& h) {
  hideStandIn(h);
  Object& wheel = k.pivot(h, "Wheel", Vec3(0.f, 0.f, 0.09f));
  itemLook(k, wheel, Item::Handwheel, Vec3(0.f, 0.f, -0.015f), aboutX(90.f), 1.2f);
  AnimatorController c;
  c.state("Turn", spinZ("Turn", "Wheel", -360.f, 2.5f));
  animate(h, std::move(c));
}

// The panel key in its slot, its T handle out.
void fitPlacedPanelKey(PartKit& k, Object& key) {
  hideStandIn(key);
  k.box(key, "Socket", Vec3(0.f, 0.f, 0.052f), Vec3(0.07f, 0.07f, 0.006f), tint::black);
  itemLook(k, key, Item::PanelKey, Vec3(0.f, -0.012f, 0.09f), aboutY(90.f), 2.2f);
}

// The wheel on the ambulance's hub, its axle along the slot's thinnest side.
void fitPlacedCarWheel(PartKit& k, Object& wheel, const Object* slot) {
  hideStandIn(wheel);
  Vec3 size(0.3f, 0.7f, 0.7f);
  if (slot)
    if (auto* c = slot->get<BoxCollider>()) size = c->size;
  const bool alongX = size.x <= size.z;
  const Vec3 axle = alongX ? kRight : kForward;
  itemLook(k, wheel, Item::AmbulanceWheel, -axle * 0.1f, alongX ? aboutZ(-90.f) : aboutX(90.f), 1.f);
}

// The cosmic gun clamped in its cradle where the empty mount was; broken, its pieces.
void fitCosmicGun(PartKit& k, Object& placed, Object* broken) {
  const Vec3 cradleAt(0.f, -0.1f, 0.f), cradle(0.5f, 0.1f, 0.3f);
  hideStandIn(placed);
  k.box(placed, "Cradle", cradleAt, cradle, tint::darkSteel);
  itemLook(k, placed, Item::CosmicGun, Vec3(0.f, -0.05f, 0.f), kNoTurn, 1.2f);
  if (!broken) return;
  hideStandIn(*broken);
  k.box(*broken, "Cradle", cradleAt, cradle, tint::darkSteel);
  k.box(*broken, "Half1", Vec3(-0.1f, -0.01f, 0.f), Vec3(0.16f, 0.08f, 0.08f), tint::purple, aboutZ(14.f));
  k.box(*broken, "Half2", Vec3(0.12f, -0.03f, 0.03f), Vec3(0.14f, 0.07f, 0.08f), tint::purple,
        aboutY(28.f) * aboutZ(-18.f));
  k.box(*broken, "Shard", Vec3(0.02f, -0.04f, -0.06f), Vec3(0.04f, 0.015f, 0.03f), Vec4(0.3f, 0.9f, 1.f, 1.f),
        aboutY(40.f), true);
}

}  // namespace

// A button that sinks 3 cm into its panel and comes back.
Animator& fitPanelButton(Object& button) {
  const Vec3 p0 = button.transform().localPosition();
  const Vec3 in = p0 - button.transform().localRotation() * Vec3(0.f, 0.f, 0.03f);
  AnimatorController c;
  c.state("Idle", nullptr);
  c.state("FinalButtonPress",
          AnimationClip("FinalButtonPress").position("", 0.f, p0).position("", 0.08f, in).position("", 0.3f, p0));
  return animate(button, std::move(c));
}

// The ambulance pulls away as the screen goes black.
Animator& fitAmbulance(Object& amb) {
  const Vec3 p0 = amb.transform().localPosition();
  const Vec3 ahead = amb.transform().localRotation() * kForward;
  AnimatorController c;
  c.state("Parked", nullptr);
  c.state("AmbulanceMain", AnimationClip("AmbulanceMain")
                               .position("", 0.f, p0)
                               .position("", 1.f, p0 + ahead * 0.6f)
                               .position("", 1.8f, p0 + ahead * 2.4f)
                               .position("", 2.3f, p0 + ahead * 4.2f));
  return animate(amb, std::move(c));
}

namespace {

// --- hazards and effects

// Hot flecks that blink and jump about `at`, and a small light that flickers with them.
// They fly out along the object's +Z (away from its wall) unless `localTurn` turns them.
void addSparks(PartKit& k, Object& at, float spread, const Vec4& hot, const Vec3& localAt = Vec3(0.f),
               const Quat& localTurn = kNoTurn) {
  Object& fx = k.pivot(at, "SparkFx", localAt, localTurn);
  static constexpr std::array<Vec3, 4> kJumps{{{0.3f, 0.2f, 0.4f}, {-0.4f, -0.1f, 0.2f}, {0.1f, -0.5f, 0.5f},
                                               {-0.2f, 0.4f, 0.1f}}};
  AnimationClip jitter("Sparking");
  for (int i = 0; i < 3; ++i) {
    const std::string name = "Spark" + std::to_string(i + 1);
    // Streaks, each at its own slant, so that a blink reads as a flying spark.
    k.box(fx, name, Vec3(0.f), Vec3(0.025f, 0.025f, 0.09f + 0.03f * static_cast<float>(i)), hot,
          aboutY(55.f * static_cast<float>(i)) * aboutX(35.f - 30.f * static_cast<float>(i)), true);
    for (int j = 0; j < 4; ++j) {
      const float t = 0.15f * static_cast<float>(j) + 0.05f * static_cast<float>(i);
      const Vec3 to = kJumps[static_cast<std::size_t>((i + j) % 4)] * spread;
      jitter.position(name, t, to);
      jitter.position(name, t + 0.06f, to * 1.6f);
      // Off between jumps: a spark is a blink, not a bulb.
      jitter.scale(name, t, Vec3(1.f));
      jitter.scale(name, t + 0.07f, Vec3(0.05f));
    }
  }
  jitter.lengthAtLeast(0.65f).looping();
  AnimatorController c;
  c.state("Sparking", std::move(jitter));
  animate(fx, std::move(c));
  addPointLight(k.world(), &fx, "SparkLight", Vec3(0.f, 0.f, 0.15f), hot, 2.f, 3.f);
  fx.add<LampFlicker>();
}

// Green murk hanging low where the gas is, breathing slowly: three faint layers at odd angles,
// so that no one hard edge shows.
void addGasCloud(PartKit& k, Object& gas) {
  k.box(gas, "Cloud", Vec3(0.f, -0.1f, 0.f), Vec3(3.4f, 0.8f, 3.4f), tint::gas);
  k.box(gas, "Cloud2", Vec3(0.3f, 0.4f, -0.2f), Vec3(2.6f, 1.1f, 2.8f), tint::gas, aboutY(30.f));
  k.box(gas, "Cloud3", Vec3(-0.3f, 0.9f, 0.3f), Vec3(1.8f, 0.7f, 2.f), tint::gas, aboutY(-25.f));
  AnimatorController c;
  c.state("Drift", AnimationClip("Drift")
                       .scale("Cloud2", 0.f, Vec3(1.f))
                       .scale("Cloud2", 2.f, Vec3(1.15f, 1.25f, 1.1f))
                       .scale("Cloud2", 4.f, Vec3(1.f))
                       .position("Cloud3", 0.f, Vec3(-0.3f, 0.9f, 0.3f))
                       .position("Cloud3", 2.5f, Vec3(0.2f, 1.05f, -0.1f))
                       .position("Cloud3", 5.f, Vec3(-0.3f, 0.9f, 0.3f))
                       .looping());
  animate(gas, std::move(c));
}

// The live wire hangs out of the ceiling over the volume that shocks; its bare end sparks
// while the power is on. The cable is a sibling of the volume so it stays once the power is off.
void addLiveWire(PartKit& k, Object& volume) {
  Object* parent = volume.transform().parent() ? &volume.transform().parent()->object() : nullptr;
  Object& wire = k.world().create("LiveWire", parent);
  wire.transform().setLocalPosition(volume.transform().localPosition());
  wire.transform().setLocalRotation(volume.transform().localRotation());
  const float ceiling = 2.f;  // metres above the volume's centre (1.5 m off a 3.5 m room's floor)
  k.box(wire, "Cable1", Vec3(0.f, ceiling - 0.45f, 0.f), Vec3(0.03f, 0.9f, 0.03f), tint::cable, aboutZ(6.f));
  k.box(wire, "Cable2", Vec3(0.1f, ceiling - 1.3f, 0.03f), Vec3(0.03f, 0.85f, 0.03f), tint::cable, aboutZ(-8.f) * aboutX(5.f));
  k.box(wire, "BareEnd", Vec3(0.16f, ceiling - 1.77f, 0.05f), Vec3(0.015f, 0.1f, 0.015f), tint::copper);
  Object& tip = k.pivot(volume, "WireTip", Vec3(0.16f, ceiling - 1.82f, 0.05f));
  addSparks(k, tip, 0.12f, tint::arc);
}

// The wire to cut: a cable down the wall. Its cut ends belong to a sibling that stays when the
// wire itself is switched off, and show once it is.
void fitCuttedWire(PartKit& k, Object& cutWire) {
  Vec3 size(0.1f, 0.6f, 0.1f);
  if (auto* c = cutWire.get<BoxCollider>()) size = c->size;
  const float half = size.y * 0.5f, thick = 0.04f;
  if (auto* r = cutWire.get<MeshRenderer>()) r->mesh = k.world().service<RenderAssets>().box(Vec3(thick, size.y, thick));
  Object* parent = cutWire.transform().parent() ? &cutWire.transform().parent()->object() : nullptr;
  Object& ends = k.world().create("WireEnds", parent);
  ends.transform().setLocalPosition(cutWire.transform().localPosition());
  ends.transform().setLocalRotation(cutWire.transform().localRotation());
  const float run = 2.3f;  // up to the ceiling
  k.box(ends, "RunUp", Vec3(0.f, half + run * 0.5f, 0.f), Vec3(thick, run, thick), tint::cable);
  k.box(ends, "Junction", Vec3(0.f, -half - 0.1f, 0.f), Vec3(0.16f, 0.2f, 0.08f), tint::darkSteel);
  // Inside the whole wire until it goes.
  const float stub = half - 0.11f;
  k.box(ends, "UpperEnd", Vec3(0.f, half - stub * 0.5f, 0.f), Vec3(thick * 0.8f, stub, thick * 0.8f), tint::cable);
  k.box(ends, "LowerEnd", Vec3(0.015f, -half + stub * 0.5f, 0.f), Vec3(thick * 0.8f, stub, thick * 0.8f), tint::cable,
        aboutZ(8.f));
  k.box(ends, "UpperCopper", Vec3(0.f, 0.11f, 0.f), Vec3(0.015f, 0.03f, 0.015f), tint::copper);
  k.box(ends, "LowerCopper", Vec3(0.02f, -0.11f, 0.f), Vec3(0.015f, 0.03f, 0.015f), tint::copper);
}

// The control room's screens: dark glass with the station's status in green.
void fitControlScreens(PartKit& k, Object& crt) {
  Vec3 size(1.6f, 0.9f, 0.3f);
  if (auto* r = crt.get<MeshRenderer>()) {
    r->setMaterial(k.paint(tint::screen));
    if (r->mesh) size = r->mesh->bounds().size();
  }
  const float front = size.z * 0.5f + 0.004f;
  addWorldLabel(k.world(), crt, "Status",
                "STATION CONTROL   LINE 3\n"
                "POWER .......... ON    \n"
                "TRACK .......... CLEAR \n"
                "TRAIN .......... DEPOT ",
                0.05f, tint::phosphor, Vec3(0.f, size.y * 0.18f, front));
  // A load graph along the bottom.
  static constexpr std::array<float, 7> kBars{0.06f, 0.11f, 0.08f, 0.15f, 0.12f, 0.18f, 0.1f};
  const auto glow = k.paint(tint::phosphor, true);
  for (std::size_t i = 0; i < kBars.size(); ++i) {
    const float x = -size.x * 0.35f + 0.1f * static_cast<float>(i);
    const float base = -size.y * 0.38f;
    addMeshObject(k.world(), &crt, "Bar", k.world().service<RenderAssets>().box(Vec3(0.06f, kBars[i], 0.01f)), glow,
                  Vec3(x, base + kBars[i] * 0.5f, front));
  }
  addWorldLabel(k.world(), crt, "GraphLabel", "LOAD", 0.035f, tint::phosphor,
                Vec3(size.x * 0.25f, -size.y * 0.3f, front));
}

}  // namespace

// Everything above on the built facility; what is missing is left alone (and was reported by
// the wiring below).
void fitPuzzleLooks(PartKit& k, const FacilityFinder& f) {
  for (const char* place : {"WheelPlace", "PlaceValveTrigger"})
    for (Object* o : f.all(place)) {
      const auto* c = o->get<BoxCollider>();
      fitSpindle(k, *o, c ? c->size.z : 0.1f);
    }
  for (Object* h : f.all("PlacedHandle")) fitPlacedHandle(k, *h);
  for (Object* key : f.all("PlacedPanelKey")) fitPlacedPanelKey(k, *key);
  const std::vector<Object*> slots = f.all("PlaceWheelTrigger");
  for (Object* w : f.all("PlacedCarWheel")) fitPlacedCarWheel(k, *w, slots.empty() ? nullptr : slots.front());
  const std::vector<Object*> broken = f.all("BrokenCosmicGun");
  for (Object* gun : f.all("PlacedCosmicGun")) fitCosmicGun(k, *gun, broken.empty() ? nullptr : broken.front());
  for (const char* name : {"Sparks", "PanelSparks"})
    for (Object* o : f.all(name)) addSparks(k, *o, 0.25f, tint::spark);
  // The main door's sparks jump off its face, on the side it faces, wherever the marker is.
  const std::vector<Object*> mainDoor = f.all("MainDoor");
  for (Object* o : f.all("DoorSparks")) {
    Vec3 at(0.f);
    Quat turn = kNoTurn;
    if (!mainDoor.empty()) {
      const Transform& door = mainDoor.front()->transform();
      const auto* c = mainDoor.front()->get<BoxCollider>();
      const float halfDepth = c ? c->size.z * 0.5f : 0.1f;
      const Vec3 p = o->transform().position(), n = door.forward();
      const Vec3 onFace = p + n * (glm::dot(door.position() - p, n) + halfDepth + 0.08f);
      at = Vec3(o->transform().worldToLocal() * Vec4(onFace, 1.f));
      turn = glm::inverse(o->transform().rotation()) * door.rotation();
    }
    addSparks(k, *o, 0.25f, tint::spark, at, turn);
  }
  for (Object* o : f.all("BreakEffects")) addSparks(k, *o, 0.2f, tint::arc);
  for (int i = 1; i <= 5; ++i)
    for (Object* g : f.all("Gas" + std::to_string(i))) addGasCloud(k, *g);
  for (Object* v : f.all("LiveWireTrigger")) addLiveWire(k, *v);
  for (Object* w : f.all("CuttedWire")) fitCuttedWire(k, *w);
  for (Object* crt : f.all("CTRL_CRT")) fitControlScreens(k, *crt);
}

}  // namespace lk
