// Builds a model out of primitives under a root object: boxes, cylinders and balls, one shared
// material per colour, so a hundred props of the same paint cost one material.
#pragma once

#include <map>
#include <memory>
#include <tuple>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/SceneKit.h"

namespace lk {

// Adds the visible parts of one model under a root, sharing a material per colour.
class Painter {
 public:
  Painter(World& world, Object& root) : world_(world), root_(root) {}

  Object& box(const char* name, const Vec3& centre, const Vec3& size, const Vec4& c, const Quat& r = Quat(1.f, 0.f, 0.f, 0.f)) {
    return addMeshObject(world_, &root_, name, world_.service<RenderAssets>().box(size), paint(c), centre, r);
  }
  Object& cylinder(const char* name, const Vec3& centre, float radius, float height, const Vec4& c,
                   const Quat& r = Quat(1.f, 0.f, 0.f, 0.f)) {
    return addMeshObject(world_, &root_, name, Mesh::cylinder(radius, height, 16), paint(c), centre, r);
  }
  Object& ball(const char* name, const Vec3& centre, float radius, const Vec4& c, bool glow = false) {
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

}  // namespace lk
