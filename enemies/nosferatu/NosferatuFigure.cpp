/*
 * Provides Nosferatu's two bodies: the standing figure, read from his file or else put together
 * from boxes, and the description of the parts of his knocked-down body. The box figure places
 * each piece relative to its joint, so turning a joint carries everything below it. The ragdoll
 * instead lists centres and joints in the space of the whole body, with the lean already worked
 * into the numbers. A change to the proportions of one therefore has to be carried over to the
 * other by hand.
 */
#include "enemies/nosferatu/NosferatuFigure.h"

#include <cmath>

#include "enemies/brain/FigureKit.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/SceneKit.h"

namespace lk {
namespace {

// Used for the torso joint, the head's counter-turn and the ragdoll's chest. The hand-made clips
// in the builder start from the same 18 degrees as a literal, so the two have to change together.
constexpr float kHunch = 18.f;  // degrees the torso leans forward

std::shared_ptr<Material> plain(Vec4 c) {
  auto m = makeMaterial(MaterialKind::Plain);
  m->setColor(c);
  return m;
}

// Corpse-pale, so that he stands out of the dark where the others melt into it.
std::shared_ptr<Material> skin() { return plain(Vec4(0.7f, 0.72f, 0.66f, 1.f)); }
std::shared_ptr<Material> coat() { return plain(Vec4(0.07f, 0.06f, 0.07f, 1.f)); }
std::shared_ptr<Material> claw() { return plain(Vec4(0.26f, 0.22f, 0.15f, 1.f)); }

std::shared_ptr<Material> redEyes() {
  auto m = plain(Vec4(0.9f, 0.2f, 0.1f, 1.f));
  // The red emission of 3 lies far above the base colour's 0.9, so the eyes glow more strongly
  // than their surface colour.
  m->setColor("_EmissionColor", Vec4(3.f, 0.35f, 0.15f, 1.f));
  m->enableKeyword("_EMISSION");
  return m;
}

// The stand-in when the file cannot be read: boxes with the same joints.
Object& buildBoxFigure(World& world, Object& root) {
  Object& fig = world.create("Nosferatu", &root);
  const auto body = coat(), face = skin(), nails = claw();
  addBox(world, &fig, "Hips", Vec3(0.f, 1.1f, 0.f), Vec3(0.3f, 0.2f, 0.2f), body);
  // A joint is an empty object at the pivot. The limb boxes hang at negative heights below it, so
  // a turn swings the limb from its upper end.
  auto joint = [&](Object& parent, const char* name, Vec3 at) -> Object& {
    Object& j = world.create(name, &parent);
    j.transform().setLocalPosition(at);
    return j;
  };
  for (float side : {-1.f, 1.f}) {
    // The hip sits at 1.08 and the foot's underside at -1.06 - 0.02 = -1.08 below it, which puts
    // the soles exactly at the figure's ground level.
    Object& leg = joint(fig, side < 0 ? "LegL" : "LegR", Vec3(0.08f * side, 1.08f, 0.f));
    addBox(world, &leg, "Skirt", Vec3(0.f, -0.28f, 0.f), Vec3(0.15f, 0.56f, 0.17f), body);  // the coat's tails
    addBox(world, &leg, "Shin", Vec3(0.f, -0.8f, 0.f), Vec3(0.07f, 0.56f, 0.08f), face);
    addBox(world, &leg, "Foot", Vec3(0.f, -1.06f, 0.07f), Vec3(0.08f, 0.04f, 0.26f), face);
  }
  Object& torso = joint(fig, "Torso", Vec3(0.f, 1.2f, 0.f));
  // The arms and the head are children of the torso, so they lean with it.
  torso.transform().setLocalRotation(eulerDegrees(kHunch, 0.f, 0.f));
  addBox(world, &torso, "Chest", Vec3(0.f, 0.38f, 0.f), Vec3(0.34f, 0.76f, 0.18f), body);
  addBox(world, &torso, "Collar", Vec3(0.f, 0.8f, -0.03f), Vec3(0.4f, 0.14f, 0.2f), body);
  for (float side : {-1.f, 1.f}) {
    Object& arm = joint(torso, side < 0 ? "ArmL" : "ArmR", Vec3(0.21f * side, 0.72f, 0.f));
    addBox(world, &arm, "Sleeve", Vec3(0.f, -0.3f, 0.f), Vec3(0.08f, 0.6f, 0.09f), body);
    addBox(world, &arm, "Forearm", Vec3(0.f, -0.78f, 0.f), Vec3(0.05f, 0.4f, 0.05f), face);
    addBox(world, &arm, "Hand", Vec3(0.f, -1.02f, 0.01f), Vec3(0.07f, 0.1f, 0.04f), face);
    for (int i = 0; i < 4; ++i) {
      // Centres the four claws on the hand: x runs -0.027, -0.009, 0.009, 0.027. The height term
      // raises the outer two to -1.155 against -1.165 for the inner two, which gives the tips a
      // slight curve.
      const float x = (static_cast<float>(i) - 1.5f) * 0.018f;
      addBox(world, &arm, i == 0 ? "Claw1" : i == 1 ? "Claw2" : i == 2 ? "Claw3" : "Claw4",
             Vec3(x, -1.17f + 0.01f * std::abs(static_cast<float>(i) - 1.5f), 0.025f), Vec3(0.008f, 0.22f, 0.012f), nails);
    }
  }
  Object& head = joint(torso, "Head", Vec3(0.f, 0.94f, 0.07f));
  // Turns the head back by 10.8 of the torso's 18 degrees, so the face is left looking 7.2 degrees
  // downward.
  head.transform().setLocalRotation(eulerDegrees(-kHunch * 0.6f, 0.f, 0.f));
  addBox(world, &head, "Skull", Vec3(0.f, 0.04f, 0.f), Vec3(0.17f, 0.34f, 0.22f), face);
  addBox(world, &head, "Brow", Vec3(0.f, 0.1f, 0.105f), Vec3(0.16f, 0.04f, 0.03f), face);
  addBox(world, &head, "Nose", Vec3(0.f, 0.02f, 0.13f), Vec3(0.03f, 0.1f, 0.05f), face);
  for (float side : {-1.f, 1.f}) {
    Object& ear = addBox(world, &head, side < 0 ? "EarL" : "EarR", Vec3(0.1f * side, 0.1f, -0.02f),
                         Vec3(0.02f, 0.16f, 0.06f), face);
    ear.transform().setLocalRotation(eulerDegrees(-25.f, 0.f, -20.f * side));
  }
  const auto mouth = plain(Vec4(0.05f, 0.02f, 0.02f, 1.f));
  // The skull's front lies at 0.11, half its depth of 0.22. The mouth, fangs and eyes are centred
  // just beyond that, since pieces set deeper would vanish inside the skull.
  addBox(world, &head, "Mouth", Vec3(0.f, -0.07f, 0.111f), Vec3(0.07f, 0.015f, 0.005f), mouth);
  const auto fang = plain(Vec4(0.92f, 0.9f, 0.8f, 1.f));
  addBox(world, &head, "FangL", Vec3(-0.012f, -0.085f, 0.113f), Vec3(0.01f, 0.03f, 0.008f), fang);
  addBox(world, &head, "FangR", Vec3(0.012f, -0.085f, 0.113f), Vec3(0.01f, 0.03f, 0.008f), fang);
  const auto eyes = redEyes();
  addBox(world, &head, "EyeL", Vec3(-0.04f, 0.06f, 0.111f), Vec3(0.03f, 0.02f, 0.01f), eyes);
  addBox(world, &head, "EyeR", Vec3(0.04f, 0.06f, 0.111f), Vec3(0.03f, 0.02f, 0.01f), eyes);
  return fig;
}

}  // namespace

// Taller than the Dorvah enemy and thinner still: a bald, long skull with pointed ears and two
// front fangs, a black coat to the knees, arms that hang past the knees and end in four long
// claws each.
Object& buildNosferatuFigure(World& world, Object& root) {
  // An empty root means the file gave no figure. The boxes use the same joint names, so the
  // builder finds "Torso/Head" for the eyes in either case.
  FileFigure file = buildFileFigure(world, root, "nosferatu", "Nosferatu");
  return file.root ? *file.root : buildBoxFigure(world, root);
}

// The parent numbers are positions in the parts list: Hips 0, Chest 1, Head 2. Parts must keep
// their order, or the joints, the face and the eyes attach to the wrong piece.
RagdollShape nosferatuRagdoll() {
  RagdollShape r;
  r.body = coat();
  // Raises centres and joints alike by 2 cm, so the body keeps its shape while the legs, which
  // would otherwise reach exactly 0, start clear of the floor.
  const float up = 0.02f;
  const auto part = [&](const char* name, int parent, Vec3 center, Vec3 size, Vec3 joint, float mass, Vec3 tilt = Vec3(0.f)) {
    r.parts.push_back({name, parent, center + Vec3(0.f, up, 0.f), size, joint + Vec3(0.f, up, 0.f), mass, tilt});
  };
  part("Hips", -1, Vec3(0.f, 1.1f, 0.f), Vec3(0.3f, 0.2f, 0.2f), Vec3(0.f), 9.f);
  // The centre follows from the lean: 0.38 along a torso tilted by 18 degrees from 1.2 gives a
  // height of about 1.56 and 0.12 forward.
  part("Chest", 0, Vec3(0.f, 1.56f, 0.12f), Vec3(0.34f, 0.76f, 0.18f), Vec3(0.f, 1.2f, 0.f), 13.f, Vec3(kHunch, 0.f, 0.f));
  part("Head", 1, Vec3(0.f, 2.13f, 0.36f), Vec3(0.17f, 0.34f, 0.22f), Vec3(0.f, 1.96f, 0.3f), 4.f);
  // Each limb is a single piece hung by its top end: 1.35 plus half of 1.1 is 1.9, the height of
  // the shoulder joint.
  part("ArmL", 1, Vec3(-0.21f, 1.35f, 0.2f), Vec3(0.07f, 1.1f, 0.08f), Vec3(-0.21f, 1.9f, 0.22f), 3.f);
  part("ArmR", 1, Vec3(0.21f, 1.35f, 0.2f), Vec3(0.07f, 1.1f, 0.08f), Vec3(0.21f, 1.9f, 0.22f), 3.f);
  part("LegL", 0, Vec3(-0.08f, 0.54f, 0.f), Vec3(0.12f, 1.08f, 0.14f), Vec3(-0.08f, 1.08f, 0.f), 6.f);
  part("LegR", 0, Vec3(0.08f, 0.54f, 0.f), Vec3(0.12f, 1.08f, 0.14f), Vec3(0.08f, 1.08f, 0.f), 6.f);
  // Gives the head a pale front over the dark body material. It is centred at 0.112, just past the
  // head's half depth of 0.11, and the eyes at 0.116 stand out in front of it.
  r.props.push_back({2, "Face", Vec3(0.f, 0.f, 0.112f), Vec3(0.16f, 0.3f, 0.005f), skin()});
  const auto eyes = redEyes();
  r.eyes.push_back({2, "EyeL", Vec3(-0.04f, 0.06f, 0.116f), Vec3(0.03f, 0.02f, 0.01f), eyes});
  r.eyes.push_back({2, "EyeR", Vec3(0.04f, 0.06f, 0.116f), Vec3(0.03f, 0.02f, 0.01f), eyes});
  return r;
}

}  // namespace lk
