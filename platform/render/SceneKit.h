// Helpers for scene builders: boxes, meshes, lamps and cameras in one call each, with the
// surface materials shared per kind so a level of a thousand walls uses a handful of them.
// Positions are local to `parent` (world positions when parent is null).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Graphics.h"

namespace lk {

enum class MaterialKind {
  Concrete,     // bare grey concrete: floors, ceilings, rough walls
  Tiles,        // pale square tiles with dark grout
  Metal,        // brushed panels with rivets and rust
  Wood,         // planks
  PaintedWall,  // peeling green-grey paint over concrete
  Plain,        // untextured, colour only
  Lamp,         // the glowing part of a light fixture
  Dark,         // near-black matte, for silhouettes
};

// Shared materials and box meshes of the running world.
class RenderAssets : public Service {
 public:
  explicit RenderAssets(World&) {}
  // The shared material of a kind; changing it changes every object that uses it.
  std::shared_ptr<Material> material(MaterialKind kind);
  // A box mesh of that size, shared by every box of the same size (to the millimetre).
  std::shared_ptr<Mesh> box(const Vec3& size);

 private:
  std::map<MaterialKind, std::shared_ptr<Material>> materials_;
  std::map<std::tuple<int, int, int>, std::shared_ptr<Mesh>> boxes_;
};

// A new material of a kind, owned by the caller (a puzzle light that changes colour alone).
std::shared_ptr<Material> makeMaterial(MaterialKind kind);

Object& addMeshObject(World& world, Object* parent, std::string name, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> material, const Vec3& position, const Quat& rotation = Quat(1.f, 0.f, 0.f, 0.f));
Object& addBox(World& world, Object* parent, std::string name, const Vec3& center, const Vec3& size, MaterialKind kind);
Object& addBox(World& world, Object* parent, std::string name, const Vec3& center, const Vec3& size,
               std::shared_ptr<Material> material);
Light& addPointLight(World& world, Object* parent, std::string name, const Vec3& position, const Vec4& color,
                     float intensity, float range);
Light& addSpotLight(World& world, Object* parent, std::string name, const Vec3& position, const Quat& rotation,
                    const Vec4& color, float intensity, float range, float spotAngle);
// A glowing fixture hung at `position` (its top against the ceiling) with a point light just
// below it. Returns the fixture; the light is its child "Light".
Object& addCeilingLamp(World& world, Object* parent, std::string name, const Vec3& position, const Vec4& color,
                       float intensity = 2.5f, float range = 8.f);
Camera& addCamera(World& world, Object* parent, std::string name, const Vec3& position, const Quat& rotation,
                  float fieldOfView = 60.f);
// A label standing in the world: a new child `name` of `parent` at `localOffset` holding the
// Text the game writes and a WorldText that draws it, readable from the parent's front (+Z).
// Put the offset a few millimetres in front of the prop's face. `background` with alpha > 0
// draws a plate behind the glyphs (a display on a glowing box).
Text& addWorldLabel(World& world, Object& parent, std::string name, std::string text, float charHeight,
                    const Vec4& color, const Vec3& localOffset, const Vec4& background = Vec4(0.f));

}  // namespace lk
