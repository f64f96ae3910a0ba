#include "platform/render/DemoScene.h"

#include "platform/render/LampFlicker.h"

#include "platform/render/RenderSettings.h"
#include "platform/render/SceneKit.h"

namespace lk {
namespace {


constexpr float kHeight = 3.f;   // corridor and room height, metres
constexpr float kWall = 0.2f;    // wall thickness

// A wall along Z at `x` from z0 to z1, full height.
void wallZ(World& w, Object* p, const char* name, float x, float z0, float z1, MaterialKind kind) {
  addBox(w, p, name, {x, kHeight * 0.5f, (z0 + z1) * 0.5f}, {kWall, kHeight, z1 - z0}, kind);
}
void wallX(World& w, Object* p, const char* name, float z, float x0, float x1, MaterialKind kind) {
  addBox(w, p, name, {(x0 + x1) * 0.5f, kHeight * 0.5f, z}, {x1 - x0, kHeight, kWall}, kind);
}
// Floor and ceiling slabs over a rectangle.
void slabs(World& w, Object* p, float x0, float x1, float z0, float z1, MaterialKind floor) {
  Vec3 size(x1 - x0, kWall, z1 - z0);
  Vec3 c((x0 + x1) * 0.5f, 0.f, (z0 + z1) * 0.5f);
  addBox(w, p, "Floor", c - Vec3(0.f, kWall * 0.5f, 0.f), size, floor).setTag("floor");
  addBox(w, p, "Ceiling", c + Vec3(0.f, kHeight + kWall * 0.5f, 0.f), size, MaterialKind::Concrete);
}

}  // namespace

void buildRenderDemo(World& world) {
  RenderSettings& rs = world.service<RenderSettings>();
  rs.fog = true;
  rs.fogColor = Vec4(0.015f, 0.017f, 0.02f, 1.f);
  rs.fogStartDistance = 0.f;
  rs.fogEndDistance = 22.f;
  rs.ambientLight = Vec4(0.05f, 0.055f, 0.07f, 1.f);

  Object& root = world.create("RenderDemo");
  Object* r = &root;
  const Vec4 warm(1.f, 0.9f, 0.72f, 1.f);
  const Vec4 cold(0.6f, 0.8f, 1.f, 1.f);

  // The corridor: 3 m wide, 30 m long along +Z, doorways at z 11 (left) and z 21 (right).
  slabs(world, r, -1.5f, 1.5f, 0.f, 30.f, MaterialKind::Tiles);
  wallZ(world, r, "CorridorLeftA", -1.6f, 0.f, 10.4f, MaterialKind::PaintedWall);
  wallZ(world, r, "CorridorLeftB", -1.6f, 11.6f, 30.f, MaterialKind::PaintedWall);
  addBox(world, r, "LeftLintel", {-1.6f, 2.6f, 11.f}, {kWall, 0.8f, 1.2f}, MaterialKind::PaintedWall);
  wallZ(world, r, "CorridorRightA", 1.6f, 0.f, 20.4f, MaterialKind::PaintedWall);
  wallZ(world, r, "CorridorRightB", 1.6f, 21.6f, 30.f, MaterialKind::PaintedWall);
  addBox(world, r, "RightLintel", {1.6f, 2.6f, 21.f}, {kWall, 0.8f, 1.2f}, MaterialKind::PaintedWall);
  wallX(world, r, "CorridorEnd", 30.1f, -1.7f, 1.7f, MaterialKind::Concrete);
  wallX(world, r, "CorridorStart", -0.1f, -1.7f, 1.7f, MaterialKind::Concrete);
  // A skirting of dark metal and a pipe run under the ceiling: lines the eye can follow.
  addBox(world, r, "SkirtLeft", {-1.48f, 0.12f, 15.f}, {0.04f, 0.24f, 30.f}, MaterialKind::Metal);
  addBox(world, r, "SkirtRight", {1.48f, 0.12f, 15.f}, {0.04f, 0.24f, 30.f}, MaterialKind::Metal);
  auto pipe = Mesh::cylinder(0.08f, 30.f, 16);
  auto metal = world.service<RenderAssets>().material(MaterialKind::Metal);
  Quat alongZ = glm::angleAxis(glm::radians(90.f), kRight);
  addMeshObject(world, r, "PipeA", pipe, metal, {1.2f, 2.75f, 15.f}, alongZ);
  addMeshObject(world, r, "PipeB", Mesh::cylinder(0.05f, 30.f, 12), metal, {0.95f, 2.82f, 15.f}, alongZ);

  // Lamps: a warm run with a gap of darkness, and a failing one.
  addCeilingLamp(world, r, "LampA", {0.f, kHeight, 4.f}, warm, 1.3f, 5.5f);
  addCeilingLamp(world, r, "LampB", {0.f, kHeight, 12.f}, warm, 1.3f, 5.5f);
  addCeilingLamp(world, r, "LampC", {0.f, kHeight, 27.f}, warm, 1.6f, 6.f).add<LampFlicker>();

  // Left room: a storeroom of crates and a barrel under a dim red lamp.
  slabs(world, r, -7.7f, -1.7f, 7.f, 15.f, MaterialKind::Concrete);
  wallZ(world, r, "StoreBack", -7.8f, 7.f, 15.f, MaterialKind::Concrete);
  wallX(world, r, "StoreSouth", 6.9f, -7.9f, -1.5f, MaterialKind::Concrete);
  wallX(world, r, "StoreNorth", 15.1f, -7.9f, -1.5f, MaterialKind::Concrete);
  addBox(world, r, "Crate1", {-6.6f, 0.5f, 13.6f}, {1.f, 1.f, 1.f}, MaterialKind::Wood);
  addBox(world, r, "Crate2", {-6.5f, 1.35f, 13.7f}, {0.7f, 0.7f, 0.7f}, MaterialKind::Wood);
  addBox(world, r, "Crate3", {-5.3f, 0.4f, 14.f}, {0.8f, 0.8f, 0.8f}, MaterialKind::Wood);
  addMeshObject(world, r, "Barrel", Mesh::cylinder(0.32f, 0.95f), metal, {-3.f, 0.475f, 13.9f});
  addBox(world, r, "Cabinet", {-7.35f, 1.f, 9.5f}, {0.6f, 2.f, 1.4f}, MaterialKind::Metal);
  addCeilingLamp(world, r, "StoreLamp", {-4.7f, kHeight, 11.f}, Vec4(1.f, 0.55f, 0.4f, 1.f), 1.f, 6.5f);

  // Right room: a tiled washroom in cold light.
  slabs(world, r, 1.7f, 7.7f, 17.f, 25.f, MaterialKind::Tiles);
  wallZ(world, r, "WashBack", 7.8f, 17.f, 25.f, MaterialKind::Tiles);
  wallX(world, r, "WashSouth", 16.9f, 1.5f, 7.9f, MaterialKind::Tiles);
  wallX(world, r, "WashNorth", 25.1f, 1.5f, 7.9f, MaterialKind::Tiles);
  addMeshObject(world, r, "Basin", Mesh::sphere(0.35f, 20, 12), world.service<RenderAssets>().material(MaterialKind::Plain),
                {7.3f, 0.9f, 20.f});
  addCeilingLamp(world, r, "WashLamp", {4.7f, kHeight, 21.f}, cold, 1.8f, 7.f);

  // Something to pick up, outlined as interactable things are, and a pane of frosted glass.
  auto item = makeMaterial(MaterialKind::Metal);
  item->setShader("Outline");
  item->setColor(Vec4(0.8f, 0.7f, 0.3f, 1.f));
  item->setColor("_OutlineColor", Vec4(0.9f, 0.8f, 0.45f, 1.f));
  item->setFloat("_Outline", 0.012f);
  addBox(world, r, "StoolCrate", {1.0f, 0.3f, 6.f}, {0.6f, 0.6f, 0.6f}, MaterialKind::Wood);
  addMeshObject(world, r, "Key", Mesh::box({0.06f, 0.03f, 0.22f}), item, {1.0f, 0.615f, 6.f}, eulerDegrees(0.f, 35.f, 0.f));
  auto glass = makeMaterial(MaterialKind::Plain);
  glass->setShader("Transparent");
  glass->setColor(Vec4(0.6f, 0.75f, 0.8f, 0.35f));
  glass->setFloat("_Glossiness", 0.9f);
  addBox(world, r, "Pane", {4.7f, 1.4f, 18.5f}, {2.f, 1.6f, 0.04f}, glass);

  // Someone standing in the dark stretch: a silhouette with two faint eyes.
  auto dark = world.service<RenderAssets>().material(MaterialKind::Dark);
  Object& figure = addMeshObject(world, r, "Figure", Mesh::capsule(0.28f, 1.75f), dark, {0.4f, 0.875f, 19.f});
  addMeshObject(world, &figure, "Head", Mesh::sphere(0.17f), dark, {0.f, 0.95f, 0.f});
  auto eyes = makeMaterial(MaterialKind::Lamp);
  eyes->setColor(Vec4(0.2f, 0.f, 0.f, 1.f));
  eyes->setColor("_EmissionColor", Vec4(0.9f, 0.05f, 0.02f, 1.f));
  auto eye = Mesh::sphere(0.025f, 8, 6);
  addMeshObject(world, &figure, "EyeL", eye, eyes, {-0.06f, 0.98f, 0.155f});
  addMeshObject(world, &figure, "EyeR", eye, eyes, {0.06f, 0.98f, 0.155f});
  figure.transform().setLocalRotation(eulerDegrees(0.f, 180.f, 0.f));

  // The viewer, with a torch a little below and right of the eye.
  Camera& cam = addCamera(world, nullptr, "MainCamera", {-0.3f, 1.6f, 1.2f}, eulerDegrees(4.f, 6.f, 0.f), 65.f);
  cam.object().setTag("MainCamera");
  cam.farClipPlane = 60.f;
  cam.nearClipPlane = 0.05f;
  addSpotLight(world, &cam.object(), "Torch", {0.25f, -0.2f, 0.f}, eulerDegrees(-2.f, -3.f, 0.f),
               Vec4(1.f, 0.95f, 0.85f, 1.f), 4.f, 20.f, 40.f);
}

}  // namespace lk
