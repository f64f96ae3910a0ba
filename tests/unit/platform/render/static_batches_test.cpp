// Static batching on the CPU: which renderers go into which batch, that the merged mesh holds
// their triangles where they stand, and that one switched off, moved or repainted leaves.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/CullZone.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/SceneKit.h"
#include "platform/render/StaticBatches.h"

namespace lk {
namespace {

// Unit boxes are placed in a World, merged by StaticBatches, and looked up again by renderer to
// see which batch each landed in. The fixture holds the two materials, so boxes given the same one
// share a pointer and can merge. Changes to a box show up in the batches only after update(),
// which passes the registry's current list along with its version. batchOf searches afresh on each
// call, so the tests ask again after an update instead of keeping an old pointer; null means the
// renderer draws on its own.
struct RenderStaticBatches : ::testing::Test {
  World world;
  std::shared_ptr<Material> concrete = makeMaterial(MaterialKind::Concrete);
  std::shared_ptr<Material> tiles = makeMaterial(MaterialKind::Tiles);
  StaticBatches batches;

  MeshRenderer& box(const char* name, const Vec3& at, const std::shared_ptr<Material>& m, bool isStatic = true,
                    Object* parent = nullptr) {
    Object& o = addBox(world, parent, name, at, Vec3(1.f), m);
    auto& r = *o.get<MeshRenderer>();
    // Set after the box exists but before the first update(), so the batches see the final value
    // when they are first built.
    r.isStatic = isStatic;
    return r;
  }
  void update() {
    auto& reg = world.service<RenderRegistry>();
    batches.update(reg.renderers(), reg.renderersVersion());
  }
  const StaticBatches::Batch* batchOf(const MeshRenderer& r) const {
    for (const auto& b : batches.batches())
      if (std::count(b.members.begin(), b.members.end(), &r)) return &b;
    return nullptr;
  }
};

TEST_F(RenderStaticBatches, GroupsByMaterialFloorAndCell) {
  Object& upstairs = world.create("Floor2");
  // The zone spans y from 3 to 6. E is placed at y = 4 and is also a child of this object, so it
  // belongs here by position and by parent.
  upstairs.add<CullZone>(BoundingBox::fromMinMax(Vec3(-100.f, 3.f, -100.f), Vec3(100.f, 6.f, 100.f)));
  MeshRenderer& a = box("A", Vec3(0.5f, 0.f, 0.5f), concrete);
  MeshRenderer& b = box("B", Vec3(2.5f, 0.f, 1.5f), concrete);  // same cell, same material
  MeshRenderer& c = box("C", Vec3(1.5f, 0.f, 0.5f), tiles);     // another material
  // One metre more than a cell's width, so D lands in the next cell along x whatever kCell is.
  MeshRenderer& d = box("D", Vec3(StaticBatches::kCell + 1.f, 0.f, 0.5f), concrete);  // next cell
  MeshRenderer& e = box("E", Vec3(0.5f, 4.f, 0.5f), concrete, true, &upstairs);        // another floor
  MeshRenderer& moving = box("Door", Vec3(1.f, 0.f, 1.f), concrete, false);
  update();
  ASSERT_NE(batchOf(a), nullptr);
  EXPECT_EQ(batchOf(a), batchOf(b));
  EXPECT_NE(batchOf(a), batchOf(c));
  EXPECT_NE(batchOf(a), batchOf(d));
  EXPECT_NE(batchOf(a), batchOf(e));
  EXPECT_EQ(batchOf(moving), nullptr) << "only static renderers merge";
  // A with B, then C, D and E each alone: four batches from five static boxes.
  EXPECT_EQ(batches.batches().size(), 4u);

  // The merged mesh holds both boxes' triangles in world space.
  const StaticBatches::Batch& ab = *batchOf(a);
  // Both boxes have the same shape, so the merged index list is exactly twice as long as one
  // box's.
  EXPECT_EQ(ab.mesh->indices().size(), a.mesh->indices().size() * 2);
  // Boxes are 1 m wide and centred on their position: A covers x from 0 to 1 and B from 2 to 3, so
  // the batch runs from 0 to 3. In z, B reaches 1.5 + 0.5 = 2.
  EXPECT_NEAR(ab.bounds.min().x, 0.f, 1e-5f);
  EXPECT_NEAR(ab.bounds.max().x, 3.f, 1e-5f);
  EXPECT_NEAR(ab.mesh->bounds().max().z, 2.f, 1e-5f);
  EXPECT_EQ(batchOf(e)->zone, upstairs.get<CullZone>());
}

TEST_F(RenderStaticBatches, ASwitchedOffMovedOrRepaintedPieceLeavesItsBatch) {
  MeshRenderer& a = box("A", Vec3(0.5f, 0.f, 0.5f), concrete);
  MeshRenderer& b = box("B", Vec3(1.5f, 0.f, 0.5f), concrete);
  update();
  // Keeps the build count so that a second update with no change can be shown to do no merging
  // work.
  const int built = batches.builds();
  update();
  EXPECT_EQ(batches.builds(), built) << "nothing changed, nothing remade";

  b.object().setActive(false);
  update();
  ASSERT_NE(batchOf(a), nullptr);
  EXPECT_EQ(batchOf(a)->members.size(), 1u) << "the inactive piece left";
  EXPECT_EQ(batchOf(a)->mesh->indices().size(), a.mesh->indices().size());
  b.object().setActive(true);
  update();
  EXPECT_EQ(batchOf(a)->members.size(), 2u);

  b.transform().setPosition(Vec3(1.5f, 1.f, 0.5f));
  update();
  EXPECT_EQ(batchOf(b), nullptr) << "a static that moved draws on its own";
  const auto& reg = world.service<RenderRegistry>().renderers();
  // merged() is asked by position in the registry's list, not by pointer. The index is therefore
  // taken from the same list that the last update() was given; after a change in that list it
  // could mean another renderer.
  const auto at = static_cast<std::size_t>(std::find(reg.begin(), reg.end(), &b) - reg.begin());
  EXPECT_FALSE(batches.merged(at));
  // Back at its exact old place, unlike the earlier switch off and on, after which the piece did
  // rejoin.
  b.transform().setPosition(Vec3(1.5f, 0.f, 0.5f));
  update();
  EXPECT_EQ(batchOf(b), nullptr) << "and stays on its own";

  a.setMaterial(tiles);
  update();
  ASSERT_NE(batchOf(a), nullptr);
  EXPECT_EQ(batchOf(a)->materials.front(), tiles) << "a new material, a new batch";
  a.setEnabled(false);
  update();
  // A was the last member of any batch, as B has drawn alone since it moved, and a batch without
  // members is not kept.
  EXPECT_TRUE(batches.batches().empty());
}

}  // namespace
}  // namespace lk
