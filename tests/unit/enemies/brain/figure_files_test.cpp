// The enemies' figure files: each is what the sculptor makes today (regenerated and compared
// byte for byte), reads back whole, and stands in its bind pose exactly as modelled.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "enemies/brain/FigureKit.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "tools/sculpt/Sculpt.h"

namespace lk {
namespace {

std::vector<std::uint8_t> readBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(EnemyFigureFiles, EachFileIsWhatTheSculptorMakes) {
  for (const sculpt::FigureDesign& d : sculpt::enemyFigures()) {
    const std::vector<std::uint8_t> fresh = sculpt::sculpt(d);
    const std::vector<std::uint8_t> stored = readBytes(figureAssetPath(d.name));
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
    World w;
    Object& holder = w.create("Enemy");
    FigureInstance fig = instantiateFigure(w, holder, *f.asset, "Fig");
    EXPECT_TRUE(fig.root->child("Torso/Head")) << d.name << ": the head the look-at turns";
    auto* skin = fig.root->getInChildren<SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    ASSERT_EQ(f.asset->parts.size(), 1u) << d.name << ": the far mesh joins the near one's renderer";
    ASSERT_TRUE(skin->farMesh) << d.name;
    EXPECT_LT(skin->farMesh->vertices().size() * 2, skin->mesh->vertices().size()) << d.name << ": the far mesh is coarse";
    EXPECT_EQ(skin->meshAt(2.f), skin->mesh);
    EXPECT_EQ(skin->meshAt(skin->farDistance + 1.f), skin->farMesh);
    EXPECT_TRUE(fig.material(*f.asset, "Eyes")) << d.name;
    std::vector<Mat4> joints;
    skin->jointMatrices(joints);
    const auto& verts = skin->mesh->vertices();
    const auto& weights = skin->mesh->skin();
    float worst = 0.f;
    for (std::size_t i = 0; i < verts.size(); ++i)
      worst = std::max(worst, glm::distance(skinPoint(verts[i].position, weights[i], joints), verts[i].position));
    EXPECT_LT(worst, 1e-3f) << d.name << ": the inverse binds disagree with the skeleton";
  }
}

TEST(EnemyFigureFiles, TheWalksStepTwiceAPass) {
  FigureLoad f = loadFigure(figureAssetPath("dorvah").string());
  ASSERT_TRUE(f.asset) << f.error;
  ClipPtr walk = f.asset->clip("walk");
  ASSERT_TRUE(walk);
  EXPECT_TRUE(walk->loop());
  ASSERT_EQ(walk->events().size(), 2u);
  for (const auto& e : walk->events()) EXPECT_EQ(e.operation, "step");
  FigureLoad g = loadFigure(figureAssetPath("grandpa").string());
  ASSERT_TRUE(g.asset) << g.error;
  ClipPtr shoot = g.asset->clip("shoot");
  ASSERT_TRUE(shoot);
  ASSERT_EQ(shoot->events().size(), 3u);
  EXPECT_EQ(shoot->events()[1].operation, "Shoot");
  EXPECT_FLOAT_EQ(shoot->events()[1].time, 0.8f);
}

}  // namespace
}  // namespace lk
