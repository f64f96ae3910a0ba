// Draws a mesh bent by a skeleton: each vertex follows up to four bones (objects of the
// figure) by its weights. The bones move as ordinary objects (clips, ragdolls, look-at), so
// the simulation reads them headless; the skinning itself runs only when a camera draws it.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/render/BoundingBox.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace lk {

class SkinnedMeshRenderer : public Behaviour<SkinnedMeshRenderer> {
 public:
  // The most bones one skin may have: the joint matrices go to the GPU as one uniform array.
  static constexpr int kMaxBones = 48;

  void inspect(Inspector& in) override;
  void OnEnable() override;
  void OnDisable() override;

  // The world matrix of each bone times its inverse bind matrix: what carries a vertex from
  // the bind pose to where its bone holds it now. A missing bone holds still at this object.
  void jointMatrices(std::vector<Mat4>& out) const;
  // The space the bones reach, grown by `boundsPadding` for the flesh around them.
  BoundingBox bounds() const;
  Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
  // The mesh to draw for an eye that far away (metres).
  const std::shared_ptr<Mesh>& meshAt(float eyeDistance) const {
    return farMesh && eyeDistance > farDistance ? farMesh : mesh;
  }

  std::shared_ptr<Mesh> mesh;  // bind-pose vertices with their SkinWeights
  // A coarser mesh on the same bones, drawn instead beyond `farDistance` metres; may be null.
  std::shared_ptr<Mesh> farMesh;
  float farDistance = 4.5f;
  std::vector<std::shared_ptr<Material>> materials;  // one per submesh; the last one repeats
  std::vector<ObjectRef> bones;   // the joints the weights index
  std::vector<Mat4> inverseBind;  // per bone: from the figure's bind space into the bone's
  float boundsPadding = 0.35f;    // metres
};

// Where a bind-pose point lands under the given joint matrices (the vertex shader's sum,
// on the CPU: tests and picking).
Vec3 skinPoint(const Vec3& bindPosition, const SkinWeights& skin, const std::vector<Mat4>& joints);

}  // namespace lk
