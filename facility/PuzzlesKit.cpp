#include "facility/PuzzlesKit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "effects/Fading.h"
#include "facility/Code.h"
#include "facility/ControlRoom.h"
#include "facility/Countdown.h"
#include "facility/DoorManager.h"
#include "facility/ElectricShock.h"
#include "facility/EndingsKit.h"
#include "facility/FacilityKit.h"
#include "facility/InTrain.h"
#include "facility/Interact.h"
#include "facility/Inventory.h"
#include "facility/PuzzlesManager.h"
#include "facility/Switch.h"
#include "facility/TempDoorEnding.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/LampFlicker.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneKit.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "player/FollowTransform.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "online/AdsModel.h"
#include "weapons/KnockDownModel.h"

namespace lk {
namespace {

const std::array<PuzzleMessage, PuzzlesManager::kMessages> kTexts{{
    {"WarnMessage", "Something small lives down here. Keep your distance."},
    {"WarnMessage2", "The station. The train will not come by itself."},
    {"Beware", "Beware. You are not alone."},
    {"HaveAmmo", "You cannot carry more ammunition."},
    {"NeedShotgunText", "You need a shotgun for these shells."},
    {"NeedSyringeText", "You need the syringe gun for this dart."},
    {"NeedCrowbarText", "You need a crowbar to pry this open."},
    {"CantEscapeYet", "You can't escape yet."},
    {"NeedWirecuttersText", "You need wirecutters to cut this wire."},
    {"NeedRemoteText", "This lock answers to a remote control."},
    {"NeedRedText", "The door is locked. It needs the red key."},
    {"NeedPanelKeyText", "The panel needs its key."},
    {"NeedKeyText", "The door is locked. It needs the security key."},
    {"NeedHandwheelText", "Something round is missing here. A handwheel."},
    {"NeedBlueText", "The door is locked. It needs the blue key."},
    {"DoesntworkText", "The button doesn't work yet."},
    {"NeedAmbulanceKeyText", "You need the ambulance key."},
    {"NeedCarWheelText", "The ambulance is missing a wheel."},
    {"NeedSafeKeyText", "The safe is locked. It needs its key."},
    {"NeedPadlockKeyText", "A padlock. You need its key."},
    {"GasZoneWarning", "The gas is too thick to go on."},
    {"NeedGasValveText", "A valve is missing here."},
    {"CanBreakSomethingText", "Something could be broken here."},
    {"SomethingInsideText", "There is something inside this gun. Maybe it can be broken open."},
    {"ItemFellText", "Something fell. It has been put back."},
    {"ElevatorStuckText", "Something is blocking the elevator."},
    {"FixGeneratorFirst", "No power. Fix the generator first."},
}};

// Every object of that name under `root`, active or not, in hierarchy order.
void collect(Object& root, std::string_view name, std::vector<Object*>& out) {
  if (root.name() == name) out.push_back(&root);
  for (Transform* c : root.transform().children()) collect(c->object(), name, out);
}

struct Finder {
  World& world;
  Object* root;
  Object* any(std::string_view name) const {
    std::vector<Object*> found;
    if (root) collect(*root, name, found);
    if (found.empty()) {
      logWarning("buildPuzzles: the facility has no ", name);
      return nullptr;
    }
    return found.front();
  }
  std::vector<Object*> all(std::string_view name) const {
    std::vector<Object*> found;
    if (root) collect(*root, name, found);
    return found;
  }
};

MeshRenderer* rendererOf(Object* o) { return o ? o->getInChildren<MeshRenderer>(true) : nullptr; }

// A slab's opening: it rises out of the way in `seconds`.
Animator& slabAnimator(Object& o, std::string_view openState, float seconds) {
  const Vec3 shut = o.transform().localPosition();
  AnimatorController c;
  c.state("Shut", AnimationClip("Shut").position("", 0.f, shut).lengthAtLeast(0.1f));
  c.state(std::string(openState), AnimationClip::move("", shut, shut + Vec3(0.f, 2.6f, 0.f), seconds));
  Animator& a = o.add<Animator>();
  a.setController(std::move(c));
  return a;
}

// The message objects inside the "item needed" group, so that they fade with it.
void buildMessages(World& world, PuzzlesManager& pm, Object& group) {
  for (int i = 0; i < PuzzlesManager::kMessages; ++i) {
    const PuzzleMessage& m = kTexts[static_cast<std::size_t>(i)];
    Object& o = addUiObject(world, std::string(m.name).c_str(), group,
                         RectTransform(Vec2(0.5f, 0.7f), Vec2(0.f), Vec2(1500.f, 80.f)));
    o.add<Text>(std::string(m.text), 44.f, TextAnchor::MiddleCenter).color = Vec4(0.92f, 0.86f, 0.8f, 1.f);
    o.setActive(false);
    *pm.messages()[static_cast<std::size_t>(i)] = o;
  }
}

void buildEndingsUi(World& world, PuzzlesManager& pm) {
  Object& canvas = world.create("EndingCanvas");
  canvas.add<Canvas>().sortOrder = 20;
  Object& end = addUiObject(world, "TheEndText", canvas, RectTransform(Vec2(0.5f, 0.5f), Vec2(0.f), Vec2(1600.f, 200.f)));
  end.add<Text>("You made it out. For now.", 100.f, TextAnchor::MiddleCenter, true).color = Vec4(0.9f, 0.9f, 0.85f, 1.f);
  end.setActive(false);
  pm.TheEndText = end;
  Object& skip = addUiObject(world, "SkipButton", canvas, RectTransform(Vec2(1.f, 0.f), Vec2(-200.f, 120.f), Vec2(260.f, 90.f)));
  skip.add<Image>(Vec4(1.f, 1.f, 1.f, 0.3f));
  Button& b = skip.add<Button>("SKIP");
  PuzzlesManager* p = &pm;
  b.onClick.add([p] { p->SkipSecretEnding(); });
  skip.setActive(false);
  pm.SkipButton = skip;
}

// Cutscene cameras and their sets: a camera that looks at the pose points from a little way off.
Object& cutsceneCamera(World& world, const char* name, Object* lookFrom) {
  Object& holder = world.create(name);
  const Vec3 at = lookFrom ? lookFrom->transform().position() + Vec3(0.f, 1.7f, 0.f) : Vec3(0.f, 1.7f, 0.f);
  const Vec3 forward = lookFrom ? lookFrom->transform().forward() : Vec3(0.f, 0.f, 1.f);
  Camera& cam = addCamera(world, &holder, "Camera", at - forward * 4.f, lookFrom ? lookFrom->transform().rotation() : Quat(1.f, 0.f, 0.f, 0.f));
  cam.depth = 5.f;
  holder.setActive(false);
  return holder;
}

// The keypad: its display and status line, the twelve keys, the three places the code may be
// written, the wrong code's noise and the door it raises.
Code* wireKeypad(World& world, const Finder& f) {
  // The keypad's group is named like the keypad itself; the keypad is the one without keys.
  Object* pad = nullptr;
  for (Object* o : f.all("Keypad"))
    if (!o->child("Submit")) pad = o;
  if (!pad) {
    logWarning("buildPuzzles: the facility has no keypad");
    return nullptr;
  }
  Code& code = pad->add<Code>();
  AudioSource& audio = pad->add<AudioSource>();
  audio.playOnAwake = false;
  audio.spatialBlend = 1.f;
  code.KeyPadAudio = &audio;
  const Vec4 dark(0.03f, 0.035f, 0.03f, 1.f);
  if (Object* display = f.any("KeypadDisplay")) {
    code.codeDisplayText = &addWorldLabel(world, *display, "CodeDisplay", "", 0.045f, Vec4(0.35f, 1.f, 0.45f, 1.f),
                                          Vec3(0.f, 0.f, 0.016f), dark);
    code.Statue = &addWorldLabel(world, *display, "Statue", "", 0.03f, Vec4(0.9f, 0.9f, 0.9f, 1.f),
                                 Vec3(0.f, 0.1f, 0.016f), dark);
  }
  // The note with the code: only the one drawn for this game is shown, so the words around
  // the digits live on the note itself and hide with it.
  const std::array<Ref<Text>*, 3> places{&code.CodeInGame1, &code.CodeInGame2, &code.CodeInGame3};
  const Vec4 ink(0.12f, 0.1f, 0.09f, 1.f);
  for (std::size_t i = 0; i < places.size(); ++i)
    if (Object* place = f.any("CodeInGame" + std::to_string(i + 1))) {
      Text& text = place->add<Text>("", 40.f);
      text.color = ink;
      place->add<WorldText>(0.07f).offset = Vec3(0.f, -0.04f, 0.016f);
      *places[i] = &text;
      addWorldLabel(world, *place, "Words", "DOOR CODE", 0.035f, ink, Vec3(0.f, 0.12f, 0.016f));
    }
  ObjectRef* digits[] = {&code.B0, &code.B1, &code.B2, &code.B3, &code.B4,
                         &code.B5, &code.B6, &code.B7, &code.B8, &code.B9};
  for (int d = 0; d < 10; ++d) {
    *digits[d] = f.any("BTN_0" + std::to_string(d));
    if (*digits[d]) addWorldLabel(world, **digits[d], "Label", std::to_string(d), 0.035f, dark, Vec3(0.f, 0.f, 0.02f));
  }
  code.BSubmit = f.any("Submit");
  code.BDel = f.any("Reset");
  if (code.BSubmit) addWorldLabel(world, *code.BSubmit, "Label", "OK", 0.025f, dark, Vec3(0.f, 0.f, 0.02f));
  if (code.BDel) addWorldLabel(world, *code.BDel, "Label", "C", 0.035f, dark, Vec3(0.f, 0.f, 0.02f));
  code.NoiseMakerForAll = buildNoiseTemplate(world, "KeypadNoise", "", 3.f);
  if (Object* door = f.any("KeypadDoor")) code.Door = &slabAnimator(*door, "Open", 2.5f);
  return &code;
}

// ---------------------------------------------------------------- the puzzle props' looks
//
// The builder gives every prop one stand-in box that the interaction ray aims at. Here the
// props that move or change get parts a player can read: a handle that flips, a wheel that
// turns, a door that swings, the item that was put in its place. The colliders stay as the
// builder made them, so the ray and the names the puzzle manager uses are untouched.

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

// Parts for the props, one material per colour (a few dozen parts share a handful).
class PartKit {
 public:
  explicit PartKit(World& world) : world_(world) {}
  World& world() { return world_; }

  Object& pivot(Object& parent, const char* name, const Vec3& at, const Quat& r = kNoTurn, float scale = 1.f) {
    Object& o = world_.create(name, &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalRotation(r);
    if (scale != 1.f) o.transform().setLocalScale(Vec3(scale));
    return o;
  }
  Object& box(Object& parent, const std::string& name, const Vec3& centre, const Vec3& size, const Vec4& c,
              const Quat& r = kNoTurn, bool glow = false) {
    return addMeshObject(world_, &parent, name, world_.service<RenderAssets>().box(size), paint(c, glow), centre, r);
  }
  // Along the part's Y axis unless turned.
  Object& cylinder(Object& parent, const char* name, const Vec3& centre, float radius, float height, const Vec4& c,
                   const Quat& r = kNoTurn) {
    return addMeshObject(world_, &parent, name, Mesh::cylinder(radius, height, 12), paint(c, false), centre, r);
  }
  std::shared_ptr<Material> paint(const Vec4& c, bool glow = false) {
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

 private:
  World& world_;
  std::map<std::tuple<int, int, int, int, bool>, std::shared_ptr<Material>> materials_;
};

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

// Everything above on the built facility; what is missing is left alone (and was reported by
// the wiring below).
void fitPuzzleLooks(PartKit& k, const Finder& f) {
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

}  // namespace

const PuzzleMessage* puzzleMessages() { return kTexts.data(); }

Animator& addPuzzleAnimator(Object& o, std::initializer_list<std::string_view> states) {
  AnimatorController c;
  for (std::string_view s : states) c.state(std::string(s), AnimationClip(std::string(s)).lengthAtLeast(0.5f));
  Animator& a = o.get<Animator>() ? *o.get<Animator>() : o.add<Animator>();
  a.setController(std::move(c));
  return a;
}

}  // namespace lk

namespace lk {

PuzzlesManager& buildPuzzles(World& world) {
  World::BuildScope scope(world);
  Object* gc = world.find("GameController");
  if (!gc) gc = &world.create("GameController");
  PuzzlesManager& pm = gc->get<PuzzlesManager>() ? *gc->get<PuzzlesManager>() : gc->add<PuzzlesManager>();
  const Finder f{world, world.findPath("Facility")};
  PartKit parts(world);
  fitPuzzleLooks(parts, f);

  // --- the game controller's side
  AudioSource& audio = gc->add<AudioSource>();
  audio.playOnAwake = false;
  pm.Audio = &audio;
  pm.InventoryManager = gc->get<Inventory>();
  pm.Days = gc->get<DaysManager>();
  pm.LoadPlayerData = gc->get<LoadPrefs>();
  pm.Kill = gc->get<KnockDownModel>();
  pm.FadeScript = world.findObjectOfType<Fading>(true);
  Object* player = world.find("Player");
  if (player) pm.Player = player->get<MovementController>();
  if (Object* need = world.findPath("Overlays/NeedText")) buildMessages(world, pm, *need);
  else logWarning("buildPuzzles: no message group; the messages are not shown");
  buildEndingsUi(world, pm);
  Interact* interact = gc->get<Interact>();
  if (interact) interact->Puzzles = &pm;
  pm.Ads = world.findObjectOfType<AdsModel>(true);

  // --- the main entrance and the metal door
  pm.MainDoor = f.any("MainDoor");
  pm.DoorLock = f.any("HangLock");
  if (pm.DoorLock && !pm.DoorLock->get<Rigidbody>()) pm.DoorLock->add<Rigidbody>().isKinematic = true;
  pm.DoorSparks = f.any("DoorSparks");
  pm.NoEscapeDoor = f.any("NoEscapeDoor");
  pm.DoorEnding = f.any("DoorEnding");
  pm.HandlePlace = f.any("WheelPlace");
  pm.PlacedHandle = f.any("PlacedHandle");
  if (Object* metal = f.any("MetalDoor")) pm.MetalDoor = &slabAnimator(*metal, "Open", 2.5f);
  if (Object* gate = f.any("SecretGate")) pm.SecretGateAnim = &slabAnimator(*gate, "SecretGate", 3.f);
  if (Object* lever = f.any("Lever")) pm.LeverAnim = &fitLever(parts, *lever);
  if (Object* safe = f.any("SafedoorHolder")) pm.Safe = &fitSafe(parts, *safe);
  pm.PlacedSafeKey = f.any("PlacedSafeKey");
  pm.NosRagdoll = f.any("NosRagdoll");
  pm.SecurityLock = f.any("SecurityLock");
  pm.BlueLock = f.any("BlueLock");
  pm.PlankGroup1 = world.findPath("Facility/PlankGroup1");

  // --- the garage and the ambulance
  pm.GarageLock = f.any("HangLockGarage");
  if (pm.GarageLock && !pm.GarageLock->get<Rigidbody>()) pm.GarageLock->add<Rigidbody>().isKinematic = true;
  pm.GarageDoorHandle = f.any("GarageDoorHandle");
  if (Object* garage = f.any("GarageDoor")) {
    const Vec3 shut = garage->transform().localPosition();
    Animation& a = garage->add<Animation>();
    a.playAutomatically = false;
    a.addClip("garageportOpen", AnimationClip::move("", shut, shut + Vec3(0.f, 2.6f, 0.f), 3.f));
    pm.GarageDoor = *garage;
  }
  pm.CarWheelPlace = f.any("PlaceWheelTrigger");
  pm.PlacedCarWheel = f.any("PlacedCarWheel");
  if (Object* amb = f.any("Ambulance")) pm.Ambulance = &fitAmbulance(*amb);
  pm.AmbulanceCam = f.any("AmbulanceCam");
  // The driver's seat: what the player sees once in the ambulance, before W starts it.
  if (pm.AmbulanceCam && !pm.AmbulanceCam->getInChildren<Camera>(true)) {
    Object* seat = pm.AmbulanceCam.get();
    addCamera(world, seat, "Camera", Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f), 60.f).depth = 5.f;
    addBox(world, seat, "Dashboard", Vec3(0.2f, -0.62f, 0.95f), Vec3(1.9f, 0.3f, 0.45f), MaterialKind::Dark);
    addBox(world, seat, "Windscreen", Vec3(0.2f, 0.45f, 1.25f), Vec3(1.9f, 0.08f, 0.05f), MaterialKind::Dark);
    addMeshObject(world, seat, "SteeringWheel", Mesh::cylinder(0.16f, 0.025f), makeMaterial(MaterialKind::Dark),
                  Vec3(-0.35f, -0.5f, 0.75f), eulerDegrees(-55.f, 0.f, 0.f));
  }

  // --- electricity: four switches, the wire, the live volume
  std::vector<Object*> switches = f.all("handler");
  Ref<Switch>* slots[] = {&pm.Switch1, &pm.Switch2, &pm.Switch3, &pm.Switch4};
  for (std::size_t i = 0; i < switches.size() && i < 4; ++i) {
    fitSwitch(parts, *switches[i]);
    *slots[i] = &switches[i]->add<Switch>();
  }
  if (switches.size() != 4) logWarning("buildPuzzles: ", switches.size(), " electricity switches, not 4");
  pm.CuttedWire = f.any("CuttedWire");
  pm.Sparks = f.any("Sparks");
  pm.ElectricityBox = rendererOf(f.any("ElectricityBox"));
  if (Object* live = f.any("LiveWireTrigger")) {
    ElectricityTrigger& t = live->add<ElectricityTrigger>();
    AudioSource& zap = live->add<AudioSource>(ClipLibrary::shared().clip("ElectricShock"));
    zap.playOnAwake = false;
    t.Days = pm.Days;
    if (player) {
      t.player = pm.Player;
      t.playerCam = player->getInChildren<Camera>(true);
      t.CameraFollow = world.findObjectOfType<FollowTransform>(true);
      // The shock's own view, under the player's: it shows only while the player's is off.
      if (Camera* own = t.playerCam.get()) {
        Object& holder = world.create("ShockCamHolder", &own->object());
        Object& cam = world.create("ShockCam", &holder);
        Camera& c = cam.add<Camera>();
        c.depth = own->depth - 1.f;
        c.setEnabled(false);
        AnimatorController shake;
        shake.state("Idle", AnimationClip("Idle").lengthAtLeast(0.1f));
        shake.state("ShakeJumpscare", AnimationClip::yawKeys("", {{0.f, 0.f}, {0.1f, 6.f}, {0.2f, -6.f}, {0.3f, 4.f}, {0.5f, 0.f}}));
        cam.add<Animator>().setController(std::move(shake));
        t.JumscareCam = cam;
      }
    }
    pm.ShockScript = &t;
  }

  // --- the train station and the control room
  pm.PanelKeyPlace = f.any("PanelKeyPlace");
  pm.PlacedPanelKey = f.any("PlacedPanelKey");
  pm.PanelSparks = f.any("PanelSparks");
  pm.TrainKeyPlace = rendererOf(f.any("TrainKeyPlace"));
  pm.CTRL_CRT = f.any("CTRL_CRT");
  if (Object* button = f.any("DeliverTrainButton")) {
    pm.PanelButton = &fitPanelButton(*button);
    pm.TrainButtton = rendererOf(button);
    // The panel's three lights above the button.
    const char* names[] = {"PanelLight1", "PanelLight2", "PanelLight3"};
    std::shared_ptr<Material>* mats[] = {&pm.PanelMat, &pm.PanelMat2, &pm.PanelMat3};
    for (int i = 0; i < 3; ++i) {
      *mats[i] = makeMaterial(MaterialKind::Metal);
      addBox(world, button, names[i], Vec3(-0.15f + 0.15f * static_cast<float>(i), 0.35f, 0.f), Vec3(0.1f, 0.1f, 0.05f), *mats[i]);
    }
  }
  if (Object* indicator = f.any("MainDoorIndicator")) {
    pm.TimedModeIndicator = makeMaterial(MaterialKind::Metal);
    pm.TimedModeIndicator->enableKeyword("_EMISSION");
    addBox(world, indicator, "Light", Vec3(0.f), Vec3(0.2f, 0.2f, 0.05f), pm.TimedModeIndicator);
  }
  pm.Timer = f.any("Timer");
  if (Object* station = f.any("TrainStation")) {
    Countdown& c = station->add<Countdown>();
    c.setEnabled(false);
    AudioSource& ambience = station->add<AudioSource>(ClipLibrary::shared().clip("StationAmbience"));
    ambience.loop = true;
    ambience.setEnabled(false);
    pm.TrainAudio = &ambience;
    if (pm.Timer) {
      // Red digits on a dark plate just in front of the board's glowing face (0.05 m deep).
      c.timerText = &addWorldLabel(world, *pm.Timer, "TimerText", "00:00", 0.24f, Vec4(1.f, 0.16f, 0.08f, 1.f),
                                   Vec3(0.f, 0.f, 0.03f), Vec4(0.02f, 0.02f, 0.02f, 1.f));
    }
    if (Object* train = f.any("Train")) {
      // The car and the departure shot are laid out where the train stands at the platform,
      // before its animator sends it away to wait down the track.
      std::vector<Object*> doors;
      for (const char* name : {"TrainDoors1", "TrainDoors2"})
        if (Object* d = f.any(name)) doors.push_back(d);
      const Vec3 platformSide = buildTrainCar(world, *train, doors);
      pm.TrainEscapeCam = buildTrainEscapeShot(world, train->transform(), platformSide);
      const Vec3 at = train->transform().localPosition();
      const Vec3 along = train->transform().forward();  // it faces down the track
      AnimatorController tc;
      tc.state("Away", AnimationClip("Away").position("", 0.f, at - along * 80.f).lengthAtLeast(0.1f));
      tc.state("TrainComing", AnimationClip::move("", at - along * 80.f, at, 10.f));
      tc.state("TrainLeaving", AnimationClip::move("", at, at + along * 80.f, 8.f));
      Animator& a = train->add<Animator>();
      a.setController(std::move(tc));
      c.Train = &a;
      pm.Train = *train;
    }
    for (auto [name, slot] : {std::pair{"TrainDoors1", &c.TrainDoors1}, std::pair{"TrainDoors2", &c.TrainDoors2}})
      if (Object* d = f.any(name)) {
        const Vec3 shut = d->transform().localPosition();
        AnimatorController dc;
        dc.state("Close", AnimationClip::move("", shut + Vec3(1.f, 0.f, 0.f), shut, 1.f));
        dc.state("Open", AnimationClip::move("", shut, shut + Vec3(1.f, 0.f, 0.f), 1.f));
        Animator& a = d->add<Animator>();
        a.setController(std::move(dc));
        *slot = &a;
      }
    c.ColliderTrain = f.any("ColliderTrain");
    pm.TrainCoundown = &c;
  }
  if (Object* in = f.any("InTrain")) {
    InTrain& t = in->add<InTrain>();
    t.Player = player;
    t.StationPos = f.any("StationPos");
    pm.TrainCheck = &t;
  }

  // The control room: its door is the one single door that does not take clicks yet.
  if (Object* lock = f.any("RemoteLock")) {
    ControlRoom& room = lock->add<ControlRoom>();
    lock->add<AudioSource>().playOnAwake = false;
    room.RemoteMaterial = makeMaterial(MaterialKind::Metal);
    room.RemoteMaterial->enableKeyword("_EMISSION");
    addBox(world, lock, "RemoteLight", Vec3(0.f, 0.15f, 0.f), Vec3(0.08f, 0.08f, 0.05f), room.RemoteMaterial);
    room.InventoryManager = pm.InventoryManager;
    room.Puzzles = &pm;
    room.Player = player;
    for (Object* door : f.all("DoorParent"))
      if (door->tag() == "Untagged")
        if (auto* d = door->get<DoorManager>()) {
          d->setEnabled(false);
          room.ControlRoomDoor = d;
        }
    if (!room.ControlRoomDoor) logWarning("buildPuzzles: the control room has no door");
    pm.ControlRoomManager = &room;
    if (interact) interact->ControlRoomScript = &room;
  }
  if (Code* keypad = wireKeypad(world, f)) {
    pm.CodeManager = keypad;
    if (interact) interact->CodeScript = keypad;
  }
  pm.RedDoor = f.any("RedDoorParent") ? f.any("RedDoorParent")->get<DoorManager>() : nullptr;
  pm.BlueDoor = f.any("BlueDoorParent") ? f.any("BlueDoorParent")->get<DoorManager>() : nullptr;
  pm.SecurityDoor = f.any("SecurityDoorParent") ? f.any("SecurityDoorParent")->get<DoorManager>() : nullptr;

  // --- the gas zone and the cosmic gun
  pm.ValvePlace = f.any("PlaceValveTrigger");
  if (Object* valve = f.any("GasValveWheel")) pm.GasValve = &fitValveWheel(parts, *valve);
  pm.GasZoneEntrance = f.any("GasZoneEntrance");
  for (int i = 0; i < 5; ++i) pm.Gas[static_cast<std::size_t>(i)] = f.any("Gas" + std::to_string(i + 1));
  if (Object* hiss = f.any("GasSound")) {
    AudioSource& a = hiss->add<AudioSource>(ClipLibrary::shared().clip("GasHiss"));
    a.loop = true;
    a.spatialBlend = 1.f;
    pm.GasSound = &a;
  }
  pm.CosmicGunPlace = f.any("CosmicGunPlace");
  pm.PlacedCosmicGun = f.any("PlacedCosmicGun");
  pm.BrokenCosmicGun = f.any("BrokenCosmicGun");
  pm.BreakEffects = f.any("BreakEffects");
  pm.BreakCosmicGunButton = f.any("CosmicGunBreakButton");

  // --- the elevator's power
  pm.ElevatorTriggers = world.findPath("Facility/ElevatorTriggers");
  pm.ElevatorPowerSigns = world.findPath("Facility/ElevatorPowerSigns");

  // --- the enemies as the endings pose them
  pm.Dorvah = world.findPath("DorvahParent");
  pm.Grandpa = world.findPath("GrandpaParent");
  pm.Ysmera = world.findPath("YsmeraParent");
  pm.YsmeraMom = world.findPath("YsmeraMomParent");
  pm.Nos = world.findPath("NosParent");

  // --- the cutscenes
  pm.DoorEscapeCam = buildDoorEscapeShot(world, f.any("MainDoor"));
  pm.SecretEndingCamera = cutsceneCamera(world, "SecretEndingCamera", f.any("NosRagdoll"));
  pm.TempCam = cutsceneCamera(world, "TempCam", f.any("PlayerOriginalPos"));
  Object& timeline = world.create("Timeline");
  AudioSource& rumble = timeline.add<AudioSource>(ClipLibrary::shared().clip("TrainDeparture"));
  rumble.playOnAwake = true;
  timeline.setActive(false);
  pm.Timeline = timeline;
  // The scenery left after the secret ending: the door side clears its own black screen.
  Object& doorScenery = world.create("TempDoorEnding");
  doorScenery.setActive(false);
  TempDoorEnding& scenery = doorScenery.add<TempDoorEnding>();
  if (pm.FadeScript) scenery.BlackScreen = pm.FadeScript->BlackScreen;
  pm.TempDoorEnding = doorScenery;
  pm.TrainUpdateScene = world.create("TrainUpdateScene");
  buildAmbulanceEnding(world, pm);
  for (const char* name : {"NosSecretEnd", "YsmeraSecretEnd", "SecretEndingPlace"}) {
    Object& o = world.create(name);
    o.setActive(false);
    (name[0] == 'N' ? pm.NosSecretEnd : name[0] == 'Y' ? pm.YsmeraSecretEnd : pm.SecretEndingPlace) = o;
  }
  return pm;
}

}  // namespace lk
