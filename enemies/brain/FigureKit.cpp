/*
 * Loads figure files and turns them into bodies, as standing figures or as skins over ragdolls.
 * FigureLibrary holds two maps: a prefetch parks a future in one, and the first get moves its
 * result to the other, which serves later calls. The builders go through get, so a failed file
 * reaches each as a null asset, answered with an empty FileFigure, the fallback clip or false.
 */
#include "enemies/brain/FigureKit.h"

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "weapons/knockdown/RagdollFade.h"

namespace lk {

std::filesystem::path figureAssetPath(const std::string& name) {
  const char* packaged = std::getenv("LOCKDOWN_ASSETS");
  return std::filesystem::path(packaged && *packaged ? packaged : LOCKDOWN_ASSET_DIR) / "figures" / (name + ".glb");
}

std::filesystem::path FigureLibrary::pathOf(const std::string& name) const {
  return folder.empty() ? figureAssetPath(name) : folder / (name + ".glb");
}

// The maps have no lock, so call this from the thread that calls get. Each path is worked out
// before the worker starts: set `folder` first, as a later change does not redirect a read under
// way.
void FigureLibrary::prefetch(std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) {
    const std::string name(n);
    if (loaded_.count(name) || reading_.count(name)) continue;
    // The reader touches nothing shared: it parses bytes into a new asset.
    reading_.emplace(name, std::async(std::launch::async, [path = pathOf(name).string()] { return loadFigure(path); }));
  }
}

std::shared_ptr<const FigureAsset> FigureLibrary::get(const std::string& name) {
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
  FigureLoad load;
  if (auto it = reading_.find(name); it != reading_.end()) {
    // Blocks while the worker is still busy. A future yields its result once, so its entry is
    // erased right after.
    load = it->second.get();
    reading_.erase(it);
  } else {
    load = loadFigure(pathOf(name).string());
  }
  if (!load.asset) logError("Figure \"", name, "\": ", load.error);
  // A failure is stored too, as null, so later calls neither read the file nor log again.
  loaded_[name] = load.asset;
  return load.asset;
}

void prefetchHunterFigures(World& world) {
  world.service<FigureLibrary>().prefetch({"dorvah", "grandpa", "nosferatu", "pellira", "ysmera", "child"});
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

// Bone name first, part name second; they differ for Pelvis (Hips) and Torso (Chest).
const std::vector<std::pair<std::string, std::string>>& humanRagdollParts() {
  static const std::vector<std::pair<std::string, std::string>> parts = {
      {"Pelvis", "Hips"}, {"LegL", "LegL"}, {"LegR", "LegR"}, {"Torso", "Chest"},
      {"Head", "Head"},   {"ArmL", "ArmL"}, {"ArmR", "ArmR"}};
  return parts;
}

// All joints are resolved before anything is created or hidden, so a false return leaves the
// ragdoll unchanged.
bool dressRagdoll(World& world, Object& ragdoll, const std::string& name,
                  const std::vector<std::pair<std::string, std::string>>& partOf) {
  auto asset = world.service<FigureLibrary>().get(name);
  if (!asset || asset->parts.empty() || asset->parts.front().skin < 0) return false;
  const FigureAsset::Part& part = asset->parts.front();
  const FigureAsset::Skin& skin = asset->skins[static_cast<std::size_t>(part.skin)];
  // The bones' rest pose in the figure's space, which is the template's: both stand on the floor.
  std::vector<Mat4> rest(asset->nodes.size());
  for (std::size_t i = 0; i < asset->nodes.size(); ++i) {
    const FigureAsset::Node& n = asset->nodes[i];
    const Mat4 local = glm::translate(Mat4(1.f), n.position) * glm::mat4_cast(n.rotation) * glm::scale(Mat4(1.f), n.scale);
    // Uses the parent's finished matrix, so parents must precede their children in the node array.
    rest[i] = n.parent < 0 ? local : rest[static_cast<std::size_t>(n.parent)] * local;
  }
  // Climbs toward the root to the first listed name: an unlisted bone below ArmL gets ArmL's part.
  // A listed bone whose part is absent gives null, without looking further up.
  const auto partFor = [&](int node) -> Object* {
    for (int n = node; n >= 0; n = asset->nodes[static_cast<std::size_t>(n)].parent)
      for (const auto& [bone, partName] : partOf)
        if (asset->nodes[static_cast<std::size_t>(n)].name == bone) return ragdoll.child(partName);
    return nullptr;
  };
  const Mat4 toRagdoll = ragdoll.transform().worldToLocal();
  std::vector<ObjectRef> bones;
  std::vector<Mat4> inverseBind;
  for (std::size_t j = 0; j < skin.joints.size(); ++j) {
    Object* body = partFor(skin.joints[j]);
    if (!body) {
      logWarning("Figure \"", name, "\": no ragdoll part for bone \"", asset->nodes[static_cast<std::size_t>(skin.joints[j])].name, "\"");
      return false;
    }
    // The bone rides the part rigidly, as it stood when the template was laid out.
    const Mat4 partRest = toRagdoll * body->transform().localToWorld();
    bones.push_back(body);
    // Takes a vertex from the mesh to the bone's rest pose, then into the part's space. With no
    // rotation, a part at height 1.0 and a bone at 1.2 leave an offset of 0.2, which the part then
    // carries along as it falls.
    inverseBind.push_back(glm::inverse(partRest) * rest[static_cast<std::size_t>(skin.joints[j])] * skin.inverseBind[j]);
  }
  Object& holder = world.create("Body", &ragdoll);
  SkinnedMeshRenderer& r = holder.add<SkinnedMeshRenderer>();
  r.mesh = part.mesh;
  r.farMesh = part.farMesh;
  // Cloned because the asset is shared: fading this body must not thin the others. A negative
  // index gets a plain material.
  for (int m : part.materials)
    r.materials.push_back(m >= 0 ? asset->materials[static_cast<std::size_t>(m)]->clone() : std::make_shared<Material>());
  r.bones = std::move(bones);
  r.inverseBind = std::move(inverseBind);
  // The boxes stand down: the skin is the body now.
  for (Transform* t : ragdoll.transform().children())
    for (const char* shown : {"Mesh", "Eyes", "Props"})
      if (Object* o = t->object().child(shown)) o->setActive(false);
  if (RagdollFade* fade = ragdoll.get<RagdollFade>()) {
    // The fade holds the same pointers as the renderer, so its changes show on the skin. Of three
    // materials, the first goes here and the other two into `parts`.
    fade->ragdollTexture = r.materials.front();
    fade->parts.assign(r.materials.begin() + 1, r.materials.end());
  }
  return true;
}

}  // namespace lk
