/*
 * Loads glTF figures into a FigureAsset that can be shared, and builds objects in a world from it.
 * The bytes are parsed by tinygltf, then the nodes, materials, skins, meshes and clips are read in
 * that order, since the later steps use indices and paths made by the earlier ones. Everything
 * with a direction is mirrored across X on the way in. The readers share one Reader, which holds
 * the error; a failed load gives a null figure and a message. Instantiating creates one object per
 * node, shares the meshes and clones the materials.
 */
#include "platform/render/FigureAsset.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <glm/gtx/matrix_decompose.hpp>
#include <iterator>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Textures.h"

namespace lk {
namespace {

namespace gl = tinygltf;

// --- the mirror between glTF's right-handed space and ours
Vec3 mirror(const Vec3& v) { return {-v.x, v.y, v.z}; }
// Mirroring X keeps a turn about X and reverses turns about Y and Z: 90 degrees about Y becomes
// -90.
Quat mirror(const Quat& q) { return {q.w, q.x, -q.y, -q.z}; }
// The scale by -1 is its own inverse, so the product takes a point of ours into the file's space,
// applies the matrix there and mirrors the result back.
Mat4 mirror(const Mat4& m) {
  const Mat4 s = glm::scale(Mat4(1.f), Vec3(-1.f, 1.f, 1.f));
  return s * m * s;
}

// Approximates the sRGB curve by a plain power: 0.5 becomes about 0.73. Negative input goes to 0,
// as pow would give NaN for it; values above 1 stay above 1, so strong emission survives.
float linearToSrgb(float c) { return std::pow(std::max(c, 0.f), 1.f / 2.2f); }

// Carries the model and the load's error through all the read functions. It only refers to the
// model, which must outlive it.
struct Reader {
  const gl::Model& model;
  std::string error;

  // Keeps the first message, which is nearest to the cause, and returns false so that a caller can
  // fail and return in one statement.
  bool fail(const std::string& why) {
    if (error.empty()) error = why;
    return false;
  }

  // The accessor's elements as floats (`width` per element): float data as it is, integers by
  // value, or scaled to 0..1 when the accessor says normalized. Every offset is checked
  // against its buffer, so a lying file is refused instead of read past its end.
  bool floats(int index, int type, std::vector<float>& out, const char* what) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size())
      return fail(std::string(what) + ": accessor " + std::to_string(index) + " does not exist");
    const gl::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    if (a.sparse.isSparse) return fail(std::string(what) + ": sparse accessors are not supported");
    if (a.type != type)
      return fail(std::string(what) + ": accessor " + std::to_string(index) + " has the wrong element type");
    const int width = gl::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    const int size = gl::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (width <= 0 || size <= 0) return fail(std::string(what) + ": unknown component type");
    out.assign(a.count * static_cast<std::size_t>(width), 0.f);
    if (a.bufferView < 0) return true;  // all zeros, as the format says
    if (static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size())
      return fail(std::string(what) + ": buffer view " + std::to_string(a.bufferView) + " does not exist");
    const gl::BufferView& v = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= model.buffers.size())
      return fail(std::string(what) + ": buffer " + std::to_string(v.buffer) + " does not exist");
    const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(v.buffer)].data;
    const std::size_t element = static_cast<std::size_t>(width) * static_cast<std::size_t>(size);
    // A byteStride of 0 means the elements are packed tightly; otherwise they sit interleaved with
    // other data, the stride apart.
    const std::size_t stride = v.byteStride ? v.byteStride : element;
    const std::size_t start = v.byteOffset + a.byteOffset;
    if (a.count > 0) {
      // The last element needs only its own bytes, not a whole stride: 3 elements of 12 bytes at
      // stride 16 end 44 bytes after the start, not 48.
      const std::size_t end = start + stride * (a.count - 1) + element;
      if (stride < element || end > v.byteOffset + v.byteLength || end > data.size() || end < start)
        return fail(std::string(what) + ": accessor " + std::to_string(index) + " runs past its buffer");
    }
    for (std::size_t i = 0; i < a.count; ++i) {
      const unsigned char* p = data.data() + start + stride * i;
      for (int c = 0; c < width; ++c, p += size) {
        float value = 0.f;
        switch (a.componentType) {
          // Copied bytewise because the data need not be aligned for a float.
          case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&value, p, 4); break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: value = *p / (a.normalized ? 255.f : 1.f); break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t u;
            std::memcpy(&u, p, 2);
            value = u / (a.normalized ? 65535.f : 1.f);
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t u;
            std::memcpy(&u, p, 4);
            value = static_cast<float>(u);
            break;
          }
          // Signed bytes and shorts have a known size, so they get past the size test above and
          // are refused here.
          default: return fail(std::string(what) + ": component type " + std::to_string(a.componentType) + " is not supported");
        }
        // Infinity is refused along with NaN; either would spread through every matrix or bound
        // computed from it.
        if (!std::isfinite(value)) return fail(std::string(what) + ": a value is not a number");
        out[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)] = value;
      }
    }
    return true;
  }
};

std::string nodeName(const gl::Node& n, std::size_t index) {
  return n.name.empty() ? "node" + std::to_string(index) : n.name;
}

// Fills the node's local position, rotation and scale from either form the format allows: one
// matrix, or separate parts, where a missing part keeps the default of FigureAsset::Node. The
// scale is not mirrored, because flipping X twice leaves a scale along the axes as it was.
void restPose(const gl::Node& n, FigureAsset::Node& out) {
  if (n.matrix.size() == 16) {
    Mat4 m;
    // Both the file and glm store columns first, so i / 4 is the column and i % 4 the row: element
    // 12 lands in m[3][0], the x of the translation.
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
    Vec3 skew;
    Vec4 perspective;
    glm::decompose(m, out.scale, out.rotation, out.position, skew, perspective);
  } else {
    if (n.translation.size() == 3)
      out.position = Vec3(n.translation[0], n.translation[1], n.translation[2]);
    // The file stores x, y, z, w, while the constructor takes w first.
    if (n.rotation.size() == 4)
      out.rotation = glm::normalize(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                         static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3) out.scale = Vec3(n.scale[0], n.scale[1], n.scale[2]);
  }
  out.position = mirror(out.position);
  out.rotation = mirror(out.rotation);
}

// Flattens the scene's tree into fig.nodes and fills toAsset, which maps a file node to its index
// there, or -1 when the scene does not reach it. Skins, clips and parts all go through this map,
// so it must be complete before they are read.
bool readNodes(Reader& r, FigureAsset& fig, std::vector<int>& toAsset) {
  const gl::Model& m = r.model;
  toAsset.assign(m.nodes.size(), -1);
  std::vector<int> top;
  if (!m.scenes.empty()) {
    const std::size_t s = m.defaultScene >= 0 ? static_cast<std::size_t>(m.defaultScene) : 0;
    if (s >= m.scenes.size()) return r.fail("the default scene does not exist");
    top = m.scenes[s].nodes;
  } else {
    // No scene: every node that is nobody's child.
    std::vector<bool> child(m.nodes.size(), false);
    for (const gl::Node& n : m.nodes)
      for (int c : n.children)
        if (c >= 0 && static_cast<std::size_t>(c) < child.size()) child[static_cast<std::size_t>(c)] = true;
    for (std::size_t i = 0; i < m.nodes.size(); ++i)
      if (!child[i]) top.push_back(static_cast<int>(i));
  }
  // Depth first, parents before children; a node met twice (a cycle, a shared child) is refused.
  std::vector<std::pair<int, int>> stack;  // (file node, asset parent)
  // Pushed in reverse so that they pop in file order: for roots 4 and 7, 7 goes on first and 4 is
  // visited first. The children below are pushed the same way.
  for (auto it = top.rbegin(); it != top.rend(); ++it) stack.emplace_back(*it, -1);
  while (!stack.empty()) {
    auto [index, parent] = stack.back();
    stack.pop_back();
    if (index < 0 || static_cast<std::size_t>(index) >= m.nodes.size())
      return r.fail("node " + std::to_string(index) + " does not exist");
    // An entry that is already set doubles as the visited mark. Without this test a cycle would
    // keep the loop running forever.
    if (toAsset[static_cast<std::size_t>(index)] >= 0)
      return r.fail("node " + std::to_string(index) + " appears twice in the tree");
    const gl::Node& n = m.nodes[static_cast<std::size_t>(index)];
    FigureAsset::Node node;
    node.name = nodeName(n, static_cast<std::size_t>(index));
    // Paths join names with '/', and clips address nodes by path, so a slash inside a name would
    // read as an extra level.
    if (node.name.find('/') != std::string::npos) return r.fail("node name \"" + node.name + "\" holds a '/'");
    node.parent = parent;
    // The parent was stored before its children were pushed, so its path is already whole.
    node.path = parent < 0 ? node.name : fig.nodes[static_cast<std::size_t>(parent)].path + "/" + node.name;
    restPose(n, node);
    // The size before push_back is the index the node is about to get.
    toAsset[static_cast<std::size_t>(index)] = static_cast<int>(fig.nodes.size());
    fig.nodes.push_back(std::move(node));
    const int self = static_cast<int>(fig.nodes.size()) - 1;
    for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.emplace_back(*c, self);
  }
  return true;
}

// Turns a texture's image into RGBA with 8 bits per channel. Null means either that no texture was
// asked for (a negative index, no error) or that reading failed (r.error set), so the caller has
// to look at r.error to tell the two apart.
std::shared_ptr<const PixelImage> readImage(Reader& r, int textureIndex) {
  const gl::Model& m = r.model;
  if (textureIndex < 0) return nullptr;
  if (static_cast<std::size_t>(textureIndex) >= m.textures.size()) {
    r.fail("texture " + std::to_string(textureIndex) + " does not exist");
    return nullptr;
  }
  const int source = m.textures[static_cast<std::size_t>(textureIndex)].source;
  if (source < 0 || static_cast<std::size_t>(source) >= m.images.size()) {
    r.fail("texture " + std::to_string(textureIndex) + " has no image");
    return nullptr;
  }
  const gl::Image& img = m.images[static_cast<std::size_t>(source)];
  // Negative sizes count as 0, so they fall to the pixels == 0 test instead of wrapping to a huge
  // count.
  const std::size_t pixels = static_cast<std::size_t>(std::max(img.width, 0)) * static_cast<std::size_t>(std::max(img.height, 0));
  if (img.bits != 8 || img.component < 1 || img.component > 4 || pixels == 0 ||
      img.image.size() < pixels * static_cast<std::size_t>(img.component)) {
    r.fail("image " + std::to_string(source) + " is not an 8-bit picture");
    return nullptr;
  }
  auto out = std::make_shared<PixelImage>();
  out->width = img.width;
  out->height = img.height;
  out->rgba.resize(pixels * 4);
  const auto comp = static_cast<std::size_t>(img.component);
  for (std::size_t i = 0; i < pixels; ++i) {
    const unsigned char* p = img.image.data() + i * comp;
    unsigned char* q = out->rgba.data() + i * 4;
    q[0] = p[0];
    // One or two channels mean grey, spread over red, green and blue; the second of two is alpha.
    // So (200, 128) becomes (200, 200, 200, 128), and an image without alpha gets 255.
    q[1] = comp >= 3 ? p[1] : p[0];
    q[2] = comp >= 3 ? p[2] : p[0];
    q[3] = comp == 4 ? p[3] : comp == 2 ? p[1] : 255;
  }
  return out;
}

// Adds one material per file material in the same order, so a primitive's material index works on
// fig.materials unchanged, and materialNames runs parallel to it.
bool readMaterials(Reader& r, FigureAsset& fig) {
  const gl::Model& m = r.model;
  for (std::size_t i = 0; i < m.materials.size(); ++i) {
    const gl::Material& g = m.materials[i];
    // Only BLEND gets the transparent shader; other alpha modes, MASK included, are drawn with the
    // standard one.
    const bool blend = g.alphaMode == "BLEND";
    auto mat = std::make_shared<Material>(Shader::find(blend ? "Transparent" : "Standard"));
    const auto& f = g.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4)
      mat->setColor(Vec4(linearToSrgb(static_cast<float>(f[0])), linearToSrgb(static_cast<float>(f[1])),
                         linearToSrgb(static_cast<float>(f[2])), static_cast<float>(f[3])));
    // Glossiness is the reverse of roughness: a roughness of 0.3 gives 0.7.
    mat->setFloat("_Glossiness", 1.f - static_cast<float>(std::clamp(g.pbrMetallicRoughness.roughnessFactor, 0.0, 1.0)));
    mat->setFloat("_Metallic", static_cast<float>(std::clamp(g.pbrMetallicRoughness.metallicFactor, 0.0, 1.0)));
    float strength = 1.f;
    if (auto ext = g.extensions.find("KHR_materials_emissive_strength"); ext != g.extensions.end() &&
        ext->second.Has("emissiveStrength") && ext->second.Get("emissiveStrength").IsNumber())
      strength = static_cast<float>(ext->second.Get("emissiveStrength").GetNumberAsDouble());
    if (g.emissiveFactor.size() == 3 && (g.emissiveFactor[0] > 0 || g.emissiveFactor[1] > 0 || g.emissiveFactor[2] > 0)) {
      Vec3 e(g.emissiveFactor[0], g.emissiveFactor[1], g.emissiveFactor[2]);
      // The strength multiplies the linear colour, before the conversion: a factor of 1 at
      // strength 4 is stored as about 1.88, not 4.
      e *= strength;
      mat->setColor("_EmissionColor", Vec4(linearToSrgb(e.r), linearToSrgb(e.g), linearToSrgb(e.b), 1.f));
      mat->enableKeyword("_EMISSION");
    }
    mat->texture = readImage(r, g.pbrMetallicRoughness.baseColorTexture.index);
    if (!r.error.empty()) return false;
    mat->uvScale = Vec2(1.f);
    fig.materials.push_back(std::move(mat));
    fig.materialNames.push_back(g.name);
  }
  return true;
}

// Joins all primitives of a mesh into one Mesh with a submesh for each. part.materials gets one
// entry per submesh in the same order, so the two must grow together. Materials have to be read
// first, as their indices are checked here.
bool readPrimitives(Reader& r, const gl::Mesh& mesh, bool skinned, FigureAsset& fig, FigureAsset::Part& part) {
  std::vector<Vertex> vertices;
  std::vector<SkinWeights> skin;
  std::vector<std::uint32_t> indices;
  std::vector<Submesh> subs;
  std::vector<float> pos, nrm, uv, joints, weights, idx;
  for (const gl::Primitive& p : mesh.primitives) {
    const std::string what = "mesh \"" + mesh.name + "\"";
    // A mode of -1 means the file gave none, and the format's default is triangles.
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return r.fail(what + ": only triangles are supported");
    auto attr = [&](const char* name) {
      auto it = p.attributes.find(name);
      return it == p.attributes.end() ? -1 : it->second;
    };
    if (attr("POSITION") < 0) return r.fail(what + ": a primitive has no POSITION");
    if (!r.floats(attr("POSITION"), TINYGLTF_TYPE_VEC3, pos, what.c_str())) return false;
    const std::size_t n = pos.size() / 3;
    // The buffers are reused from one primitive to the next. Without clearing, a primitive that
    // has no normals or UVs would take over those of the one before.
    nrm.clear();
    uv.clear();
    if (attr("NORMAL") >= 0 && !r.floats(attr("NORMAL"), TINYGLTF_TYPE_VEC3, nrm, what.c_str())) return false;
    if (attr("TEXCOORD_0") >= 0 && !r.floats(attr("TEXCOORD_0"), TINYGLTF_TYPE_VEC2, uv, what.c_str())) return false;
    if ((!nrm.empty() && nrm.size() != n * 3) || (!uv.empty() && uv.size() != n * 2))
      return r.fail(what + ": attributes of different lengths");
    if (skinned) {
      // The skin needs an entry for each vertex of the joined mesh, so one primitive without
      // joints or weights fails the load.
      if (attr("JOINTS_0") < 0 || attr("WEIGHTS_0") < 0) return r.fail(what + ": a skinned primitive has no JOINTS_0 or WEIGHTS_0");
      if (!r.floats(attr("JOINTS_0"), TINYGLTF_TYPE_VEC4, joints, what.c_str()) ||
          !r.floats(attr("WEIGHTS_0"), TINYGLTF_TYPE_VEC4, weights, what.c_str()))
        return false;
      if (joints.size() != n * 4 || weights.size() != n * 4) return r.fail(what + ": attributes of different lengths");
    }
    // Each primitive counts its indices from 0, so they are shifted by the vertices already
    // stored: after 100 vertices, index 5 becomes 105.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
      Vertex v;
      v.position = mirror(Vec3(pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]));
      v.normal = nrm.empty() ? Vec3(0.f) : mirror(Vec3(nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]));
      if (!uv.empty()) v.uv = Vec2(uv[i * 2], uv[i * 2 + 1]);
      vertices.push_back(v);
      if (skinned) {
        SkinWeights w;
        float sum = 0.f;
        for (int k = 0; k < 4; ++k) {
          const float j = joints[i * 4 + static_cast<std::size_t>(k)];
          // Clamped first, because converting a float outside the target's range is undefined.
          // Whether the joint exists in the skin is checked in fromModel, where the skin is known.
          w.joints[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(std::clamp(j, 0.f, 65535.f));
          w.weights[k] = std::max(0.f, weights[i * 4 + static_cast<std::size_t>(k)]);
          sum += w.weights[k];
        }
        // Scales the weights to a sum of 1: (2, 1, 1, 0) becomes (0.5, 0.25, 0.25, 0). A vertex
        // without any weight follows the joint in its first slot alone, instead of dividing by
        // zero.
        w.weights = sum > 0.f ? w.weights / sum : Vec4(1.f, 0.f, 0.f, 0.f);
        // An unused slot points at the first bone, so the shader never indexes past the skin.
        for (int k = 0; k < 4; ++k)
          if (w.weights[k] == 0.f) w.joints[static_cast<std::size_t>(k)] = 0;
        skin.push_back(w);
      }
    }
    const auto first = static_cast<std::uint32_t>(indices.size());
    if (p.indices >= 0) {
      if (!r.floats(p.indices, TINYGLTF_TYPE_SCALAR, idx, what.c_str())) return false;
    } else {
      // Without indices the vertices are taken in order, three to a triangle, so the code below
      // handles both cases.
      idx.resize(n);
      for (std::size_t i = 0; i < n; ++i) idx[i] = static_cast<float>(i);
    }
    if (idx.size() % 3 != 0) return r.fail(what + ": the index count is not a multiple of three");
    for (std::size_t i = 0; i < idx.size(); i += 3) {
      // The mirror turns the winding over: swap two corners.
      for (std::size_t k : {i, i + 2, i + 1}) {
        if (idx[k] >= static_cast<float>(n)) return r.fail(what + ": an index points past the vertices");
        indices.push_back(base + static_cast<std::uint32_t>(idx[k]));
      }
    }
    subs.push_back({first, static_cast<std::uint32_t>(indices.size()) - first});
    if (p.material >= 0 && static_cast<std::size_t>(p.material) >= fig.materials.size())
      return r.fail(what + ": material " + std::to_string(p.material) + " does not exist");
    // May be -1 for a primitive without a material; instantiateFigure then gives it a default one.
    part.materials.push_back(p.material);
  }
  if (vertices.empty()) return r.fail("mesh \"" + mesh.name + "\" is empty");
  // Must be worked out before the vertices are moved into the mesh. Normals are computed only when
  // no vertex has one, so those from the file are never overwritten.
  const bool noNormals = std::all_of(vertices.begin(), vertices.end(), [](const Vertex& v) { return v.normal == Vec3(0.f); });
  part.mesh = std::make_shared<Mesh>();
  part.mesh->setData(std::move(vertices), std::move(indices));
  part.mesh->setSubmeshes(std::move(subs));
  if (noNormals) part.mesh->recalculateNormals();
  if (skinned) part.mesh->setSkin(std::move(skin));
  return true;
}

// Reads the joints as asset node indices, keeping the file's order, because vertices name a joint
// by its place in that list. inverseBind runs parallel to it.
bool readSkins(Reader& r, FigureAsset& fig, const std::vector<int>& toAsset) {
  const gl::Model& m = r.model;
  std::vector<float> mats;
  for (std::size_t s = 0; s < m.skins.size(); ++s) {
    const gl::Skin& g = m.skins[s];
    FigureAsset::Skin skin;
    // Empty skins are refused, so joint 0, to which unused weight slots point, is there for every
    // skin.
    if (g.joints.empty()) return r.fail("skin " + std::to_string(s) + " has no joints");
    if (g.joints.size() > static_cast<std::size_t>(SkinnedMeshRenderer::kMaxBones))
      return r.fail("skin " + std::to_string(s) + " has " + std::to_string(g.joints.size()) + " joints; at most " +
                    std::to_string(SkinnedMeshRenderer::kMaxBones) + " are supported");
    for (int j : g.joints) {
      if (j < 0 || static_cast<std::size_t>(j) >= toAsset.size() || toAsset[static_cast<std::size_t>(j)] < 0)
        return r.fail("skin " + std::to_string(s) + ": joint node " + std::to_string(j) + " is not in the scene");
      skin.joints.push_back(toAsset[static_cast<std::size_t>(j)]);
    }
    // Identity stays in place when the skin brings no matrices, as the format defines.
    skin.inverseBind.assign(g.joints.size(), Mat4(1.f));
    if (g.inverseBindMatrices >= 0) {
      if (!r.floats(g.inverseBindMatrices, TINYGLTF_TYPE_MAT4, mats, "inverse bind matrices")) return false;
      if (mats.size() != g.joints.size() * 16) return r.fail("skin " + std::to_string(s) + ": one inverse bind matrix per joint is needed");
      for (std::size_t j = 0; j < g.joints.size(); ++j) {
        Mat4 ib;
        for (int i = 0; i < 16; ++i) ib[i / 4][i % 4] = mats[j * 16 + static_cast<std::size_t>(i)];
        skin.inverseBind[j] = mirror(ib);
      }
    }
    fig.skins.push_back(std::move(skin));
  }
  return true;
}

// Turns each animation into a clip whose keys address nodes by path, so it runs after readNodes
// has built the paths. One bad channel or event fails the whole load.
bool readClips(Reader& r, FigureAsset& fig, const std::vector<int>& toAsset) {
  const gl::Model& m = r.model;
  std::vector<float> times, values;
  for (std::size_t a = 0; a < m.animations.size(); ++a) {
    const gl::Animation& g = m.animations[a];
    AnimationClip clip(g.name.empty() ? "clip" + std::to_string(a) : g.name);
    const std::string what = "animation \"" + clip.name() + "\"";
    for (const gl::AnimationChannel& ch : g.channels) {
      if (ch.target_path == "weights") continue;  // morph targets: not drawn
      if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= toAsset.size() ||
          toAsset[static_cast<std::size_t>(ch.target_node)] < 0)
        return r.fail(what + ": a channel targets a node outside the scene");
      if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= g.samplers.size())
        return r.fail(what + ": a channel's sampler does not exist");
      const gl::AnimationSampler& s = g.samplers[static_cast<std::size_t>(ch.sampler)];
      const bool rotation = ch.target_path == "rotation";
      if (!rotation && ch.target_path != "translation" && ch.target_path != "scale")
        return r.fail(what + ": unknown channel path \"" + ch.target_path + "\"");
      if (!r.floats(s.input, TINYGLTF_TYPE_SCALAR, times, what.c_str()) ||
          !r.floats(s.output, rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, values, what.c_str()))
        return false;
      const std::size_t width = rotation ? 4 : 3;
      // Cubic splines store in-tangent, value, out-tangent per key: the value is the middle.
      const bool cubic = s.interpolation == "CUBICSPLINE";
      // With splines the tangents are skipped: for key 2 of a translation the value starts at
      // float (2 * 3 + 1) * 3 = 21. Without them it starts at 2 * 3 = 6.
      const std::size_t per = cubic ? 3 : 1;
      if (times.empty() || values.size() != times.size() * width * per) return r.fail(what + ": keys and values do not match");
      const std::string& path = fig.nodes[static_cast<std::size_t>(toAsset[static_cast<std::size_t>(ch.target_node)])].path;
      for (std::size_t k = 0; k < times.size(); ++k) {
        const float* v = values.data() + (k * per + (cubic ? 1 : 0)) * width;
        // Keys before the start are moved to time 0.
        const float t = std::max(0.f, times[k]);
        if (rotation) clip.rotation(path, t, mirror(glm::normalize(Quat(v[3], v[0], v[1], v[2]))));
        else if (ch.target_path == "translation") clip.position(path, t, mirror(Vec3(v[0], v[1], v[2])));
        else clip.scale(path, t, Vec3(v[0], v[1], v[2]));
      }
    }
    // Looping and events are not part of glTF animations, so they come from the free-form extras.
    // A loop entry that is not a boolean is ignored, while a malformed event is an error.
    if (g.extras.IsObject()) {
      if (g.extras.Has("loop") && g.extras.Get("loop").IsBool()) clip.looping(g.extras.Get("loop").Get<bool>());
      if (g.extras.Has("events")) {
        const gl::Value& events = g.extras.Get("events");
        if (!events.IsArray()) return r.fail(what + ": \"events\" is not a list");
        for (std::size_t e = 0; e < events.ArrayLen(); ++e) {
          const gl::Value& ev = events.Get(static_cast<int>(e));
          if (!ev.IsObject() || !ev.Has("time") || !ev.Get("time").IsNumber() || !ev.Has("operation") ||
              !ev.Get("operation").IsString())
            return r.fail(what + ": event " + std::to_string(e) + " needs a \"time\" and an \"operation\"");
          const double t = ev.Get("time").GetNumberAsDouble();
          // Written as a negation so that NaN, which fails every comparison, is refused too.
          if (!(t >= 0.0) || t > 3600.0) return r.fail(what + ": event " + std::to_string(e) + " has a bad time");
          clip.event(static_cast<float>(t), ev.Get("operation").Get<std::string>());
        }
      }
    }
    fig.clips.push_back(share(std::move(clip)));
  }
  return true;
}

// Runs the readers in the order they depend on each other and builds a part for each node of the
// scene that has a mesh. Once ok is false the later steps are skipped, and the half-filled figure
// is dropped.
FigureLoad fromModel(const gl::Model& model, const std::string& name) {
  auto fig = std::make_shared<FigureAsset>();
  fig->source = name;
  Reader r{model, {}};
  std::vector<int> toAsset;
  bool ok = readNodes(r, *fig, toAsset) && readMaterials(r, *fig) && readSkins(r, *fig, toAsset);
  for (std::size_t i = 0; ok && i < model.nodes.size(); ++i) {
    const gl::Node& n = model.nodes[i];
    // A node without a mesh, or one the scene does not reach, gives no part.
    if (n.mesh < 0 || toAsset[i] < 0) continue;
    if (static_cast<std::size_t>(n.mesh) >= model.meshes.size()) {
      ok = r.fail("node \"" + n.name + "\": mesh " + std::to_string(n.mesh) + " does not exist");
      break;
    }
    FigureAsset::Part part;
    part.node = toAsset[i];
    if (n.skin >= 0) {
      if (static_cast<std::size_t>(n.skin) >= fig->skins.size()) {
        ok = r.fail("node \"" + n.name + "\": skin " + std::to_string(n.skin) + " does not exist");
        break;
      }
      part.skin = n.skin;
    }
    ok = readPrimitives(r, model.meshes[static_cast<std::size_t>(n.mesh)], part.skin >= 0, *fig, part);
    if (ok && part.skin >= 0) {
      // Joint numbers index the skin's list, so each used one must be below its length: with 20
      // joints, 19 is the last allowed.
      const std::size_t bones = fig->skins[static_cast<std::size_t>(part.skin)].joints.size();
      for (const SkinWeights& w : part.mesh->skin())
        for (std::size_t k = 0; k < 4; ++k)
          if (w.weights[static_cast<int>(k)] > 0.f && w.joints[k] >= bones)
            ok = r.fail("node \"" + n.name + "\": a vertex names joint " + std::to_string(w.joints[k]) + " of " + std::to_string(bones));
    }
    if (ok) fig->parts.push_back(std::move(part));
  }
  // Far meshes join the part of the node they are named after.
  for (auto it = fig->parts.begin(); ok && it != fig->parts.end();) {
    const std::string& name = fig->nodes[static_cast<std::size_t>(it->node)].name;
    // Start of the five-letter ending: "Arm_LOD1" has 8 letters, so the suffix starts at 3 and the
    // near node is "Arm". A shorter name cannot end in it.
    const std::size_t suffix = name.size() >= 5 ? name.size() - 5 : std::string::npos;
    auto near = suffix != std::string::npos && name.compare(suffix, 5, "_LOD1") == 0
                    ? std::find_if(fig->parts.begin(), fig->parts.end(),
                                   [&](const FigureAsset::Part& p) { return fig->nodes[static_cast<std::size_t>(p.node)].name == name.substr(0, suffix); })
                    : fig->parts.end();
    // Only a far mesh drawn with the same materials can stand in for the near one.
    if (near == fig->parts.end() || near->skin != it->skin || near->materials != it->materials) {
      // Without a matching near part the mesh stays a part of its own.
      ++it;
      continue;
    }
    // Must come before the erase, which shifts the parts behind the removed one and can leave
    // `near` invalid.
    near->farMesh = it->mesh;
    it = fig->parts.erase(it);
  }
  ok = ok && readClips(r, *fig, toAsset);
  if (ok && fig->nodes.empty()) ok = r.fail("the file holds no nodes");
  if (!ok) return {nullptr, name + ": " + r.error};
  return {std::move(fig), {}};
}

// Tells the two forms of the format apart by content, not by file extension: the binary one starts
// with the letters glTF, and the rest is tried as JSON text. baseDir is where the loader looks for
// files the model refers to.
FigureLoad parse(const std::vector<std::uint8_t>& bytes, const std::string& name, const std::string& baseDir) {
  gl::TinyGLTF loader;
  gl::Model model;
  std::string err, warn;
  bool ok;
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0) {
    ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size()), baseDir);
  } else {
    const std::string text(bytes.begin(), bytes.end());
    ok = loader.LoadASCIIFromString(&model, &err, &warn, text.data(), static_cast<unsigned>(text.size()), baseDir);
  }
  if (!ok) {
    // Gives the caller a reason even when the loader fails without a message.
    if (err.empty()) err = "not a glTF file";
    while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
    return {nullptr, name + ": " + err};
  }
  return fromModel(model, name);
}

}  // namespace

ClipPtr FigureAsset::clip(std::string_view name) const {
  for (const ClipPtr& c : clips)
    if (c->name() == name) return c;
  return nullptr;
}

// Returns the first match in parents-first order. Names may repeat in different branches, where
// only the path tells nodes apart. -1 when there is none.
int FigureAsset::node(std::string_view name) const {
  for (std::size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

// Files named inside the model are looked up beside it: "art/guard.gltf" gives "art", and a bare
// file name gives the current directory.
FigureLoad loadFigure(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {nullptr, path + ": cannot be read"};
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t slash = path.find_last_of('/');
  return parse(bytes, path, slash == std::string::npos ? "." : path.substr(0, slash));
}

FigureLoad loadFigureFromMemory(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  return parse(bytes, name, "");
}

// Relies on the instance's materials having the asset's order, which instantiateFigure keeps, so
// `asset` must be the one this instance was built from. Null when no name matches.
std::shared_ptr<Material> FigureInstance::material(const FigureAsset& asset, std::string_view name) const {
  for (std::size_t i = 0; i < asset.materialNames.size() && i < materials.size(); ++i)
    if (asset.materialNames[i] == name) return materials[i];
  return nullptr;
}

// Builds the figure under a new root below `parent`. objects[i] belongs to asset.nodes[i], and
// parts and bones find their objects by that index.
FigureInstance instantiateFigure(World& world, Object& parent, const FigureAsset& asset, const std::string& name) {
  FigureInstance out;
  Object& root = world.create(name, &parent);
  out.root = &root;
  std::vector<Object*> objects;
  objects.reserve(asset.nodes.size());
  for (const FigureAsset::Node& n : asset.nodes) {
    // Nodes are stored parents first, so the parent's object already exists here.
    Object* up = n.parent < 0 ? &root : objects[static_cast<std::size_t>(n.parent)];
    Object& o = world.create(n.name, up);
    o.transform().setLocalPosition(n.position);
    o.transform().setLocalRotation(n.rotation);
    o.transform().setLocalScale(n.scale);
    objects.push_back(&o);
  }
  // Cloned so that a change to one figure's material does not show on others made from the same
  // asset; the submeshes of this figure that use one material share its clone.
  for (const auto& m : asset.materials) out.materials.push_back(m->clone());
  auto materialsOf = [&](const FigureAsset::Part& part) {
    std::vector<std::shared_ptr<Material>> list;
    for (int i : part.materials)
      list.push_back(i >= 0 ? out.materials[static_cast<std::size_t>(i)] : std::make_shared<Material>());
    return list;
  };
  for (const FigureAsset::Part& part : asset.parts) {
    Object& holder = *objects[static_cast<std::size_t>(part.node)];
    if (part.skin < 0) {
      MeshRenderer& r = holder.add<MeshRenderer>();
      r.mesh = part.mesh;
      r.materials = materialsOf(part);
      continue;
    }
    // The skin's vertices are in the figure's space: its object stays at the figure's origin.
    const FigureAsset::Skin& skin = asset.skins[static_cast<std::size_t>(part.skin)];
    SkinnedMeshRenderer& r = holder.add<SkinnedMeshRenderer>();
    r.mesh = part.mesh;
    r.farMesh = part.farMesh;
    r.materials = materialsOf(part);
    // Bones keep the order of the skin's joints, so bones[k], inverseBind[k] and joint number k in
    // a vertex all mean the same joint.
    for (int j : skin.joints) r.bones.push_back(objects[static_cast<std::size_t>(j)]);
    r.inverseBind = skin.inverseBind;
  }
  return out;
}

}  // namespace lk
