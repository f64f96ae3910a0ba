// Characters read from glTF 2.0 files (.glb or .gltf): their node tree (the skeleton), skinned
// or rigid meshes with materials and colour textures, and their animation clips with events.
// Whatever a modelling tool exports in that form drops in as a file.
//
// glTF is right-handed (+X left of a figure that faces +Z); our world is left-handed (+X right).
// The loader mirrors X on the way in, so a file looks in the game as it does in the tool.
//
// A mesh node named "<name>_LOD1" is the far version of node "<name>"'s mesh (same skin and
// materials), drawn beyond a few metres.
//
// Clip events ride in an animation's "extras": {"loop": true, "events": [{"time": 0.3,
// "operation": "step"}]}; each calls that operation on the object holding the animator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace lk {

class Object;
class World;

struct FigureAsset {
  struct Node {
    std::string name;
    int parent = -1;      // index into nodes, -1 at the top of the figure
    std::string path;     // below the figure's object: "Torso/Head"
    Vec3 position{0.f};   // local rest pose
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 scale{1.f};
  };
  struct Skin {
    std::vector<int> joints;        // node indices, as the weights index them
    std::vector<Mat4> inverseBind;  // parallel to joints
  };
  // A mesh on a node: skinned when `skin` >= 0 (then its node's place does not matter).
  struct Part {
    int node = -1;
    int skin = -1;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Mesh> farMesh;  // from the node "<name>_LOD1", when the file has one
    std::vector<int> materials;  // per submesh, indices into `materials`
  };

  std::string source;  // the file, for messages
  std::vector<Node> nodes;  // parents come before their children
  std::vector<Skin> skins;
  std::vector<Part> parts;
  std::vector<std::shared_ptr<const Material>> materials;
  std::vector<std::string> materialNames;  // parallel to materials
  std::vector<ClipPtr> clips;

  // Null when there is none of that name.
  ClipPtr clip(std::string_view name) const;
  int node(std::string_view name) const;
};

struct FigureLoad {
  std::shared_ptr<const FigureAsset> asset;  // null on failure
  std::string error;                         // "file: why" on failure
};

// Reads a figure file; a broken or unsupported one gives an error, never a crash.
FigureLoad loadFigure(const std::string& path);
// The same from bytes in memory (`name` is used in messages; binary when it starts "glTF").
FigureLoad loadFigureFromMemory(const std::vector<std::uint8_t>& bytes, const std::string& name);

// One figure built in a world: its top object and its own copies of the file's materials (so
// one enemy's glowing eyes do not light another's), in the file's order.
struct FigureInstance {
  Object* root = nullptr;
  std::vector<std::shared_ptr<Material>> materials;
  // Null when the file has no material of that name.
  std::shared_ptr<Material> material(const FigureAsset& asset, std::string_view name) const;
};

// Builds the figure under `parent` as `name`: an object per node, and each mesh part's
// renderer on its node's object (skinned ones bound to their bone objects).
FigureInstance instantiateFigure(World& world, Object& parent, const FigureAsset& asset, const std::string& name);

}  // namespace lk
