// Primitive meshes: sizes, outward normals and windings that agree with them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/Mesh.h"
#include "platform/render/Textures.h"

namespace lk {
namespace {

// Primitive shapes are checked from a table that pairs a maker function with the size its mesh
// should have; one loop then tests bounds, normals and triangle winding for each row, so a new
// shape needs only a new row. The other tests cover box texture coordinates, meshes built from
// custom lists, and generated surface images. Nothing is drawn: the checks read vertices, indices
// and pixels directly.
struct Primitive {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  Vec3 size;
};

// Sizes are full extents, while the round shapes take a radius: 0.25 gives a cylinder 0.5 m wide.
// The capsule's 1.8 is its whole height, caps included.
const Primitive kPrimitives[] = {
    {"box", [] { return Mesh::box({2.f, 1.f, 4.f}); }, {2.f, 1.f, 4.f}},
    {"sphere", [] { return Mesh::sphere(0.5f); }, {1.f, 1.f, 1.f}},
    {"cylinder", [] { return Mesh::cylinder(0.25f, 2.f); }, {0.5f, 2.f, 0.5f}},
    {"capsule", [] { return Mesh::capsule(0.3f, 1.8f); }, {0.6f, 1.8f, 0.6f}},
};

TEST(RenderMesh, PrimitivesHaveTheirSizeAndFaceOutward) {
  for (const Primitive& p : kPrimitives) {
    auto mesh = p.make();
    const auto& v = mesh->vertices();
    const auto& idx = mesh->indices();
    ASSERT_FALSE(idx.empty()) << p.name;
    EXPECT_NEAR(mesh->bounds().size().x, p.size.x, 1e-3f) << p.name;
    EXPECT_NEAR(mesh->bounds().size().y, p.size.y, 1e-3f) << p.name;
    EXPECT_NEAR(mesh->bounds().size().z, p.size.z, 1e-3f) << p.name;
    for (const Vertex& vert : v) {
      EXPECT_NEAR(glm::length(vert.normal), 1.f, 1e-4f) << p.name;
      // Convex and centred: a normal never points back towards the centre.
      EXPECT_GE(glm::dot(vert.normal, vert.position), -1e-4f) << p.name;
    }
    int wrong = 0;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
      const Vertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
      // The cross product of two edges is perpendicular to the triangle, and its direction depends
      // on the order of the corners, so its sign against the normals reveals the winding.
      Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      if (glm::length(face) < 1e-8f) continue;  // the poles' slivers
      // The three normals are added because on curved shapes each corner has its own. A result of
      // exactly zero counts as wrong too.
      if (glm::dot(face, a.normal + b.normal + c.normal) <= 0.f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << p.name << ": triangles wound against their normals";
  }
}

TEST(RenderMesh, BoxUvsRunInMetresSoTexturesKeepTheirSize) {
  auto box = Mesh::box({6.f, 3.f, 0.2f});
  Vec2 maxUv(0.f);
  // Takes the largest u and v separately over all faces: 6 from the width and 3 from the height.
  // The 0.2 m depth never wins.
  for (const Vertex& v : box->vertices()) maxUv = glm::max(maxUv, v.uv);
  EXPECT_NEAR(maxUv.x, 6.f, 1e-5f);
  EXPECT_NEAR(maxUv.y, 3.f, 1e-5f);
}

TEST(RenderMesh, CustomListsGetFaceNormalsAndBadIndicesAreDefused) {
  // The normals are passed as zero so that the mesh must work them out. Order 0, 2, 1 gives edges
  // +Z and +X, whose cross product is +Y. The fourth index, 7, starts a triangle that is never
  // completed.
  auto tri = Mesh::custom({{{0, 0, 0}, Vec3(0.f), {}}, {{1, 0, 0}, Vec3(0.f), {}}, {{0, 0, 1}, Vec3(0.f), {}}},
                          {0, 2, 1, 7});
  ASSERT_EQ(tri->indices().size(), 3u) << "a trailing partial triangle is dropped";
  for (const Vertex& v : tri->vertices()) EXPECT_NEAR(v.normal.y, 1.f, 1e-5f);

  unsigned before = tri->version();
  // Index 9 is past the three vertices. The loop below demands only that whatever indices remain
  // are in range, not how the bad one was dealt with.
  tri->setData(tri->vertices(), {0, 1, 9});
  EXPECT_GT(tri->version(), before) << "a change is seen by the uploaded copy";
  for (std::uint32_t i : tri->indices()) EXPECT_LT(i, tri->vertices().size());
}

TEST(RenderSurfaces, EveryPatternHasVisibleDetailAndIsRepeatable) {
  for (SurfacePattern p : {SurfacePattern::Concrete, SurfacePattern::Tiles, SurfacePattern::Metal, SurfacePattern::Wood,
                           SurfacePattern::PaintedWall}) {
    SurfaceImages a = generateSurface(p, 64);
    SurfaceImages b = generateSurface(p, 64);
    EXPECT_EQ(a.albedo.rgba, b.albedo.rgba) << "same pattern, same pixels";
    double sum = 0, sq = 0;
    const auto n = static_cast<double>(a.albedo.rgba.size() / 4);
    // Four bytes per pixel; alpha is left out, and g is the sum of red, green and blue, from 0 to
    // 765.
    for (std::size_t i = 0; i < a.albedo.rgba.size(); i += 4) {
      double g = a.albedo.rgba[i] + a.albedo.rgba[i + 1] + a.albedo.rgba[i + 2];
      sum += g;
      sq += g * g;
    }
    // Standard deviation from the running sums: the root of the mean square less the squared mean.
    // The limit of 6 is on the summed scale, about 2 per channel.
    double mean = sum / n, stddev = std::sqrt(sq / n - mean * mean);
    EXPECT_GT(stddev, 6.0) << "pattern " << static_cast<int>(p) << " is flat";
  }
  EXPECT_NE(generateSurface(SurfacePattern::Concrete, 32).albedo.rgba, generateSurface(SurfacePattern::Wood, 32).albedo.rgba);
}

}  // namespace
}  // namespace lk
