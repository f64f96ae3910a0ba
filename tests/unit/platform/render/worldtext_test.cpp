// Labels that stand in the world: the glyph mesh follows the Text next to it.
#include <gtest/gtest.h>

#include "tests/unit/test_frames.h"

#include <string>

#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneKit.h"
#include "platform/render/WorldText.h"
#include "platform/ui/Graphics.h"

namespace lk {
namespace {

// Builds tiny worlds where an object carries a Text and a WorldText, then checks the mesh that
// comes out: triangle counts, bounds, winding, materials and version numbers. Label does the setup
// and steps once, so a mesh exists before a test reads it; show() swaps the string and steps
// again. Edits to the text reach the mesh on a step, so a test must step before it measures. Tests
// about props and copies make their own World.
struct Label {
  World w;
  Object* o = nullptr;
  Text* text = nullptr;
  WorldText* wt = nullptr;

  explicit Label(std::string s, float charHeight = 0.7f) {
    o = &w.create("Sign");
    text = &o->add<Text>(std::move(s), 36.f);
    wt = &o->add<WorldText>(charHeight);
    w.step(kFrame);
  }
  std::size_t triangles() const { return wt->mesh()->indices().size() / 3; }
  Vec3 size() const { return wt->mesh()->bounds().size(); }
  std::size_t show(std::string s) {
    text->text = std::move(s);
    w.step(kFrame);
    return triangles();
  }
};

TEST(WorldText, TextWithoutVisibleCharactersDrawsNothing) {
  for (const char* s : {"", "\n", "   ", " \n \n"}) {
    Label l(s);
    EXPECT_EQ(l.triangles(), 0u) << '"' << s << '"';
  }
}

TEST(WorldText, AHiddenTextHidesItsLabel) {
  Label l("42");
  std::size_t shown = l.triangles();
  ASSERT_GT(shown, 0u);
  l.text->setEnabled(false);
  l.w.step(kFrame);
  EXPECT_EQ(l.triangles(), 0u);
  l.text->setEnabled(true);
  // The component is enabled again just above, so only the zero alpha can be what hides the glyphs
  // now.
  l.text->color.a = 0.f;
  l.w.step(kFrame);
  EXPECT_EQ(l.triangles(), 0u);
  l.text->color.a = 1.f;
  l.w.step(kFrame);
  EXPECT_EQ(l.triangles(), shown);
}

TEST(WorldText, TheMeshFollowsTheGlyphs) {
  Label l("");
  std::size_t ones = l.show("11");
  std::size_t eights = l.show("88");
  EXPECT_GT(ones, 0u);
  EXPECT_GT(eights, ones);
  EXPECT_EQ(l.show("a"), l.show("A")) << "lower case shares the capitals";
}

TEST(WorldText, WidthGrowsWithTheLengthOfTheLine) {
  Label l("8");
  float one = l.size().x;
  l.show("88");
  float two = l.size().x;
  l.show("888");
  float three = l.size().x;
  EXPECT_GT(one, 0.f);
  EXPECT_GT(two, one);
  EXPECT_GT(three, two);
  // 7 font pixels make the character height; glyphs advance by 6.
  EXPECT_NEAR(one, 0.5f, 1e-4f);
  // A font pixel is 0.7 / 7 = 0.1 units. Three glyphs make two advances of 6 plus a last glyph 5
  // wide, 17 pixels or 1.7 units: no gap is counted after the last glyph.
  EXPECT_NEAR(three, 1.7f, 1e-4f);
  EXPECT_NEAR(l.size().y, 0.7f, 1e-4f);
}

TEST(WorldText, LinesStackDownwards) {
  Label l("1");
  Vec3 one = l.size();
  std::size_t oneTriangles = l.triangles();
  l.show("1\n1\n1");
  EXPECT_EQ(l.triangles(), 3 * oneTriangles);
  EXPECT_NEAR(l.size().x, one.x, 1e-4f) << "lines stack, they do not run on";
  // Three lines of 0.7 and two gaps of 0.2, two font pixels each, give 2.5.
  EXPECT_NEAR(l.size().y, 0.7f * 3.f + 0.2f * 2.f, 1e-4f);
  // The block stays centred on the object.
  EXPECT_NEAR(l.wt->mesh()->bounds().center.y, 0.f, 1e-4f);
  // A short last line under a long first one: the wide one is on top.
  l.show("888\n1");
  // Cuts out a band one character high below the top edge. The gap between lines keeps the lower
  // line's vertices out of it, so widestTop measures the top line alone.
  float topY = l.wt->mesh()->bounds().max().y;
  float widestTop = 0.f;
  for (const Vertex& v : l.wt->mesh()->vertices())
    if (v.position.y > topY - 0.7f) widestTop = std::max(widestTop, std::abs(v.position.x));
  // Half of the 1.7 wide "888", since lines are centred on x = 0; with the "1" on top the figure
  // would be far smaller.
  EXPECT_NEAR(widestTop, 1.7f * 0.5f, 1e-4f);
}

TEST(WorldText, ChangingTheTextRebuildsOnceNotEveryFrame) {
  Label l("00:10");
  unsigned v0 = l.wt->mesh()->version();
  run(l.w, 0.1f);
  EXPECT_EQ(l.wt->mesh()->version(), v0) << "the same text, written again, is not rebuilt";
  l.text->text = "00:10";  // what a countdown does every frame
  run(l.w, 0.1f);
  EXPECT_EQ(l.wt->mesh()->version(), v0);

  l.text->text = "00:09";
  l.w.step(kFrame);
  unsigned v1 = l.wt->mesh()->version();
  EXPECT_NE(v1, v0);
  run(l.w, 0.1f);
  EXPECT_EQ(l.wt->mesh()->version(), v1);

  l.text->color = Vec4(1.f, 0.2f, 0.1f, 1.f);
  l.w.step(kFrame);
  EXPECT_NE(l.wt->mesh()->version(), v1);
  // The renderer sits on the mesh child, not on the object that holds the Text. Without a plate
  // its last material is the glyphs' own.
  MeshRenderer* r = l.wt->meshObject()->get<MeshRenderer>();
  EXPECT_EQ(r->materials.back()->color(), Vec4(1.f, 0.2f, 0.1f, 1.f));
}

TEST(WorldText, CharactersTheFontLacksDrawAsOneBox) {
  Label l("");
  // The count for "~" is the yardstick: each string below must cost the same, so a UTF-8 character
  // of two or three bytes makes one box and not one per byte.
  std::size_t box = l.show("~");
  EXPECT_GT(box, 0u);
  for (const char* s : {"\xc3\xa9", "\x01", "\xff", "\xe2\x82\xac", "\t"}) EXPECT_EQ(l.show(s), box) << s;
  // A broken sequence never reads past the string.
  EXPECT_EQ(l.show(std::string("\xc3", 1)), box);
  // Bytes like these can only continue a character; with no lead byte before them they draw
  // nothing, unlike "\xff" above.
  EXPECT_EQ(l.show(std::string("\x80\x80", 2)), 0u);
}

// Triangle (a, b, c) faces where (b - a) x (c - a) points.
Vec3 facing(const Mesh& m, std::size_t first) {
  // first is a position in the index list, not a triangle number, so callers step it by 3.
  const auto& v = m.vertices();
  const auto& i = m.indices();
  Vec3 a = v[i[first]].position, b = v[i[first + 1]].position, c = v[i[first + 2]].position;
  return glm::normalize(glm::cross(b - a, c - a));
}

TEST(WorldText, ReadsFromTheFrontOfItsObjectUnlessFlipped) {
  // "1 " puts the glyph on the reader's left. Seen from the front (looking along -Z) the
  // reader's left is +X; seen from the back it is -X.
  for (bool flip : {false, true}) {
    Label l("1 ");
    l.wt->flip = flip;
    l.w.step(kFrame);
    const Mesh& m = *l.wt->mesh();
    Vec3 towardsReader = flip ? -kForward : kForward;
    // The trailing space still takes up width and so pushes the glyph off centre. A lone "1" would
    // sit in the middle and could not show a mirrored line.
    EXPECT_TRUE(flip ? m.bounds().center.x < 0.f : m.bounds().center.x > 0.f) << "flip " << flip;
    for (std::size_t t = 0; t < m.indices().size(); t += 3) {
      // Winding and stored normals are separate data, so both are checked: one could be turned
      // while the other is not.
      ASSERT_NEAR(glm::dot(facing(m, t), towardsReader), 1.f, 1e-4f) << "flip " << flip;
      ASSERT_EQ(m.vertices()[m.indices()[t]].normal, towardsReader);
    }
  }
}

TEST(WorldText, APlateSitsBehindTheGlyphs) {
  Label l("8");
  l.wt->background = Vec4(0.02f, 0.02f, 0.02f, 1.f);
  l.w.step(kFrame);
  const Mesh& m = *l.wt->mesh();
  ASSERT_EQ(m.submeshes().size(), 2u);
  ASSERT_EQ(m.submeshes()[0].indexCount, 6u) << "one quad";
  float plateZ = m.vertices()[m.indices()[0]].position.z;
  // The plate's quad takes indices 0 to 5, so 6 is the first glyph index.
  float glyphZ = m.vertices()[m.indices()[6]].position.z;
  EXPECT_LT(plateZ, glyphZ) << "behind, towards the prop, seen from the front";
  // One font pixel of margin each side.
  EXPECT_NEAR(m.bounds().size().x, 0.7f, 1e-4f);
  MeshRenderer* r = l.wt->meshObject()->get<MeshRenderer>();
  EXPECT_EQ(r->materials.front()->color(), l.wt->background);
  EXPECT_EQ(r->materials.front()->shader().kind(), ShaderKind::Unlit);
  EXPECT_EQ(r->materials.back()->shader().kind(), ShaderKind::Unlit);
}

TEST(WorldText, TheGlyphsGoOnAChildAndLeaveThePropsRendererAlone) {
  World w;
  auto box = Mesh::box(Vec3(1.2f, 0.4f, 0.05f));
  Object& prop = w.create("Timer");
  prop.add<MeshRenderer>(box, makeMaterial(MaterialKind::Lamp));
  prop.add<Text>("12:00", 36.f);
  WorldText& wt = prop.add<WorldText>();
  w.step(kFrame);
  EXPECT_EQ(prop.get<MeshRenderer>()->mesh, box);
  ASSERT_NE(wt.meshObject(), nullptr);
  EXPECT_EQ(wt.meshObject()->parent(), &prop);
  EXPECT_EQ(wt.meshObject()->get<MeshRenderer>()->mesh.get(), wt.mesh());
  EXPECT_GT(wt.mesh()->indices().size(), 0u);

  wt.offset = Vec3(0.f, -0.1f, 0.03f);
  w.step(kFrame);
  EXPECT_EQ(wt.meshObject()->transform().localPosition(), Vec3(0.f, -0.1f, 0.03f)) << "the glyphs stand proud of the face";

  // No step follows: disabling and enabling must reach the child's renderer at once.
  wt.setEnabled(false);
  EXPECT_FALSE(wt.meshObject()->get<MeshRenderer>()->enabled()) << "a disabled label shows nothing";
  wt.setEnabled(true);
  EXPECT_TRUE(wt.meshObject()->get<MeshRenderer>()->enabled());
}

TEST(WorldText, ACopyDrawsItsOwnText) {
  World w;
  Object& a = w.create("Teller");
  Text& ta = a.add<Text>("1", 36.f);
  WorldText& wa = a.add<WorldText>();
  w.step(kFrame);
  Object& b = w.instantiate(a);
  w.step(kFrame);
  WorldText* wb = b.get<WorldText>();
  ASSERT_NE(wb, nullptr);
  ASSERT_NE(wb->mesh(), nullptr);
  EXPECT_NE(wb->mesh(), wa.mesh());
  int children = 0;
  // The comparison adds 1 for each child with the mesh object's name; 2 would mean the copy made a
  // new child beside the one cloned with it.
  for (Transform* t : b.transform().children()) children += t->object().name() == WorldText::kMeshObjectName;
  EXPECT_EQ(children, 1) << "the copy takes over the copied mesh child";
  std::size_t before = wa.mesh()->indices().size();
  b.get<Text>()->text = "88";
  w.step(kFrame);
  EXPECT_EQ(wa.mesh()->indices().size(), before);
  EXPECT_GT(wb->mesh()->indices().size(), before);
  EXPECT_EQ(ta.text, "1");
}

TEST(WorldText, AWorldLabelIsATextDrawnInFrontOfItsProp) {
  World w;
  Object& prop = w.create("ElevatorFloorTeller1");
  Text& t = addWorldLabel(w, prop, "FloorText", "2", 0.14f, Vec4(1.f, 0.6f, 0.1f, 1.f), Vec3(0.f, 0.f, 0.015f));
  w.step(kFrame);
  EXPECT_EQ(t.object().name(), "FloorText");
  EXPECT_EQ(t.object().parent(), &prop);
  EXPECT_NEAR(t.object().transform().position().z, 0.015f, 1e-6f);
  WorldText* wt = t.object().get<WorldText>();
  ASSERT_NE(wt, nullptr);
  EXPECT_NEAR(wt->mesh()->bounds().size().y, 0.14f, 1e-5f);
  t.text = "3";
  // Read after the assignment but before the step: changing the string does not itself touch the
  // mesh, the step does.
  unsigned v = wt->mesh()->version();
  w.step(kFrame);
  EXPECT_NE(wt->mesh()->version(), v);
}

}  // namespace
}  // namespace lk
