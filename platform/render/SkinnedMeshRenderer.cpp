/*
 * Works out a skinned figure's pose and extent from bone objects that move on their own. The
 * renderer is in the live registry while enabled. Its matrices and bounds are computed from the
 * bones' world transforms on each call, and skinPoint blends such matrices for a single point.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/render/RenderRegistry.h"

namespace lk {

void SkinnedMeshRenderer::OnEnable() { registerLive(this); }
void SkinnedMeshRenderer::OnDisable() { unregisterLive(this); }

void SkinnedMeshRenderer::inspect(Inspector& in) {
  in.field("bones", bones);  // listed so that a copied figure's skin follows the copy's bones
  in.field("boundsPadding", boundsPadding);
  in.field("farDistance", farDistance);
}

void SkinnedMeshRenderer::jointMatrices(std::vector<Mat4>& out) const {
  out.resize(bones.size());
  const Mat4& self = transform().localToWorld();
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const Object* bone = bones[i].get();
    const Mat4 inv = i < inverseBind.size() ? inverseBind[i] : Mat4(1.f);
    // Without a bone the inverse bind is left out too, so those vertices are placed as if bind
    // space were this object's local space.
    out[i] = bone ? bone->transform().localToWorld() * inv : self;
  }
}

BoundingBox SkinnedMeshRenderer::bounds() const {
  BoundingBox b{transform().position(), Vec3(0.f)};
  bool first = true;
  for (const ObjectRef& ref : bones) {
    const Object* bone = ref.get();
    if (!bone) continue;
    const Vec3 p = bone->transform().position();
    // The first bone found replaces the starting box, so this object's own position counts only
    // when there is no bone at all.
    if (first) b = {p, Vec3(0.f)};
    else b.encapsulate(p);
    first = false;
  }
  b.extents += Vec3(boundsPadding);
  return b;
}

Vec3 skinPoint(const Vec3& bindPosition, const SkinWeights& skin, const std::vector<Mat4>& joints) {
  Vec4 sum(0.f);
  const Vec4 p(bindPosition, 1.f);
  for (int k = 0; k < 4; ++k) {
    const float w = skin.weights[k];
    const std::size_t j = skin.joints[static_cast<std::size_t>(k)];
    // The index test must come before joints[j] is read; a skipped weight is not shared out among
    // the others.
    if (w == 0.f || j >= joints.size()) continue;
    sum += w * (joints[j] * p);
  }
  return Vec3(sum);
}

}  // namespace lk
