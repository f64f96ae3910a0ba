// The enemies' bodies as files: assets/figures/<name>.glb, made by tools/sculpt (or by any
// modelling tool that exports glTF). Each file is read once per world and shared.
#pragma once

#include <filesystem>
#include <future>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/World.h"
#include "platform/render/FigureAsset.h"

namespace lk {

// Where the figure of that name lives (LOCKDOWN_ASSETS overrides the source tree's assets).
std::filesystem::path figureAssetPath(const std::string& name);

class FigureLibrary : public Service {
 public:
  explicit FigureLibrary(World&) {}
  // The figure, or null with the reason logged once (the caller falls back to its boxes).
  std::shared_ptr<const FigureAsset> get(const std::string& name);
  // Starts reading these on worker threads, so the builders that `get` them later find them
  // read (or wait only for what is left); a name already read or on its way is skipped.
  void prefetch(std::initializer_list<std::string_view> names);

  // Another folder of <name>.glb files; empty: figureAssetPath's.
  std::filesystem::path folder;

 private:
  std::filesystem::path pathOf(const std::string& name) const;

  std::map<std::string, std::shared_ptr<const FigureAsset>, std::less<>> loaded_;
  std::map<std::string, std::future<FigureLoad>, std::less<>> reading_;
};

// Every hunter's figure, read in the background while the facility is built.
void prefetchHunterFigures(World& world);

struct FileFigure {
  Object* root = nullptr;  // null when the file could not be read
  std::shared_ptr<const FigureAsset> asset;
  FigureInstance instance;
  // The file's clip of that name, or `fallback` when it has none.
  ClipPtr clip(std::string_view name, ClipPtr fallback = nullptr) const;
  std::shared_ptr<Material> material(std::string_view name) const;
};

// The figure `name` built under `parent` as the object `objectName`.
FileFigure buildFileFigure(World& world, Object& parent, const std::string& name, const std::string& objectName);

// The file's clip of that name, or `fallback` (the hand-made clip) when the file or the clip is
// missing: a builder's controller reads its states through this.
ClipPtr figureClip(World& world, const std::string& name, std::string_view clip, AnimationClip fallback);

// Dresses a ragdoll template (from buildRagdollTemplate) in the figure `name`'s skin: each
// bone rides the ragdoll part of its name, or of its nearest ancestor's (`partOf`: bone name to
// part name), so the body that falls is the one that walked. The parts' boxes are hidden; the
// skin's first material becomes the one the fade thins. False (boxes kept) without the file.
bool dressRagdoll(World& world, Object& ragdoll, const std::string& name,
                  const std::vector<std::pair<std::string, std::string>>& partOf);

// The usual bone-to-part map of the enemies' ragdolls (Hips, Chest, Head, ArmL, ArmR, LegL, LegR).
const std::vector<std::pair<std::string, std::string>>& humanRagdollParts();

}  // namespace lk
