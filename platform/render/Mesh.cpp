/*
 * Builds simple shapes centred on the origin as vertex and index arrays, and changes mesh data
 * afterwards. The shape builders fill two local arrays and pass them to custom, which stores them
 * through setData. Since setData resets the submeshes to one range and drops skin weights of
 * another length, setSubmeshes and setSkin have to come after it. Changes to geometry, skin or
 * submeshes raise version_.
 */
#include "platform/render/Mesh.h"

#include <atomic>
#include <cmath>

#include "platform/core/Log.h"

namespace lk {
namespace {

// Atomic, so meshes made on different threads still get different ids.
std::atomic<std::uint64_t> gNextMeshId{1};
constexpr float kPi = 3.14159265358979f;

// One flat face of four corners, counter-clockwise seen from outside.
void addFace(std::vector<Vertex>& v, std::vector<std::uint32_t>& idx, const Vec3& c, const Vec3& u, const Vec3& w,
             const Vec3& n, float uLen, float wLen) {
  // u and w are half edges, so the corners lie at c plus or minus each, and u cross w must point
  // along n for winding and normal to agree. For a box of size 2 the right face has c = (1,0,0), u
  // = (0,0,-1), w = (0,1,0), and its first corner is (1,-1,1).
  auto base = static_cast<std::uint32_t>(v.size());
  v.push_back({c - u - w, n, {0.f, 0.f}});
  v.push_back({c + u - w, n, {uLen, 0.f}});
  v.push_back({c + u + w, n, {uLen, wLen}});
  v.push_back({c - u + w, n, {0.f, wLen}});
  idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Rings of a surface of revolution about Y: profile points (radius, y, normal) from bottom to top.
struct ProfilePoint {
  float radius, y;
  Vec2 normal;  // (radial, y)
  float v;
};

// Lays one row of vertices per profile point and joins neighbouring rows. Each row repeats its
// first position at the end with u = 1 instead of 0; without that the last segment would run the
// texture backwards.
void revolve(std::vector<Vertex>& v, std::vector<std::uint32_t>& idx, const std::vector<ProfilePoint>& profile,
             int segments) {
  auto base = static_cast<std::uint32_t>(v.size());
  for (const ProfilePoint& p : profile)
    for (int s = 0; s <= segments; ++s) {
      float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 dir(std::sin(a), 0.f, std::cos(a));
      v.push_back({dir * p.radius + Vec3(0.f, p.y, 0.f), glm::normalize(dir * p.normal.x + Vec3(0.f, p.normal.y, 0.f)),
                   {static_cast<float>(s) / static_cast<float>(segments), p.v}});
    }
  auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r + 1 < profile.size(); ++r)
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // b sits one row above a. With 4 segments a row has 5 vertices, so r = 1, s = 2 gives a =
      // base + 7 and b = base + 12.
      std::uint32_t a = base + r * row + s, b = a + row;
      idx.insert(idx.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
}

// The rim gets its own vertices because its flat normal differs from the side's; sharing them
// would shade the edge as if it were round.
void disc(std::vector<Vertex>& v, std::vector<std::uint32_t>& idx, float radius, float y, bool up, int segments) {
  auto centre = static_cast<std::uint32_t>(v.size());
  Vec3 n(0.f, up ? 1.f : -1.f, 0.f);
  v.push_back({{0.f, y, 0.f}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    v.push_back({{std::sin(a) * radius, y, std::cos(a) * radius}, n, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    std::uint32_t a = centre + 1 + s;
    // The winding flips with the normal, so the front of the disc faces the way it points.
    if (up) idx.insert(idx.end(), {centre, a, a + 1});
    else idx.insert(idx.end(), {centre, a + 1, a});
  }
}

}  // namespace

Mesh::Mesh() : id_(gNextMeshId++) {}

std::shared_ptr<Mesh> Mesh::box(const Vec3& size) {
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  Vec3 h = size * 0.5f;
  addFace(v, idx, {h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, kRight, size.z, size.y);
  addFace(v, idx, {-h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, -kRight, size.z, size.y);
  addFace(v, idx, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, kUp, size.x, size.z);
  addFace(v, idx, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, -kUp, size.x, size.z);
  addFace(v, idx, {0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0}, kForward, size.x, size.y);
  addFace(v, idx, {0, 0, -h.z}, {-h.x, 0, 0}, {0, h.y, 0}, -kForward, size.x, size.y);
  return custom(std::move(v), std::move(idx));
}

std::shared_ptr<Mesh> Mesh::plane(float width, float depth) {
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  addFace(v, idx, {0, 0, 0}, {width * 0.5f, 0, 0}, {0, 0, -depth * 0.5f}, kUp, width, depth);
  return custom(std::move(v), std::move(idx));
}

std::shared_ptr<Mesh> Mesh::quad(float width, float height) {
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  // u runs along -X so that the winding fits a face towards -Z. The UVs span 0 to 1 at any size,
  // whereas plane uses its lengths.
  addFace(v, idx, {0, 0, 0}, {-width * 0.5f, 0, 0}, {0, height * 0.5f, 0}, -kForward, 1.f, 1.f);
  return custom(std::move(v), std::move(idx));
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    // With 4 rings the angles are -90, -45, 0, 45 and 90. At the poles a whole row falls on one
    // point, so one triangle of each pair there has no area.
    float t = kPi * static_cast<float>(r) / static_cast<float>(rings) - kPi * 0.5f;  // -90..90 degrees
    profile.push_back({radius * std::cos(t), radius * std::sin(t), {std::cos(t), std::sin(t)},
                       static_cast<float>(r) / static_cast<float>(rings)});
  }
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  revolve(v, idx, profile, segments);
  return custom(std::move(v), std::move(idx));
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  float h = height * 0.5f;
  revolve(v, idx, {{radius, -h, {1.f, 0.f}, 0.f}, {radius, h, {1.f, 0.f}, height}}, segments);
  disc(v, idx, radius, h, true, segments);
  disc(v, idx, radius, -h, false, segments);
  return custom(std::move(v), std::move(idx));
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments) {
  // A height below twice the radius leaves no straight part, and the result is a sphere of that
  // radius, taller than asked for.
  float body = std::max(0.f, height * 0.5f - radius);  // half the straight part
  int capRings = std::max(2, segments / 4);
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= capRings; ++r) {  // bottom cap, pole to equator
    float t = -kPi * 0.5f + kPi * 0.5f * static_cast<float>(r) / static_cast<float>(capRings);
    profile.push_back({radius * std::cos(t), -body + radius * std::sin(t), {std::cos(t), std::sin(t)}, 0.f});
  }
  // The equator is laid down a second time, higher by twice body; the band between the two equator
  // rows is the straight side.
  for (int r = 0; r <= capRings; ++r) {  // top cap, equator to pole
    float t = kPi * 0.5f * static_cast<float>(r) / static_cast<float>(capRings);
    profile.push_back({radius * std::cos(t), body + radius * std::sin(t), {std::cos(t), std::sin(t)}, 0.f});
  }
  float total = 2.f * (body + radius);
  // v follows height: with radius 0.5 and height 2, body is 0.5, so y = -1 gives 0, y = 0 gives
  // 0.5 and y = 1 gives 1.
  for (ProfilePoint& p : profile) p.v = (p.y + body + radius) / std::max(total, 1e-6f);
  std::vector<Vertex> v;
  std::vector<std::uint32_t> idx;
  revolve(v, idx, profile, segments);
  return custom(std::move(v), std::move(idx));
}

std::shared_ptr<Mesh> Mesh::custom(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices) {
  auto mesh = std::make_shared<Mesh>();
  // One non-zero normal is enough to keep the normals as given; they are computed only when all
  // are zero.
  bool noNormals = true;
  for (const Vertex& v : vertices)
    if (glm::dot(v.normal, v.normal) > 0.f) noNormals = false;
  mesh->setData(std::move(vertices), std::move(indices));
  if (noNormals) mesh->recalculateNormals();
  return mesh;
}

void Mesh::setData(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices) {
  vertices_ = std::move(vertices);
  if (skin_.size() != vertices_.size()) skin_.clear();  // weights belong to the vertices they came with
  indices_ = std::move(indices);
  // Drops an incomplete last triangle: 8 indices become 6.
  indices_.resize(indices_.size() / 3 * 3);
  for (std::uint32_t& i : indices_)
    if (i >= vertices_.size()) i = 0;  // a bad index draws a degenerate triangle, never reads past the end
  submeshes_ = {{0, static_cast<std::uint32_t>(indices_.size())}};
  recalculateBounds();
  ++version_;
}

void Mesh::setSkin(std::vector<SkinWeights> skin) {
  // An empty list passes and removes the skin; a list of the wrong length changes nothing, not
  // even the version.
  if (!skin.empty() && skin.size() != vertices_.size()) {
    logError("Mesh: ", skin.size(), " skin weights for ", vertices_.size(), " vertices; left rigid");
    return;
  }
  skin_ = std::move(skin);
  ++version_;
}

void Mesh::setSubmeshes(std::vector<Submesh> submeshes) {
  auto total = static_cast<std::uint32_t>(indices_.size());
  for (Submesh& s : submeshes) {
    // The start is clamped first so that the unsigned subtraction below cannot wrap. With 36
    // indices, a range of 12 from 30 shrinks to 6, and one starting at 40 becomes empty.
    s.firstIndex = std::min(s.firstIndex, total);
    s.indexCount = std::min(s.indexCount, total - s.firstIndex);
  }
  submeshes_ = std::move(submeshes);
  ++version_;
}

void Mesh::recalculateNormals() {
  for (Vertex& v : vertices_) v.normal = Vec3(0.f);
  for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
    Vertex& a = vertices_[indices_[i]];
    Vertex& b = vertices_[indices_[i + 1]];
    Vertex& c = vertices_[indices_[i + 2]];
    // The cross product is left unnormalised, so its length makes large triangles count for more
    // at shared vertices.
    Vec3 n = glm::cross(b.position - a.position, c.position - a.position);  // area weighted
    a.normal += n;
    b.normal += n;
    c.normal += n;
  }
  for (Vertex& v : vertices_) {
    float len = glm::length(v.normal);
    // Vertices used by no triangle, or only by ones without area, have no direction to normalise
    // and point up.
    v.normal = len > 1e-12f ? v.normal / len : kUp;
  }
  ++version_;
}

void Mesh::recalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex rather than the origin keeps the box tight for a mesh that lies
  // away from it.
  Vec3 lo = vertices_[0].position, hi = lo;
  for (const Vertex& v : vertices_) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  bounds_ = BoundingBox::fromMinMax(lo, hi);
}

}  // namespace lk
