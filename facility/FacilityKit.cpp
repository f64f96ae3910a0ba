/*
 * Makes the things the player handles: doors, items, ammunition, the models in his hand, noise
 * makers and the interaction HUD. There are two ways in: the build functions create objects from
 * nothing, while the fit functions find objects already in the world by name and give them the
 * same parts, so built and facility doors both end in fitSingleDoor or fitDoubleDoor. Visible
 * shapes go through Painter, and model() draws an item and returns the box the player's ray should
 * hit. buildInteraction ties the Inventory and Interact components to their HUD, templates and
 * held models. linkDoors reaches only doors that already exist, so it belongs after the doors are
 * made.
 */
#include "facility/FacilityKit.h"

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "enemies/HearThis.h"
#include "facility/Addforce.h"
#include "facility/Cabinet.h"
#include "facility/DestroyTarget.h"
#include "facility/DoorManager.h"
#include "facility/DoubleDoorManager.h"
#include "facility/Interact.h"
#include "facility/Inventory.h"
#include "facility/ObjectFall.h"
#include "facility/ShowWhileActive.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/Physics.h"
#include "platform/render/SceneKit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "weapons/KnockDownModel.h"

namespace lk {
namespace {

constexpr float kDoorThickness = 0.06f;
constexpr float kSwingSeconds = 1.f;  // shorter than the sequences' collider windows
constexpr float kOpenAngle = 85.f;    // degrees: short of the wall, so the open leaf can be aimed at

const Quat kIdentity{1.f, 0.f, 0.f, 0.f};
Quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), kUp); }
Quat alongX() { return glm::angleAxis(glm::radians(90.f), kForward); }  // a Y cylinder laid along X

// Colour swatches for the models.
namespace colour {
const Vec4 brass{0.78f, 0.62f, 0.25f, 1.f}, gold{0.95f, 0.78f, 0.2f, 1.f}, steel{0.62f, 0.64f, 0.66f, 1.f},
    darkSteel{0.3f, 0.31f, 0.33f, 1.f}, black{0.06f, 0.06f, 0.07f, 1.f}, red{0.75f, 0.08f, 0.06f, 1.f},
    blue{0.1f, 0.25f, 0.8f, 1.f}, green{0.15f, 0.55f, 0.2f, 1.f}, white{0.9f, 0.9f, 0.88f, 1.f},
    wood{0.45f, 0.28f, 0.14f, 1.f}, rust{0.55f, 0.2f, 0.1f, 1.f}, yellow{0.9f, 0.75f, 0.1f, 1.f},
    purple{0.3f, 0.12f, 0.4f, 1.f}, glass{0.55f, 0.9f, 0.6f, 1.f}, rubber{0.1f, 0.1f, 0.1f, 1.f};
}

// Adds the visible parts of one model under a root, sharing a material per colour.
class Painter {
 public:
  // Holds references to the world and the root, so a Painter must not outlive either; here each
  // one lives for a single build call.
  Painter(World& world, Object& root) : world_(world), root_(root) {}

  Object& box(const char* name, const Vec3& centre, const Vec3& size, const Vec4& c, const Quat& r = kIdentity) {
    return addMeshObject(world_, &root_, name, world_.service<RenderAssets>().box(size), paint(c), centre, r);
  }
  Object& cylinder(const char* name, const Vec3& centre, float radius, float height, const Vec4& c,
                   const Quat& r = kIdentity) {
    return addMeshObject(world_, &root_, name, Mesh::cylinder(radius, height, 16), paint(c), centre, r);
  }
  Object& ball(const char* name, const Vec3& centre, float radius, const Vec4& c, bool glow = false) {
    // Glowing balls bypass the shared materials, so the emission does not spread to plain parts of
    // the same colour.
    auto m = glow ? glowing(c) : paint(c);
    return addMeshObject(world_, &root_, name, Mesh::sphere(radius, 16, 12), m, centre);
  }
  std::shared_ptr<Material> glowing(const Vec4& c) {
    auto m = makeMaterial(MaterialKind::Plain);
    m->setColor(c);
    m->setColor("_EmissionColor", c);
    m->enableKeyword("_EMISSION");
    return m;
  }

 private:
  std::shared_ptr<Material> paint(const Vec4& c) {
    // The key is the colour cut to whole steps of 255: a red of 0.55 gives 140. Alpha is not part
    // of it, so two colours that differ only in alpha share one material, with the alpha of
    // whichever was painted first.
    auto key = std::make_tuple(int(c.r * 255), int(c.g * 255), int(c.b * 255));
    auto& m = materials_[key];
    if (!m) {
      m = makeMaterial(MaterialKind::Plain);
      m->setColor(c);
    }
    return m;
  }
  World& world_;
  Object& root_;
  std::map<std::tuple<int, int, int>, std::shared_ptr<Material>> materials_;
};

// Models lie on their resting surface (origin at the bottom centre), long side along X.
void key(Painter& p, const Vec4& c, float s = 1.f) {
  // s scales offsets as well as sizes, so a larger key keeps its proportions and still rests on
  // the surface: at 1.5 the blade is 9 cm long instead of 6. The hole is no cut but a black disc
  // that stands 1.5 mm above the bow.
  p.cylinder("Bow", Vec3(-0.035f, 0.003f, 0.f) * s, 0.018f * s, 0.005f * s, c);
  p.cylinder("Hole", Vec3(-0.04f, 0.004f, 0.f) * s, 0.006f * s, 0.006f * s, colour::black);
  p.box("Blade", Vec3(0.012f, 0.003f, 0.f) * s, Vec3(0.06f, 0.005f, 0.01f) * s, c);
  p.box("Tooth1", Vec3(0.022f, 0.003f, 0.008f) * s, Vec3(0.008f, 0.005f, 0.008f) * s, c);
  p.box("Tooth2", Vec3(0.036f, 0.003f, 0.007f) * s, Vec3(0.008f, 0.005f, 0.006f) * s, c);
}

void wheel(Painter& p, float radius, const Vec4& c, float bar) {
  const int segments = 10;
  // The length of a rim piece is the chord of a tenth of the circle plus 5 percent, so that
  // neighbours overlap at the corners. For a radius of 0.1 that is 2 * 0.1 * sin(18 degrees) *
  // 1.05, about 6.5 cm.
  const float chord = 2.f * radius * std::sin(glm::pi<float>() / segments) * 1.05f;
  for (int i = 0; i < segments; ++i) {
    // The half step puts the piece in the middle of its segment. The negative yaw below turns the
    // piece's X outward along the radius, which leaves its long Z side lying along the rim.
    const float a = 2.f * glm::pi<float>() * (i + 0.5f) / segments;
    p.box("Rim", Vec3(std::cos(a) * radius, bar * 0.5f, std::sin(a) * radius), Vec3(bar, bar, chord), c,
          yaw(-glm::degrees(a)));
  }
  p.box("Spoke1", Vec3(0.f, bar * 0.5f, 0.f), Vec3(radius * 2.f, bar * 0.6f, bar * 0.6f), c);
  p.box("Spoke2", Vec3(0.f, bar * 0.5f, 0.f), Vec3(bar * 0.6f, bar * 0.6f, radius * 2.f), c);
  p.cylinder("Hub", Vec3(0.f, bar * 0.6f, 0.f), bar * 1.2f, bar * 1.2f, colour::darkSteel);
}

// The model of each item, and the box the ray aims at (centre, size).
std::pair<Vec3, Vec3> model(World& world, Object& root, Item item) {
  // Cases that end in break share the small box returned after the switch. An item larger than a
  // key has to return a box of its own, or most of it could not be aimed at.
  Painter p(world, root);
  switch (item) {
    case Item::Tagkey: key(p, colour::brass); break;
    case Item::Redkey: key(p, colour::red); break;
    case Item::Bluekey: key(p, colour::blue); break;
    case Item::Safekey:
      key(p, colour::darkSteel, 1.2f);
      // A second bit on the other side of the blade, multiplied by the same 1.2 as the key so that
      // it stays attached.
      p.box("Bit2", Vec3(0.04f, 0.004f, -0.008f) * 1.2f, Vec3(0.01f, 0.005f, 0.008f) * 1.2f, colour::darkSteel);
      break;
    case Item::Masterkey:
      key(p, colour::gold, 1.5f);
      // Given in final metres, not scaled: at 1.5 the bow reaches x = -0.0795, so the ball sits on
      // its outer edge.
      p.ball("Crown", Vec3(-0.075f, 0.008f, 0.f), 0.01f, colour::gold);
      break;
    case Item::PanelKey:  // a T-handled panel key
      p.box("Handle", Vec3(-0.03f, 0.006f, 0.f), Vec3(0.015f, 0.012f, 0.06f), colour::yellow);
      p.box("Shaft", Vec3(0.01f, 0.005f, 0.f), Vec3(0.07f, 0.008f, 0.008f), colour::steel);
      p.box("Tip", Vec3(0.048f, 0.005f, 0.f), Vec3(0.008f, 0.008f, 0.014f), colour::steel);
      break;
    case Item::AmbulanceKey:  // a car key on a fob with a red cross
      p.box("Fob", Vec3(-0.03f, 0.007f, 0.f), Vec3(0.04f, 0.014f, 0.024f), colour::black);
      // The cross is sunk 0.5 mm into the fob and stands 1.5 mm above it. Faces at exactly the
      // same height would flicker against each other; the card's stripe and photo are raised for
      // the same reason.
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
      // Two columns of two: i / 2 picks the column and i % 2 the side. For i = 3 that gives x =
      // -0.03 and z = 0.01; the integer division is what keeps pairs together.
      for (int i = 0; i < 4; ++i)
        p.box("Key", Vec3(-0.01f - 0.02f * (i / 2), 0.021f, i % 2 ? 0.01f : -0.01f), Vec3(0.01f, 0.003f, 0.01f),
              colour::steel);
      p.cylinder("Antenna", Vec3(0.11f, 0.015f, 0.f), 0.004f, 0.06f, colour::black, alongX());
      // The box is shifted 2 cm along X because the antenna lengthens the remote on that end: it
      // spans -0.10 to 0.14, and the antenna's tip is at 0.14.
      return {Vec3(0.02f, 0.02f, 0.f), Vec3(0.24f, 0.05f, 0.08f)};
    case Item::GasValve:
      wheel(p, 0.1f, colour::red, 0.018f);
      // The rim's outer width is 0.2 plus one bar of 0.018, so this box leaves about 1 cm around
      // it. The handwheel's box follows its own radius in the same way.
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
      // The shaft ends at 0.3 m on either side of the middle; the box is 0.74 m long so that it
      // takes in the hook and the claw beyond it.
      return {Vec3(0.f, 0.02f, 0.f), Vec3(0.74f, 0.06f, 0.12f)};
    case Item::AmbulanceWheel:  // a tyre lying flat
      p.cylinder("Tyre", Vec3(0.f, 0.09f, 0.f), 0.3f, 0.18f, colour::rubber);
      p.cylinder("Hub", Vec3(0.f, 0.1f, 0.f), 0.16f, 0.19f, colour::steel);
      // Five nuts, 72 degrees apart on a circle of 8 cm. They are centred at 0.2 m, where the
      // hub's top is at 0.195 m, so they show above it and are still rooted in it.
      for (int i = 0; i < 5; ++i) {
        const float a = 2.f * glm::pi<float>() * i / 5;
        p.cylinder("Nut", Vec3(std::cos(a) * 0.08f, 0.2f, std::sin(a) * 0.08f), 0.012f, 0.02f, colour::darkSteel);
      }
      return {Vec3(0.f, 0.1f, 0.f), Vec3(0.62f, 0.2f, 0.62f)};
    case Item::Shotgun:
      p.box("Stock", Vec3(-0.38f, 0.03f, 0.f), Vec3(0.28f, 0.06f, 0.04f), colour::wood);
      p.box("Receiver", Vec3(-0.14f, 0.035f, 0.f), Vec3(0.2f, 0.06f, 0.045f), colour::darkSteel);
      p.cylinder("Barrel", Vec3(0.2f, 0.05f, 0.f), 0.012f, 0.5f, colour::black, alongX());
      p.cylinder("Tube", Vec3(0.15f, 0.028f, 0.f), 0.01f, 0.4f, colour::black, alongX());
      p.box("Pump", Vec3(0.1f, 0.026f, 0.f), Vec3(0.15f, 0.03f, 0.04f), colour::wood);
      // Runs from -0.55 to 0.45 along X: past the stock's end at -0.52 and level with the muzzle
      // at 0.45.
      return {Vec3(-0.05f, 0.035f, 0.f), Vec3(1.f, 0.09f, 0.08f)};
    case Item::SryingeGun:
      p.box("Body", Vec3(-0.05f, 0.03f, 0.f), Vec3(0.2f, 0.05f, 0.05f), colour::white);
      p.box("Grip", Vec3(-0.1f, 0.03f, 0.05f), Vec3(0.04f, 0.04f, 0.08f), colour::darkSteel);
      p.cylinder("Syringe", Vec3(0.1f, 0.035f, 0.f), 0.018f, 0.12f, colour::glass, alongX());
      p.cylinder("Needle", Vec3(0.19f, 0.035f, 0.f), 0.002f, 0.06f, colour::steel, alongX());
      // The gun lies on its side, so the grip points along Z. The box is moved 2 cm that way and
      // made deeper to cover it, as is the cosmic gun's.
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

void addItemCollider(Object& o, const std::pair<Vec3, Vec3>& box) {
  auto& c = o.add<BoxCollider>();
  c.center = box.first;
  c.size = box.second;
}

// Door sounds are placed in the world, falling off in a straight line between 2 m and 30 m.
AudioSource& addDoorAudio(Object& o) {
  auto& a = o.add<AudioSource>();
  a.playOnAwake = false;
  a.spatialBlend = 1.f;
  a.minDistance = 2.f;
  a.maxDistance = 30.f;
  a.rolloff = AudioRolloff::Linear;
  return a;
}

NavMeshObstacle& addLeafObstacle(Object& leaf, float sign) {
  // The obstacle sits on the leaf itself, so it swings with it. Its centre is half a width to the
  // side of the hinge, and sign picks that side: for -1 it lies at minus half the door's width.
  auto& o = leaf.add<NavMeshObstacle>();
  o.center = Vec3(sign * kDoorWidth * 0.5f, kDoorHeight * 0.5f, 0.f);
  o.size = Vec3(kDoorWidth, kDoorHeight, 0.1f);
  return o;
}

// A leaf hung at its object's origin, spanning `sign` X.
void leafBody(World& world, Object& leaf, float sign, const Vec4& c) {
  // The hinge is the object's origin, so turning the object swings the door; a body centred on the
  // origin would spin about its middle. The collider has the full size, while the visible leaf is
  // 1 cm smaller in width and height so that it does not touch the frame.
  auto& box = leaf.add<BoxCollider>();
  box.center = Vec3(sign * kDoorWidth * 0.5f, kDoorHeight * 0.5f, 0.f);
  box.size = Vec3(kDoorWidth, kDoorHeight, kDoorThickness);
  Painter p(world, leaf);
  p.box("Leaf", box.center, Vec3(kDoorWidth - 0.01f, kDoorHeight - 0.01f, kDoorThickness), c);
  // One box goes right through the leaf and stands out 4 cm on both faces, so it serves as the
  // handle from either side. It is centred 10 cm from the free edge, whichever way the leaf spans.
  p.box("Handle", Vec3(sign * (kDoorWidth - 0.1f), 1.f, 0.f), Vec3(0.12f, 0.025f, kDoorThickness + 0.08f),
        colour::steel);
  p.box("Plate", Vec3(sign * (kDoorWidth - 0.1f), 1.f, 0.f), Vec3(0.05f, 0.18f, kDoorThickness + 0.01f),
        colour::darkSteel);
}

void frameBoxes(World& world, Object& frame, float left, float right) {
  // left and right are the edges of the opening. The 8 cm jambs stand wholly outside them, so the
  // opening keeps its full width, and the lintel is 16 cm longer to cover both jambs.
  Painter p(world, frame);
  const Vec4 c{0.25f, 0.25f, 0.27f, 1.f};
  p.box("JambL", Vec3(left - 0.04f, kDoorHeight * 0.5f, 0.f), Vec3(0.08f, kDoorHeight, 0.14f), c);
  p.box("JambR", Vec3(right + 0.04f, kDoorHeight * 0.5f, 0.f), Vec3(0.08f, kDoorHeight, 0.14f), c);
  p.box("Lintel", Vec3((left + right) * 0.5f, kDoorHeight + 0.04f, 0.f), Vec3(right - left + 0.16f, 0.08f, 0.14f), c);
}

const char* doorName(SingleDoorKind kind) {
  // fitFacilityDoors works out a door's kind from these same names, so a change here has to be
  // made there too. Plain leaves the switch and takes the name below it.
  switch (kind) {
    case SingleDoorKind::Red: return "RedDoorParent";
    case SingleDoorKind::Blue: return "BlueDoorParent";
    case SingleDoorKind::Security: return "SecurityDoorParent";
    case SingleDoorKind::Plain: break;
  }
  return "DoorParent";
}

Vec4 doorColour(SingleDoorKind kind) {
  // Used for built doors and for recolouring the facility's locked ones, so a kind looks the same
  // in both.
  switch (kind) {
    case SingleDoorKind::Red: return Vec4(0.55f, 0.1f, 0.08f, 1.f);
    case SingleDoorKind::Blue: return Vec4(0.12f, 0.22f, 0.5f, 1.f);
    case SingleDoorKind::Security: return Vec4(0.42f, 0.44f, 0.4f, 1.f);
    case SingleDoorKind::Plain: break;
  }
  return Vec4(0.5f, 0.42f, 0.32f, 1.f);
}

}  // namespace

SingleDoor buildSingleDoor(World& world, Object* parent, std::string frameName, const Pose& pose, SingleDoorKind kind,
                           bool startsOpen) {
  World::BuildScope scope(world);
  SingleDoor out;
  Object& frame = world.create(std::move(frameName), parent);
  // The pose goes on the frame, not on the door. The door's clips write the door's own local
  // rotation and would overwrite a pose placed there.
  frame.transform().setLocalPosition(pose.position);
  frame.transform().setLocalRotation(pose.rotation);
  frameBoxes(world, frame, 0.f, kDoorWidth);
  out.frame = &frame;

  Object& door = world.create(doorName(kind), &frame);
  door.setTag("Interactable");
  leafBody(world, door, 1.f, doorColour(kind));
  addLeafObstacle(door, 1.f);
  auto& manager = fitSingleDoor(door, startsOpen);
  out.door = &manager;

  // A red door gets no padlock although it has a colour of its own; for red and plain doors
  // out.padlock keeps its default value.
  if (kind == SingleDoorKind::Blue || kind == SingleDoorKind::Security) {
    // The padlock hangs on the frame beside the handle; it drops when the key opens it.
    Object& lock = world.create(kind == SingleDoorKind::Blue ? "BlueLock" : "SecurityLock", &frame);
    lock.transform().setLocalPosition(Vec3(kDoorWidth + 0.02f, 1.1f, -0.1f));
    Painter p(world, lock);
    p.box("Body", Vec3(0.f, -0.03f, 0.f), Vec3(0.05f, 0.045f, 0.025f), kind == SingleDoorKind::Blue ? colour::blue : colour::brass);
    p.box("Shackle", Vec3(0.f, 0.01f, 0.f), Vec3(0.035f, 0.035f, 0.008f), colour::steel);
    auto& box = lock.add<BoxCollider>();
    box.center = Vec3(0.f, -0.015f, 0.f);
    box.size = Vec3(0.05f, 0.08f, 0.03f);
    // Kinematic, the lock hangs in place. It has its own collider, so once released it can fall
    // and come to rest on the floor.
    lock.add<Rigidbody>().isKinematic = true;
    out.padlock = &lock;
  }
  return out;
}

DoubleDoorManager& buildDoubleDoor(World& world, Object* parent, std::string name, const Pose& pose, bool startsOpen) {
  World::BuildScope scope(world);
  Object& door = world.create(std::move(name), parent);
  door.transform().setLocalPosition(pose.position);
  door.transform().setLocalRotation(pose.rotation);
  frameBoxes(world, door, -kDoorWidth, kDoorWidth);
  // fitDoubleDoor finds the leaves by these names and its clips animate them by the same names, so
  // the three places must agree.
  const char* names[] = {"DoorParentDouble1", "DoorParentDouble2"};
  for (int i = 0; i < 2; ++i) {
    const float sign = i == 0 ? 1.f : -1.f;  // the left leaf spans +X from its hinge, the right -X
    Object& leaf = world.create(names[i], &door);
    // The hinges stand at the outer edges: the first leaf at minus one door width reaching right,
    // the second at plus one width reaching left, so that they meet at 0.
    leaf.transform().setLocalPosition(Vec3(-sign * kDoorWidth, 0.f, 0.f));
    leaf.setTag("Interactable");
    leafBody(world, leaf, sign, Vec4(0.35f, 0.38f, 0.36f, 1.f));
    addLeafObstacle(leaf, sign);
  }
  // Has to follow the loop, because it looks the two leaves up as children.
  auto& manager = fitDoubleDoor(door, startsOpen);
  return manager;
}

DoorManager& fitSingleDoor(Object& door, bool startsOpen) {
  World::BuildScope scope(door.world());
  // Adds sound, animation and manager to a door object that already has its shape. The object's
  // origin must be the hinge, since the clips do nothing but turn it about Y.
  addDoorAudio(door);
  AnimatorController c;
  c.state("Close", AnimationClip::rotateY("", kOpenAngle, 0.f, kSwingSeconds), 1.f, false);
  c.state("Open", AnimationClip::rotateY("", 0.f, kOpenAngle, kSwingSeconds), 1.f, false);
  // A shake against the frame: the door is locked.
  c.state("Locked", AnimationClip::yawKeys("", {{0.f, 0.f}, {0.06f, 2.5f}, {0.12f, -0.5f}, {0.18f, 2.f},
                                                {0.24f, 0.f}, {0.3f, 1.f}, {0.36f, 0.f}}),
          1.f, false);
  // The starting state is entered at the end of its clip, so the door stands at 85 or 0 degrees at
  // once and does not swing into place when the scene begins.
  c.defaultState(startsOpen ? "Open" : "Close", 0, 1.f);
  door.add<Animator>().setController(std::move(c));
  auto& manager = door.add<DoorManager>();
  // Open is the opposite of how the door stands: a door that starts closed has Open set to true.
  // Code that reads it must not take it to mean that the door is open. Double doors follow the
  // same rule.
  manager.Open = !startsOpen;
  return manager;
}

DoubleDoorManager& fitDoubleDoor(Object& door, bool startsOpen) {
  World::BuildScope scope(door.world());
  auto& manager = door.add<DoubleDoorManager>();
  manager.Open = !startsOpen;
  manager.Door1 = door.child("DoorParentDouble1");
  manager.Door2 = door.child("DoorParentDouble2");
  // A leaf that was not found is skipped here, and its reference in the manager stays empty.
  for (const ObjectRef* leaf : {&manager.Door1, &manager.Door2})
    if (*leaf) (*leaf)->add<DoorLeaf>();
  addDoorAudio(door);
  // Both leaves swing the same way, mirrored about the middle.
  auto swing = [](float from, float to) {
    return AnimationClip::rotateY("DoorParentDouble1", from, to, kSwingSeconds)
        .with(AnimationClip::rotateY("DoorParentDouble2", -from, -to, kSwingSeconds));
  };
  // One animator on the parent drives both leaves through their child paths, which keeps them in
  // step. There is no Locked state here, unlike on single doors.
  AnimatorController c;
  c.state("Close", swing(kOpenAngle, 0.f), 1.f, false);
  c.state("Open", swing(0.f, kOpenAngle), 1.f, false);
  c.defaultState(startsOpen ? "Open" : "Close", 0, 1.f);
  door.add<Animator>().setController(std::move(c));
  return manager;
}

std::array<DoorBase*, kFacilityDoors> fitFacilityDoors(World& world) {
  // Slot i belongs to the holder named "Door" plus i + 1, so slot 0 is Door1. A missing holder
  // leaves its slot null and the others keep their places; callers must test each entry.
  std::array<DoorBase*, kFacilityDoors> doors{};
  for (int i = 0; i < kFacilityDoors; ++i) {
    Object* holder = world.findPath("Door" + std::to_string(i + 1));
    if (!holder || holder->transform().childCount() == 0) {
      logWarning("Door", i + 1, " is missing from the facility");
      continue;
    }
    // The door is taken to be the holder's first child, so the order of children in the facility
    // matters.
    Object& door = holder->transform().child(0)->object();
    if (door.child("DoorParentDouble1")) {
      doors[static_cast<std::size_t>(i)] = &fitDoubleDoor(door, false);
    } else {
      DoorManager& single = fitSingleDoor(door, false);
      // The locked doors wear their key's colour.
      const SingleDoorKind kind = door.name() == "RedDoorParent"        ? SingleDoorKind::Red
                                  : door.name() == "BlueDoorParent"     ? SingleDoorKind::Blue
                                  : door.name() == "SecurityDoorParent" ? SingleDoorKind::Security
                                                                        : SingleDoorKind::Plain;
      // Recolours a material of this renderer's own, so other objects that share the model's
      // material keep their colour. Plain doors are left as they come.
      if (Object* model = door.child("Model"); model && kind != SingleDoorKind::Plain)
        if (auto* r = model->get<MeshRenderer>()) r->uniqueMaterial().setColor(doorColour(kind));
      // The control room's door waits, untagged and switched off, for the remote to unlock it.
      if (door.compareTag("Untagged")) single.setEnabled(false);
      doors[static_cast<std::size_t>(i)] = &single;
    }
  }
  return doors;
}

int fitFacilityItems(World& world) {
  World::BuildScope scope(world);
  int fitted = 0;
  const std::vector<Object*> all = world.objects();  // the models add objects
  for (Object* o : all) {
    if (o->destroyed() || o->get<DoorBase>()) continue;
    auto item = itemByObjectName(o->name());
    // The name has to equal the table's name exactly, whatever the lookup itself accepts.
    if (!item || o->name() != itemInfo(*item).objectName) continue;
    Object* standIn = o->child("Model");  // the builder's box; absent when built without visuals
    if (!standIn) continue;
    world.destroy(*standIn);
    model(world, *o, *item);
    ++fitted;
  }
  return fitted;
}

namespace {

// Keys of a swing about a vertical hinge `hingeX` metres along the object's local X.
AnimationClip hingeSwing(const Object& o, float hingeX, float toDegrees, float seconds) {
  // The object's origin is not on its hinge, so a turn alone would spin it in place; the clip has
  // to key position as well. The hinge point is fixed first, then the origin is carried around it.
  const Vec3 p0 = o.transform().localPosition();
  const Quat q0 = o.transform().localRotation();
  const Vec3 hinge = p0 + q0 * Vec3(hingeX, 0.f, 0.f);
  AnimationClip clip;
  // Seven keys let the straight moves between them follow the arc; two would pull the door across
  // it. With the cabinet's -100 degrees, a step is under 17 degrees.
  const int steps = 6;
  for (int i = 0; i <= steps; ++i) {
    const float t = seconds * i / steps;
    const Quat q = q0 * yaw(toDegrees * i / steps);
    // At i = 0 this gives back p0, so the swing starts without a jump. With p0 at 0, no rotation,
    // hingeX = -0.25 and -100 degrees, the hinge is at x = -0.25 and the origin ends near (-0.293,
    // 0, 0.246).
    clip.position("", t, hinge + q * Vec3(-hingeX, 0.f, 0.f));
    clip.rotation("", t, q);
  }
  return clip;
}

Animator& holdObstacle(Object& o, const char* state, AnimationClip clip) {
  AnimatorController c;
  // Idle has no clip, so the object keeps the pose it has in the scene until the named state is
  // played.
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
    // An object that is already animated is passed over, so a second call does not fit it twice;
    // it is not counted again either, and the Interact fields are not set for it.
    if (o->destroyed() || o->get<Animator>() || o->get<Animation>()) continue;
    const Transform& t = o->transform();
    // The clips store absolute local values taken now. An object moved or resized after this call
    // would jump back to these when its clip plays.
    const Vec3 p = t.localPosition();
    const Vec3 s = t.localScale();
    if (o->name() == "BrokenLocker") {
      // Pushed along the wall by its own width over the bar's three seconds.
      holdObstacle(*o, "OpenBrokenLocker",
                   AnimationClip::move("", p, p + t.localRotation() * Vec3(2.f, 0.f, 0.f), 3.f));
      // If several objects share the name, each gets its animation but Interact keeps the last one
      // found; the same goes for the chair below.
      interact.Locker = o;
    } else if (o->name() == "MovingChair") {
      // The chair folds by shrinking to 12 percent of its height over 3 seconds; width and depth
      // stay as they are.
      holdObstacle(*o, "ChairMove", AnimationClip::resize("", s, Vec3(s.x, s.y * 0.12f, s.z), 3.f));
      interact.FoldingChair = o;
    } else if (o->name() == "BoxOpen") {
      auto& a = o->add<Animation>();
      // Without this the lid would collapse as soon as the scene starts, since Animation plays its
      // clip by itself by default.
      a.playAutomatically = false;
      a.addClip("Open", AnimationClip::resize("", s, Vec3(s.x, s.y * 0.15f, s.z), 0.6f));
    } else if (o->name() == "CabinetDoor") {
      AnimatorController c;
      c.state("Closed", nullptr);
      c.state("Open", hingeSwing(*o, -0.25f, -100.f, 0.8f), 1.f, false);
      o->add<Animator>().setController(std::move(c));
      // The facility may already have given the door its Cabinet; a second one would react
      // alongside the first.
      if (!o->get<Cabinet>()) o->add<Cabinet>();
    } else {
      continue;
    }
    ++fitted;
  }
  return fitted;
}

// Gives an enemy a trigger ball at chest height that reaches 0.8 m ahead of it: 0.3 m forward plus
// a radius of 0.5 m.
Object& addDoorActivator(World& world, Object& enemy) {
  World::BuildScope scope(world);
  Object& activator = world.create("DoorActivator", &enemy);
  activator.setLayer("trig");
  activator.transform().setLocalPosition(Vec3(0.f, 1.f, 0.3f));
  auto& sphere = activator.add<SphereCollider>();
  sphere.isTrigger = true;
  sphere.radius = 0.5f;
  // Trigger contacts need a rigid body on one side. Kinematic, it is carried along by the enemy
  // and does not fall.
  activator.add<Rigidbody>().isKinematic = true;
  return activator;
}

// rig.controller and rig.canvas are used without a test and must be set. rig.hand may be null, and
// then no held models are made.
Interaction buildInteraction(World& world, const InteractionRig& rig) {
  World::BuildScope scope(world);
  Interaction out;
  out.inventory = &rig.controller->add<Inventory>();
  out.interact = &rig.controller->add<Interact>();
  Interact& interact = *out.interact;
  Inventory& inventory = *out.inventory;
  interact.Ray = rig.view;
  interact.InventoryScript = &inventory;
  // Every layer but "trig" stays in the mask. If that layer had index 8, bit 8 alone would be
  // cleared, and the ray would pass through door activators and other objects on it.
  interact.layerMask = ~(1u << Layers::index("trig"));
  auto& audio = rig.controller->add<AudioSource>();
  audio.playOnAwake = false;
  interact.Audio = &audio;
  interact.Noise = buildNoiseTemplate(world, "FlushNoise", "Flush", 4.f);  // outlives the flush's sound
  inventory.DropPos = rig.dropPos;
  // The two buttons have to be stored before the HUD is built: buildInteractHud makes its own
  // where it finds these empty.
  interact.Hand = rig.handButton;
  inventory.DropButton = rig.dropButton;
  buildInteractHud(world, *rig.canvas, interact, inventory, rig.touch);
  buildItemTemplates(world, inventory);
  if (rig.hand) buildHeldModels(world, *rig.hand, inventory);
  return out;
}

// Sets the links on every door found, inactive ones included, overwriting what was there; a null
// in links clears the field. Doors made later need another call.
void linkDoors(World& world, const DoorLinks& links) {
  for (DoorBase* door : world.findObjectsOfType<DoorBase>(true)) {
    door->Days = links.days;
    door->Kill = links.kill;
    door->Dorvah = links.dorvah;
    door->Grandpa = links.grandpa;
    door->Pellira = links.pellira;
    // The two kinds of door keep this link in fields of their own with different names, so the
    // base class cannot set it.
    if (auto* single = dynamic_cast<DoorManager*>(door)) single->Nosferatu = links.nosferatu;
    if (auto* pair = dynamic_cast<DoubleDoorManager*>(door)) pair->Nos = links.nosferatu;
  }
}

// Searches upward, so a leaf, handle or plate counts as part of its door. The frame and the
// padlock of a built single door are above or beside the manager and do not.
bool isDoorPart(const Object& o) { return o.getInParent<DoorBase>() != nullptr; }

// Draws the item and returns its aim box without adding a collider; that is left to the caller.
std::pair<Vec3, Vec3> addItemModel(World& world, Object& root, Item kind) { return model(world, root, kind); }

// Makes an item that lies where it is put: it has a collider but no rigid body, so it neither
// falls nor gets pushed. The templates below are the ones with physics.
Object& buildItem(World& world, Item kind, const Pose& pose, Object* parent) {
  World::BuildScope scope(world);
  Object& item = world.create(std::string(itemInfo(kind).objectName), parent);
  item.transform().setLocalPosition(pose.position);
  item.transform().setLocalRotation(pose.rotation);
  item.setTag("Interactable");
  addItemCollider(item, model(world, item, kind));
  return item;
}

Object& buildItemTemplates(World& world, Inventory& inventory) {
  World::BuildScope scope(world);
  Object& root = world.create("ItemTemplates");
  // Switched off before the templates are added, so that none of them falls, sounds or runs its
  // scripts. The inventory points at these objects, so the root must stay alive as long as it
  // does.
  root.setActive(false);
  for (const ItemInfo& info : itemTable()) {
    Object& t = world.create(std::string(info.objectName), &root);
    t.setTag("Interactable");
    addItemCollider(t, model(world, t, info.kind));
    auto& body = t.add<Rigidbody>();
    // The ambulance wheel is eight times as heavy as any other item.
    body.mass = info.kind == Item::AmbulanceWheel ? 8.f : 1.f;
    body.drag = 0.1f;
    auto& audio = t.add<AudioSource>(ClipLibrary::shared().clip("ItemDrop"));
    audio.playOnAwake = false;
    audio.spatialBlend = 1.f;
    audio.maxDistance = 25.f;
    audio.rolloff = AudioRolloff::Linear;
    t.add<HearThis>();
    t.add<ObjectFall>();
    t.add<Addforce>();
    // Each row of the item table gets its entry here, so an item added to the table is covered
    // without a change to this loop, provided model() can draw it.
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
    // Models lie flat with their front along +X. The yaw of -90 degrees turns +X to +Z, away from
    // the player, and the 80 degrees about X raise a flat wheel nearly upright.
    held.transform().setLocalRotation(wheel ? glm::angleAxis(glm::radians(80.f), kRight) : yaw(-90.f));
    // The tyre is 0.6 m across; scaled to 0.6 it takes up 0.36 m in the hand.
    if (info.kind == Item::AmbulanceWheel) held.transform().setLocalScale(Vec3(0.6f));
    // Long things are held near their back end, so the stock stays clear of the view.
    const float reach = info.kind == Item::Shotgun ? 0.35f : info.kind == Item::Crowbar ? 0.25f
                      : info.kind == Item::SryingeGun || info.kind == Item::CosmicGun ? 0.1f : 0.f;
    held.transform().setLocalPosition(Vec3(0.f, 0.f, reach));
    // The aim box is ignored and no item collider is added, so a carried model does not get in the
    // way as an item on the floor would.
    model(world, held, info.kind);
    // All the models are built up front and hidden; showing one later is a matter of switching it
    // on.
    held.setActive(false);
    inventory.handOf(info.kind) = held;
  }
}

// Ammunition is not in the item table, so its shapes and boxes are written out here. shells
// chooses between the shotgun's box and a single syringe dart.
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
    // Tall enough to take in the two shells on top of the box, whose tips are at 8.25 cm; this box
    // reaches 8.5 cm.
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
  // With an empty clip name no AudioSource is added at all, so code that uses the noise cannot
  // count on finding one.
  if (!clip.empty()) noise.add<AudioSource>(ClipLibrary::shared().clip(clip)).playOnAwake = false;
  noise.add<HearThis>();
  noise.add<ObjectFall>();
  // The lifetime should be longer than the clip, or the object is removed while it is still
  // sounding.
  noise.add<DestroyTarget>().Timer = lifetime;
  // Switched off so that the template does not fall or count down its own timer; a copy has to be
  // activated before it does anything.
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
    // Offsets run inward from the anchored corner, hence the negative numbers. Without a parent
    // the button goes straight on the canvas, which is also what happens when touch is null.
    Object& o = addUiObject(world, name, parent ? *parent : canvas, RectTransform(Vec2(1.f, 1.f), at, size), false);
    // The image has to take raycasts, or presses would pass through the button.
    o.add<Image>(Vec4(0.1f, 0.1f, 0.1f, 0.55f), Sprite::Circle).raycastTarget = true;
    o.add<Button>().label = label;
    return o;
  };
  // A button handed in by the rig is used as it is; no click handler is added to it here.
  if (!interact.Hand) {
    Object& hand = button("Hand", "USE", Vec2(-120.f, -330.f), Vec2(170.f));
    // The handler keeps a Ref and tests it, because the button can outlive the Interact component;
    // a bare pointer would then dangle.
    hand.get<Button>()->onClick.add([ref = Ref<Interact>(&interact)] {
      if (ref) ref->Click();
    });
    interact.Hand = hand;
  }
  if (!inventory.DropButton) inventory.DropButton = button("DropButton", "DROP", Vec2(-330.f, -200.f), Vec2(130.f));
  interact.Drop = inventory.DropButton;
  // The remote's own button stands clear of the interact button: both show while the remote is
  // held and a door is aimed at.
  Object& use = button("UseButton", "REMOTE", Vec2(-440.f, -410.f), Vec2(130.f), touch);
  use.get<Button>()->labelSize = 28.f;
  inventory.UseButton = use;
  // The three fire buttons lie on exactly the same spot, so no more than one should be showing at
  // a time.
  Object& shoot = button("ShootButton", "FIRE", Vec2(-120.f, -540.f), Vec2(150.f), touch);
  Object& shootSyringe = button("ShootButtonSryinge", "FIRE", Vec2(-120.f, -540.f), Vec2(150.f), touch);
  Object& shootCosmic = button("ShootButtonCosmicGun", "FIRE", Vec2(-120.f, -540.f), Vec2(150.f), touch);
  // Interact and Inventory share the same object, so hiding it through one hides it for the other.
  interact.ShootButton = inventory.ShootButton = shoot;
  interact.ShootButtonSryinge = inventory.ShootButtonSryinge = shootSyringe;
  interact.ShootButtonCosmicGun = inventory.ShootButtonCosmicGun = shootCosmic;
  Object& ammo = addUiObject(world, "AmmoSlots", canvas, RectTransform(Vec2(1.f, 0.f), Vec2(-60.f, 60.f), Vec2(120.f, 50.f)), false);
  ammo.add<Text>("||", 40.f, TextAnchor::MiddleRight, true);
  interact.AmmoSlots = inventory.AmmoSlots = ammo;

  // The item labels, just below the ring.
  for (const ItemInfo& info : itemTable()) {
    ObjectRef& field = interact.labelOf(info.kind);
    // Built once, on the first pass. names.at below throws for an item that is missing here, so a
    // new row in the item table needs an entry in this map as well.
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
    Object& label = addUiObject(world, names.at(info.kind), canvas, RectTransform(centre, Vec2(0.f, 70.f), Vec2(600.f, 50.f)), false);
    label.add<Text>(std::string(info.label), 34.f);
    field = label;
  }
  // The dart has no row in the item table, so its label is made by hand, in the same place as the
  // others.
  Object& dart = addUiObject(world, "SyringeText", canvas, RectTransform(centre, Vec2(0.f, 70.f), Vec2(600.f, 50.f)), false);
  dart.add<Text>("Syringe Dart", 34.f);
  interact.SyringeText = dart;

  // The hold-to-move buttons and their bars, and the bear trap's.
  auto bar = [&](const char* name, Vec2 at) -> Image& {
    Object& o = addUiObject(world, name, canvas, RectTransform(centre, at, Vec2(360.f, 18.f)), false);
    Image& image = o.add<Image>(Vec4(0.85f, 0.85f, 0.8f, 0.9f));
    // A filled image draws as much of itself as fillAmount says, from 0 to 1, so the bar starts
    // empty and progress is shown by raising that number.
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
    // Just the text starts disabled. The object stays active so that the component added next can
    // run and watch the two hold buttons.
    hint.add<Text>("Hold E", 34.f).setEnabled(false);
    hint.add<ShowWhileActive>().Targets = {interact.HoldToMove, interact.HoldToMove2};
  }
  interact.ProgressBar = &bar("ProgressBar", Vec2(0.f, 120.f));
  // Placed exactly over the first bar, so the two are not meant to show together.
  interact.ProgressBar2 = &bar("ProgressBar2", Vec2(0.f, 120.f));

  // The bear trap's bar and hold go on a canvas of their own: the player's controls, `canvas`
  // among them, are hidden while the trap holds the player.
  Object& trapCanvas = world.create("TrapControls");
  trapCanvas.add<Canvas>().sortOrder = 1;
  Object& trapBar = addUiObject(world, "FillBar", trapCanvas, RectTransform(centre, Vec2(0.f, 160.f), Vec2(360.f, 18.f)));
  Image& trapFill = trapBar.add<Image>(Vec4(0.8f, 0.1f, 0.1f, 0.9f));
  trapFill.filled = true;
  trapFill.fillAmount = 0.f;
  // The image is disabled, not the object, so whoever shows the bar has to enable the component.
  // The hold prompts below start the same way.
  trapFill.setEnabled(false);
  interact.FillBar = &trapFill;
  if (desktop) {
    // F does what the button would: the hold is a prompt there, and its Hold reads the key.
    Object& prompt = addUiObject(world, "HoldToRemove", trapCanvas, RectTransform(centre, Vec2(0.f, 200.f), Vec2(600.f, 50.f)));
    prompt.add<Text>("Hold F", 34.f).setEnabled(false);
    // HoldToRemove carries a Text here but an Image and a Button in the branch below. Code that
    // shows or hides it has to handle whichever components it finds.
    interact.HoldToRemove = prompt;
  } else {
    Object& remove = addUiObject(world, "HoldToRemove", trapCanvas,
                                 RectTransform(Vec2(1.f, 1.f), Vec2(-120.f, -330.f), Vec2(170.f)));
    Image& removeImage = remove.add<Image>(Vec4(0.4f, 0.05f, 0.05f, 0.6f), Sprite::Circle);
    removeImage.raycastTarget = true;
    removeImage.setEnabled(false);
    Button& removeButton = remove.add<Button>();
    removeButton.label = "HOLD";
    // The button is disabled along with its image, so the invisible spot does not react to presses
    // before the trap closes.
    removeButton.setEnabled(false);
    interact.HoldToRemove = remove;
  }
}

}  // namespace lk
