// Material state (keywords, named colours, shaders by name), shared materials, quality levels.
#include <gtest/gtest.h>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneKit.h"

namespace lk {
namespace {

// Settings are written to a Material by name and read back, first on one material alone and then
// through renderers that may point at the same one. Sharing is by pointer: an edit through one
// renderer shows on the others until uniqueMaterial gives a renderer its own. Boxes made with a
// MaterialKind get a material held in common within their World. The last test steps through the
// quality levels of the World's QualitySettings service.
TEST(RenderMaterial, KeywordsAreSwitchedOnAndOffByName) {
  Material m;
  EXPECT_FALSE(m.isKeywordEnabled("_EMISSION"));
  m.enableKeyword("_EMISSION");
  m.enableKeyword("_EMISSION");
  EXPECT_TRUE(m.isKeywordEnabled("_EMISSION"));
  EXPECT_FALSE(m.isKeywordEnabled("_emission")) << "names are exact";
  m.disableKeyword("_EMISSION");
  EXPECT_FALSE(m.isKeywordEnabled("_EMISSION")) << "enabling twice does not need two disables";
  // Switching off a keyword that was never on is allowed and leaves no trace.
  m.disableKeyword("_NEVER_SET");
  EXPECT_FALSE(m.isKeywordEnabled("_NEVER_SET"));
}

TEST(RenderMaterial, NamedColoursAreKeptApartFromTheMainColour) {
  Material m;
  m.setColor(Vec4(1.f, 0.f, 0.f, 1.f));
  m.setColor("_EmissionColor", Vec4(0.f, 1.f, 0.f, 1.f));
  EXPECT_EQ(m.color(), Vec4(1.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(m.getColor("_Color"), Vec4(1.f, 0.f, 0.f, 1.f)) << "the main colour is \"_Color\"";
  EXPECT_EQ(m.getColor("_EmissionColor"), Vec4(0.f, 1.f, 0.f, 1.f));
  m.setColor("_Tint", Vec4(0.5f));
  EXPECT_TRUE(m.hasColor("_Tint"));
  // An unknown name reads as all zeros, the same as a colour set to transparent black; hasColor
  // tells the two apart.
  EXPECT_EQ(m.getColor("_Unknown"), Vec4(0.f));
}

TEST(RenderMaterial, ShadersAreLookedUpByNameAndAnUnknownNameKeepsTheCurrentOne) {
  ASSERT_NE(Shader::find("Standard"), nullptr);
  ASSERT_NE(Shader::find("Transparent"), nullptr);
  ASSERT_NE(Shader::find("Outline"), nullptr);
  EXPECT_EQ(Shader::find("Transparent")->kind(), ShaderKind::Transparent);
  EXPECT_EQ(Shader::find("Outline")->kind(), ShaderKind::Outline);
  EXPECT_EQ(Shader::find("standard"), nullptr);

  Material m;
  EXPECT_EQ(m.shader().name(), "Standard");
  // Moves off the default first. Otherwise a failed lookup that kept the shader and one that fell
  // back to Standard would look alike.
  m.setShader("Transparent");
  EXPECT_EQ(m.shader().kind(), ShaderKind::Transparent);
  m.setShader("NoSuchShader");
  EXPECT_EQ(m.shader().kind(), ShaderKind::Transparent);
  m.setShader("Standard");
  EXPECT_EQ(m.shader().kind(), ShaderKind::Standard);
}

TEST(RenderMaterial, CopiesOfATemplateShareItsMaterialUntilOneTakesItsOwn) {
  World world;
  // The template gets one material object, and instantiate passes on that pointer, so a and b
  // start out sharing it.
  Object& tmpl = addBox(world, nullptr, "Sensor", Vec3(0.f), Vec3(1.f), makeMaterial(MaterialKind::Lamp));
  Object& a = world.instantiate(tmpl);
  Object& b = world.instantiate(tmpl);
  MeshRenderer* ra = a.get<MeshRenderer>();
  MeshRenderer* rb = b.get<MeshRenderer>();
  ASSERT_TRUE(ra && rb);
  // Reached through ra, but the change is made to the shared object, so rb sees it with no call of
  // its own.
  ra->material()->disableKeyword("_EMISSION");
  EXPECT_FALSE(rb->material()->isKeywordEnabled("_EMISSION")) << "lights sharing a material blink together";

  // Splits rb off before the colour is written, so ra keeps the shared material and its colour.
  rb->uniqueMaterial().setColor(Vec4(0.f, 0.f, 1.f, 1.f));
  EXPECT_NE(ra->material()->color(), rb->material()->color());
  EXPECT_NE(ra->material(), rb->material());
}

TEST(RenderMaterial, SceneKitKindsShareOneMaterialPerWorld) {
  World world;
  // Passing a kind instead of a material makes addBox use the World's shared one, which is why the
  // pointers below can be compared.
  Object& w1 = addBox(world, nullptr, "Wall1", Vec3(0.f), Vec3(4.f, 3.f, 0.2f), MaterialKind::Concrete);
  Object& w2 = addBox(world, nullptr, "Wall2", Vec3(5.f, 0.f, 0.f), Vec3(4.f, 3.f, 0.2f), MaterialKind::Concrete);
  Object& f = addBox(world, nullptr, "Floor", Vec3(0.f), Vec3(10.f, 0.2f, 10.f), MaterialKind::Tiles);
  EXPECT_EQ(w1.get<MeshRenderer>()->material(), w2.get<MeshRenderer>()->material());
  EXPECT_EQ(w1.get<MeshRenderer>()->mesh, w2.get<MeshRenderer>()->mesh) << "same size, one mesh";
  EXPECT_NE(w1.get<MeshRenderer>()->material(), f.get<MeshRenderer>()->material());
  EXPECT_EQ(f.get<MeshRenderer>()->material()->pattern, SurfacePattern::Tiles);
  // Bounds are in world space and extents are half sizes: a wall 4 m wide at x = 5 has centre 5
  // and extent 2.
  BoundingBox b = w2.get<MeshRenderer>()->bounds();
  EXPECT_NEAR(b.center.x, 5.f, 1e-5f);
  EXPECT_NEAR(b.extents.x, 2.f, 1e-5f);
}

TEST(RenderQuality, LevelsAreClampedAndEachLowerLevelIsCheaper) {
  World world;
  QualitySettings& q = world.service<QualitySettings>();
  // Pairs of level asked for and level expected. Requests just outside 0 to 2 and far outside it
  // both land on the nearest end.
  const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {99, 2}};
  for (auto [asked, got] : cases) {
    q.setQualityLevel(asked);
    EXPECT_EQ(q.qualityLevel(), got) << "asked " << asked;
  }
  for (int level = 1; level < QualitySettings::kLevels; ++level) {
    q.setQualityLevel(level - 1);
    // Copied out before the level changes, because q is a single object and its getters answer for
    // the current level only.
    int lights = q.pixelLightCount();
    float scale = q.resolutionScale();
    q.setQualityLevel(level);
    EXPECT_LT(lights, q.pixelLightCount()) << "level " << level;
    EXPECT_LT(scale, q.resolutionScale()) << "level " << level;
  }
  q.setQualityLevel(0);
  EXPECT_FALSE(q.normalDetail());
  q.setQualityLevel(2);
  EXPECT_TRUE(q.normalDetail());
}

}  // namespace
}  // namespace lk
