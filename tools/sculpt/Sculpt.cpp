#include "tools/sculpt/Sculpt.h"

#include <meshoptimizer.h>
#include <stb/stb_image_write.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

namespace lk::sculpt {
namespace {

namespace gl = tinygltf;

constexpr float kPi = 3.14159265358979f;

// --- distance field

float smin(float a, float b, float k) {
  if (k <= 0.f) return std::min(a, b);
  const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.f, 1.f);
  return b + (a - b) * h - k * h * (1.f - h);
}
// The group minus a shape at distance `cut`, with a rounded rim `k` wide.
float smaxCarve(float d, float cut, float k) { return -smin(-d, cut, k); }

struct PlacedShape {
  Shape s;
  Vec3 a, b;      // figure space
  Mat4 toLocal;   // figure space to the bone's rest space (ellipsoids)
};

float shapeDistance(const PlacedShape& ps, const Vec3& p) {
  const Shape& s = ps.s;
  if (s.kind == Shape::Kind::Capsule) {
    const Vec3 ab = ps.b - ps.a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.f ? std::clamp(glm::dot(p - ps.a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::length(p - (ps.a + ab * t)) - (s.ra + (s.rb - s.ra) * t);
  }
  const Vec3 q = Vec3(ps.toLocal * Vec4(p, 1.f)) - s.a;
  const float k0 = glm::length(q / s.radii);
  const float k1 = glm::length(q / (s.radii * s.radii));
  return k1 > 0.f ? k0 * (k0 - 1.f) / k1 : -std::min({s.radii.x, s.radii.y, s.radii.z});
}

struct Field {
  std::vector<PlacedShape> shapes;
  int group;
  std::function<float(int, const Vec3&, float)> detail;

  float operator()(const Vec3& p) const {
    float d = 1e9f;
    bool any = false;
    for (const PlacedShape& ps : shapes) {
      if (ps.s.group != group) continue;
      const float e = shapeDistance(ps, p);
      if (ps.s.carve) {
        if (any) d = smaxCarve(d, e, ps.s.blend);
      } else {
        d = any ? smin(d, e, ps.s.blend) : e;
        any = true;
      }
    }
    if (detail) d = detail(group, p, d);
    return d;
  }
  Vec3 gradient(const Vec3& p) const {
    const float h = 0.002f;
    Vec3 g((*this)(p + Vec3(h, 0, 0)) - (*this)(p - Vec3(h, 0, 0)), (*this)(p + Vec3(0, h, 0)) - (*this)(p - Vec3(0, h, 0)),
           (*this)(p + Vec3(0, 0, h)) - (*this)(p - Vec3(0, 0, h)));
    const float l = glm::length(g);
    return l > 1e-9f ? g / l : kUp;
  }
};

struct Surface {
  std::vector<Vec3> positions, normals;
  std::vector<std::uint32_t> indices;
};

// Surface nets: a vertex in each cell the surface crosses, a quad across each crossed edge.
Surface mesh(const Field& f, const Vec3& lo, const Vec3& hi, float cell) {
  const glm::ivec3 n = glm::ivec3(glm::ceil((hi - lo) / cell)) + 1;
  auto at = [&](int x, int y, int z) { return (static_cast<std::size_t>(z) * n.y + y) * n.x + x; };
  std::vector<float> v(static_cast<std::size_t>(n.x) * n.y * n.z);
  for (int z = 0; z < n.z; ++z)
    for (int y = 0; y < n.y; ++y)
      for (int x = 0; x < n.x; ++x) v[at(x, y, z)] = f(lo + Vec3(x, y, z) * cell);
  Surface s;
  std::vector<int> cellVertex(v.size(), -1);
  for (int z = 0; z + 1 < n.z; ++z)
    for (int y = 0; y + 1 < n.y; ++y)
      for (int x = 0; x + 1 < n.x; ++x) {
        Vec3 sum(0.f);
        int crossings = 0;
        static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        float c[8];
        Vec3 cp[8];
        for (int i = 0; i < 8; ++i) {
          const int dx = i & 1, dy = (i >> 1) & 1, dz = (i >> 2) & 1;
          c[i] = v[at(x + dx, y + dy, z + dz)];
          cp[i] = lo + Vec3(x + dx, y + dy, z + dz) * cell;
        }
        for (const auto& e : kEdges) {
          const float a = c[e[0]], b = c[e[1]];
          if ((a < 0.f) == (b < 0.f)) continue;
          const float t = a / (a - b);
          sum += cp[e[0]] + (cp[e[1]] - cp[e[0]]) * t;
          ++crossings;
        }
        if (!crossings) continue;
        Vec3 p = sum / static_cast<float>(crossings);
        // Two steps onto the true surface smooth away the grid.
        for (int k = 0; k < 2; ++k) p -= f.gradient(p) * f(p);
        cellVertex[at(x, y, z)] = static_cast<int>(s.positions.size());
        s.positions.push_back(p);
        s.normals.push_back(f.gradient(p));
      }
  auto quad = [&](int a, int b, int c, int d, bool flip) {
    if (a < 0 || b < 0 || c < 0 || d < 0) return;
    std::array<int, 6> t = flip ? std::array<int, 6>{a, c, b, a, d, c} : std::array<int, 6>{a, b, c, a, c, d};
    for (int i : t) s.indices.push_back(static_cast<std::uint32_t>(i));
  };
  for (int z = 1; z + 1 < n.z; ++z)
    for (int y = 1; y + 1 < n.y; ++y)
      for (int x = 1; x + 1 < n.x; ++x) {
        const bool inside = v[at(x, y, z)] < 0.f;
        if (inside != (v[at(x + 1, y, z)] < 0.f))
          quad(cellVertex[at(x, y - 1, z - 1)], cellVertex[at(x, y, z - 1)], cellVertex[at(x, y, z)], cellVertex[at(x, y - 1, z)], inside);
        if (inside != (v[at(x, y + 1, z)] < 0.f))
          quad(cellVertex[at(x - 1, y, z - 1)], cellVertex[at(x - 1, y, z)], cellVertex[at(x, y, z)], cellVertex[at(x, y, z - 1)], inside);
        if (inside != (v[at(x, y, z + 1)] < 0.f))
          quad(cellVertex[at(x - 1, y - 1, z)], cellVertex[at(x, y - 1, z)], cellVertex[at(x, y, z)], cellVertex[at(x - 1, y, z)], inside);
      }
  // Whatever the quads' order, each triangle faces along the field's gradient (outwards).
  for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
    const Vec3& a = s.positions[s.indices[i]];
    const Vec3& b = s.positions[s.indices[i + 1]];
    const Vec3& c = s.positions[s.indices[i + 2]];
    const Vec3 n = s.normals[s.indices[i]] + s.normals[s.indices[i + 1]] + s.normals[s.indices[i + 2]];
    if (glm::dot(glm::cross(b - a, c - a), n) < 0.f) std::swap(s.indices[i + 1], s.indices[i + 2]);
  }
  return s;
}

// Surface nets lay the same tiny quads over a flat back as over a knuckle, and every vertex
// is skinned each frame it is drawn. Edges fold away wherever
// the surface stays within `tolerance` metres of where it was; the kept vertices keep their
// places and their normals from the field, so the shading stays smooth.
void simplify(Surface& s, float tolerance) {
  if (s.indices.empty() || tolerance <= 0.f) return;
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Vec3& p : s.positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
  const float extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
  if (extent <= 0.f) return;
  std::vector<std::uint32_t> kept(s.indices.size());
  kept.resize(meshopt_simplify(kept.data(), s.indices.data(), s.indices.size(), &s.positions[0].x, s.positions.size(),
                               sizeof(Vec3), 0, tolerance / extent));
  std::vector<std::uint32_t> remap(s.positions.size(), ~0u);
  Surface out;
  for (std::uint32_t& i : kept) {
    if (remap[i] == ~0u) {
      remap[i] = static_cast<std::uint32_t>(out.positions.size());
      out.positions.push_back(s.positions[i]);
      out.normals.push_back(s.normals[i]);
    }
    i = remap[i];
  }
  out.indices = std::move(kept);
  s = std::move(out);
}

// Torn holes and a ragged hem leave crumbs: islands of a few triangles cut off from the cloth,
// which the weights then hang on whichever bone is nearest (a hand), so they float beside the
// body when it moves. Islands under `share` of the surface's triangles go.
void dropCrumbs(Surface& s, float share) {
  std::vector<std::uint32_t> parent(s.positions.size());
  for (std::uint32_t i = 0; i < parent.size(); ++i) parent[i] = i;
  auto root = [&](std::uint32_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (std::size_t t = 0; t + 2 < s.indices.size(); t += 3)
    for (int k = 1; k < 3; ++k) parent[root(s.indices[t + k])] = root(s.indices[t]);
  std::map<std::uint32_t, std::size_t> triangles;
  for (std::size_t t = 0; t + 2 < s.indices.size(); t += 3) ++triangles[root(s.indices[t])];
  const auto least = static_cast<std::size_t>(share * static_cast<float>(s.indices.size() / 3));
  std::vector<std::uint32_t> kept;
  for (std::size_t t = 0; t + 2 < s.indices.size(); t += 3)
    if (triangles[root(s.indices[t])] >= least) kept.insert(kept.end(), s.indices.begin() + t, s.indices.begin() + t + 3);
  s.indices = std::move(kept);  // the crumbs' vertices go with the next compaction
}

// --- the figure in its rest pose

std::vector<Mat4> restWorld(const FigureDesign& d) {
  std::vector<Mat4> world(d.bones.size());
  for (std::size_t i = 0; i < d.bones.size(); ++i) {
    const Bone& b = d.bones[i];
    const Mat4 local = glm::translate(Mat4(1.f), b.position) *
                       glm::mat4_cast(eulerDegrees(b.rotation.x, b.rotation.y, b.rotation.z));
    world[i] = b.parent < 0 ? local : world[static_cast<std::size_t>(b.parent)] * local;
  }
  return world;
}

float quantize(float v, float step) { return std::round(v / step) * step; }

// --- glTF writing: one buffer holds everything, each block aligned to four bytes

struct Writer {
  gl::Model m;
  std::vector<unsigned char>& data() { return m.buffers[0].data; }

  Writer() {
    m.asset.version = "2.0";
    m.asset.generator = "lockdown sculpt";
    m.buffers.emplace_back();
  }

  int view(const void* bytes, std::size_t size, int target = 0) {
    auto& d = data();
    while (d.size() % 4) d.push_back(0);
    gl::BufferView v;
    v.buffer = 0;
    v.byteOffset = d.size();
    v.byteLength = size;
    if (target) v.target = target;
    const auto* p = static_cast<const unsigned char*>(bytes);
    d.insert(d.end(), p, p + size);
    m.bufferViews.push_back(v);
    return static_cast<int>(m.bufferViews.size()) - 1;
  }

  template <typename T>
  int accessor(const std::vector<T>& items, int componentType, int type, std::size_t count, int target = 0,
               bool minMax = false) {
    gl::Accessor a;
    a.bufferView = view(items.data(), items.size() * sizeof(T), target);
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    if (minMax && count > 0) {
      const int w = gl::GetNumComponentsInType(static_cast<std::uint32_t>(type));
      a.minValues.assign(static_cast<std::size_t>(w), 1e30);
      a.maxValues.assign(static_cast<std::size_t>(w), -1e30);
      for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < w; ++c) {
          const double x = static_cast<double>(items[i * static_cast<std::size_t>(w) + static_cast<std::size_t>(c)]);
          a.minValues[static_cast<std::size_t>(c)] = std::min(a.minValues[static_cast<std::size_t>(c)], x);
          a.maxValues[static_cast<std::size_t>(c)] = std::max(a.maxValues[static_cast<std::size_t>(c)], x);
        }
    }
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size()) - 1;
  }
};

// glTF is right-handed: the mirror of our X (and so the winding) on the way out.
Vec3 mirror(const Vec3& v) { return {-v.x, v.y, v.z}; }
Quat mirror(const Quat& q) { return {q.w, q.x, -q.y, -q.z}; }
Mat4 mirror(const Mat4& mat) {
  const Mat4 s = glm::scale(Mat4(1.f), Vec3(-1.f, 1.f, 1.f));
  return s * mat * s;
}

void pngSink(void* context, void* bytes, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* p = static_cast<const unsigned char*>(bytes);
  out->insert(out->end(), p, p + size);
}

std::vector<unsigned char> paintImage(const MaterialDesign& md) {
  const int n = md.textureSize;
  std::vector<unsigned char> rgba(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Row 0 is the image's top, which glTF's v = 0 names: v runs up the figure, so flip.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(n);
      const float v = 1.f - (static_cast<float>(y) + 0.5f) / static_cast<float>(n);
      const Vec4 c = glm::clamp(md.paint(u, v), Vec4(0.f), Vec4(1.f));
      unsigned char* p = rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)) * 4;
      for (int k = 0; k < 4; ++k) p[k] = static_cast<unsigned char>(std::lround(c[k] * 255.f));
    }
  std::vector<unsigned char> png;
  stbi_write_png_to_func(pngSink, &png, n, n, 4, rgba.data(), n * 4);
  return png;
}

}  // namespace

// --- noise

namespace {
float hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}
}  // namespace

float valueNoise(float x, float y, int seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3.f - 2.f * tx);
  ty = ty * ty * (3.f - 2.f * ty);
  const float a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed), c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(float x, float y, int seed, int octaves) {
  float sum = 0.f, amp = 0.5f, norm = 0.f;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * valueNoise(x, y, seed + i * 17);
    norm += amp;
    amp *= 0.5f;
    x *= 2.03f;
    y *= 2.03f;
  }
  return sum / norm;
}

float veins(float x, float y, int seed, float width) {
  const float r = 1.f - std::abs(fbm(x, y, seed, 3) * 2.f - 1.f);  // ridges along the noise's middle
  return std::clamp((r - (1.f - width)) / width, 0.f, 1.f);
}

Vec3 restPoint(const FigureDesign& d, int bone, const Vec3& local) {
  return Vec3(restWorld(d)[static_cast<std::size_t>(bone)] * Vec4(local, 1.f));
}

// How far (in grid steps) a simplified surface may stray: more lets sockets and wrinkles go
// flat, and with them the eyes' dark rims at a few metres.
constexpr float kSimplifyTolerance = 0.05f;
constexpr float kFarEyeSwell = 1.5f;
constexpr float kFarTolerance = 0.25f;
constexpr float kFarEyeTolerance = 0.25f;  // of an eye's step: a millimetre or so, a pixel at 4.5 m is 7
constexpr float kCrumbShare = 0.03f;  // of a cloth's or hair's triangles

std::vector<std::uint8_t> sculpt(const FigureDesign& d) {
  const std::vector<Mat4> rest = restWorld(d);
  std::vector<Mat4> restInverse;
  for (const Mat4& m : rest) restInverse.push_back(glm::inverse(m));
  std::vector<PlacedShape> placed;
  std::vector<Vec3> lo(d.materials.size(), Vec3(1e9f)), hi(d.materials.size(), Vec3(-1e9f));  // per group
  for (const Shape& s : d.shapes) {
    PlacedShape ps{s, Vec3(0.f), Vec3(0.f), Mat4(1.f)};
    const Mat4& w = rest[static_cast<std::size_t>(s.bone)];
    ps.a = Vec3(w * Vec4(s.a, 1.f));
    ps.b = Vec3(w * Vec4(s.b, 1.f));
    ps.toLocal = glm::inverse(w);
    const float r = s.kind == Shape::Kind::Capsule ? std::max(s.ra, s.rb) : std::max({s.radii.x, s.radii.y, s.radii.z});
    if (!s.carve && s.group >= 0 && static_cast<std::size_t>(s.group) < lo.size()) {
      auto& l = lo[static_cast<std::size_t>(s.group)];
      auto& h = hi[static_cast<std::size_t>(s.group)];
      l = glm::min(l, glm::min(ps.a, ps.b) - Vec3(r));
      h = glm::max(h, glm::max(ps.a, ps.b) + Vec3(r));
    }
    placed.push_back(ps);
  }

  Writer w;
  // Materials, with their painted images.
  for (const MaterialDesign& md : d.materials) {
    gl::Material mat;
    mat.name = md.name;
    mat.pbrMetallicRoughness.baseColorFactor = {md.color.r, md.color.g, md.color.b, md.color.a};
    mat.pbrMetallicRoughness.metallicFactor = 0.0;
    mat.pbrMetallicRoughness.roughnessFactor = md.roughness;
    if (md.color.a < 1.f) mat.alphaMode = "BLEND";
    if (glm::length(md.emission) > 0.f) {
      const float peak = std::max({md.emission.r, md.emission.g, md.emission.b, 1.f});
      mat.emissiveFactor = {md.emission.r / peak, md.emission.g / peak, md.emission.b / peak};
      if (peak > 1.f) {
        gl::Value::Object strength;
        strength["emissiveStrength"] = gl::Value(static_cast<double>(peak));
        mat.extensions["KHR_materials_emissive_strength"] = gl::Value(strength);
        if (std::find(w.m.extensionsUsed.begin(), w.m.extensionsUsed.end(), "KHR_materials_emissive_strength") ==
            w.m.extensionsUsed.end())
          w.m.extensionsUsed.push_back("KHR_materials_emissive_strength");
      }
    }
    if (md.textureSize > 0 && md.paint) {
      const std::vector<unsigned char> png = paintImage(md);
      gl::Image img;
      img.name = md.name;
      img.mimeType = "image/png";
      img.bufferView = w.view(png.data(), png.size());
      w.m.images.push_back(img);
      gl::Texture tex;
      tex.source = static_cast<int>(w.m.images.size()) - 1;
      tex.sampler = 0;
      w.m.textures.push_back(tex);
      mat.pbrMetallicRoughness.baseColorTexture.index = static_cast<int>(w.m.textures.size()) - 1;
    }
    w.m.materials.push_back(mat);
  }
  if (!w.m.textures.empty()) {
    gl::Sampler sampler;
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
    sampler.wrapS = TINYGLTF_TEXTURE_WRAP_REPEAT;
    sampler.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
    w.m.samplers.push_back(sampler);
  }

  // One primitive per group: meshed, weighted to the bones near it, mapped round the figure.
  // Twice: the close mesh, and a coarse one ("_LOD1") for beyond a few metres.
  for (const bool far : {false, true}) {
  gl::Mesh glMesh;
  glMesh.name = far ? d.name + "_LOD1" : d.name;
  // Far off an eye is about a pixel, and a pixel's centre misses it as often as not: the far
  // mesh's glowing eyes swell, so the glow still shows at 10 m, and the small parts on them (the
  // pupils) ride out on their surface.
  std::vector<PlacedShape> farShapes = placed;
  auto small = [&](const Shape& sh, bool glowing) {
    const auto g = static_cast<std::size_t>(sh.group);
    if (sh.carve || sh.kind != Shape::Kind::Ellipsoid || g >= d.materials.size() || d.materials[g].finestFeature <= 0.f) return false;
    return (glm::length(d.materials[g].emission) > 0.f) == glowing;
  };
  for (PlacedShape& on : farShapes) {
    if (!small(on.s, false)) continue;
    const PlacedShape* eye = nullptr;
    for (const PlacedShape& e : placed)
      if (small(e.s, true) && e.s.bone == on.s.bone && (!eye || glm::length(e.s.a - on.s.a) < glm::length(eye->s.a - on.s.a))) eye = &e;
    if (eye && glm::length(on.s.a - eye->s.a) > 0.f)
      on.s.a += glm::normalize(on.s.a - eye->s.a) * eye->s.radii.x * (kFarEyeSwell - 1.f);
  }
  for (PlacedShape& ps : farShapes)
    if (small(ps.s, true)) ps.s.radii *= kFarEyeSwell;
  for (int group = 0; group < static_cast<int>(d.materials.size()); ++group) {
    Field field{far ? farShapes : placed, group, d.detail};
    // Far off, the clothes and hair are meshed coarser; the body keeps the close grid, where
    // its ankles and fingers are thinner than a coarse cell (they came apart), and is only
    // simplified harder.
    const float cell = far && group > 0 ? d.cell * 1.6f : d.cell;
    // Small parts (the eyes) keep their shape at every distance: never coarser than a fifth of them.
    const float smallest = d.materials[static_cast<std::size_t>(group)].finestFeature;
    const float step = smallest > 0.f ? std::min(cell, smallest * 0.2f) : cell;
    const auto g = static_cast<std::size_t>(group);
    if (lo[g].x > hi[g].x) continue;
    Surface s = mesh(field, lo[g] - Vec3(step * 3.f), hi[g] + Vec3(step * 3.f), step);
    if (smallest <= 0.f) {
      if (group > 0) dropCrumbs(s, kCrumbShare);  // the body's own small parts (fangs, ears) stay
      simplify(s, step * (far && group == 0 ? kFarTolerance : kSimplifyTolerance));
    } else if (far) {
      simplify(s, step * kFarEyeTolerance);  // close up the eyes stay round
    }
    std::vector<bool> covers(d.bones.size(), false);  // bones this group has shapes of its own on
    for (const PlacedShape& ps : placed)
      if (ps.s.group == group && !ps.s.carve) covers[static_cast<std::size_t>(ps.s.bone)] = true;
    if (s.positions.empty()) continue;
    std::vector<float> pos, nrm, uv, weights;
    std::vector<std::uint16_t> joints;
    // Seam: triangles that straddle u = 0/1 at the back get copies of their low-u corners at u + 1.
    std::vector<float> us(s.positions.size());
    for (std::size_t i = 0; i < s.positions.size(); ++i)
      us[i] = 0.5f + std::atan2(s.positions[i].x, s.positions[i].z) / (2.f * kPi);
    std::map<std::uint32_t, std::uint32_t> wrapped;
    std::vector<std::uint32_t> source(s.positions.size());
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint32_t>(i);
    std::vector<float> uOut = us;
    for (std::size_t t = 0; t + 2 < s.indices.size(); t += 3) {
      const float a = us[s.indices[t]], b = us[s.indices[t + 1]], c = us[s.indices[t + 2]];
      if (std::max({a, b, c}) - std::min({a, b, c}) < 0.5f) continue;
      for (std::size_t k = t; k < t + 3; ++k) {
        const std::uint32_t i = s.indices[k];
        if (us[i] >= 0.5f) continue;
        auto it = wrapped.find(i);
        if (it == wrapped.end()) {
          it = wrapped.emplace(i, static_cast<std::uint32_t>(source.size())).first;
          source.push_back(i);
          uOut.push_back(us[i] + 1.f);
        }
        s.indices[k] = it->second;
      }
    }
    for (std::size_t vi = 0; vi < source.size(); ++vi) {
      const Vec3 p = s.positions[source[vi]];
      const Vec3 n = s.normals[source[vi]];
      const Vec3 mp = mirror(p), mn = mirror(n);
      for (int k = 0; k < 3; ++k) pos.push_back(quantize(mp[k], 1e-4f));
      for (int k = 0; k < 3; ++k) nrm.push_back(quantize(mn[k], 1e-3f));
      uv.push_back(quantize(uOut[vi], 1e-4f));
      // Height alone is flat across a crown or a shoulder's top, where one row of the image
      // would smear over it: there, v runs front to back as well.
      const float up = std::max(0.f, n.y);
      uv.push_back(quantize(1.f - (p.y + up * up * p.z) / d.height, 1e-4f));  // glTF's v runs down the image
      // Each nearby shape pulls the vertex toward its bone, the nearest the most.
      std::vector<float> perBone(d.bones.size(), 0.f);
      float nearest = 1e9f;
      std::vector<float> dist(placed.size(), 1e9f);
      for (std::size_t si = 0; si < placed.size(); ++si) {
        const PlacedShape& ps = placed[si];
        if (ps.s.carve || (ps.s.group != group && ps.s.group != 0)) continue;
        // Cloth and hair follow the body's limbs only where they cover them (sleeves, trouser
        // legs); else a raised arm drags a dress's side or a hank of hair up with it.
        const auto b = static_cast<std::size_t>(ps.s.bone);
        if (ps.s.group != group && d.bones[b].parent >= 0 && !covers[b]) continue;
        dist[si] = std::max(0.f, shapeDistance(ps, p));
        nearest = std::min(nearest, dist[si]);
      }
      for (std::size_t si = 0; si < placed.size(); ++si)
        if (dist[si] < 1e8f) perBone[static_cast<std::size_t>(placed[si].s.bone)] += std::exp(-(dist[si] - nearest) / 0.025f);
      for (const Claim& c : d.claims) {
        if (c.group >= 0 && c.group != group) continue;
        const Vec3 q = Vec3(restInverse[static_cast<std::size_t>(c.from)] * Vec4(p, 1.f)) - c.at;
        const auto ramp = [&](float x) { return std::clamp(0.5f + x / (2.f * c.soft), 0.f, 1.f); };
        const float share = ramp(glm::dot(q, c.across)) * ramp(glm::dot(q, c.forward));
        float& from = perBone[static_cast<std::size_t>(c.from)];
        perBone[static_cast<std::size_t>(c.to)] += from * share;
        from *= 1.f - share;
      }
      std::array<std::pair<float, int>, 4> best{};
      for (auto& bw : best) bw = {0.f, 0};
      for (std::size_t b = 0; b < perBone.size(); ++b) {
        std::pair<float, int> c{perBone[b], static_cast<int>(b)};
        for (auto& slot : best)
          if (c.first > slot.first) std::swap(c, slot);
      }
      float sum = 0.f;
      for (auto& bw : best) {
        if (bw.first < 0.02f * best[0].first) bw.first = 0.f;
        sum += bw.first;
      }
      for (auto& bw : best) {
        joints.push_back(static_cast<std::uint16_t>(bw.second));
        weights.push_back(quantize(bw.first / sum, 1e-4f));
      }
    }
    const std::size_t count = source.size();
    gl::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.material = group;
    prim.attributes["POSITION"] = w.accessor(pos, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count,
                                             TINYGLTF_TARGET_ARRAY_BUFFER, true);
    prim.attributes["NORMAL"] = w.accessor(nrm, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count, TINYGLTF_TARGET_ARRAY_BUFFER);
    prim.attributes["TEXCOORD_0"] = w.accessor(uv, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, count, TINYGLTF_TARGET_ARRAY_BUFFER);
    prim.attributes["JOINTS_0"] = w.accessor(joints, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, count,
                                             TINYGLTF_TARGET_ARRAY_BUFFER);
    prim.attributes["WEIGHTS_0"] = w.accessor(weights, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, count, TINYGLTF_TARGET_ARRAY_BUFFER);
    // The mirror turns the winding over.
    std::vector<std::uint32_t> idx;
    for (std::size_t t = 0; t + 2 < s.indices.size(); t += 3) idx.insert(idx.end(), {s.indices[t], s.indices[t + 2], s.indices[t + 1]});
    prim.indices = w.accessor(idx, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, idx.size(),
                              TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    glMesh.primitives.push_back(prim);
  }
  w.m.meshes.push_back(glMesh);
  }

  // The skeleton: one node per bone, then the body that the skin binds to them.
  for (const Bone& b : d.bones) {
    gl::Node n;
    n.name = b.name;
    const Vec3 t = mirror(b.position);
    const Quat q = mirror(eulerDegrees(b.rotation.x, b.rotation.y, b.rotation.z));
    if (t != Vec3(0.f)) n.translation = {quantize(t.x, 1e-5f), quantize(t.y, 1e-5f), quantize(t.z, 1e-5f)};
    if (q != Quat(1.f, 0.f, 0.f, 0.f)) n.rotation = {q.x, q.y, q.z, q.w};
    w.m.nodes.push_back(n);
  }
  for (std::size_t i = 0; i < d.bones.size(); ++i)
    if (d.bones[i].parent >= 0) w.m.nodes[static_cast<std::size_t>(d.bones[i].parent)].children.push_back(static_cast<int>(i));
  gl::Skin skin;
  skin.name = d.name;
  std::vector<float> ibm;
  // The inverse binds from the nodes as written, so the file agrees with itself to the bit.
  const std::vector<Mat4> world = restWorld(d);
  for (std::size_t i = 0; i < d.bones.size(); ++i) {
    skin.joints.push_back(static_cast<int>(i));
    const Mat4 inv = mirror(glm::inverse(world[i]));
    for (int k = 0; k < 16; ++k) ibm.push_back(inv[k / 4][k % 4]);
  }
  skin.inverseBindMatrices = w.accessor(ibm, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_MAT4, d.bones.size());
  w.m.skins.push_back(skin);
  gl::Scene scene;
  scene.name = d.name;
  for (std::size_t i = 0; i < d.bones.size(); ++i)
    if (d.bones[i].parent < 0) scene.nodes.push_back(static_cast<int>(i));
  for (int lod = 0; lod < 2; ++lod) {
    gl::Node body;
    body.name = lod ? "Body_LOD1" : "Body";
    body.mesh = lod;
    body.skin = 0;
    w.m.nodes.push_back(body);
    scene.nodes.push_back(static_cast<int>(w.m.nodes.size()) - 1);
  }
  w.m.scenes.push_back(scene);
  w.m.defaultScene = 0;

  // Clips: a sampler per animated property, linear keys; events and looping in the extras.
  for (const ClipDesign& c : d.clips) {
    gl::Animation a;
    a.name = c.name;
    for (const Track& t : c.tracks) {
      auto channel = [&](const std::vector<Key>& keys, bool rotation) {
        if (keys.empty()) return;
        std::vector<float> times, values;
        for (const Key& k : keys) {
          times.push_back(k.time);
          if (rotation) {
            const Quat q = mirror(eulerDegrees(k.value.x, k.value.y, k.value.z));
            values.insert(values.end(), {q.x, q.y, q.z, q.w});
          } else {
            const Vec3 p = mirror(k.value);
            values.insert(values.end(), {p.x, p.y, p.z});
          }
        }
        gl::AnimationSampler s;
        s.input = w.accessor(times, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_SCALAR, times.size(), 0, true);
        s.output = w.accessor(values, TINYGLTF_COMPONENT_TYPE_FLOAT, rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, keys.size());
        s.interpolation = "LINEAR";
        a.samplers.push_back(s);
        gl::AnimationChannel ch;
        ch.sampler = static_cast<int>(a.samplers.size()) - 1;
        ch.target_node = t.bone;
        ch.target_path = rotation ? "rotation" : "translation";
        a.channels.push_back(ch);
      };
      channel(t.rotation, true);
      channel(t.position, false);
    }
    gl::Value::Object extras;
    extras["loop"] = gl::Value(c.loop);
    gl::Value::Array events;
    for (const auto& [time, op] : c.events) {
      gl::Value::Object e;
      e["time"] = gl::Value(static_cast<double>(time));
      e["operation"] = gl::Value(op);
      events.push_back(gl::Value(e));
    }
    extras["events"] = gl::Value(events);
    a.extras = gl::Value(extras);
    w.m.animations.push_back(a);
  }
  w.m.buffers[0].data.resize((w.m.buffers[0].data.size() + 3) / 4 * 4, 0);

  gl::TinyGLTF writer;
  std::ostringstream out;
  writer.WriteGltfSceneToStream(&w.m, out, false, true);
  const std::string bytes = out.str();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace lk::sculpt
