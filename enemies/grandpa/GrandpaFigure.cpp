/*
 * Supplies Grandpa's body in two forms: the standing figure that his clips turn, and the parts
 * list for his knocked-down body. The figure comes from his file or, failing that, is put together
 * from boxes with the same joint names, and both get their shotgun from holdShotgun, so
 * "Torso/Shotgun" is found the same way in either. The ragdoll repeats the box figure's sizes and
 * colours, so a change to one usually needs the same change in the other.
 */
#include "enemies/grandpa/GrandpaFigure.h"

#include "enemies/brain/FigureKit.h"
#include "facility/interaction/InteractionKit.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/SceneKit.h"

namespace lk {
namespace {

constexpr float kStoop = 34.f;  // degrees the torso bends forward

// Makes a new material on every call, so parts meant to share one keep it in a local, as
// buildBoxFigure does with body, legs and face.
std::shared_ptr<Material> plain(Vec4 c) {
  auto m = makeMaterial(MaterialKind::Plain);
  m->setColor(c);
  return m;
}

std::shared_ptr<Material> skin() { return plain(Vec4(0.62f, 0.5f, 0.42f, 1.f)); }
std::shared_ptr<Material> cardigan() { return plain(Vec4(0.3f, 0.24f, 0.17f, 1.f)); }
std::shared_ptr<Material> trousers() { return plain(Vec4(0.33f, 0.33f, 0.31f, 1.f)); }
std::shared_ptr<Material> hair() { return plain(Vec4(0.86f, 0.85f, 0.8f, 1.f)); }

std::shared_ptr<Material> paleEyes() {
  auto m = plain(Vec4(0.8f, 0.85f, 0.75f, 1.f));
  // Red and green go above 1, so the eyes glow instead of depending on the light that falls on
  // them; the keyword below switches the emission on.
  m->setColor("_EmissionColor", Vec4(1.2f, 1.4f, 0.9f, 1.f));
  m->enableKeyword("_EMISSION");
  return m;
}

// The shotgun across his belly, level, the barrel ahead (the item's long side is its X).
void holdShotgun(World& world, Object& torso) {
  Object& gun = world.create("Shotgun", &torso);
  gun.transform().setLocalPosition(Vec3(0.03f, 0.1f, 0.36f));
  gun.transform().setLocalRotation(eulerDegrees(-kStoop, 0.f, 0.f));  // level, facing his way
  Object& model = world.create("Model", &gun);
  model.transform().setLocalPosition(Vec3(0.f, -0.04f, 0.f));
  // Turns the model's long X side onto the gun's Z, so the barrel points ahead.
  model.transform().setLocalRotation(eulerDegrees(0.f, -90.f, 0.f));
  addItemModel(world, model, Item::Shotgun);
  // The muzzle hangs on the gun and not on the turned model, so its forward is the gun's own.
  // GrandpaShootAnim::Shoot casts its ray along it, and turning the gun therefore turns the shot.
  world.create("Muzzle", &gun).transform().setLocalPosition(Vec3(0.f, 0.01f, 0.47f));
}

// The stand-in when his file cannot be read: boxes with the same joints.
Object& buildBoxFigure(World& world, Object& root) {
  Object& fig = world.create("Grandpa", &root);
  const auto body = cardigan(), legs = trousers(), face = skin();
  addBox(world, &fig, "Hips", Vec3(0.f, 0.86f, 0.f), Vec3(0.44f, 0.24f, 0.28f), legs);
  // Puts the joint at the top of the limb and hangs the box half its length below, so a clip that
  // turns the joint swings the limb from its upper end. A leg jointed at 0.84 with a length of
  // 0.84 ends exactly at the floor.
  auto limb = [&](Object& parent, const char* joint, Vec3 at, const char* part, Vec3 size,
                  const std::shared_ptr<Material>& m) -> Object& {
    Object& j = world.create(joint, &parent);
    j.transform().setLocalPosition(at);
    addBox(world, &j, part, Vec3(0.f, -size.y * 0.5f, 0.f), size, m);
    return j;
  };
  for (float side : {-1.f, 1.f}) {
    Object& leg = limb(fig, side < 0 ? "LegL" : "LegR", Vec3(0.12f * side, 0.84f, 0.f), "Shin", Vec3(0.15f, 0.84f, 0.17f), legs);
    // At -0.8 with a height of 0.08 the sole lies 0.84 below the joint, level with the end of the
    // shin.
    addBox(world, &leg, "Slipper", Vec3(0.f, -0.8f, 0.07f), Vec3(0.14f, 0.08f, 0.28f), plain(Vec4(0.2f, 0.13f, 0.1f, 1.f)));
  }
  Object& torso = world.create("Torso", &fig);
  // The pivot is the waist: the chest box is 0.6 high and centred 0.3 above it, so it starts at
  // the joint and the whole upper body bends from there.
  torso.transform().setLocalPosition(Vec3(0.f, 0.96f, 0.f));
  torso.transform().setLocalRotation(eulerDegrees(kStoop, 0.f, 0.f));
  addBox(world, &torso, "Chest", Vec3(0.f, 0.3f, 0.f), Vec3(0.5f, 0.6f, 0.32f), body);
  addBox(world, &torso, "Hump", Vec3(0.f, 0.5f, -0.12f), Vec3(0.42f, 0.26f, 0.16f), body);
  // The arms reach down and forward to the gun.
  for (float side : {-1.f, 1.f}) {
    Object& arm = limb(torso, side < 0 ? "ArmL" : "ArmR", Vec3(0.3f * side, 0.56f, 0.02f), "Sleeve",
                       Vec3(0.11f, 0.56f, 0.12f), body);
    // The torso leans 34 degrees and the arms swing back by 42, which leaves them about 8 degrees
    // ahead of straight down; the roll brings both hands inward.
    arm.transform().setLocalRotation(eulerDegrees(-42.f, 0.f, -22.f * side));
    addBox(world, &arm, "Hand", Vec3(0.f, -0.6f, 0.f), Vec3(0.09f, 0.1f, 0.09f), face);
  }
  Object& head = world.create("Head", &torso);
  head.transform().setLocalPosition(Vec3(0.f, 0.66f, 0.14f));
  // 0.8 of the stoop is 27.2 degrees, so the head still bows by 6.8.
  head.transform().setLocalRotation(eulerDegrees(-kStoop * 0.8f, 0.f, 0.f));  // he looks ahead, not down
  addBox(world, &head, "Skull", Vec3(0.f, 0.f, 0.f), Vec3(0.21f, 0.25f, 0.23f), face);
  addBox(world, &head, "Nose", Vec3(0.f, -0.02f, 0.13f), Vec3(0.04f, 0.07f, 0.05f), face);
  const auto white = hair();
  addBox(world, &head, "HairBack", Vec3(0.f, 0.02f, -0.1f), Vec3(0.23f, 0.18f, 0.05f), white);
  addBox(world, &head, "HairL", Vec3(-0.11f, 0.04f, -0.02f), Vec3(0.03f, 0.12f, 0.16f), white);
  addBox(world, &head, "HairR", Vec3(0.11f, 0.04f, -0.02f), Vec3(0.03f, 0.12f, 0.16f), white);
  addBox(world, &head, "Brows", Vec3(0.f, 0.06f, 0.117f), Vec3(0.17f, 0.025f, 0.02f), white);
  addBox(world, &head, "Beard", Vec3(0.f, -0.1f, 0.09f), Vec3(0.18f, 0.09f, 0.08f), white);
  const auto glass = plain(Vec4(0.12f, 0.12f, 0.12f, 1.f));
  // Layered by depth: the skull's front is at 0.115, the eyes' at 0.123 and the glasses' at 0.126,
  // so no two faces coincide.
  addBox(world, &head, "Glasses", Vec3(0.f, 0.025f, 0.12f), Vec3(0.19f, 0.012f, 0.012f), glass);
  const auto eyes = paleEyes();
  addBox(world, &head, "EyeL", Vec3(-0.05f, 0.025f, 0.118f), Vec3(0.035f, 0.018f, 0.01f), eyes);
  addBox(world, &head, "EyeR", Vec3(0.05f, 0.025f, 0.118f), Vec3(0.035f, 0.018f, 0.01f), eyes);
  holdShotgun(world, torso);
  return fig;
}

}  // namespace

// Short, bent double and heavy-hipped, a hump under his cardigan, his head pushed forward
// below his shoulders' line, both hands on the gun across his belly with the barrel ahead: a
// hump and a long barrel against the Dorvah enemy's tall thin shape.
Object& buildGrandpaFigure(World& world, Object& root) {
  FileFigure file = buildFileFigure(world, root, "grandpa", "Grandpa");
  if (!file.root) return buildBoxFigure(world, root);
  // A file figure without a "Torso" is still used, only without a gun.
  if (Object* torso = file.root->child("Torso")) holdShotgun(world, *torso);
  return *file.root;
}

ClipPtr grandpaClip(World& world, std::string_view name, AnimationClip fallback) {
  return figureClip(world, "grandpa", name, std::move(fallback));
}

RagdollShape grandpaRagdoll() {
  RagdollShape r;
  r.body = cardigan();
  const float up = 0.02f;
  // Appends one part; parent is an index into the list, -1 for the root, so a parent must be added
  // first. Centre and joint are raised together by 0.02, which lifts the soles just clear of the
  // floor.
  const auto part = [&](const char* name, int parent, Vec3 center, Vec3 size, Vec3 joint, float mass, Vec3 tilt = Vec3(0.f)) {
    r.parts.push_back({name, parent, center + Vec3(0.f, up, 0.f), size, joint + Vec3(0.f, up, 0.f), mass, tilt});
  };
  part("Hips", -1, Vec3(0.f, 0.86f, 0.f), Vec3(0.44f, 0.24f, 0.28f), Vec3(0.f), 14.f);
  // The centre follows the lean: 0.3 along 34 degrees from the joint at 0.96 gives about 1.21 up
  // and 0.17 ahead, close to the values here.
  part("Chest", 0, Vec3(0.f, 1.23f, 0.17f), Vec3(0.5f, 0.6f, 0.32f), Vec3(0.f, 0.96f, 0.f), 18.f, Vec3(kStoop, 0.f, 0.f));
  part("Head", 1, Vec3(0.f, 1.54f, 0.5f), Vec3(0.21f, 0.25f, 0.23f), Vec3(0.f, 1.44f, 0.42f), 4.f);
  part("ArmL", 1, Vec3(-0.33f, 1.2f, 0.35f), Vec3(0.11f, 0.56f, 0.12f), Vec3(-0.33f, 1.42f, 0.3f), 3.f, Vec3(-20.f, 0.f, 0.f));
  part("ArmR", 1, Vec3(0.33f, 1.2f, 0.35f), Vec3(0.11f, 0.56f, 0.12f), Vec3(0.33f, 1.42f, 0.3f), 3.f, Vec3(-20.f, 0.f, 0.f));
  part("LegL", 0, Vec3(-0.12f, 0.42f, 0.f), Vec3(0.15f, 0.84f, 0.17f), Vec3(-0.12f, 0.84f, 0.f), 7.f);
  part("LegR", 0, Vec3(0.12f, 0.42f, 0.f), Vec3(0.15f, 0.84f, 0.17f), Vec3(0.12f, 0.84f, 0.f), 7.f);
  const auto white = hair();
  // The 2 is the index of "Head" in the order of the part calls above; a part inserted before it
  // would shift these props and the eyes to another limb.
  r.props.push_back({2, "HairBack", Vec3(0.f, 0.02f, -0.1f), Vec3(0.23f, 0.18f, 0.05f), white});
  r.props.push_back({2, "Beard", Vec3(0.f, -0.1f, 0.09f), Vec3(0.18f, 0.09f, 0.08f), white});
  r.props.push_back({2, "Face", Vec3(0.f, 0.f, 0.118f), Vec3(0.2f, 0.24f, 0.005f), skin()});
  const auto eyes = paleEyes();
  // Set slightly farther out than on the standing figure, because the face plate's front already
  // reaches 0.1205 and would cover part of them.
  r.eyes.push_back({2, "EyeL", Vec3(-0.05f, 0.025f, 0.123f), Vec3(0.035f, 0.018f, 0.01f), eyes});
  r.eyes.push_back({2, "EyeR", Vec3(0.05f, 0.025f, 0.123f), Vec3(0.035f, 0.018f, 0.01f), eyes});
  return r;
}

}  // namespace lk
