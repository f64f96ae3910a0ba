/*
 * Provides Dorvah's body in its two forms, the standing figure and the ragdoll for the knock-down.
 * The standing figure comes from her file, or from boxes when that gives no root; either way her
 * eye material goes to the DorvahAI on the same root, if there is one. The ragdoll repeats the box
 * figure's sizes in her stooped pose, so a change to one set of measures should be carried over to
 * the other.
 */
#include "enemies/dorvah/DorvahFigure.h"

#include "enemies/brain/FigureKit.h"
#include "enemies/dorvah/DorvahAI.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/SceneKit.h"

namespace lk {
namespace {

std::shared_ptr<Material> skin() {
  auto m = makeMaterial(MaterialKind::Dark);
  m->setColor(Vec4(0.16f, 0.13f, 0.12f, 1.f));
  return m;
}

// Returns a new material on each call, so the ragdoll's eyes and the standing figure's eyes can
// change colour independently.
std::shared_ptr<Material> glowingEyes() {
  auto m = makeMaterial(MaterialKind::Plain);
  m->setColor(Vec4(0.9f, 0.85f, 0.7f, 1.f));
  m->setColor("_EmissionColor", Vec4(2.4f, 2.1f, 1.4f, 1.f));
  m->enableKeyword("_EMISSION");
  return m;
}

// The first colour is read from the material itself, so a file's own glow is kept as the starting
// value; only the second is fixed here. A root without a DorvahAI is left alone, which lets the
// figure stand in other scenes.
void handEyes(Object& root, const std::shared_ptr<Material>& eyes) {
  if (DorvahAI* ai = root.get<DorvahAI>()) {
    ai->DorvahEyesMat = eyes;
    ai->EyesBefore = eyes->getColor("_EmissionColor");
    ai->EyesAfter = Vec4(2.8f, 0.2f, 0.1f, 1.f);
  }
}

// The stand-in when her file cannot be read: boxes with the same joints.
Object& buildBoxFigure(World& world, Object& root) {
  Object& fig = world.create("Dorvah", &root);
  const auto body = skin();
  addBox(world, &fig, "Hips", Vec3(0.f, 1.02f, 0.f), Vec3(0.34f, 0.2f, 0.2f), body);
  // A limb hangs from its joint: the joint is the object a clip turns, the box hangs below it.
  auto limb = [&](Object& parent, const char* joint, Vec3 at, const char* part, Vec3 size) {
    Object& j = world.create(joint, &parent);
    j.transform().setLocalPosition(at);
    addBox(world, &j, part, Vec3(0.f, -size.y * 0.5f, 0.f), size, body);
  };
  // The joints are at 1.0 and the boxes 1.0 long, so the legs end at the floor. The joint names
  // must stay as the clips' paths have them.
  limb(fig, "LegL", Vec3(-0.1f, 1.f, 0.f), "Shin", Vec3(0.11f, 1.f, 0.12f));
  limb(fig, "LegR", Vec3(0.1f, 1.f, 0.f), "Shin", Vec3(0.11f, 1.f, 0.12f));
  Object& torso = world.create("Torso", &fig);
  torso.transform().setLocalPosition(Vec3(0.f, 1.12f, 0.f));
  torso.transform().setLocalRotation(eulerDegrees(14.f, 0.f, 0.f));
  addBox(world, &torso, "Chest", Vec3(0.f, 0.36f, 0.f), Vec3(0.38f, 0.72f, 0.2f), body);
  limb(torso, "ArmL", Vec3(-0.24f, 0.68f, 0.f), "Limb", Vec3(0.08f, 0.96f, 0.09f));
  limb(torso, "ArmR", Vec3(0.24f, 0.68f, 0.f), "Limb", Vec3(0.08f, 0.96f, 0.09f));
  Object& head = world.create("Head", &torso);
  head.transform().setLocalPosition(Vec3(0.f, 0.84f, 0.06f));
  addBox(world, &head, "Skull", Vec3(0.f, 0.f, 0.f), Vec3(0.2f, 0.28f, 0.24f), body);
  const auto eyes = glowingEyes();
  // Both eye boxes share this one material, so a single colour change reaches the two of them.
  handEyes(root, eyes);
  addBox(world, &head, "EyeL", Vec3(-0.05f, 0.03f, 0.121f), Vec3(0.045f, 0.02f, 0.01f), eyes);
  addBox(world, &head, "EyeR", Vec3(0.05f, 0.03f, 0.121f), Vec3(0.045f, 0.02f, 0.01f), eyes);
  return fig;
}

}  // namespace

// Gaunt and long-limbed: narrow shoulders, arms to the knees, the head pushed forward, wet
// hair over her face.
Object& buildDorvahFigure(World& world, Object& root) {
  FileFigure file = buildFileFigure(world, root, "dorvah", "Dorvah");
  if (!file.root) return buildBoxFigure(world, root);
  // A figure without this material is still used; the brain just gets no eye material or colours.
  if (auto eyes = file.material("Eyes")) handEyes(root, eyes);
  else logWarning("Figure \"dorvah\": no \"Eyes\" material; her eyes will not change colour");
  return *file.root;
}

ClipPtr dorvahClip(World& world, std::string_view name, AnimationClip fallback) {
  return figureClip(world, "dorvah", name, std::move(fallback));
}

// Parts refer to their parent by position in the list: Hips is 0, Chest 1, Head 2. Adding or
// moving an entry means renumbering the parents and the eyes' index below.
RagdollShape dorvahRagdoll() {
  RagdollShape r;
  r.body = skin();
  // Her standing pose, feet just above the floor so that the fresh copy does not start inside it.
  const float up = 0.02f;
  // Lifts centre and joint together, so the pose keeps its shape: the leg boxes, which would end
  // at 0, end at 0.02.
  const auto part = [&](const char* name, int parent, Vec3 center, Vec3 size, Vec3 joint, float mass, Vec3 tilt = Vec3(0.f)) {
    r.parts.push_back({name, parent, center + Vec3(0.f, up, 0.f), size, joint + Vec3(0.f, up, 0.f), mass, tilt});
  };
  part("Hips", -1, Vec3(0.f, 1.02f, 0.f), Vec3(0.34f, 0.2f, 0.2f), Vec3(0.f), 10.f);
  // Follows from the stoop: the chest centre lies 0.36 along a torso tilted 14 degrees, so its
  // height is 1.12 + 0.36 × cos 14°, about 1.47, and it comes about 0.08 forward.
  part("Chest", 0, Vec3(0.f, 1.47f, 0.08f), Vec3(0.38f, 0.72f, 0.2f), Vec3(0.f, 1.12f, 0.f), 15.f, Vec3(14.f, 0.f, 0.f));
  part("Head", 1, Vec3(0.f, 1.98f, 0.22f), Vec3(0.2f, 0.28f, 0.24f), Vec3(0.f, 1.84f, 0.17f), 4.f);
  part("ArmL", 1, Vec3(-0.26f, 1.34f, 0.1f), Vec3(0.08f, 0.96f, 0.09f), Vec3(-0.26f, 1.8f, 0.12f), 3.f);
  part("ArmR", 1, Vec3(0.26f, 1.34f, 0.1f), Vec3(0.08f, 0.96f, 0.09f), Vec3(0.26f, 1.8f, 0.12f), 3.f);
  part("LegL", 0, Vec3(-0.1f, 0.5f, 0.f), Vec3(0.11f, 1.f, 0.12f), Vec3(-0.1f, 1.f, 0.f), 6.f);
  part("LegR", 0, Vec3(0.1f, 0.5f, 0.f), Vec3(0.11f, 1.f, 0.12f), Vec3(0.1f, 1.f, 0.f), 6.f);
  const auto eyes = glowingEyes();
  // Index 2 is the head. These offsets are measured from the head, as in the box figure, so the
  // lift is not added again.
  r.eyes.push_back({2, "EyeL", Vec3(-0.05f, 0.03f, 0.121f), Vec3(0.045f, 0.02f, 0.01f), eyes});
  r.eyes.push_back({2, "EyeR", Vec3(0.05f, 0.03f, 0.121f), Vec3(0.045f, 0.02f, 0.01f), eyes});
  return r;
}

}  // namespace lk
