#include "enemies/ysmera/YsmeraFigure.h"

#include "enemies/brain/FigureKit.h"
#include "platform/anim/Animator.h"
#include "platform/render/SkinnedMeshRenderer.h"

#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneKit.h"

namespace lk {
namespace {

// Several primitives as one mesh, each placed by a transform of the figure's space.
class Sculpt {
 public:
  void add(const std::shared_ptr<Mesh>& part, const Vec3& at, const Vec3& eulerDeg = Vec3(0.f), const Vec3& scale = Vec3(1.f)) {
    const Mat4 m = glm::translate(Mat4(1.f), at) * glm::mat4_cast(eulerDegrees(eulerDeg.x, eulerDeg.y, eulerDeg.z)) *
                   glm::scale(Mat4(1.f), scale);
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    for (Vertex v : part->vertices()) {
      v.position = Vec3(m * Vec4(v.position, 1.f));
      v.normal = glm::normalize(n * v.normal);
      vertices_.push_back(v);
    }
    for (std::uint32_t i : part->indices()) indices_.push_back(base + i);
  }
  std::shared_ptr<Mesh> mesh() { return Mesh::custom(std::move(vertices_), std::move(indices_)); }

 private:
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

std::shared_ptr<Material> ghostly(Vec4 color, Vec4 glow) {
  auto m = makeMaterial(MaterialKind::Plain);
  m->setShader("Transparent");
  m->setColor(color);
  m->setColor("_EmissionColor", glow);
  m->enableKeyword("_EMISSION");
  return m;
}

}  // namespace

namespace {

// The stand-in when her file cannot be read.
YsmeraLook buildBoxFigure(World& world, Object& root) {
  Object& fig = world.create("YsmeraBody", &root);
  Sculpt body;
  // The shift: narrow at the shoulders, wider toward a ragged hem 8 cm off the floor.
  body.add(Mesh::cylinder(0.2f, 0.5f, 16), Vec3(0.f, 0.33f, 0.f), Vec3(0.f), Vec3(1.25f, 1.f, 1.f));
  body.add(Mesh::cylinder(0.17f, 0.5f, 16), Vec3(0.f, 0.78f, 0.f), Vec3(0.f), Vec3(1.15f, 1.f, 0.9f));
  body.add(Mesh::cylinder(0.15f, 0.48f, 16), Vec3(0.f, 1.24f, 0.f), Vec3(0.f), Vec3(1.2f, 1.f, 0.8f));
  for (float x : {-0.2f, -0.07f, 0.07f, 0.2f})  // rags at the hem
    body.add(Mesh::box(Vec3(0.09f, 0.12f, 0.02f)), Vec3(x, 0.06f, 0.2f), Vec3(0.f, 0.f, x * 40.f));
  // Thin arms hanging straight, long hands.
  for (float side : {-1.f, 1.f}) {
    body.add(Mesh::capsule(0.035f, 0.66f, 10), Vec3(0.23f * side, 1.12f, 0.f), Vec3(0.f, 0.f, 4.f * side));
    body.add(Mesh::capsule(0.03f, 0.18f, 8), Vec3(0.255f * side, 0.72f, 0.01f));
  }
  body.add(Mesh::capsule(0.045f, 0.16f, 10), Vec3(0.f, 1.52f, 0.f));  // neck
  body.add(Mesh::sphere(0.1f, 18, 12), Vec3(0.f, 1.66f, 0.01f), Vec3(0.f), Vec3(0.9f, 1.15f, 1.f));  // head
  const auto pale = ghostly(Vec4(0.82f, 0.86f, 0.9f, 0.55f), Vec4(0.25f, 0.3f, 0.36f, 1.f));
  Object& bodyObject = addMeshObject(world, &fig, "Body", body.mesh(), pale, Vec3(0.f));

  Sculpt hair;
  hair.add(Mesh::sphere(0.108f, 18, 12), Vec3(0.f, 1.69f, -0.005f), Vec3(0.f), Vec3(0.95f, 1.1f, 1.05f));  // over the crown
  // A curtain down the back to the waist, and strands hanging over the face to the chest.
  hair.add(Mesh::box(Vec3(0.24f, 0.78f, 0.05f)), Vec3(0.f, 1.3f, -0.11f), Vec3(-4.f, 0.f, 0.f));
  for (float x : {-0.075f, -0.025f, 0.025f, 0.075f})
    hair.add(Mesh::box(Vec3(0.048f, 0.5f, 0.03f)), Vec3(x, 1.47f, 0.105f + 0.01f * (x > 0.f ? 1.f : -1.f)),
             Vec3(6.f, 0.f, x * 30.f));
  for (float side : {-1.f, 1.f})
    hair.add(Mesh::box(Vec3(0.04f, 0.62f, 0.16f)), Vec3(0.1f * side, 1.4f, 0.f), Vec3(0.f, 0.f, -3.f * side));
  // The hair alone is solid: a black mass that stands out against her pale shape.
  auto black = makeMaterial(MaterialKind::Plain);
  black->setColor(Vec4(0.02f, 0.02f, 0.025f, 1.f));
  black->setFloat("_Glossiness", 0.f);
  Object& hairObject = addMeshObject(world, &fig, "Hair", hair.mesh(), black, Vec3(0.f));

  YsmeraLook look;
  look.figure = &fig;
  look.body = bodyObject.get<MeshRenderer>();
  look.hair = hairObject.get<MeshRenderer>();
  return look;
}

}  // namespace

YsmeraLook buildYsmeraFigure(World& world, Object& root) {
  FileFigure file = buildFileFigure(world, root, "ysmera", "YsmeraBody");
  if (!file.root) return buildBoxFigure(world, root);
  YsmeraLook look;
  look.figure = file.root;
  look.skin = file.root->getInChildren<SkinnedMeshRenderer>(true);
  // She breathes and sways where she hangs, and trails her gown and hair as she drifts; her
  // root's hover lifts the whole figure.
  if (ClipPtr idle = file.clip("idle")) {
    AnimatorController c;
    c.state("Idle", idle);
    if (ClipPtr drift = file.clip("drift")) {
      c.state("Drift", drift);
      c.transition("Idle", "Drift").whenBool("drift", true).fade(0.6f);
      c.transition("Drift", "Idle").whenBool("drift", false).fade(0.8f);
    }
    look.anim = &file.root->add<Animator>();
    look.anim->setController(std::move(c));
  }
  return look;
}

}  // namespace lk
