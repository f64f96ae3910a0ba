/*
 * Makes Pellira's two bodies: the standing figure and the shape of her knocked-down body. The
 * standing one comes from the figure file, or from boxes hung on named joints when the file gives
 * no root. The ragdoll is a plain description in figure space, built from the same colours and
 * nearly the same measures as the boxes. A change to the box figure's proportions therefore has to
 * be carried over to pelliraRagdoll() by hand.
 */
#include "enemies/pellira/PelliraFigure.h"

#include "enemies/brain/FigureKit.h"

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/SceneKit.h"

namespace lk {
namespace {

// Each call makes a new material, so a caller that wants boxes to share one must fetch it once and
// pass it on, as buildBoxFigure() does.
std::shared_ptr<Material> plain(Vec4 c) {
  auto m = makeMaterial(MaterialKind::Plain);
  m->setColor(c);
  return m;
}

std::shared_ptr<Material> skin() { return plain(Vec4(0.62f, 0.6f, 0.56f, 1.f)); }
// Once white, yellowed and stained.
std::shared_ptr<Material> gown() { return plain(Vec4(0.55f, 0.52f, 0.43f, 1.f)); }
std::shared_ptr<Material> stain() { return plain(Vec4(0.28f, 0.04f, 0.035f, 1.f)); }
std::shared_ptr<Material> hair() { return plain(Vec4(0.05f, 0.04f, 0.035f, 1.f)); }

// The emission colour goes above 1 so that the eyes look brighter than any lit white; it is set
// together with its keyword.
std::shared_ptr<Material> eyes() {
  auto m = plain(Vec4(0.9f, 0.9f, 0.85f, 1.f));
  m->setColor("_EmissionColor", Vec4(1.6f, 1.6f, 1.5f, 1.f));
  m->enableKeyword("_EMISSION");
  return m;
}

// The stand-in when the file cannot be read: boxes with the same joints.
Object& buildBoxFigure(World& world, Object& root) {
  Object& fig = world.create("Pellira", &root);
  const auto dress = gown(), face = skin(), dark = hair(), blood = stain();
  addBox(world, &fig, "Hips", Vec3(0.f, 0.98f, 0.f), Vec3(0.36f, 0.22f, 0.24f), dress);
  // An empty object at the pivot point. Boxes hang below it with offsets from the pivot, so
  // turning the joint swings everything under it.
  auto joint = [&](Object& parent, const char* name, Vec3 at) -> Object& {
    Object& j = world.create(name, &parent);
    j.transform().setLocalPosition(at);
    return j;
  };
  // The skirt hangs from the legs, so that it swings with her stride; the rags are its hem.
  const float rags[2][3] = {{0.82f, 0.7f, 0.9f}, {0.74f, 0.88f, 0.66f}};
  // The sign s mirrors one set of measures: -1 places the left leg, +1 the right.
  for (int side = 0; side < 2; ++side) {
    const float s = side == 0 ? -1.f : 1.f;
    Object& leg = joint(fig, side == 0 ? "LegL" : "LegR", Vec3(0.09f * s, 0.96f, 0.f));
    addBox(world, &leg, "Skirt", Vec3(0.03f * s, -0.3f, 0.f), Vec3(0.24f, 0.6f, 0.3f), dress);
    for (int i = 0; i < 3; ++i) {
      // The table holds how far each rag reaches below the hip joint, and the skirt box ends at
      // 0.6. For 0.82 the rag is 0.22 long, centred at -0.71, and ends at -0.82. Entries must stay
      // above 0.6 or the length turns zero or negative.
      const float len = rags[side][i] - 0.6f;
      addBox(world, &leg, i == 0 ? "Rag1" : i == 1 ? "Rag2" : "Rag3",
             Vec3((0.07f * static_cast<float>(i - 1) + 0.03f) * s, -0.6f - len * 0.5f, 0.02f * static_cast<float>(i - 1)),
             Vec3(0.08f, len, 0.26f), dress);
    }
    // The shin starts where the skirt box ends (-0.6) and reaches -0.96, as does the sole of the
    // foot. With the hip joint at 0.96 she stands exactly on the figure's origin.
    addBox(world, &leg, "Shin", Vec3(0.f, -0.78f, 0.f), Vec3(0.07f, 0.36f, 0.08f), face);
    addBox(world, &leg, "Foot", Vec3(0.f, -0.94f, 0.05f), Vec3(0.07f, 0.04f, 0.2f), face);
  }
  Object& torso = joint(fig, "Torso", Vec3(0.f, 1.06f, 0.f));
  // The stoop: 8 degrees toward +z, the side her face is on. Arms and head are children of this
  // joint and lean with it.
  torso.transform().setLocalRotation(eulerDegrees(8.f, 0.f, 0.f));
  addBox(world, &torso, "Chest", Vec3(0.f, 0.26f, 0.f), Vec3(0.32f, 0.52f, 0.2f), dress);
  // The chest's front lies at z = 0.1 and this thin box reaches 0.1035, so the stain stands just
  // proud of the gown instead of sharing its surface.
  addBox(world, &torso, "Blood", Vec3(0.04f, 0.14f, 0.101f), Vec3(0.14f, 0.3f, 0.005f), blood);
  addBox(world, &torso, "Neck", Vec3(0.f, 0.56f, 0.f), Vec3(0.08f, 0.1f, 0.08f), face);
  for (float s : {-1.f, 1.f}) {
    Object& arm = joint(torso, s < 0 ? "ArmL" : "ArmR", Vec3(0.19f * s, 0.48f, 0.f));
    addBox(world, &arm, "Sleeve", Vec3(0.f, -0.12f, 0.f), Vec3(0.09f, 0.24f, 0.1f), dress);
    addBox(world, &arm, "Limb", Vec3(0.f, -0.4f, 0.f), Vec3(0.05f, 0.38f, 0.05f), face);
    addBox(world, &arm, "Hand", Vec3(0.f, -0.63f, 0.01f), Vec3(0.05f, 0.1f, 0.03f), face);
  }
  // The joint sits at the skull's centre, so the head turns about its own middle and not about the
  // neck.
  Object& head = joint(torso, "Head", Vec3(0.f, 0.72f, 0.02f));
  addBox(world, &head, "Skull", Vec3(0.f, 0.f, 0.f), Vec3(0.17f, 0.23f, 0.2f), face);
  const auto white = eyes();
  // Each eye spans 0.02 to 0.05 sideways and each lock covers 0.033 to 0.083 in front of it, so
  // from straight ahead only the inner strip of each eye shows. Moving either the eyes or the
  // locks changes that strip.
  addBox(world, &head, "EyeL", Vec3(-0.035f, 0.02f, 0.101f), Vec3(0.03f, 0.018f, 0.01f), white);
  addBox(world, &head, "EyeR", Vec3(0.035f, 0.02f, 0.101f), Vec3(0.03f, 0.018f, 0.01f), white);
  // The hair: a crown, a curtain down her back, and two locks over the face with a gap between.
  addBox(world, &head, "HairTop", Vec3(0.f, 0.12f, -0.01f), Vec3(0.2f, 0.05f, 0.23f), dark);
  addBox(world, &head, "HairBack", Vec3(0.f, -0.26f, -0.12f), Vec3(0.24f, 0.72f, 0.05f), dark);
  for (float s : {-1.f, 1.f}) {
    addBox(world, &head, s < 0 ? "HairSideL" : "HairSideR", Vec3(0.1f * s, -0.12f, -0.02f), Vec3(0.03f, 0.44f, 0.2f), dark);
    addBox(world, &head, s < 0 ? "LockL" : "LockR", Vec3(0.058f * s, -0.1f, 0.112f), Vec3(0.05f, 0.4f, 0.02f), dark);
  }
  return fig;
}

}  // namespace

// Slight and a little shorter than the player, in a long gown whose hem hangs in rags of
// different lengths, blood down its front; black hair to her waist, parted over her face so that
// only the white eyes show through.
Object& buildPelliraFigure(World& world, Object& root) {
  FileFigure file = buildFileFigure(world, root, "pellira", "Pellira");
  // A null root is the only failure looked at here. Both figures are named "Pellira".
  return file.root ? *file.root : buildBoxFigure(world, root);
}

// Parts refer to each other by their place in the list: 0 hips, 1 chest, 2 head, then arms and
// legs. The props and eyes use the same numbers, so reordering the part() calls would attach them
// to the wrong part.
RagdollShape pelliraRagdoll() {
  RagdollShape r;
  r.body = gown();
  // Lifts centres and joints alike, so the parts keep their places relative to each other while
  // the leg boxes end 0.02 above the origin instead of on it.
  const float up = 0.02f;
  const auto part = [&](const char* name, int parent, Vec3 center, Vec3 size, Vec3 joint, float mass, Vec3 tilt = Vec3(0.f)) {
    r.parts.push_back({name, parent, center + Vec3(0.f, up, 0.f), size, joint + Vec3(0.f, up, 0.f), mass, tilt});
  };
  part("Hips", -1, Vec3(0.f, 0.98f, 0.f), Vec3(0.36f, 0.22f, 0.24f), Vec3(0.f), 8.f);
  // Follows the standing torso: 1.06 + 0.26 gives the centre's height, the 8 degree lean moves it
  // about 0.04 forward, and the tilt repeats the lean.
  part("Chest", 0, Vec3(0.f, 1.32f, 0.04f), Vec3(0.32f, 0.52f, 0.2f), Vec3(0.f, 1.06f, 0.f), 11.f, Vec3(8.f, 0.f, 0.f));
  part("Head", 1, Vec3(0.f, 1.78f, 0.1f), Vec3(0.17f, 0.23f, 0.2f), Vec3(0.f, 1.66f, 0.08f), 3.f);
  part("ArmL", 1, Vec3(-0.19f, 1.24f, 0.05f), Vec3(0.06f, 0.64f, 0.06f), Vec3(-0.19f, 1.54f, 0.06f), 2.f);
  part("ArmR", 1, Vec3(0.19f, 1.24f, 0.05f), Vec3(0.06f, 0.64f, 0.06f), Vec3(0.19f, 1.54f, 0.06f), 2.f);
  // Skirt, shin and foot become one box per leg, 0.96 tall and centred at 0.48, with the hip joint
  // at its top.
  part("LegL", 0, Vec3(-0.1f, 0.48f, 0.f), Vec3(0.22f, 0.96f, 0.28f), Vec3(-0.09f, 0.96f, 0.f), 5.f);
  part("LegR", 0, Vec3(0.1f, 0.48f, 0.f), Vec3(0.22f, 0.96f, 0.28f), Vec3(0.09f, 0.96f, 0.f), 5.f);
  const auto dark = hair();
  // Starts at the same height on the head as the standing hair but ends at -0.5 instead of -0.62.
  r.props.push_back({2, "HairBack", Vec3(0.f, -0.2f, -0.12f), Vec3(0.24f, 0.6f, 0.05f), dark});
  r.props.push_back({2, "LockL", Vec3(-0.058f, -0.1f, 0.112f), Vec3(0.05f, 0.4f, 0.02f), dark});
  r.props.push_back({2, "LockR", Vec3(0.058f, -0.1f, 0.112f), Vec3(0.05f, 0.4f, 0.02f), dark});
  // Prop offsets count from the part's centre, not its joint: the stain sits 0.14 above the torso
  // joint and the chest's centre 0.26 above it, hence -0.12.
  r.props.push_back({1, "Blood", Vec3(0.04f, -0.12f, 0.101f), Vec3(0.14f, 0.3f, 0.005f), stain()});
  const auto white = eyes();
  r.eyes.push_back({2, "EyeL", Vec3(-0.035f, 0.02f, 0.105f), Vec3(0.03f, 0.018f, 0.01f), white});
  r.eyes.push_back({2, "EyeR", Vec3(0.035f, 0.02f, 0.105f), Vec3(0.03f, 0.018f, 0.01f), white});
  return r;
}

}  // namespace lk
