/*
 * Keeps a mesh renderer in the world's RenderRegistry between enable and disable, and edits,
 * replaces or copies the materials it may share with other renderers.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Object.h"
#include "platform/render/RenderRegistry.h"

namespace lk {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> material) : mesh(std::move(m)) {
  if (material) materials.push_back(std::move(material));
}

void MeshRenderer::OnEnable() { registerLive(this); }
void MeshRenderer::OnDisable() { unregisterLive(this); }

void MeshRenderer::inspect(Inspector& in) {
  if (Material* m = material()) {
    Vec4 c = m->color();
    Vec3 rgb(c);
    in.field("color", rgb);
    // Written back only when the field changed, since the material may be shared.
    if (Vec3(c) != rgb) m->setColor(Vec4(rgb, c.a));
  }
}

void MeshRenderer::setMaterial(std::shared_ptr<Material> m) {
  if (materials.empty()) materials.push_back(std::move(m));
  else materials.front() = std::move(m);
}

Material& MeshRenderer::uniqueMaterial() {
  // A count of 1 means this slot is the only holder, so a second call clones nothing and earlier
  // references stay good.
  for (auto& m : materials)
    if (m && m.use_count() > 1) m = m->clone();
  if (materials.empty()) materials.push_back(std::make_shared<Material>());
  return *materials.front();
}

BoundingBox MeshRenderer::bounds() const {
  if (!mesh) return {transform().position(), Vec3(0.f)};
  return mesh->bounds().transformed(transform().localToWorld());
}

}  // namespace lk
