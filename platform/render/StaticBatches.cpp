/*
 * Keeps a set of merged world-space meshes in step with the live renderers. An update compares the
 * registry version and a snapshot of each merged renderer, and returns early when both still
 * match. Otherwise it gathers the eligible renderers again, rebuilds all batches if the list or a
 * member changed, and then flags which list positions are drawn through a batch. candidates_ and
 * seen_ run in parallel, index for index.
 */
#include "platform/render/StaticBatches.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/Object.h"
#include "platform/render/CullZone.h"
#include "platform/render/MeshRenderer.h"

namespace lk {

bool StaticBatches::eligible(const MeshRenderer& r) const {
  if (!r.isStatic || !r.mesh || r.mesh->indices().empty() || !r.mesh->skin().empty()) return false;
  if (r.mesh->submeshes().size() != 1 || r.materials.size() != 1 || !r.materials.front()) return false;
  // Blended and outlined surfaces keep their own order and passes.
  const ShaderKind kind = r.materials.front()->shader().kind();
  if (kind == ShaderKind::Transparent || kind == ShaderKind::Outline) return false;
  return !moved_.contains(r.serial());
}

bool StaticBatches::membersUnchanged() {
  bool same = true;
  for (std::size_t i = 0; i < candidates_.size(); ++i) {
    const MeshRenderer& r = *candidates_[i];
    const Seen& s = seen_[i];
    if (r.transform().version() != s.transformVersion) {
      // The loop carries on after the first difference so that every moved renderer is recorded in
      // this pass; eligible() then turns them all away.
      moved_.insert(r.serial());
      same = false;
    } else if (!r.isStatic || r.mesh.get() != s.mesh || r.mesh->version() != s.meshVersion || r.materials.size() != 1 ||
               r.materials.front().get() != s.material) {
      same = false;
    }
  }
  return same;
}

void StaticBatches::update(const std::vector<MeshRenderer*>& renderers, unsigned version) {
  bool gather = version != version_;
  // With a new version, candidates_ may still point at destroyed renderers, so the members are not
  // read here. They are read further down only once the fresh list has proved equal to the old
  // one.
  bool remake = !gather && !membersUnchanged();
  if (!gather && !remake) return;
  version_ = version;
  scratch_.clear();
  for (MeshRenderer* r : renderers)
    if (eligible(*r)) scratch_.push_back(r);
  if (remake || scratch_ != candidates_) {
    candidates_.swap(scratch_);
    rebuild();
  } else if (!membersUnchanged()) {
    // The same renderers, but one changed while others came or went.
    scratch_.clear();
    for (MeshRenderer* r : renderers)
      if (eligible(*r)) scratch_.push_back(r);
    candidates_.swap(scratch_);
    rebuild();
  }
  markMerged(renderers);
}

void StaticBatches::rebuild() {
  ++builds_;
  batches_.clear();
  seen_.clear();
  std::map<std::tuple<const Material*, const CullZone*, int, int>, std::size_t> slot;
  for (MeshRenderer* r : candidates_) {
    const BoundingBox b = r->bounds();
    const CullZone* zone = CullZone::of(r->object());
    // floor keeps the cells even across zero: x = -0.5 gives cell -1 and x = 0.5 gives cell 0,
    // where a bare cast would put both in 0.
    const auto key = std::make_tuple(r->materials.front().get(), zone, static_cast<int>(std::floor(b.center.x / kCell)),
                                     static_cast<int>(std::floor(b.center.z / kCell)));
    // The map holds an index, not a pointer, because batches_ may reallocate as it grows.
    auto [it, fresh] = slot.try_emplace(key, batches_.size());
    if (fresh) {
      Batch& n = batches_.emplace_back();
      n.materials = r->materials;
      n.zone = zone;
      n.bounds = b;
    }
    Batch& batch = batches_[it->second];
    batch.members.push_back(r);
    batch.memberBounds.push_back(b);
    batch.bounds.encapsulate(b);
    seen_.push_back({r->transform().version(), r->mesh.get(), r->mesh->version(), r->materials.front().get()});
  }
  for (Batch& batch : batches_) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (const MeshRenderer* r : batch.members) {
      const Mat4& model = r->transform().localToWorld();
      // The inverse transpose keeps normals perpendicular to their surface under uneven scale.
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
      // Indices are shifted by the vertices already merged: after a first member with 24 vertices,
      // the second member's index 3 becomes 27.
      const auto base = static_cast<std::uint32_t>(vertices.size());
      for (Vertex v : r->mesh->vertices()) {
        v.position = Vec3(model * Vec4(v.position, 1.f));
        v.normal = normalMatrix * v.normal;  // the shader normalises, as for a single draw
        vertices.push_back(v);
      }
      const Submesh& sub = r->mesh->submeshes().front();
      const auto& source = r->mesh->indices();
      batch.ranges.push_back({static_cast<std::uint32_t>(indices.size()), sub.indexCount});
      for (std::uint32_t k = sub.firstIndex; k < sub.firstIndex + sub.indexCount; ++k) indices.push_back(base + source[k]);
    }
    batch.mesh = Mesh::custom(std::move(vertices), std::move(indices));
  }
}

void StaticBatches::markMerged(const std::vector<MeshRenderer*>& renderers) {
  // Flags go by position in `renderers`, so they hold until that list changes, which brings a new
  // version and another call.
  std::unordered_set<const MeshRenderer*> in(candidates_.begin(), candidates_.end());
  merged_.assign(renderers.size(), 0);
  for (std::size_t i = 0; i < renderers.size(); ++i) merged_[i] = in.contains(renderers[i]) ? 1 : 0;
}

}  // namespace lk
