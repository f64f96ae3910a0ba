/*
 * Holds the fixed table of shaders and the named values of a material. Shader::find hands out
 * pointers into that table, and a material stores such a pointer without owning it. Lookups of
 * unknown names give a fallback and add no entry.
 */
#include "platform/render/Material.h"

#include <array>

#include "platform/core/Log.h"

namespace lk {
namespace {

struct NamedShader {
  const char* name;
  const Shader* shader;
};

const Shader kStandard{"Standard", ShaderKind::Standard};
const Shader kTransparent{"Transparent", ShaderKind::Transparent};
const Shader kOutline{"Outline", ShaderKind::Outline};
const Shader kUnlit{"Unlit", ShaderKind::Unlit};

constexpr std::array<NamedShader, 4> kShaders{{
    {"Standard", &kStandard},
    {"Transparent", &kTransparent},
    {"Outline", &kOutline},
    {"Unlit", &kUnlit},
}};

}  // namespace

const Shader* Shader::find(std::string_view name) {
  for (const NamedShader& s : kShaders)
    if (name == s.name) return s.shader;
  return nullptr;
}

const Shader& Shader::standard() { return kStandard; }

// A null shader means Standard here, so shader() has something to dereference from the start. The
// entries below exist in each new material, so hasColor is true for these three names before
// anyone sets them.
Material::Material(const Shader* shader) : shader_(shader ? shader : &kStandard) {
  colors_["_Color"] = Vec4(1.f);
  colors_["_EmissionColor"] = Vec4(0.f, 0.f, 0.f, 1.f);
  colors_["_OutlineColor"] = Vec4(0.9f, 0.75f, 0.3f, 1.f);
  floats_["_Glossiness"] = 0.3f;
  floats_["_Metallic"] = 0.f;
  floats_["_Outline"] = 0.02f;
}

std::shared_ptr<Material> Material::make(SurfacePattern pattern, const Vec4& color) {
  auto m = std::make_shared<Material>();
  m->pattern = pattern;
  m->setColor(color);
  return m;
}

// Null is what Shader::find returns for an unknown name, so the by-name overload ends up here too.
void Material::setShader(const Shader* shader) {
  if (!shader) {
    logWarning("Material: unknown shader, keeping ", shader_->name());
    return;
  }
  shader_ = shader;
}

void Material::setColor(std::string_view name, const Vec4& value) {
  if (auto it = colors_.find(name); it != colors_.end()) it->second = value;
  else colors_.emplace(name, value);
}

Vec4 Material::getColor(std::string_view name) const {
  auto it = colors_.find(name);
  // A missing colour reads as zero in all four channels, alpha included.
  return it == colors_.end() ? Vec4(0.f) : it->second;
}

void Material::setFloat(std::string_view name, float value) {
  if (auto it = floats_.find(name); it != floats_.end()) it->second = value;
  else floats_.emplace(name, value);
}

float Material::getFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.f : it->second;
}

void Material::enableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }

void Material::disableKeyword(std::string_view keyword) {
  // Goes through find because erase by key would need a std::string, while find accepts the view
  // directly; an absent keyword is no error.
  if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
}

}  // namespace lk
