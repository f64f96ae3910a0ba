// Figures from glTF: a small file written here is read into nodes, a skin and clips; broken
// ones are refused with their reason; skinned vertices land where their bones carry them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/FigureAsset.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tests/unit/test_paths.h"

namespace lk {
namespace {

// The tests build a small glTF document in memory, load it, and compare the result with positions
// and names worked out by hand. TinyFile packs vertex, skin and animation numbers into one byte
// buffer, base64 turns that buffer into text, and the text goes into the JSON as a data URI. Its
// fields are the spots where a test can spoil one thing before calling text(). load() then yields
// either an asset or an error string, so a test checks the asset before using it. The last test
// also places the figure in a World and moves a bone.
std::string base64(const std::vector<std::uint8_t>& in) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < in.size(); i += 3) {
    // Three bytes form one 24-bit group, cut into four 6-bit indices into k. Bytes absent at the
    // end count as zero bits, and '=' replaces the letters they would have filled: the single byte
    // 0x01 gives indices 0 and 16, so "AQ==".
    std::uint32_t n = static_cast<std::uint32_t>(in[i]) << 16;
    if (i + 1 < in.size()) n |= static_cast<std::uint32_t>(in[i + 1]) << 8;
    if (i + 2 < in.size()) n |= in[i + 2];
    out += k[(n >> 18) & 63];
    out += k[(n >> 12) & 63];
    out += i + 1 < in.size() ? k[(n >> 6) & 63] : '=';
    out += i + 2 < in.size() ? k[n & 63] : '=';
  }
  return out;
}

// Appends each value as it lies in memory. glTF buffers are little-endian, so this gives a valid
// file only on a little-endian host. T is named at each call because it fixes the byte width: a
// bare 0 would otherwise go in as a four-byte int.
template <typename T>
void put(std::vector<std::uint8_t>& b, std::initializer_list<T> values) {
  for (T v : values) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    b.insert(b.end(), raw, raw + sizeof(T));
  }
}

// Two bones: "Hips" at the origin and "Arm" 1 m up (0.5 m to glTF's +X, which is our -X).
// Three vertices: one on Hips, one on Arm, one half and half. One clip, "wave", that turns Arm
// and fires "step" at 0.5 s.
struct TinyFile {
  // Goes into accessor 1 unquoted, as a JSON number. The joint bytes stay 16-bit unsigned whatever
  // it says; only the declared type changes.
  std::string jointsType = "5123";  // unsigned short
  // An index into the skin's joint list, not a node number. That list has two entries, so only 0
  // and 1 are valid.
  int jointOfSecondVertex = 1;
  // The length that view 0 declares; the buffer itself is unaffected. Three vertices of three
  // 4-byte floats need 36.
  std::size_t positionsLength = 36;
  // Children of node 0 as a JSON array. The scene's roots are nodes 0 and 2, so Arm is reached
  // only through this list.
  std::string hipsChildren = "[1]";
  std::string text() const {
    std::vector<std::uint8_t> b;
    // The number in each trailing comment is the block's byte offset, the sum of the sizes before
    // it: 36 + 24 = 60, + 48 = 108, + 128 = 236, and so on. The bufferViews below repeat these
    // offsets as literals, so resizing or reordering a block means editing them too.
    put<float>(b, {0.f, 0.f, 0.f, 0.5f, 1.f, 0.f, 0.5f, 2.f, 0.f});               // 0: positions, 36 bytes
    put<std::uint16_t>(b, {0, 0, 0, 0, static_cast<std::uint16_t>(jointOfSecondVertex), 0, 0, 0, 0, 1, 0, 0});  // 36: joints, 24
    put<float>(b, {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.5f, 0.5f, 0.f, 0.f});  // 60: weights, 48
    // glTF stores matrices column by column, so the translation sits in the last four numbers.
    // Arm's inverse bind subtracts its own offset (0.5, 1, 0), which takes the second vertex to
    // the joint's origin.
    put<float>(b, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,                 // 108: inverse binds, 128
                   1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.5f, -1, 0, 1});
    put<float>(b, {0.f, 1.f});                                                      // 236: times, 8
    // Quaternions in x, y, z, w order: no turn at time 0, then 90 degrees about Z at time 1, since
    // sin 45 = cos 45 = 0.7071068.
    put<float>(b, {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.7071068f, 0.7071068f});          // 244: rotations, 32
    // The fourth value only pads the buffer to a multiple of four bytes. View 6 declares 6 bytes
    // and its accessor three indices, so it is not part of the triangle.
    put<std::uint16_t>(b, {0, 1, 2, 0});                                            // 276: indices, 6 (+2)
    std::string uri = "data:application/octet-stream;base64," + base64(b);
    return R"({"asset":{"version":"2.0"},
      "scene":0,"scenes":[{"nodes":[0,2]}],
      "nodes":[{"name":"Hips","children":)" + hipsChildren + R"(},{"name":"Arm","translation":[0.5,1,0]},
               {"name":"Body","mesh":0,"skin":0}],
      "skins":[{"joints":[0,1],"inverseBindMatrices":3}],
      "materials":[{"name":"Eyes","emissiveFactor":[1,0.5,0]}],
      "meshes":[{"name":"body","primitives":[{"attributes":{"POSITION":0,"JOINTS_0":1,"WEIGHTS_0":2},"indices":6,"material":0}]}],
      "animations":[{"name":"wave","channels":[{"sampler":0,"target":{"node":1,"path":"rotation"}}],
                     "samplers":[{"input":4,"output":5}],
                     "extras":{"loop":true,"events":[{"time":0.5,"operation":"step"}]}}],
      "buffers":[{"byteLength":)" + std::to_string(b.size()) + R"(,"uri":")" + uri + R"("}],
      "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" + std::to_string(positionsLength) + R"(},
                     {"buffer":0,"byteOffset":36,"byteLength":24},{"buffer":0,"byteOffset":60,"byteLength":48},
                     {"buffer":0,"byteOffset":108,"byteLength":128},{"buffer":0,"byteOffset":236,"byteLength":8},
                     {"buffer":0,"byteOffset":244,"byteLength":32},{"buffer":0,"byteOffset":276,"byteLength":6}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
                   {"bufferView":1,"componentType":)" + jointsType + R"(,"count":3,"type":"VEC4"},
                   {"bufferView":2,"componentType":5126,"count":3,"type":"VEC4"},
                   {"bufferView":3,"componentType":5126,"count":2,"type":"MAT4"},
                   {"bufferView":4,"componentType":5126,"count":2,"type":"SCALAR"},
                   {"bufferView":5,"componentType":5126,"count":2,"type":"VEC4"},
                   {"bufferView":6,"componentType":5123,"count":3,"type":"SCALAR"}]})";
  }
};

// The name given here is the prefix that the refusal test expects at the start of each error.
FigureLoad load(const std::string& text) {
  return loadFigureFromMemory(std::vector<std::uint8_t>(text.begin(), text.end()), "tiny.gltf");
}

TEST(RenderFigureAsset, AFileGivesItsNodesSkinMaterialsAndClips) {
  FigureLoad f = load(TinyFile{}.text());
  ASSERT_TRUE(f.asset) << f.error;
  const FigureAsset& a = *f.asset;
  ASSERT_EQ(a.nodes.size(), 3u);
  EXPECT_EQ(a.nodes[1].path, "Hips/Arm");
  // Exact comparison works because -0.5 and 1 have exact float forms and the conversion only flips
  // a sign.
  EXPECT_EQ(a.nodes[1].position, Vec3(-0.5f, 1.f, 0.f)) << "glTF's +X is our -X";
  ASSERT_EQ(a.parts.size(), 1u);
  EXPECT_EQ(a.parts[0].skin, 0);
  EXPECT_EQ(a.parts[0].mesh->skin().size(), 3u);
  EXPECT_EQ(a.materialNames[0], "Eyes");
  EXPECT_TRUE(a.materials[0]->isKeywordEnabled("_EMISSION"));
  ClipPtr wave = a.clip("wave");
  ASSERT_TRUE(wave);
  EXPECT_TRUE(wave->loop());
  ASSERT_EQ(wave->events().size(), 1u);
  EXPECT_EQ(wave->events()[0].operation, "step");
  EXPECT_FLOAT_EQ(wave->events()[0].time, 0.5f);
  ASSERT_EQ(wave->curves().size(), 1u);
  // A curve finds its target by the same path string that the node carries, so the two spellings
  // have to agree.
  EXPECT_EQ(wave->curves()[0].path, "Hips/Arm");
}

TEST(RenderFigureAsset, BrokenFilesAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  TinyFile pastEnd;
  // 24 bytes hold two positions of 12 bytes each, while the accessor still counts three.
  pastEnd.positionsLength = 24;  // the view is shorter than its accessor
  TinyFile badJoint;
  badJoint.jointOfSecondVertex = 7;
  TinyFile cycle;
  // Hips now lists itself, so a walk from the scene root meets node 0 a second time.
  cycle.hipsChildren = "[0]";
  TinyFile signedJoints;
  signedJoints.jointsType = "5122";  // signed short: not a joint type glTF allows
  const Case cases[] = {
      {"not JSON", "{\"asset\": ", ""},
      {"a view shorter than its accessor", pastEnd.text(), "runs past its buffer"},
      {"a joint the skin lacks", badJoint.text(), "names joint 7"},
      {"a node that is its own child", cycle.text(), "appears twice"},
      {"an unsupported component type", signedJoints.text(), "not supported"},
  };
  for (const Case& c : cases) {
    FigureLoad f = load(c.text);
    EXPECT_FALSE(f.asset) << c.what;
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(f.error.rfind("tiny.gltf: ", 0), 0u) << c.what << ": " << f.error;
    EXPECT_NE(f.error.find(c.reason), std::string::npos) << c.what << ": " << f.error;
  }
  FigureLoad missing = loadFigure(testTempPath("no-such-figure.glb").string());
  EXPECT_FALSE(missing.asset);
  EXPECT_NE(missing.error.find("cannot be read"), std::string::npos) << missing.error;
}

TEST(RenderFigureAsset, ASkinnedVertexFollowsItsRotatedBone) {
  FigureLoad f = load(TinyFile{}.text());
  ASSERT_TRUE(f.asset) << f.error;
  World w;
  Object& holder = w.create("Enemy");
  // The offset shows that joint matrices carry the figure's place in the world as well as the
  // pose: expected points below are the modelled ones plus 10 on x.
  holder.transform().setPosition(Vec3(10.f, 0.f, 0.f));
  FigureInstance fig = instantiateFigure(w, holder, *f.asset, "Fig");
  auto* skin = fig.root->child("Body")->get<SkinnedMeshRenderer>();
  ASSERT_TRUE(skin);
  const auto& verts = skin->mesh->vertices();
  const auto& weights = skin->mesh->skin();
  std::vector<Mat4> joints;
  // Fills the list from the bones as they stand now. It is a snapshot, so it has to be taken again
  // after the arm turns.
  skin->jointMatrices(joints);
  // In the bind pose every vertex stays where it was modelled (moved with the figure).
  for (std::size_t i = 0; i < verts.size(); ++i) {
    // At rest a bone's own transform and its inverse bind cancel, leaving just the holder's shift.
    // With weights that sum to 1, the mixed vertex gets the same shift.
    const Vec3 p = skinPoint(verts[i].position, weights[i], joints);
    EXPECT_NEAR(glm::distance(p, verts[i].position + Vec3(10.f, 0.f, 0.f)), 0.f, 1e-5f) << i;
  }
  // The arm turns 90 degrees about Z: its vertex, 1 m above the joint, swings to the side.
  Object* arm = fig.root->child("Hips/Arm");
  ASSERT_TRUE(arm);
  arm->transform().setLocalRotation(glm::angleAxis(glm::radians(90.f), Vec3(0.f, 0.f, 1.f)));
  skin->jointMatrices(joints);
  const Vec3 joint = arm->transform().position();  // (9.5, 1, 0)
  // The third vertex is shared by both bones in the file. To see what Arm alone does to it, these
  // weights name joint 1 first and leave the weights at their defaults, which must put everything
  // on the first slot for the check to hold.
  SkinWeights onArm;
  onArm.joints = {1, 0, 0, 0};
  const Vec3 carried = skinPoint(verts[2].position, onArm, joints);
  // The vertex starts at (9.5, 2, 0) in the world, 1 m above the joint at (9.5, 1, 0), and ends at
  // (8.5, 1, 0).
  EXPECT_NEAR(glm::distance(carried, joint + Vec3(-1.f, 0.f, 0.f)), 0.f, 1e-5f) << "rotating +Y by 90 about Z gives -X";
  const Vec3 atJoint = skinPoint(verts[1].position, weights[1], joints);
  EXPECT_NEAR(glm::distance(atJoint, verts[1].position + Vec3(10.f, 0.f, 0.f)), 0.f, 1e-5f) << "a vertex at the joint stays put";
  // The file's third vertex is half on each bone: it lands half way between where each takes it.
  const Vec3 mean = 0.5f * (verts[2].position + Vec3(10.f, 0.f, 0.f)) + 0.5f * carried;
  // Hips leaves the vertex at (9.5, 2, 0) and Arm takes it to (8.5, 1, 0), so equal weights give
  // (9, 1.5, 0). The blend is a straight average of points, not a half turn.
  EXPECT_NEAR(glm::distance(skinPoint(verts[2].position, weights[2], joints), mean), 0.f, 1e-5f);
}

}  // namespace
}  // namespace lk
