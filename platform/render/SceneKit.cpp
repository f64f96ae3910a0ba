/*
 * Builds ready-made scene pieces, such as boxes, lights, a ceiling lamp, cameras and text labels,
 * each as a new object in the world with its components added. Boxes take their mesh, and when
 * asked for by kind their material, from the world's RenderAssets service, so equal boxes share
 * both; addMeshObject then creates the object and hands them to a MeshRenderer. Positions and
 * rotations are local to the parent. The helpers return references to what they added, so a caller
 * can go on adjusting it.
 */
#include "platform/render/SceneKit.h"

#include <cmath>

#include "platform/render/WorldText.h"

namespace lk {

// Goes past the cache in RenderAssets, so use it when a caller means to change the material
// afterwards.
std::shared_ptr<Material> makeMaterial(MaterialKind kind) {
  switch (kind) {
    case MaterialKind::Concrete: {
      auto m = Material::make(SurfacePattern::Concrete);
      m->uvScale = Vec2(0.35f);
      m->setFloat("_Glossiness", 0.25f);
      return m;
    }
    case MaterialKind::Tiles: {
      auto m = Material::make(SurfacePattern::Tiles);
      // The scale counts repeats per metre: 1 / 0.8 = 1.25 m for one texture, and a quarter of
      // that is about 0.31 m.
      m->uvScale = Vec2(0.8f);  // 4 tiles per texture: 0.3 m tiles
      m->setFloat("_Glossiness", 0.7f);
      return m;
    }
    case MaterialKind::Metal: {
      auto m = Material::make(SurfacePattern::Metal);
      m->uvScale = Vec2(0.5f);
      // Matte enough that a flat panel facing the torch keeps its texture: the torch rides at
      // the eye, so a glossy face-on panel turns into one flat highlight.
      m->setFloat("_Glossiness", 0.2f);
      return m;
    }
    case MaterialKind::Wood: {
      auto m = Material::make(SurfacePattern::Wood);
      m->uvScale = Vec2(0.6f);
      m->setFloat("_Glossiness", 0.3f);
      return m;
    }
    case MaterialKind::PaintedWall: {
      auto m = Material::make(SurfacePattern::PaintedWall);
      m->uvScale = Vec2(0.3f);
      m->setFloat("_Glossiness", 0.35f);
      return m;
    }
    case MaterialKind::Plain: return Material::make(SurfacePattern::None, Vec4(0.6f, 0.6f, 0.6f, 1.f));
    case MaterialKind::Lamp: {
      auto m = Material::make(SurfacePattern::None, Vec4(0.9f, 0.85f, 0.7f, 1.f));
      m->setColor("_EmissionColor", Vec4(1.f, 0.85f, 0.6f, 1.f));
      m->enableKeyword("_EMISSION");
      return m;
    }
    case MaterialKind::Dark: {
      auto m = Material::make(SurfacePattern::None, Vec4(0.05f, 0.045f, 0.045f, 1.f));
      m->setFloat("_Glossiness", 0.15f);
      return m;
    }
  }
  // Reached only by a value outside the cases above, which each return; without it such a value
  // would run off the end of the function.
  return std::make_shared<Material>();
}

std::shared_ptr<Material> RenderAssets::material(MaterialKind kind) {
  // The first request inserts an empty pointer, and m refers to that map entry, so filling it
  // fills the cache. A later change to the material shows on everything that shares it.
  auto& m = materials_[kind];
  if (!m) m = makeMaterial(kind);
  return m;
}

std::shared_ptr<Mesh> RenderAssets::box(const Vec3& size) {
  // Keys are whole millimetres, so tiny float differences still find the same mesh. The first size
  // asked for shapes it: 1.0004 and 1.0 both give 1000, and the second caller gets the first one's
  // mesh.
  auto mm = [](float v) { return static_cast<int>(std::lround(v * 1000.f)); };
  auto& m = boxes_[{mm(size.x), mm(size.y), mm(size.z)}];
  if (!m) m = Mesh::box(size);
  return m;
}

Object& addMeshObject(World& world, Object* parent, std::string name, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> material, const Vec3& position, const Quat& rotation) {
  Object& o = world.create(std::move(name), parent);
  o.transform().setLocalPosition(position);
  o.transform().setLocalRotation(rotation);
  o.add<MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

// Uses the shared material of that kind; to tint a single box, pass its own material to the
// overload below.
Object& addBox(World& world, Object* parent, std::string name, const Vec3& center, const Vec3& size, MaterialKind kind) {
  return addBox(world, parent, std::move(name), center, size, world.service<RenderAssets>().material(kind));
}

Object& addBox(World& world, Object* parent, std::string name, const Vec3& center, const Vec3& size,
               std::shared_ptr<Material> material) {
  return addMeshObject(world, parent, std::move(name), world.service<RenderAssets>().box(size), std::move(material), center);
}

Light& addPointLight(World& world, Object* parent, std::string name, const Vec3& position, const Vec4& color,
                     float intensity, float range) {
  Object& o = world.create(std::move(name), parent);
  o.transform().setLocalPosition(position);
  Light& l = o.add<Light>(LightType::Point);
  l.color = color;
  l.intensity = intensity;
  l.range = range;
  return l;
}

Light& addSpotLight(World& world, Object* parent, std::string name, const Vec3& position, const Quat& rotation,
                    const Vec4& color, float intensity, float range, float spotAngle) {
  Object& o = world.create(std::move(name), parent);
  o.transform().setLocalPosition(position);
  o.transform().setLocalRotation(rotation);
  Light& l = o.add<Light>(LightType::Spot);
  l.color = color;
  l.intensity = intensity;
  l.range = range;
  l.spotAngle = spotAngle;
  return l;
}

Object& addCeilingLamp(World& world, Object* parent, std::string name, const Vec3& position, const Vec4& color,
                       float intensity, float range) {
  // Size of the tube alone. The housing adds 0.06 to its width and length, a rim of 0.03 on each
  // side, and fills y from 0 down to -0.04, so the given position is the top of the fixture.
  const Vec3 size(0.25f, 0.08f, 1.1f);  // a strip light
  Object& fixture = world.create(std::move(name), parent);
  fixture.transform().setLocalPosition(position);
  // A fixture hangs where it was put: its pieces may be drawn merged with the ceiling's.
  addBox(world, &fixture, "Housing", Vec3(0.f, -0.02f, 0.f), Vec3(size.x + 0.06f, 0.04f, size.z + 0.06f), MaterialKind::Metal)
      .get<MeshRenderer>()->isStatic = true;
  // A material of its own, because the next line replaces the emission colour; on the cached one
  // that would recolour other lamps.
  auto glow = makeMaterial(MaterialKind::Lamp);
  glow->setColor("_EmissionColor", color);
  // The centre is -0.04 - 0.08 / 2 = -0.08, so the tube spans -0.04 to -0.12 and touches the
  // housing without overlapping it.
  addBox(world, &fixture, "Tube", Vec3(0.f, -0.04f - size.y * 0.5f, 0.f), size, glow).get<MeshRenderer>()->isStatic = true;
  // Sits 0.23 below the tube's underside, in the same colour as its glow.
  addPointLight(world, &fixture, "Light", Vec3(0.f, -0.35f, 0.f), color, intensity, range);
  return fixture;
}

Camera& addCamera(World& world, Object* parent, std::string name, const Vec3& position, const Quat& rotation,
                  float fieldOfView) {
  Object& o = world.create(std::move(name), parent);
  o.transform().setLocalPosition(position);
  o.transform().setLocalRotation(rotation);
  Camera& c = o.add<Camera>();
  c.fieldOfView = fieldOfView;
  return c;
}

// Text holds the string and its colour, while WorldText on the same object holds the character
// height and background; only the Text is returned.
Text& addWorldLabel(World& world, Object& parent, std::string name, std::string text, float charHeight,
                    const Vec4& color, const Vec3& localOffset, const Vec4& background) {
  Object& o = world.create(std::move(name), &parent);
  o.transform().setLocalPosition(localOffset);
  Text& t = o.add<Text>(std::move(text), 36.f);
  t.color = color;
  WorldText& w = o.add<WorldText>(charHeight);
  w.background = background;
  return t;
}

}  // namespace lk
