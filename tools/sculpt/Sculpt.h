// The figure sculptor: characters described as a skeleton, signed-distance shapes hung on its
// bones, painted materials and hand-keyed clips, turned into glTF 2.0 files. The same design
// always gives the same bytes, so the files in assets/figures can be checked against a fresh
// run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace lk::sculpt {

struct Bone {
  std::string name;
  int parent = -1;  // index into the design's bones, parents first
  Vec3 position{0.f};   // local rest position, metres
  Vec3 rotation{0.f};   // local rest rotation, Euler degrees as eulerDegrees() reads them
};

// One smooth solid, in its bone's rest space; it moves with that bone.
struct Shape {
  enum class Kind { Capsule, Ellipsoid };
  Kind kind = Kind::Capsule;
  int bone = 0;
  int group = 0;      // shapes of one group melt into one surface with one material
  Vec3 a{0.f}, b{0.f};  // capsule ends; an ellipsoid's centre is `a`
  float ra = 0.05f, rb = 0.05f;  // capsule radii at a and b
  Vec3 radii{0.1f};   // ellipsoid
  float blend = 0.03f;  // metres over which it melts into the shapes before it
  bool carve = false;   // cuts into the group instead of adding
};

// A group's surface look. `paint` fills the colour image; u runs round the figure (0.5 at its
// front), v up it (0 at the floor, 1 at `height`).
struct MaterialDesign {
  std::string name;
  Vec4 color{1.f};        // linear rgb and alpha (alpha < 1: see-through)
  Vec3 emission{0.f};     // linear, may exceed 1
  float roughness = 0.8f;
  int textureSize = 0;    // 0: no image
  float finestFeature = 0.f;  // metres: the group is meshed finely enough for this (0: the figure's cell)
  std::function<Vec4(float u, float v)> paint;  // sRGB 0..1 per texel
};

struct Key {
  float time;
  Vec3 value;  // degrees for rotations, metres for positions
};
struct Track {
  int bone;
  std::vector<Key> rotation;  // local Euler degrees (absolute, not added to the rest pose)
  std::vector<Key> position;  // local metres (absolute)
};
struct ClipDesign {
  std::string name;
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<std::pair<float, std::string>> events;  // time, operation
};

// Hands the skin of bone `from` beyond a plane over to bone `to`: the jaw takes the face under
// the mouth's line, so the lips part instead of stretching. In `from`'s rest space: skin
// farther than `at` along both `across` and `forward` moves, fading in over `soft` metres.
struct Claim {
  int from = 0, to = 0;
  int group = -1;  // only this group's skin (-1: all)
  Vec3 at{0.f}, across{0.f, -1.f, 0.f}, forward{0.f, 0.f, 1.f};
  float soft = 0.004f;
};

struct FigureDesign {
  std::string name;  // the file is assets/figures/<name>.glb
  float height = 2.f;  // metres: the painters' v scale and the grid's top
  float cell = 0.04f;  // metres between the samples of the distance field
  std::vector<Bone> bones;
  std::vector<Shape> shapes;
  std::vector<MaterialDesign> materials;  // one per group
  std::vector<ClipDesign> clips;
  std::vector<Claim> claims;
  // Reworks a group's distance `d` at figure-space point `p` after its shapes (wrinkles in
  // relief, a torn hem); returns the new distance. May be null.
  std::function<float(int group, const Vec3& p, float d)> detail;
};

// Where a point in a bone's rest space stands on the figure (metres, figure space).
Vec3 restPoint(const FigureDesign& design, int bone, const Vec3& local);

// The .glb file's bytes.
std::vector<std::uint8_t> sculpt(const FigureDesign& design);

// The six enemies' designs, in a fixed order.
std::vector<FigureDesign> enemyFigures();

// --- painting helpers (deterministic)
float valueNoise(float x, float y, int seed);
float fbm(float x, float y, int seed, int octaves = 4);
// Thin dark lines where a ridged noise peaks: veins, cracks.
float veins(float x, float y, int seed, float width = 0.06f);

}  // namespace lk::sculpt
