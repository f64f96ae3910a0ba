// Triangle meshes built from primitives or from vertex and index lists. CPU data only; the
// renderer uploads a mesh the first time it draws it and again after each change.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/BoundingBox.h"

namespace lk {

struct Vertex {
  Vec3 position{0.f};
  Vec3 normal{0.f, 1.f, 0.f};
  Vec2 uv{0.f};
};

// Up to four bones that move a vertex, and how much each does (weights sum to 1).
struct SkinWeights {
  std::array<std::uint16_t, 4> joints{0, 0, 0, 0};  // indices into the skin's bone list
  Vec4 weights{1.f, 0.f, 0.f, 0.f};
};

// A range of the index list drawn with one material.
struct Submesh {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

class Mesh {
 public:
  Mesh();

  // Primitives centred on the origin. Box and plane UVs run in metres, so a texture keeps its
  // size on walls of any length; the round shapes wrap their UVs once around.
  static std::shared_ptr<Mesh> box(const Vec3& size);
  static std::shared_ptr<Mesh> plane(float width, float depth);   // XZ, facing +Y
  static std::shared_ptr<Mesh> quad(float width, float height);   // XY, facing -Z (towards a default camera)
  static std::shared_ptr<Mesh> sphere(float radius, int segments = 24, int rings = 16);
  static std::shared_ptr<Mesh> cylinder(float radius, float height, int segments = 24);  // along Y
  static std::shared_ptr<Mesh> capsule(float radius, float height, int segments = 16);   // along Y, total height
  // Normals are computed from the faces when `vertices` leave them all zero.
  static std::shared_ptr<Mesh> custom(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  const std::vector<Submesh>& submeshes() const { return submeshes_; }
  const BoundingBox& bounds() const { return bounds_; }

  void setData(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);
  // Bone weights, one per vertex, for a skinned mesh; empty for a rigid one. A list of another
  // length than the vertices' is refused (logged).
  void setSkin(std::vector<SkinWeights> skin);
  const std::vector<SkinWeights>& skin() const { return skin_; }
  // Splits the index list into ranges, one per material.
  void setSubmeshes(std::vector<Submesh> submeshes);
  // Smooth normals from the triangles (shared vertices are averaged).
  void recalculateNormals();

  std::uint64_t id() const { return id_; }
  // Bumped on every change so the uploaded copy can be refreshed.
  unsigned version() const { return version_; }

 private:
  void recalculateBounds();
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Submesh> submeshes_;
  std::vector<SkinWeights> skin_;
  BoundingBox bounds_;
  std::uint64_t id_;
  unsigned version_ = 0;
};

}  // namespace lk
