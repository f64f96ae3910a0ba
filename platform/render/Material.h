// Materials: a shader looked up by name, named colours and floats, keywords, and one of the
// procedural surface patterns. Renderers share a material by pointer, so changing a shared
// material changes every object that uses it (sensor lights that blink together).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace lk {

struct PixelImage;

// How a shader draws; the renderer keeps one GPU program per kind.
enum class ShaderKind { Standard, Transparent, Outline, Unlit };

class Shader {
 public:
  // "Standard" (lit, opaque), "Transparent" (lit, alpha blended), "Outline" (lit with a rim
  // drawn around the silhouette), "Unlit" (colour and emission only). Null for other names.
  static const Shader* find(std::string_view name);
  static const Shader& standard();

  const std::string& name() const { return name_; }
  ShaderKind kind() const { return kind_; }

  Shader(std::string name, ShaderKind kind) : name_(std::move(name)), kind_(kind) {}

 private:
  std::string name_;
  ShaderKind kind_;
};

// Procedural textures generated at start-up; None is a plain colour.
enum class SurfacePattern { None, Concrete, Tiles, Metal, Wood, PaintedWall };

class Material {
 public:
  explicit Material(const Shader* shader = nullptr);
  static std::shared_ptr<Material> make(SurfacePattern pattern, const Vec4& color = Vec4(1.f));
  // A separate copy (what an object does before fading its own material away).
  std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }

  const Shader& shader() const { return *shader_; }
  // Unknown shaders are ignored (logged), keeping the current one.
  void setShader(const Shader* shader);
  void setShader(std::string_view name) { setShader(Shader::find(name)); }

  // "_Color" is the main colour, "_EmissionColor" the glow (drawn only with "_EMISSION"),
  // "_OutlineColor" the outline shader's rim. Colours are sRGB, alpha 0..1.
  Vec4 color() const { return getColor("_Color"); }
  void setColor(const Vec4& c) { setColor("_Color", c); }
  void setColor(std::string_view name, const Vec4& value);
  Vec4 getColor(std::string_view name) const;
  bool hasColor(std::string_view name) const { return colors_.count(name) != 0; }
  // "_Glossiness" 0..1, "_Outline" rim width in metres, "_Metallic" 0..1.
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;

  void enableKeyword(std::string_view keyword);
  void disableKeyword(std::string_view keyword);
  bool isKeywordEnabled(std::string_view keyword) const { return keywords_.count(keyword) != 0; }

  SurfacePattern pattern = SurfacePattern::None;
  // A colour image from a file (a figure's skin), drawn instead of the pattern with the mesh's
  // own UVs; rows top to bottom as glTF stores them. Shared, never changed once set.
  std::shared_ptr<const PixelImage> texture;
  Vec2 uvScale{0.5f};  // pattern repeats per UV unit (box UVs are metres: 0.5 = one tile per 2 m)

 private:
  const Shader* shader_;
  std::map<std::string, Vec4, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::set<std::string, std::less<>> keywords_;
};

}  // namespace lk
