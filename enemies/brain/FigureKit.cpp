#include "enemies/brain/FigureKit.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace lk {

std::filesystem::path figureAssetPath(const std::string& name) {
  const char* packaged = std::getenv("LOCKDOWN_ASSETS");
  return std::filesystem::path(packaged && *packaged ? packaged : LOCKDOWN_ASSET_DIR) / "figures" / (name + ".glb");
}

std::shared_ptr<const FigureAsset> FigureLibrary::get(const std::string& name) {
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
  const std::filesystem::path path = folder.empty() ? figureAssetPath(name) : folder / (name + ".glb");
  FigureLoad load = loadFigure(path.string());
  if (!load.asset) logError("Figure \"", name, "\": ", load.error);
  loaded_[name] = load.asset;
  return load.asset;
}

ClipPtr FileFigure::clip(std::string_view name, ClipPtr fallback) const {
  ClipPtr c = asset ? asset->clip(name) : nullptr;
  return c ? c : fallback;
}

std::shared_ptr<Material> FileFigure::material(std::string_view name) const {
  return asset ? instance.material(*asset, name) : nullptr;
}

ClipPtr figureClip(World& world, const std::string& name, std::string_view clip, AnimationClip fallback) {
  auto asset = world.service<FigureLibrary>().get(name);
  ClipPtr c = asset ? asset->clip(clip) : nullptr;
  return c ? c : share(std::move(fallback));
}

FileFigure buildFileFigure(World& world, Object& parent, const std::string& name, const std::string& objectName) {
  FileFigure out;
  out.asset = world.service<FigureLibrary>().get(name);
  if (!out.asset) return out;
  out.instance = instantiateFigure(world, parent, *out.asset, objectName);
  out.root = out.instance.root;
  return out;
}

}  // namespace lk
