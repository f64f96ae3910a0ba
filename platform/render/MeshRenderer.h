// Draws a mesh with its materials (one per submesh; the last one repeats).
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/BoundingBox.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace lk {

class MeshRenderer : public Behaviour<MeshRenderer> {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

  void inspect(Inspector& in) override;
  void OnEnable() override;
  void OnDisable() override;

  // The first material, shared with every renderer that holds it. Null without materials.
  Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
  void setMaterial(std::shared_ptr<Material> m);
  // Gives this renderer its own copy of its materials, so later changes touch it alone.
  Material& uniqueMaterial();
  // The mesh's box in world space.
  BoundingBox bounds() const;

  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Material>> materials;
  // Never moves (walls, floors): the renderer may draw it merged with its neighbours.
  bool isStatic = false;
};

}  // namespace lk
