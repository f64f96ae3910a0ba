// The enemies' figure files: each is what the sculptor makes today (regenerated and compared
// byte for byte), reads back whole, and stands in its bind pose exactly as modelled.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <fstream>
#include <iterator>

#include "enemies/brain/FigureKit.h"
#include "enemies/dorvah/DorvahFigure.h"
#include "enemies/grandpa/GrandpaFigure.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tools/sculpt/Sculpt.h"
#include "weapons/knockdown/RagdollFade.h"

namespace lk {
namespace {

// Reads in binary mode, so no byte is translated on the way in. A file that cannot be opened gives
// an empty vector, which the caller reports as missing.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(EnemyFigureFiles, EachFileIsWhatTheSculptorMakes) {
  for (const sculpt::FigureDesign& d : sculpt::enemyFigures()) {
    // The comparison holds only while sculpt() gives the same bytes for the same design on each
    // run. After a change to a design or to the sculptor, the stored files have to be written
    // again.
    const std::vector<std::uint8_t> fresh = sculpt::sculpt(d);
    const std::vector<std::uint8_t> stored = readBytes(figureAssetPath(d.name));
    // A missing file ends the test here, while a file that merely differs lets the loop go on and
    // name the others too.
    ASSERT_FALSE(stored.empty()) << figureAssetPath(d.name) << " is missing";
    EXPECT_TRUE(fresh == stored) << d.name << ": the checked-in file differs from a fresh run; run sculpt_figures";
  }
}

TEST(EnemyFigureFiles, EachFileReadsBackWithItsClipsAndStandsInItsBindPose) {
  for (const sculpt::FigureDesign& d : sculpt::enemyFigures()) {
    FigureLoad f = loadFigure(figureAssetPath(d.name).string());
    ASSERT_TRUE(f.asset) << f.error;
    for (const char* clip : {"idle", "walk", "sprint", "stun", "jumpscare"}) EXPECT_TRUE(f.asset->clip(clip)) << d.name << " " << clip;
    EXPECT_GE(f.asset->node("Torso"), 0);
    EXPECT_GE(f.asset->node("Head"), 0);
    // Each design gets a world of its own, so the figures never share one.
    World w;
    Object& holder = w.create("Enemy");
    FigureInstance fig = instantiateFigure(w, holder, *f.asset, "Fig");
    EXPECT_TRUE(fig.root->child("Torso/Head")) << d.name << ": the head the look-at turns";
    auto* skin = fig.root->getInChildren<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    ASSERT_EQ(f.asset->parts.size(), 1u) << d.name << ": the far mesh joins the near one's renderer";
    ASSERT_TRUE(skin->farMesh) << d.name;
    // Coarse means fewer than half the near mesh's vertices: against 1000, 499 passes and 500 does
    // not.
    EXPECT_LT(skin->farMesh->vertices().size() * 2, skin->mesh->vertices().size()) << d.name << ": the far mesh is coarse";
    // The near mesh is drawn at 2 m and the far one a metre past farDistance; the changeover point
    // itself is not pinned.
    EXPECT_EQ(skin->meshAt(2.f), skin->mesh);
    EXPECT_EQ(skin->meshAt(skin->farDistance + 1.f), skin->farMesh);
    EXPECT_TRUE(fig.material(*f.asset, "Eyes")) << d.name;
    std::vector<Mat4> joints;
    // A joint matrix combines the joint's present pose with its inverse bind. In the bind pose the
    // two cancel, so each skinned vertex should land where it was modelled.
    skin->jointMatrices(joints);
    const auto& verts = skin->mesh->vertices();
    const auto& weights = skin->mesh->skin();
    // Keeps the largest displacement over all vertices, so a single badly bound joint is enough to
    // fail the check.
    float worst = 0.f;
    for (std::size_t i = 0; i < verts.size(); ++i)
      worst = std::max(worst, glm::distance(skinPoint(verts[i].position, weights[i], joints), verts[i].position));
    EXPECT_LT(worst, 1e-3f) << d.name << ": the inverse binds disagree with the skeleton";
  }
}

// Triangles per connected piece of one submesh (corners at one place are one corner: the
// seam's copies join their originals).
std::vector<std::size_t> pieces(const Mesh& mesh, const Submesh& sub) {
  // Corners are matched by exact coordinates, without a tolerance. Two copies that differ in the
  // last bit count as two corners and would split a piece.
  std::map<std::array<float, 3>, std::size_t> corner;
  std::vector<std::size_t> parent;
  // Finds the representative of a corner's group, shortening the chain as it climbs. An entry that
  // is its own parent is a representative.
  auto root = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  // Turns a vertex index into a corner number. A new position takes the next free number and
  // starts as its own group; a known one returns the number it already has.
  auto at = [&](std::uint32_t v) {
    const Vec3& p = mesh.vertices()[v].position;
    auto [it, fresh] = corner.emplace(std::array<float, 3>{p.x, p.y, p.z}, parent.size());
    if (fresh) parent.push_back(parent.size());
    return it->second;
  };
  const auto& idx = mesh.indices();
  std::vector<std::size_t> first;
  // The bound leaves out an incomplete triangle at the end of the submesh's index range.
  for (std::size_t t = sub.firstIndex; t + 2 < sub.firstIndex + sub.indexCount; t += 3) {
    const std::size_t a = at(idx[t]), b = at(idx[t + 1]), c = at(idx[t + 2]);
    // Joining b and c to a puts the whole triangle in one group. Two triangles that share even one
    // corner therefore end up as one piece of 2.
    parent[root(b)] = root(a);
    parent[root(c)] = root(a);
    // Only a corner is noted here, because its group may still be merged into another by a later
    // triangle. The roots are looked up once all the joins are done.
    first.push_back(a);
  }
  std::map<std::size_t, std::size_t> count;
  for (std::size_t a : first) ++count[root(a)];
  std::vector<std::size_t> out;
  // One count per piece; together they add up to the submesh's triangles. An empty submesh gives
  // an empty list.
  for (const auto& [r, n] : count) out.push_back(n);
  return out;
}

TEST(EnemyFigureFiles, NoCrumbOfClothOrHairHangsLooseBesideAFigure) {
  for (const sculpt::FigureDesign& d : sculpt::enemyFigures()) {
    FigureLoad f = loadFigure(figureAssetPath(d.name).string());
    ASSERT_TRUE(f.asset) << f.error;
    const FigureAsset::Part& part = f.asset->parts.at(0);
    // The far mesh is held to the same rule as the near one.
    for (const Mesh* mesh : {part.mesh.get(), part.farMesh.get()}) {
      ASSERT_TRUE(mesh);
      // Submesh s wears the part's material s, so the loop stops at the shorter of the two lists.
      for (std::size_t s = 0; s < mesh->submeshes().size() && s < part.materials.size(); ++s) {
        const std::string& name = f.asset->materialNames.at(static_cast<std::size_t>(part.materials[s]));
        // Skin, eyes and pupils are not held to this rule; the far body's skin is compared with
        // the near one's in the next test.
        if (name == "Skin" || name == "Eyes" || name == "Pupils") continue;
        const std::vector<std::size_t> n = pieces(*mesh, mesh->submeshes()[s]);
        std::size_t total = 0;
        for (std::size_t k : n) total += k;
        // A piece must hold at least 3% of its submesh. Of 1000 triangles, 30 pass (3000 against
        // 3000) and 29 fail; whole numbers keep rounding out of it.
        for (std::size_t k : n) EXPECT_GE(k * 100, total * 3) << d.name << " " << name << ": a loose piece of " << k << " of " << total << " triangles";
      }
    }
  }
}

TEST(EnemyFigureFiles, TheFarBodyHoldsTogetherAsTheNearOneDoes) {
  // Thin ankles and fingers came apart on a coarse grid: feet and fingertips stood off alone.
  for (const sculpt::FigureDesign& d : sculpt::enemyFigures()) {
    FigureLoad f = loadFigure(figureAssetPath(d.name).string());
    ASSERT_TRUE(f.asset) << f.error;
    const FigureAsset::Part& part = f.asset->parts.at(0);
    ASSERT_TRUE(part.farMesh);
    // The comparison below takes submesh 0 as the body, which is true only while the first
    // material is Skin.
    ASSERT_EQ(f.asset->materialNames.at(static_cast<std::size_t>(part.materials.at(0))), "Skin");
    // The near body sets the limit rather than a fixed count of one, so a body modelled in several
    // pieces still passes.
    EXPECT_LE(pieces(*part.farMesh, part.farMesh->submeshes().at(0)).size(), pieces(*part.mesh, part.mesh->submeshes().at(0)).size())
        << d.name;
  }
}

TEST(EnemyFigureFiles, AFigureReadInTheBackgroundIsTheOneReadAtOnceAndAMissingOneIsNull) {
  World w;
  FigureLibrary& library = w.service<FigureLibrary>();
  library.prefetch({"dorvah", "nobody"});
  library.prefetch({"dorvah"});  // already on its way: not read twice
  // Asked for straight after the prefetch, the figure must come back whole, whether or not the
  // background read has finished.
  auto early = library.get("dorvah");
  ASSERT_TRUE(early);
  // Compares pointers, so a second load with equal content would fail.
  EXPECT_EQ(library.get("dorvah"), early) << "read once per world";
  FigureLoad direct = loadFigure(figureAssetPath("dorvah").string());
  ASSERT_TRUE(direct.asset);
  EXPECT_EQ(early->nodes.size(), direct.asset->nodes.size());
  EXPECT_EQ(early->clips.size(), direct.asset->clips.size());
  ASSERT_EQ(early->parts.size(), direct.asset->parts.size());
  EXPECT_EQ(early->parts[0].mesh->vertices().size(), direct.asset->parts[0].mesh->vertices().size());
  // The echo is off only for the figure that cannot be found. The check between is an EXPECT,
  // which does not leave the test, so the echo comes back on even if it fails.
  Log::setEcho(false);
  EXPECT_FALSE(library.get("nobody"));
  Log::setEcho(true);
}

TEST(EnemyFigureFiles, TheWalksStepTwiceAPass) {
  FigureLoad f = loadFigure(figureAssetPath("dorvah").string());
  ASSERT_TRUE(f.asset) << f.error;
  ClipPtr walk = f.asset->clip("walk");
  ASSERT_TRUE(walk);
  EXPECT_TRUE(walk->loop());
  // Asserted, as the loop below would pass on an empty list.
  ASSERT_EQ(walk->events().size(), 2u);
  for (const auto& e : walk->events()) EXPECT_EQ(e.operation, "step");
  FigureLoad g = loadFigure(figureAssetPath("grandpa").string());
  ASSERT_TRUE(g.asset) << g.error;
  ClipPtr shoot = g.asset->clip("shoot");
  ASSERT_TRUE(shoot);
  // The count is asserted first because the next checks index the middle event.
  ASSERT_EQ(shoot->events().size(), 3u);
  EXPECT_EQ(shoot->events()[1].operation, "Shoot");
  EXPECT_FLOAT_EQ(shoot->events()[1].time, 0.8f);
}

TEST(EnemyFigureFiles, ARagdollWearsTheSkinOfTheFigureThatFell) {
  struct Case {
    const char* file;
    RagdollShape (*shape)();
  };
  for (const Case& c : {Case{"dorvah", dorvahRagdoll}, Case{"grandpa", grandpaRagdoll}}) {
    World w;
    Object& ragdoll = buildRagdollTemplate(w, "Ragdoll", c.shape());
    ASSERT_TRUE(dressRagdoll(w, ragdoll, c.file, humanRagdollParts())) << c.file;
    auto* skin = ragdoll.getInChildren<SkinnedMeshRenderer>(true);
    ASSERT_TRUE(skin) << c.file;
    EXPECT_FALSE(ragdoll.child("Hips/Mesh")->activeSelf()) << c.file << ": the boxes stand down";
    // Laid out as it stood, the skin is where the standing figure's was.
    std::vector<Mat4> joints;
    skin->jointMatrices(joints);
    float worst = 0.f;
    const auto& verts = skin->mesh->vertices();
    for (std::size_t i = 0; i < verts.size(); ++i)
      worst = std::max(worst, glm::distance(skinPoint(verts[i].position, skin->mesh->skin()[i], joints), verts[i].position));
    EXPECT_LT(worst, 1e-3f) << c.file;
    // Thrown about, the skin follows its parts: the head's vertices go with the head.
    Object* head = ragdoll.child("Head");
    // Only the head moves, by 1 m along z; the other parts stay where they lay.
    head->transform().setPosition(head->transform().position() + Vec3(0.f, 0.f, 1.f));
    // The matrices hold the pose at the time of the call, so they have to be taken again after the
    // move.
    skin->jointMatrices(joints);
    // The vertex count stands for "none found", and the search stops at the first hit.
    std::size_t onHead = verts.size();
    for (std::size_t i = 0; i < verts.size() && onHead == verts.size(); ++i) {
      const SkinWeights& sw = skin->mesh->skin()[i];
      // Only a vertex wholly on the head will do: one shared half and half with a part that stayed
      // would move just 0.5 m.
      if (sw.weights[0] == 1.f && skin->bones[sw.joints[0]].get() == head) onHead = i;
    }
    ASSERT_LT(onHead, verts.size()) << c.file << ": some skin rides the head alone";
    EXPECT_NEAR(skinPoint(verts[onHead].position, skin->mesh->skin()[onHead], joints).z - verts[onHead].position.z, 1.f, 1e-3f)
        << c.file << ": the face moves with the head";
  }
}

// Every part of a fading body thins together: eyes, hair and cloth do not hang in the air.
TEST(EnemyFigureFiles, AFadingRagdollThinsEveryPartOfItsSkin) {
  World w;
  Object& ragdoll = buildRagdollTemplate(w, "Ragdoll", dorvahRagdoll());
  ASSERT_TRUE(dressRagdoll(w, ragdoll, "dorvah", humanRagdollParts()));
  // Fades an instance, as a falling enemy would use, so that the template can be checked
  // afterwards for changes. The quaternion has w first and means no rotation.
  Object& copy = w.instantiate(ragdoll, Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f));
  copy.setActive(true);
  w.step(1.f / 60.f);
  auto* skin = copy.getInChildren<SkinnedMeshRenderer>(true);
  ASSERT_TRUE(skin);
  // Fewer materials would let the loop below pass without having looked at eyes, hair and cloth.
  ASSERT_GE(skin->materials.size(), 4u);
  RagdollFade* fade = copy.get<RagdollFade>();
  ASSERT_TRUE(fade);
  fade->ragdollFade = true;
  // One second of frames: long enough for the alphas to drop below 0.9, with no claim that the
  // fade is over.
  for (int i = 0; i < 60; ++i) w.step(1.f / 60.f);
  for (const auto& m : skin->materials) {
    EXPECT_LT(m->color().a, 0.9f);
    EXPECT_EQ(m->shader().name(), "Transparent");
  }
  // The template's own materials stay whole for the next one to fall.
  for (const auto& m : ragdoll.getInChildren<SkinnedMeshRenderer>(true)->materials) EXPECT_GT(m->color().a, 0.3f);
}

}  // namespace
}  // namespace lk
