/*
 * Builds the physical and on-screen side of picking up, dropping and using things: item models
 * from primitive shapes, pickup colliders, drop templates, held copies, clips for movable
 * obstacles, and the HUD. One routine draws every item and returns its aim box, so lying items,
 * templates and held copies look alike. The two fit functions dress objects that already stand in
 * the world, while buildInteraction creates Interact and Inventory on the controller and passes
 * them through the HUD, template and held-model builders, which fill in their references. Loops
 * over the item table drive those builders, so a table row needs a drawing case and a label name
 * here too.
 */
#include "facility/interaction/InteractionKit.h"

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "enemies/brain/HearThis.h"
#include "facility/interaction/Addforce.h"
#include "facility/doors/Cabinet.h"
#include "facility/interaction/DestroyTarget.h"
#include "facility/doors/DoorManager.h"
#include "facility/doors/DoubleDoorManager.h"
#include "facility/interaction/Interact.h"
#include "facility/interaction/Inventory.h"
#include "facility/hazards/ObjectFall.h"
#include "facility/interaction/ShowWhileActive.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Physics.h"
#include "platform/render/Painter.h"
#include "platform/render/SceneKit.h"
#include "facility/plan/Palette.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "weapons/KnockDownModel.h"

namespace lk {
namespace {


const Quat kIdentity{1.f, 0.f, 0.f, 0.f};
// A positive angle turns local +X towards -Z, which is why some callers below pass a negated
// angle.
Quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), kUp); }
Quat alongX() { return glm::angleAxis(glm::radians(90.f), kForward); }  // a Y cylinder laid along X



// Models lie on their resting surface (origin at the bottom centre), long side along X.
void key(Painter& p, const Vec4& c, float s = 1.f) {
  p.cylinder("Bow", Vec3(-0.035f, 0.003f, 0.f) * s, 0.018f * s, 0.005f * s, c);
  // The hole is a black disc, not a gap: its top is at 0.007 against the bow's 0.0055, so it shows
  // above the brass instead of being buried in it.
  p.cylinder("Hole", Vec3(-0.04f, 0.004f, 0.f) * s, 0.006f * s, 0.006f * s, colour::black);
  // The scale multiplies positions as well as sizes, so a larger key keeps its proportions and its
  // parts stay joined.
  p.box("Blade", Vec3(0.012f, 0.003f, 0.f) * s, Vec3(0.06f, 0.005f, 0.01f) * s, c);
  p.box("Tooth1", Vec3(0.022f, 0.003f, 0.008f) * s, Vec3(0.008f, 0.005f, 0.008f) * s, c);
  p.box("Tooth2", Vec3(0.036f, 0.003f, 0.007f) * s, Vec3(0.008f, 0.005f, 0.006f) * s, c);
}

// Draws a ring of straight bars lying flat in the XZ plane with its axis along Y. `bar` is the
// rim's thickness, and the spokes and hub are sized from it.
void wheel(Painter& p, float radius, const Vec4& c, float bar) {
  const int segments = 10;
  // Length of one rim bar. For radius 0.1 the chord is 0.2 * sin(18 degrees), about 0.062, and the
  // extra 5% makes it 0.065, enough for the ends of neighbouring bars to meet along the middle of
  // the rim.
  const float chord = 2.f * radius * std::sin(glm::pi<float>() / segments) * 1.05f;
  for (int i = 0; i < segments; ++i) {
    // The half step centres the bars at 18, 54, 90 degrees and so on, with the joints falling in
    // between.
    const float a = 2.f * glm::pi<float>() * (i + 0.5f) / segments;
    // The bar's long side is its local Z. Turning it by minus the angle points its X outwards
    // along (cos a, sin a), which leaves Z lying along the rim; a positive angle would set the
    // bars askew.
    p.box("Rim", Vec3(std::cos(a) * radius, bar * 0.5f, std::sin(a) * radius), Vec3(bar, bar, chord), c,
          yaw(-glm::degrees(a)));
  }
  p.box("Spoke1", Vec3(0.f, bar * 0.5f, 0.f), Vec3(radius * 2.f, bar * 0.6f, bar * 0.6f), c);
  p.box("Spoke2", Vec3(0.f, bar * 0.5f, 0.f), Vec3(bar * 0.6f, bar * 0.6f, radius * 2.f), c);
  p.cylinder("Hub", Vec3(0.f, bar * 0.6f, 0.f), bar * 1.2f, bar * 1.2f, colour::darkSteel);
}

// The model of each item, and the box the ray aims at (centre, size).
std::pair<Vec3, Vec3> model(World& world, Object& root, Item item) {
  Painter p(world, root);
  // Cases that break share the small box at the end, and cases that return give a box of their
  // own. An item without a case would draw nothing and still get the small box.
  switch (item) {
    case Item::Tagkey: key(p, colour::brass); break;
    case Item::Redkey: key(p, colour::red); break;
    case Item::Bluekey: key(p, colour::blue); break;
    case Item::Safekey:
      key(p, colour::darkSteel, 1.2f);
      // Position and size carry the same 1.2 as the key itself, so the extra bit stays against the
      // blade. Change both factors together.
      p.box("Bit2", Vec3(0.04f, 0.004f, -0.008f) * 1.2f, Vec3(0.01f, 0.005f, 0.008f) * 1.2f, colour::darkSteel);
      break;
    case Item::Masterkey:
      key(p, colour::gold, 1.5f);
      p.ball("Crown", Vec3(-0.075f, 0.008f, 0.f), 0.01f, colour::gold);
      break;
    case Item::PanelKey:  // a T-handled panel key
      p.box("Handle", Vec3(-0.03f, 0.006f, 0.f), Vec3(0.015f, 0.012f, 0.06f), colour::yellow);
      p.box("Shaft", Vec3(0.01f, 0.005f, 0.f), Vec3(0.07f, 0.008f, 0.008f), colour::steel);
      p.box("Tip", Vec3(0.048f, 0.005f, 0.f), Vec3(0.008f, 0.008f, 0.014f), colour::steel);
      break;
    case Item::AmbulanceKey:  // a car key on a fob with a red cross
      p.box("Fob", Vec3(-0.03f, 0.007f, 0.f), Vec3(0.04f, 0.014f, 0.024f), colour::black);
      p.box("CrossA", Vec3(-0.03f, 0.0145f, 0.f), Vec3(0.016f, 0.002f, 0.005f), colour::red);
      p.box("CrossB", Vec3(-0.03f, 0.0145f, 0.f), Vec3(0.005f, 0.002f, 0.016f), colour::red);
      p.box("Blade", Vec3(0.02f, 0.004f, 0.f), Vec3(0.06f, 0.005f, 0.01f), colour::steel);
      break;
    case Item::SecurityKey:  // a key card
      p.box("Card", Vec3(0.f, 0.0015f, 0.f), Vec3(0.085f, 0.003f, 0.054f), colour::white);
      p.box("Stripe", Vec3(0.f, 0.0032f, 0.016f), Vec3(0.085f, 0.0005f, 0.01f), colour::black);
      p.box("Photo", Vec3(-0.025f, 0.0032f, -0.008f), Vec3(0.022f, 0.0005f, 0.026f), colour::blue);
      break;
    case Item::RemoteControl:
      p.box("Body", Vec3(0.f, 0.01f, 0.f), Vec3(0.16f, 0.02f, 0.05f), colour::darkSteel);
      p.box("Button", Vec3(0.05f, 0.021f, 0.f), Vec3(0.012f, 0.004f, 0.012f), colour::red);
      // Integer division picks the column and the remainder picks the row: i = 0 to 3 gives x of
      // -0.01, -0.01, -0.03, -0.03 with z alternating, a two by two pad.
      for (int i = 0; i < 4; ++i)
        p.box("Key", Vec3(-0.01f - 0.02f * (i / 2), 0.021f, i % 2 ? 0.01f : -0.01f), Vec3(0.01f, 0.003f, 0.01f),
              colour::steel);
      p.cylinder("Antenna", Vec3(0.11f, 0.015f, 0.f), 0.004f, 0.06f, colour::black, alongX());
      // The box is shifted forward to take in the antenna: the body spans -0.08 to 0.08 and the
      // antenna ends at 0.14, while the box runs from -0.10 to 0.14.
      return {Vec3(0.02f, 0.02f, 0.f), Vec3(0.24f, 0.05f, 0.08f)};
    case Item::GasValve:
      wheel(p, 0.1f, colour::red, 0.018f);
      return {Vec3(0.f, 0.02f, 0.f), Vec3(0.24f, 0.05f, 0.24f)};
    case Item::Handwheel:
      wheel(p, 0.16f, colour::darkSteel, 0.024f);
      return {Vec3(0.f, 0.025f, 0.f), Vec3(0.36f, 0.06f, 0.36f)};
    case Item::Wirecutters:
      p.box("Grip1", Vec3(-0.05f, 0.008f, 0.012f), Vec3(0.12f, 0.016f, 0.02f), colour::red, yaw(-8.f));
      p.box("Grip2", Vec3(-0.05f, 0.008f, -0.012f), Vec3(0.12f, 0.016f, 0.02f), colour::red, yaw(8.f));
      p.cylinder("Pivot", Vec3(0.015f, 0.01f, 0.f), 0.01f, 0.02f, colour::darkSteel);
      p.box("Jaw1", Vec3(0.04f, 0.008f, 0.005f), Vec3(0.045f, 0.012f, 0.01f), colour::steel, yaw(10.f));
      p.box("Jaw2", Vec3(0.04f, 0.008f, -0.005f), Vec3(0.045f, 0.012f, 0.01f), colour::steel, yaw(-10.f));
      return {Vec3(-0.01f, 0.015f, 0.f), Vec3(0.2f, 0.04f, 0.08f)};
    case Item::Crowbar:
      p.box("Shaft", Vec3(0.f, 0.012f, 0.f), Vec3(0.6f, 0.024f, 0.024f), colour::rust);
      p.box("Hook", Vec3(0.32f, 0.012f, 0.03f), Vec3(0.09f, 0.024f, 0.024f), colour::rust, yaw(-60.f));
      p.box("Claw", Vec3(-0.32f, 0.012f, -0.01f), Vec3(0.06f, 0.022f, 0.03f), colour::darkSteel, yaw(20.f));
      return {Vec3(0.f, 0.02f, 0.f), Vec3(0.74f, 0.06f, 0.12f)};
    case Item::AmbulanceWheel:  // a tyre lying flat
      p.cylinder("Tyre", Vec3(0.f, 0.09f, 0.f), 0.3f, 0.18f, colour::rubber);
      p.cylinder("Hub", Vec3(0.f, 0.1f, 0.f), 0.16f, 0.19f, colour::steel);
      for (int i = 0; i < 5; ++i) {
        const float a = 2.f * glm::pi<float>() * i / 5;
        // Nuts stand 72 degrees apart on a 0.08 circle, inside the hub's 0.16 radius. Centred at
        // 0.2, they rise above the hub's top at 0.195 and stay visible.
        p.cylinder("Nut", Vec3(std::cos(a) * 0.08f, 0.2f, std::sin(a) * 0.08f), 0.012f, 0.02f, colour::darkSteel);
      }
      return {Vec3(0.f, 0.1f, 0.f), Vec3(0.62f, 0.2f, 0.62f)};
    case Item::Shotgun:
      p.box("Stock", Vec3(-0.38f, 0.03f, 0.f), Vec3(0.28f, 0.06f, 0.04f), colour::wood);
      p.box("Receiver", Vec3(-0.14f, 0.035f, 0.f), Vec3(0.2f, 0.06f, 0.045f), colour::darkSteel);
      p.cylinder("Barrel", Vec3(0.2f, 0.05f, 0.f), 0.012f, 0.5f, colour::black, alongX());
      p.cylinder("Tube", Vec3(0.15f, 0.028f, 0.f), 0.01f, 0.4f, colour::black, alongX());
      p.box("Pump", Vec3(0.1f, 0.026f, 0.f), Vec3(0.15f, 0.03f, 0.04f), colour::wood);
      return {Vec3(-0.05f, 0.035f, 0.f), Vec3(1.f, 0.09f, 0.08f)};
    case Item::SryingeGun:
      p.box("Body", Vec3(-0.05f, 0.03f, 0.f), Vec3(0.2f, 0.05f, 0.05f), colour::white);
      p.box("Grip", Vec3(-0.1f, 0.03f, 0.05f), Vec3(0.04f, 0.04f, 0.08f), colour::darkSteel);
      p.cylinder("Syringe", Vec3(0.1f, 0.035f, 0.f), 0.018f, 0.12f, colour::glass, alongX());
      p.cylinder("Needle", Vec3(0.19f, 0.035f, 0.f), 0.002f, 0.06f, colour::steel, alongX());
      return {Vec3(0.f, 0.035f, 0.02f), Vec3(0.46f, 0.08f, 0.16f)};
    case Item::CosmicGun:
      p.box("Body", Vec3(-0.06f, 0.04f, 0.f), Vec3(0.26f, 0.07f, 0.07f), colour::purple);
      p.box("Grip", Vec3(-0.12f, 0.035f, 0.06f), Vec3(0.05f, 0.05f, 0.08f), colour::black);
      p.cylinder("Coil1", Vec3(0.1f, 0.04f, 0.f), 0.05f, 0.012f, colour::steel, alongX());
      p.cylinder("Coil2", Vec3(0.13f, 0.04f, 0.f), 0.045f, 0.012f, colour::steel, alongX());
      p.ball("Core", Vec3(0.17f, 0.04f, 0.f), 0.04f, Vec4(0.3f, 0.9f, 1.f, 1.f), true);
      return {Vec3(0.f, 0.04f, 0.02f), Vec3(0.46f, 0.1f, 0.18f)};
  }
  // The keys and the card: small, so the ray's box is more generous than the model.
  return {Vec3(0.f, 0.02f, 0.f), Vec3(0.16f, 0.05f, 0.09f)};
}

// Takes the centre and size pair exactly as the model routine returns it, so the aim box is kept
// beside the drawing it belongs to.
void addItemCollider(Object& o, const std::pair<Vec3, Vec3>& box) {
  auto& c = o.add<BoxCollider>();
  c.center = box.first;
  c.size = box.second;
}

}  // namespace

int fitFacilityItems(World& world) {
  World::BuildScope scope(world);
  int fitted = 0;
  const std::vector<Object*> all = world.objects();  // the models add objects
  for (Object* o : all) {
    if (o->destroyed() || o->get<DoorBase>()) continue;
    auto item = itemByObjectName(o->name());
    // Only the exact object name from the table counts; a name that merely resolves to an item is
    // skipped.
    if (!item || o->name() != itemInfo(*item).objectName) continue;
    Object* standIn = o->child("Model");  // the builder's box; absent when built without visuals
    if (!standIn) continue;
    world.destroy(*standIn);
    // The returned aim box is dropped on purpose of scope: this call changes looks only and adds
    // no collider, so the object keeps whatever collider it already has.
    model(world, *o, *item);
    ++fitted;
  }
  return fitted;
}

namespace {

// Keys of a swing about a vertical hinge `hingeX` metres along the object's local X.
AnimationClip hingeSwing(const Object& o, float hingeX, float toDegrees, float seconds) {
  const Vec3 p0 = o.transform().localPosition();
  const Quat q0 = o.transform().localRotation();
  // The hinge is fixed in the parent's space from the pose at the time of the call, so the object
  // must be standing in its closed pose when the clip is made.
  const Vec3 hinge = p0 + q0 * Vec3(hingeX, 0.f, 0.f);
  AnimationClip clip;
  const int steps = 6;
  for (int i = 0; i <= steps; ++i) {
    // The float is multiplied before the division, so no integer division takes place. With 0.8
    // seconds and six steps the seven keys lie about 0.133 seconds apart.
    const float t = seconds * i / steps;
    const Quat q = q0 * yaw(toDegrees * i / steps);
    // Position is keyed along with rotation because the object's origin is not on the hinge. With
    // hingeX = -0.25 the origin sits 0.25 along +X from the hinge; the first key gives back the
    // starting position and later ones follow the arc. Keys at the two ends alone would not
    // describe that arc.
    clip.position("", t, hinge + q * Vec3(-hingeX, 0.f, 0.f));
    clip.rotation("", t, q);
  }
  return clip;
}

// Shared setup for obstacles moved by holding a button: an Idle state with no clip to drive the
// object, and one named state that moves it. The state name is what a caller must play to start
// the move.
Animator& holdObstacle(Object& o, const char* state, AnimationClip clip) {
  AnimatorController c;
  c.state("Idle", nullptr);
  c.state(state, std::move(clip), 1.f, false);
  auto& animator = o.add<Animator>();
  animator.setController(std::move(c));
  animator.keepStateOnDisable = true;  // let go, it stays where it got to
  return animator;
}

}  // namespace

int fitFacilityInteractables(World& world, Interact& interact) {
  World::BuildScope scope(world);
  int fitted = 0;
  const std::vector<Object*> all = world.objects();
  for (Object* o : all) {
    // Each branch below adds an Animator or an Animation, so this test also makes a second call
    // pass over what the first one fitted. An object skipped here is not wired into `interact`
    // either.
    if (o->destroyed() || o->get<Animator>() || o->get<Animation>()) continue;
    const Transform& t = o->transform();
    const Vec3 p = t.localPosition();
    const Vec3 s = t.localScale();
    if (o->name() == "BrokenLocker") {
      // Pushed away from the player, straight back down the corridor over the bar's three
      // seconds until the door beside it is clear: it stays under the aim the whole way.
      holdObstacle(*o, "OpenBrokenLocker",
                   AnimationClip::move("", p, p + t.localRotation() * Vec3(0.f, 0.f, -1.4f), 3.f));
      // There is a single reference, so if several objects bear this name each gets its clip but
      // the last one visited is the one kept. The folding chair below works the same way.
      interact.Locker = o;
      // It fills the corridor: the mesh is cut where it stands, and opens once it is pushed aside.
      // The cell behind it is out of reach while it stands, so the cut takes that too: no island
      // of mesh is left there for a walk to the locker to aim at.
      if (auto* box = o->get<BoxCollider>()) {
        constexpr float kBehind = 2.f;  // metres, a cell
        auto& cut = o->add<NavMeshObstacle>();
        // Moving the centre back by half the added depth keeps the front face in place: 2 metres
        // more depth and a centre 1 metre back extend the cut only at the rear. Change the centre
        // and size together.
        cut.center = box->center - Vec3(0.f, 0.f, kBehind * 0.5f);
        cut.size = box->size + Vec3(0.f, 0.f, kBehind);
      }
    } else if (o->name() == "MovingChair") {
      // Only the height shrinks, to 12% of whatever scale the chair was placed with, over the same
      // three seconds as the locker's slide.
      holdObstacle(*o, "ChairMove", AnimationClip::resize("", s, Vec3(s.x, s.y * 0.12f, s.z), 3.f));
      interact.FoldingChair = o;
      // Standing, the chairs close the cabin to walks and hunters; folded flat, the interaction
      // lifts the cut.
      if (auto* box = o->get<BoxCollider>()) {
        auto& cut = o->add<NavMeshObstacle>();
        cut.center = box->center;
        cut.size = box->size;
      }
    } else if (o->name() == "BoxOpen") {
      auto& a = o->add<Animation>();
      // Without this the lid could open as the scene starts; it has to wait until the clip is
      // played.
      a.playAutomatically = false;
      a.addClip("Open", AnimationClip::resize("", s, Vec3(s.x, s.y * 0.15f, s.z), 0.6f));
    } else if (o->name() == "CabinetDoor") {
      AnimatorController c;
      c.state("Closed", nullptr);
      // The hinge lies 0.25 along the door's local -X, and the door swings through 100 degrees in
      // 0.8 seconds.
      c.state("Open", hingeSwing(*o, -0.25f, -100.f, 0.8f), 1.f, false);
      o->add<Animator>().setController(std::move(c));
      // A door that already has its Cabinet keeps it, along with any settings on it, and no
      // duplicate is added.
      if (!o->get<Cabinet>()) o->add<Cabinet>();
    } else {
      // Skips the count below, so the result covers just the four kinds of object named above.
      continue;
    }
    ++fitted;
  }
  return fitted;
}


// The controller and canvas are used without a check and must be set. The rest of the rig is
// passed on, and a null hand simply means no held models are made.
Interaction buildInteraction(World& world, const InteractionRig& rig) {
  World::BuildScope scope(world);
  Interaction out;
  out.inventory = &rig.controller->add<Inventory>();
  out.interact = &rig.controller->add<Interact>();
  Interact& interact = *out.interact;
  Inventory& inventory = *out.inventory;
  interact.Ray = rig.view;
  interact.InventoryScript = &inventory;
  // The mask has one bit per layer, and this clears a single one: were the layer's index 8, the
  // mask would be 0xFFFFFEFF.
  interact.layerMask = ~(1u << Layers::index("trig"));
  auto& audio = rig.controller->add<AudioSource>();
  audio.playOnAwake = false;
  interact.Audio = &audio;
  interact.Noise = buildNoiseTemplate(world, "FlushNoise", "Flush", 4.f);  // outlives the flush's sound
  inventory.DropPos = rig.dropPos;
  // Both buttons must be assigned before the HUD is built, because the HUD makes its own wherever
  // these references are still empty. Assigned later, they would leave a second set of buttons
  // behind.
  interact.Hand = rig.handButton;
  inventory.DropButton = rig.dropButton;
  buildInteractHud(world, *rig.canvas, interact, inventory, rig.touch);
  buildItemTemplates(world, inventory);
  if (rig.hand) buildHeldModels(world, *rig.hand, inventory);
  return out;
}


std::pair<Vec3, Vec3> addItemModel(World& world, Object& root, Item kind) { return model(world, root, kind); }

Object& buildItem(World& world, Item kind, const Pose& pose, Object* parent) {
  World::BuildScope scope(world);
  Object& item = world.create(std::string(itemInfo(kind).objectName), parent);
  item.transform().setLocalPosition(pose.position);
  item.transform().setLocalRotation(pose.rotation);
  item.setTag("Interactable");
  // The model is drawn while the argument is evaluated, and its box then becomes the collider. No
  // rigid body is added, so the item rests exactly at the given pose.
  addItemCollider(item, model(world, item, kind));
  return item;
}

Object& buildItemTemplates(World& world, Inventory& inventory) {
  World::BuildScope scope(world);
  Object& root = world.create("ItemTemplates");
  // Switched off before the children are created, so no template is ever active: none falls,
  // sounds or can be aimed at. The templates' own flags stay on; the root alone keeps them asleep.
  root.setActive(false);
  for (const ItemInfo& info : itemTable()) {
    Object& t = world.create(std::string(info.objectName), &root);
    t.setTag("Interactable");
    addItemCollider(t, model(world, t, info.kind));
    auto& body = t.add<Rigidbody>();
    body.mass = info.kind == Item::AmbulanceWheel ? 8.f : 1.f;
    body.drag = 0.1f;
    auto& audio = t.add<AudioSource>(ClipLibrary::shared().clip("ItemDrop"));
    audio.playOnAwake = false;
    // The landing sound is fully positional and fades in a straight line with distance, up to 25
    // metres.
    audio.spatialBlend = 1.f;
    audio.maxDistance = 25.f;
    audio.rolloff = AudioRolloff::Linear;
    t.add<HearThis>();
    t.add<ObjectFall>();
    t.add<Addforce>();
    // The accessor returns the inventory's own slot, so this assignment is what wires the template
    // in.
    inventory.prefabOf(info.kind) = t;
  }
  return root;
}

void buildHeldModels(World& world, Object& hand, Inventory& inventory) {
  World::BuildScope scope(world);
  for (const ItemInfo& info : itemTable()) {
    Object& held = world.create(std::string(info.heldName), &hand);
    // Carried pointing away from the player, the wheels upright.
    const bool wheel = info.kind == Item::AmbulanceWheel || info.kind == Item::Handwheel || info.kind == Item::GasValve;
    // Models lie along X. A turn of -90 degrees takes +X to +Z, so blades and barrels point
    // forward; wheels lie flat and are tipped 80 degrees about the X axis, just short of vertical.
    held.transform().setLocalRotation(wheel ? glm::angleAxis(glm::radians(80.f), kRight) : yaw(-90.f));
    if (info.kind == Item::AmbulanceWheel) held.transform().setLocalScale(Vec3(0.6f));
    // Long things are held near their back end, so the stock stays clear of the view.
    const float reach = info.kind == Item::Shotgun ? 0.35f : info.kind == Item::Crowbar ? 0.25f
                      : info.kind == Item::SryingeGun || info.kind == Item::CosmicGun ? 0.1f : 0.f;
    // For the shotgun, drawn from x = -0.52 to 0.45, a reach of 0.35 puts the butt 0.17 behind the
    // hand and the muzzle 0.80 in front of it.
    held.transform().setLocalPosition(Vec3(0.f, 0.f, reach));
    model(world, held, info.kind);
    // Each model is hidden by its own flag, not through a parent, so one can be shown without the
    // others.
    held.setActive(false);
    inventory.handOf(info.kind) = held;
  }
}

Object& buildAmmo(World& world, bool shells, const Pose& pose, Object* parent) {
  World::BuildScope scope(world);
  Object& ammo = world.create(shells ? "Ammo" : "Syringe", parent);
  ammo.transform().setLocalPosition(pose.position);
  ammo.transform().setLocalRotation(pose.rotation);
  ammo.setTag("Interactable");
  Painter p(world, ammo);
  if (shells) {
    p.box("Box", Vec3(0.f, 0.025f, 0.f), Vec3(0.1f, 0.05f, 0.07f), Vec4(0.6f, 0.12f, 0.08f, 1.f));
    p.cylinder("Shell1", Vec3(-0.015f, 0.065f, 0.f), 0.01f, 0.035f, colour::red);
    p.cylinder("Shell2", Vec3(0.015f, 0.065f, 0.f), 0.01f, 0.035f, colour::red);
    // Wider than the drawing to make aiming easier: the carton is 0.1 by 0.07 and the box 0.14 by
    // 0.1, tall enough to take in the shells standing up to 0.0825.
    addItemCollider(ammo, {Vec3(0.f, 0.04f, 0.f), Vec3(0.14f, 0.09f, 0.1f)});
  } else {
    p.cylinder("Barrel", Vec3(0.f, 0.01f, 0.f), 0.009f, 0.09f, colour::glass, alongX());
    p.cylinder("Needle", Vec3(0.06f, 0.01f, 0.f), 0.0015f, 0.035f, colour::steel, alongX());
    p.box("Flights", Vec3(-0.05f, 0.01f, 0.f), Vec3(0.015f, 0.02f, 0.02f), colour::yellow);
    addItemCollider(ammo, {Vec3(0.f, 0.015f, 0.f), Vec3(0.16f, 0.04f, 0.05f)});
  }
  return ammo;
}

Object& buildNoiseTemplate(World& world, const std::string& name, const std::string& clip, float lifetime) {
  World::BuildScope scope(world);
  Object& noise = world.create(name);
  noise.add<SphereCollider>().radius = 0.05f;
  noise.add<Rigidbody>().mass = 0.2f;
  if (!clip.empty()) noise.add<AudioSource>(ClipLibrary::shared().clip(clip)).playOnAwake = false;
  noise.add<HearThis>();
  noise.add<ObjectFall>();
  noise.add<DestroyTarget>().Timer = lifetime;
  // Unlike the drop templates it has no inactive root above it, so it is switched off itself, once
  // its parts are in place.
  noise.setActive(false);
  return noise;
}

void buildInteractHud(World& world, Object& canvas, Interact& interact, Inventory& inventory, Object* touch) {
  World::BuildScope scope(world);
  const Vec2 centre(0.5f, 0.5f);
  Object& ring = addUiObject(world, "Ring", canvas, RectTransform(centre, Vec2(0.f), Vec2(56.f)), false);
  ring.add<Image>(Vec4(1.f, 1.f, 1.f, 0.8f), Sprite::Ring).thickness = 5.f;
  interact.Ring = ring;

  // The touch buttons on the right edge.
  auto button = [&](const char* name, const char* label, Vec2 at, Vec2 size, Object* parent = nullptr) -> Object& {
    // Offsets run from the bottom right corner, y growing downwards, so negative values move a
    // button left and up. A null parent means the HUD canvas, which is how the touch-only buttons
    // below cope without a touch root.
    Object& o = addUiObject(world, name, parent ? *parent : canvas, RectTransform(Vec2(1.f, 1.f), at, size), false);
    o.add<Image>(Vec4(0.1f, 0.1f, 0.1f, 0.55f), Sprite::Circle).raycastTarget = true;
    o.add<Button>().label = label;
    return o;
  };
  // A button supplied by the caller is left as it is and gets no listener here, so its click must
  // be connected elsewhere.
  if (!interact.Hand) {
    Object& hand = button("Hand", "USE", Vec2(-120.f, -330.f), Vec2(170.f));
    // The listener holds a checked reference, not a bare one, so a press after Interact is gone
    // does nothing.
    hand.get<Button>()->onClick.add([ref = Ref<Interact>(&interact)] {
      if (ref) ref->Click();
    });
    interact.Hand = hand;
  }
  if (!inventory.DropButton) inventory.DropButton = button("DropButton", "DROP", Vec2(-330.f, -200.f), Vec2(130.f));
  // Must follow the line above, so that both components refer to the same button whether it was
  // supplied or just made.
  interact.Drop = inventory.DropButton;
  // The remote's own button stands clear of the interact button: both show while the remote is
  // held and a door is aimed at.
  Object& use = button("UseButton", "REMOTE", Vec2(-440.f, -410.f), Vec2(130.f), touch);
  use.get<Button>()->labelSize = 28.f;
  inventory.UseButton = use;
  // The three fire buttons share one place and size, so no more than one should be showing at a
  // time.
  Object& shoot = button("ShootButton", "FIRE", Vec2(-120.f, -540.f), Vec2(150.f), touch);
  Object& shootSyringe = button("ShootButtonSryinge", "FIRE", Vec2(-120.f, -540.f), Vec2(150.f), touch);
  Object& shootCosmic = button("ShootButtonCosmicGun", "FIRE", Vec2(-120.f, -540.f), Vec2(150.f), touch);
  // Interact and Inventory point at the same objects, so hiding a button through one hides it for
  // the other.
  interact.ShootButton = inventory.ShootButton = shoot;
  interact.ShootButtonSryinge = inventory.ShootButtonSryinge = shootSyringe;
  interact.ShootButtonCosmicGun = inventory.ShootButtonCosmicGun = shootCosmic;
  Object& ammo = addUiObject(world, "AmmoSlots", canvas, RectTransform(Vec2(1.f, 0.f), Vec2(-60.f, 60.f), Vec2(120.f, 50.f)), false);
  ammo.add<Text>("||", 40.f, TextAnchor::MiddleRight, true);
  interact.AmmoSlots = inventory.AmmoSlots = ammo;

  // The item labels, just below the ring.
  for (const ItemInfo& info : itemTable()) {
    ObjectRef& field = interact.labelOf(info.kind);
    // Built once, on the first pass. The lookup below throws for an item that is not listed, so a
    // new item in the table needs an entry here or building the HUD fails.
    static const std::map<Item, const char*> names{
        {Item::Shotgun, "ShotgunText"},       {Item::Tagkey, "TagkeyText"},
        {Item::RemoteControl, "RemoteControlText"}, {Item::SecurityKey, "SecurityKeyText"},
        {Item::GasValve, "ValveText"},        {Item::Redkey, "RedkeyText"},
        {Item::PanelKey, "PanelkeyText"},     {Item::Bluekey, "BluekeyText"},
        {Item::Safekey, "SafekeyText"},       {Item::Masterkey, "MasterKeyText"},
        {Item::Handwheel, "HandwheelText"},   {Item::Wirecutters, "WirecuttersText"},
        {Item::Crowbar, "CrowbarText"},       {Item::AmbulanceKey, "AmbulanceKeyText"},
        {Item::AmbulanceWheel, "AmbulanceWheelText"}, {Item::SryingeGun, "SyringeGunText"},
        {Item::CosmicGun, "CosmicGunText"},
    };
    // All item labels lie on the same spot, so showing two at once would print one over the other.
    Object& label = addUiObject(world, names.at(info.kind), canvas, RectTransform(centre, Vec2(0.f, 70.f), Vec2(600.f, 50.f)), false);
    label.add<Text>(std::string(info.label), 34.f);
    field = label;
  }
  // The dart is ammunition and not a row of the item table, so the loop above does not cover it.
  Object& dart = addUiObject(world, "SyringeText", canvas, RectTransform(centre, Vec2(0.f, 70.f), Vec2(600.f, 50.f)), false);
  dart.add<Text>("Syringe Dart", 34.f);
  interact.SyringeText = dart;

  // The hold-to-move buttons and their bars, and the bear trap's.
  auto bar = [&](const char* name, Vec2 at) -> Image& {
    Object& o = addUiObject(world, name, canvas, RectTransform(centre, at, Vec2(360.f, 18.f)), false);
    Image& image = o.add<Image>(Vec4(0.85f, 0.85f, 0.8f, 0.9f));
    image.filled = true;
    image.fillAmount = 0.f;
    return image;
  };
  // A desktop holds E instead; the buttons' own state still says what is being held.
  interact.HoldToMove = button("HoldToMove", "HOLD", Vec2(-120.f, -330.f), Vec2(170.f), touch);
  interact.HoldToMove2 = button("HoldToMove2", "HOLD", Vec2(-120.f, -330.f), Vec2(170.f), touch);
  // Where the touch controls are hidden (a desktop), prompts say which key to hold.
  const bool desktop = touch && !touch->activeSelf();
  if (desktop) {
    Object& hint = addUiObject(world, "HoldHint", canvas, RectTransform(centre, Vec2(0.f, 160.f), Vec2(600.f, 50.f)));
    Text& holdE = hint.add<Text>("Hold E", 34.f);
    holdE.shadow = true;
    // Only the text is switched off. The hint object stays active because a component on an
    // inactive object would not run, and ShowWhileActive sits on it.
    holdE.setEnabled(false);
    // The hold buttons must exist by now, as their references are copied into this list.
    hint.add<ShowWhileActive>().Targets = {interact.HoldToMove, interact.HoldToMove2};
  }
  interact.ProgressBar = &bar("ProgressBar", Vec2(0.f, 120.f));
  interact.ProgressBar2 = &bar("ProgressBar2", Vec2(0.f, 120.f));

  // The bear trap's bar and hold go on a canvas of their own: the player's controls, `canvas`
  // among them, are hidden while the trap holds the player.
  Object& trapCanvas = world.create("TrapControls");
  // Order 1 draws this canvas over any canvas of order 0.
  trapCanvas.add<Canvas>().sortOrder = 1;
  Object& trapBar = addUiObject(world, "FillBar", trapCanvas, RectTransform(centre, Vec2(0.f, 160.f), Vec2(360.f, 18.f)));
  Image& trapFill = trapBar.add<Image>(Vec4(0.8f, 0.1f, 0.1f, 0.9f));
  trapFill.filled = true;
  trapFill.fillAmount = 0.f;
  // The bar's object stays active and just its Image is disabled, so showing it means enabling
  // that component. The hold prompt and button below start the same way.
  trapFill.setEnabled(false);
  interact.FillBar = &trapFill;
  if (desktop) {
    // F does what the button would: the hold is a prompt there, and its Hold reads the key.
    Object& prompt = addUiObject(world, "HoldToRemove", trapCanvas, RectTransform(centre, Vec2(0.f, 200.f), Vec2(600.f, 50.f)));
    Text& holdF = prompt.add<Text>("Hold F", 34.f);
    holdF.shadow = true;
    holdF.setEnabled(false);
    // The same reference leads to different parts on each side: a Text here, an Image and a Button
    // in the touch branch. Code that shows the hold has to allow for either.
    interact.HoldToRemove = prompt;
  } else {
    Object& remove = addUiObject(world, "HoldToRemove", trapCanvas,
                                 RectTransform(Vec2(1.f, 1.f), Vec2(-120.f, -330.f), Vec2(170.f)));
    Image& removeImage = remove.add<Image>(Vec4(0.4f, 0.05f, 0.05f, 0.6f), Sprite::Circle);
    removeImage.raycastTarget = true;
    removeImage.setEnabled(false);
    Button& removeButton = remove.add<Button>();
    removeButton.label = "HOLD";
    // The picture and the button are disabled separately, so both need enabling before the hold
    // can be seen and pressed.
    removeButton.setEnabled(false);
    interact.HoldToRemove = remove;
  }
}

void knockPlankLoose(Object& plank, Object* player) {
  // Handing the plank over to physics is what makes it fall. A plank with no rigid body stays
  // where it is but still loses its tag.
  if (auto* body = plank.get<Rigidbody>()) body->isKinematic = false;
  plank.setTag("Untagged");
  if (!player) return;
  PhysicsWorld& physics = plank.world().service<PhysicsWorld>();
  std::vector<Collider*> mine;
  player->getAllInChildren<Collider>(mine, true);
  // Every pairing is set: two colliders on the plank and three on the player make six calls. The
  // plank's list comes from the plank object alone, the player's includes its children, and
  // colliders added to either one afterwards are not covered.
  for (Collider* c : plank.getAll<Collider>())
    for (Collider* p : mine) physics.ignoreCollision(*c, *p);
}

}  // namespace lk
