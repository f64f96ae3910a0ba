// Static geometry merged for drawing: renderers marked `isStatic` that share a material, a
// floor (CullZone) and a cell of the ground plan become one mesh in world space, drawn in one
// call instead of one each. A renderer that leaves (switched off, deactivated, destroyed),
// changes its mesh or material, or moves is taken out and the batches are remade; one that
// moved is never merged again (it draws on its own from then on).
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/render/BoundingBox.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace lk {

class CullZone;
class MeshRenderer;

class StaticBatches {
 public:
  // Metres: a cell keeps a batch small enough to be culled with the view and lit by the
  // few lamps around it.
  static constexpr float kCell = 8.f;

  struct Batch {
    std::shared_ptr<Mesh> mesh;  // world space
    std::vector<std::shared_ptr<Material>> materials;  // the one shared material
    const CullZone* zone = nullptr;
    BoundingBox bounds;
    std::vector<MeshRenderer*> members;
    std::vector<Submesh> ranges;           // per member: its triangles in `mesh`
    std::vector<BoundingBox> memberBounds;  // per member, world space
  };

  // Brings the batches in line with `renderers` (the registry's live list, whose `version`
  // changes whenever one comes or goes). Afterwards merged(i) tells whether renderers[i] is
  // drawn through a batch.
  void update(const std::vector<MeshRenderer*>& renderers, unsigned version);
  const std::vector<Batch>& batches() const { return batches_; }
  bool merged(std::size_t i) const { return i < merged_.size() && merged_[i] != 0; }
  // How many times the batches were made (tests, stats).
  int builds() const { return builds_; }

 private:
  bool eligible(const MeshRenderer& r) const;
  bool membersUnchanged();
  void rebuild();
  void markMerged(const std::vector<MeshRenderer*>& renderers);

  struct Seen {
    unsigned transformVersion;
    const Mesh* mesh;
    unsigned meshVersion;
    const Material* material;
  };
  std::vector<Batch> batches_;
  std::vector<MeshRenderer*> candidates_, scratch_;
  std::vector<Seen> seen_;  // per candidate, as merged
  std::unordered_set<std::uint64_t> moved_;  // serials of static renderers that moved
  std::vector<char> merged_;
  unsigned version_ = ~0u;
  int builds_ = 0;
};

}  // namespace lk
