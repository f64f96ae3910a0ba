// Draws the Text on the same object as lit pixels of a built-in 5x7 font, standing in the
// world (a station's countdown, a floor indicator), where no canvas reaches. The Text stays the
// data the game writes; this only mirrors it into a mesh on a child object, so the prop's own
// renderer is left alone. The glyphs are unlit: they read in a dark corridor.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Graphics.h"

namespace lk {

class MeshRenderer;

class WorldText : public Behaviour<WorldText> {
 public:
  WorldText() = default;
  explicit WorldText(float height) : charHeight(height) {}
  WorldText(const WorldText& other);

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void inspect(Inspector& in) override;

  // Builds the mesh now if the text or the look changed since the last build.
  void refresh();
  // The mesh the glyphs are in (empty until the object first wakes, and for empty text).
  const Mesh* mesh() const { return mesh_.get(); }
  // The child object that carries the renderer.
  Object* meshObject() const { return child_.get(); }

  // Name of the child that holds the glyph mesh.
  static constexpr std::string_view kMeshObjectName = "WorldTextMesh";

  float charHeight = 0.1f;     // metres, a capital letter's height (7 font pixels)
  // Off: reads from the object's front, the side its forward (+Z) points to (props face away
  // from their wall). On: reads from its back.
  bool flip = false;
  Vec4 background{0.f};        // a plate behind the glyphs; alpha 0 draws none
  float padding = 1.f;         // font pixels of plate around the glyphs
  Vec3 offset{0.f};            // where the glyphs stand on the object (just proud of its face)

 private:
  // What the mesh was last built from, besides the text; a rebuild happens only when this or
  // the text changes.
  struct Look {
    Vec4 color{0.f};
    Vec4 background{0.f};
    float charHeight = 0.f;
    float padding = 0.f;
    int align = 0;  // -1 left, 0 centre, 1 right
    bool flip = false;
    Vec3 offset{0.f};
    bool operator==(const Look&) const = default;
  };
  Look wanted() const;
  std::string_view wantedText() const;
  void rebuild(const Look& look, std::string_view text);

  Ref<Text> text_;
  ObjectRef child_;
  Ref<MeshRenderer> renderer_;
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;  // the glyphs
  std::shared_ptr<Material> plate_;
  Look built_;
  std::string builtText_;
  bool everBuilt_ = false;
};

// The glyph mesh for `text` alone (the part of WorldText that needs no world): lines split on
// '\n', centred on the origin in the XY plane, `align` -1/0/1 for left/centre/right lines.
// Characters the font lacks draw as a hollow box.
struct WorldTextLayout {
  float charHeight = 0.1f;
  bool flip = false;
  int align = 0;
  bool plate = false;
  float padding = 1.f;
};
void buildWorldTextMesh(std::string_view text, const WorldTextLayout& layout, std::vector<Vertex>& vertices,
                        std::vector<std::uint32_t>& indices, std::size_t& plateIndexCount);

}  // namespace lk
