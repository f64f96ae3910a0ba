/*
 * Draws the world's live meshes, skinned figures, debug lines and screen static through OpenGL
 * into an offscreen picture and stretches that onto a target framebuffer. The Draw stage hook
 * calls render with what setTarget stored. render builds the GPU state on first use, rebuilds
 * programs and textures when the quality changes, gathers the lights, then culls, sorts and draws
 * lists of DrawItem for each camera. Lists and GL objects stay in Renderer::Gpu between frames.
 * Rendering needs a current context, and releaseGpu must run while one still exists, because the
 * destructor makes no GL calls.
 */
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/debug/DebugDraw.h"
#include "platform/render/Camera.h"
#include "platform/render/CullZone.h"
#include "platform/render/Light.h"
#include "platform/render/LightSet.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ScreenStatic.h"
#include "platform/render/ScreenTexture.h"
#include "platform/render/Shaders.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/StaticBatches.h"
#include "platform/render/StaticPass.h"
#include "platform/render/Textures.h"

namespace lk {
namespace {

// Size of the light arrays on the CPU side; the quality can lower the number used but not raise
// it. It has to equal LightSet::kMax because draw copies a set's light array whole.
constexpr int kMaxLights = 8;
static_assert(kMaxLights == LightSet::kMax);
// Index 0 is the plain surface, which also stands in for values outside the table.
constexpr int kPatternCount = 6;  // SurfacePattern values

// A cleared background matches fogged surfaces exactly through the shader's display curve.
Vec3 toLinear(const Vec3& srgb) { return srgbToLinear(srgb); }
Vec3 toDisplay(const Vec3& linear) { return linearToDisplay(linear); }

// GLSL wants the version line before anything else, so the defines go in as a separate string
// between it and the body. A shader that fails to compile is logged and still returned; the link
// then fails and logs too.
GLuint compile(GLenum type, const char* body, const std::string& defines = {}) {
  GLuint s = glCreateShader(type);
  const char* parts[3] = {shaders::kShaderVersion, defines.c_str(), body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    logError("Renderer: shader does not compile: ", log);
  }
  return s;
}

// The defines reach the fragment shader only. The shaders are marked for deletion right after
// linking, and GL keeps them until the program they are attached to goes.
GLuint link(const char* vs, const char* fs, const std::string& defines = {}) {
  GLuint p = glCreateProgram();
  GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs, defines);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    logError("Renderer: program does not link: ", log);
  }
  glDeleteShader(v);
  glDeleteShader(f);
  return p;
}

// Leaves the new texture bound to whichever texture unit is active, so callers that need a certain
// binding must bind again afterwards.
GLuint uploadTexture(const PixelImage& img, int anisotropy, float lodBias, GLint format = GL_RGBA8) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, format, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, lodBias);
  // The parameter exists only with the extension, and 1 is GL's default, so it needs no call.
  if (anisotropy > 1 && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(anisotropy));
  return t;
}

// Uniform locations of one linked program. They differ from program to program, so a draw must use
// the set that belongs to the bound one. A name the program lacks gives -1, which glUniform calls
// ignore; that lets rigid and skinned programs share the same code.
struct LitProgram {
  GLuint id = 0;
  GLint model, normalMatrix, viewProjection, inflate, color, emission, gloss, unlit, useNormalMap, uvScale, albedo,
      normalMap, eye, ambient, lightCount, lightPosRange, lightColor, lightSpot, lightSpotInner, fog, fogColor, bones;
  void load(GLuint program) {
    id = program;
    auto u = [&](const char* n) { return glGetUniformLocation(id, n); };
    model = u("uModel");
    normalMatrix = u("uNormalMatrix");
    viewProjection = u("uViewProjection");
    inflate = u("uInflate");
    color = u("uColor");
    emission = u("uEmission");
    gloss = u("uGloss");
    unlit = u("uUnlit");
    useNormalMap = u("uUseNormalMap");
    uvScale = u("uUvScale");
    albedo = u("uAlbedo");
    normalMap = u("uNormalMap");
    eye = u("uEye");
    ambient = u("uAmbient");
    lightCount = u("uLightCount");
    lightPosRange = u("uLightPosRange");
    lightColor = u("uLightColor");
    lightSpot = u("uLightSpot");
    lightSpotInner = u("uLightSpotInner");
    fog = u("uFog");
    fogColor = u("uFogColor");
    bones = u("uBones");  // -1 in the rigid program
  }
};

// The GL copy of one Mesh, found by the mesh's id. The weak owner tells sweepMeshes that the mesh
// has died without keeping it alive.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLuint skinVbo = 0;  // joints and weights, for a skinned mesh
  // The Mesh version the buffers hold; any other value makes Gpu::mesh upload again.
  unsigned version = 0;
  std::weak_ptr<Mesh> owner;
};

// What one draw needs, gathered before any GL call so the list can be sorted.
struct DrawItem {
  // These point into components and batches, so an item is good only for the pass that built it,
  // and neither may change before its draws are done.
  const std::shared_ptr<Mesh>* mesh;
  const std::vector<std::shared_ptr<Material>>* materials;
  const SkinnedMeshRenderer* skinned;  // null for a rigid mesh
  Mat4 model;
  // In world space, whatever `model` holds, because the lights are chosen against it.
  BoundingBox bounds;
  float eyeDistance;
  int group = -1;  // pieces of a batch drawn in one call with the same lights (Gpu::groups)
};

// Pieces of one batch whose lights fit the cap together: their index ranges, drawn by one call.
struct PieceGroup {
  LightSet set;
  // Parallel lists, one entry per piece, in the form glMultiDrawElements takes.
  std::vector<GLsizei> counts;
  std::vector<const void*> offsets;
};

// A light's values copied from its component once per frame, ready for the passes of several
// cameras. Draws refer to it by its index in Gpu::lights.
struct LightData {
  Vec3 position;
  Vec3 direction;
  Vec3 color;  // linear * intensity
  float range;
  float cosOuter, cosInner;  // cosOuter -2 for a point light
  const CullZone* zone;      // null: seen from everywhere
};

}  // namespace

// The GL objects of the renderer and the scratch lists it reuses. Names start at 0, which the code
// reads as not created yet.
struct Renderer::Gpu {
  bool failed = false;
  LitProgram lit;
  // The skinned program once per light loop length (1, 2, 4 ... up to the quality's): the
  // software renderer runs every pass of the fixed loop, lit or not, so a figure with two lights
  // on it draws with the two-pass loop, and looks the same.
  std::vector<std::pair<int, LitProgram>> skinned;
  std::vector<Mat4> joints;  // scratch for one skinned draw

  // The list ascends, so the first loop that is long enough is the shortest. With a cap of 8 the
  // loops are 1, 2, 4 and 8: three lights take the loop of 4, and no lights take the loop of 1.
  // The fallback needs a list that is not empty, which makePrograms provides.
  const LitProgram& skinnedFor(int lightCount) const {
    for (const auto& [loop, p] : skinned)
      if (loop >= lightCount) return p;
    return skinned.back().second;
  }
  template <class F>
  void eachLitProgram(F f) {
    for (auto& entry : skinned) f(entry.second);
    f(lit);
  }
  struct Image {
    GLuint id = 0;
    std::weak_ptr<const PixelImage> owner;
  };
  std::unordered_map<const PixelImage*, Image> images;  // materials' own textures, uploaded once
  GLuint lineProgram = 0;
  GLint lineViewProjection = -1;
  GLuint lineVao = 0, lineVbo = 0;
  std::array<GLuint, kPatternCount> albedo{};
  std::array<GLuint, kPatternCount> normal{};
  // What the pattern textures were made with; render compares these with the quality to see when
  // they are out of date.
  int textureAnisotropy = 0;
  float textureLodBias = 0.f;
  std::unordered_map<std::uint64_t, GpuMesh> meshes;
  GLuint fbo = 0, fboColor = 0, fboDepth = 0;  // fboColor is a texture, sampled by the present pass
  GLuint presentProgram = 0, presentVao = 0;
  int fboWidth = 0, fboHeight = 0;
  StaticPass screenStatic;
  std::uint64_t frame = 0;
  // Per-frame lists, kept between frames so a steady frame allocates nothing.
  std::vector<const CullZone*> rendererZones, skinZones;
  std::vector<LightData> lights;
  std::vector<DrawItem> opaque, transparent, outlines, opaqueSkinned;
  // Distance and index into `lights`, in that order so that pairs compare by distance first.
  std::vector<std::pair<float, int>> lightOrder;
  std::vector<float> lineData;
  StaticBatches batches;
  // Grows but does not shrink, so the vectors inside keep their capacity. Only the first
  // groupCount entries belong to the current camera.
  std::vector<PieceGroup> groups;
  int groupCount = 0;

  int programLevel = -1;  // the quality the lit programs were built for

  // The lit programs' light loop and highlights follow the quality.
  void makePrograms(const QualitySettings& quality) {
    // On the first call there is no program yet; later calls replace the old set.
    if (lit.id) glDeleteProgram(lit.id);
    for (auto& entry : skinned) glDeleteProgram(entry.second.id);
    skinned.clear();
    // The rigid program has one loop of this length, and the longest skinned loop matches it.
    const int cap = std::min(kMaxLights, quality.pixelLightCount());
    auto defines = [&](int loop) {
      return "#define MAX_LIGHTS " + std::to_string(loop) + "\n#define SPECULAR " + (quality.specular() ? "1" : "0") + "\n";
    };
    lit.load(link(shaders::kLitVertex, shaders::kLitFragment, defines(cap)));
    // Doubling is clamped to the cap, so the last program covers the full number of lights: a cap
    // of 4 gives 1, 2, 4.
    for (int loop = 1;; loop = std::min(loop * 2, cap)) {
      skinned.emplace_back(loop, LitProgram{});
      skinned.back().second.load(link(shaders::kSkinnedVertex, shaders::kLitFragment, defines(loop)));
      if (loop == cap) break;
    }
    // Recorded last, so render can tell when the quality has moved on from these programs.
    programLevel = quality.qualityLevel();
  }

  // Called once for each Gpu, with a context current.
  void init(const QualitySettings& quality) {
    makePrograms(quality);
    const int anisotropy = quality.anisotropy();
    lineProgram = link(shaders::kLineVertex, shaders::kLineFragment);
    lineViewProjection = glGetUniformLocation(lineProgram, "uViewProjection");
    presentProgram = link(shaders::kScreenTriangleVertex, shaders::kPresentFragment);
    glUseProgram(presentProgram);
    // A uniform's value stays with its program, so the present pass need not set the sampler
    // again.
    glUniform1i(glGetUniformLocation(presentProgram, "uPicture"), 0);
    glUseProgram(0);
    // Holds no attributes, but a core profile context refuses to draw without a vertex array
    // bound.
    glGenVertexArrays(1, &presentVao);
    glGenVertexArrays(1, &lineVao);
    glGenBuffers(1, &lineVbo);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glEnableVertexAttribArray(0);
    // Seven floats per vertex, position and then RGBA from the fourth float on. render fills
    // lineData in this layout, so the two must change together.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    makeTextures(anisotropy, quality.textureLodBias());
  }

  // Serves the first build and later quality changes alike, since GL ignores the deletion of
  // texture 0.
  void makeTextures(int anisotropy, float lodBias) {
    for (GLuint& t : albedo) glDeleteTextures(1, &t), t = 0;
    for (GLuint& t : normal) glDeleteTextures(1, &t), t = 0;
    // Plain surfaces: white colour and a flat normal.
    PixelImage white{1, 1, {255, 255, 255, 255}};
    PixelImage flat{1, 1, {128, 128, 255, 160}};
    albedo[0] = uploadTexture(white, 1, 0.f);
    normal[0] = uploadTexture(flat, 1, 0.f);
    for (int p = 1; p < kPatternCount; ++p) {
      SurfaceImages s = generateSurface(static_cast<SurfacePattern>(p));
      albedo[static_cast<std::size_t>(p)] = uploadTexture(s.albedo, anisotropy, lodBias);
      normal[static_cast<std::size_t>(p)] = uploadTexture(s.normal, anisotropy, lodBias);
    }
    textureAnisotropy = anisotropy;
    textureLodBias = lodBias;
  }

  // Returns the mesh's GL copy, uploading it when it is new or its version differs. The reference
  // points into the map: later insertions leave it valid, erasing the entry does not, and
  // sweepMeshes runs before the frame's first draw.
  const GpuMesh& mesh(const std::shared_ptr<Mesh>& m) {
    GpuMesh& g = meshes[m->id()];
    if (g.vao && g.version == m->version()) return g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
    }
    g.owner = m;
    g.version = m->version();
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->vertices().size() * sizeof(Vertex)), m->vertices().data(),
                 GL_STATIC_DRAW);
    // The vertex array records this binding, so it has to come after glBindVertexArray and stay in
    // place until the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices().size() * sizeof(std::uint32_t)),
                 m->indices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    if (!m->skin().empty()) {
      if (!g.skinVbo) glGenBuffers(1, &g.skinVbo);
      glBindBuffer(GL_ARRAY_BUFFER, g.skinVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->skin().size() * sizeof(SkinWeights)), m->skin().data(),
                   GL_STATIC_DRAW);
      glEnableVertexAttribArray(3);
      glVertexAttribIPointer(3, 4, GL_UNSIGNED_SHORT, sizeof(SkinWeights), reinterpret_cast<void*>(offsetof(SkinWeights, joints)));
      glEnableVertexAttribArray(4);
      glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(SkinWeights), reinterpret_cast<void*>(offsetof(SkinWeights, weights)));
    }
    glBindVertexArray(0);
    return g;
  }

  // A colour image comes as painted (sRGB); it goes up in linear light like the patterns. An
  // sRGB texture would keep the darks finer, but the software renderer samples it at a third
  // of the speed, and a figure's skin fills much of a close view. No anisotropic filtering: a
  // rounded body turns away from the eye all round its outline, where the software renderer
  // would take up to eight samples a pixel (a third of the six enemies' frame) for detail the
  // grazing angle hides anyway.
  GLuint image(const std::shared_ptr<const PixelImage>& img) {
    Image& g = images[img.get()];
    // The key is an address, which a new image can inherit from a dead one. An expired owner shows
    // that the stored texture belonged to the old image, so it is replaced.
    if (g.id && !g.owner.expired()) return g.id;
    if (g.id) glDeleteTextures(1, &g.id);
    // Built on the first upload and kept. An sRGB byte of 128 becomes 56: (128 / 255) to the power
    // 2.2 is about 0.2195, times 255.
    static const std::array<std::uint8_t, 256> toLinear8 = [] {
      std::array<std::uint8_t, 256> t{};
      for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::lround(std::pow(i / 255.0, 2.2) * 255.0));
      return t;
    }();
    PixelImage linear = *img;
    // Works on a copy because the image is shared and const. Each fourth byte is alpha, which is
    // no colour and keeps its value.
    for (std::size_t i = 0; i < linear.rgba.size(); ++i)
      if (i % 4 != 3) linear.rgba[i] = toLinear8[linear.rgba[i]];
    g.id = uploadTexture(linear, 1, textureLodBias);
    g.owner = img;
    return g.id;
  }

  // Meshes and images nobody holds any more give their GPU copies back now and then.
  void sweepMeshes() {
    // erase returns the entry after the removed one, so the iterator is stepped by hand only when
    // an entry stays.
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.owner.expired()) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ebo);
        if (it->second.skinVbo) glDeleteBuffers(1, &it->second.skinVbo);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = images.begin(); it != images.end();) {
      if (it->second.owner.expired()) {
        glDeleteTextures(1, &it->second.id);
        it = images.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Creates the names once and gives them new storage only when the size changes. Depth is a
  // renderbuffer because nothing samples it, while the colour has to be a texture for the present
  // pass.
  void ensureFramebuffer(int w, int h) {
    if (fbo && w == fboWidth && h == fboHeight) return;
    if (!fbo) {
      glGenFramebuffers(1, &fbo);
      glGenTextures(1, &fboColor);
      glGenRenderbuffers(1, &fboDepth);
    }
    allocateScreenTexture(fboColor, w, h, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    // With the range cut to level 0 the texture counts as complete without mipmaps. The call acts
    // on the bound texture, so fboColor must still be bound after the allocation.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, fboDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) logError("Renderer: offscreen target incomplete");
    fboWidth = w;
    fboHeight = h;
  }

  // Needs a current context. Most names keep their old values afterwards, so the object must not
  // draw again; releaseGpu drops it at once.
  void release() {
    screenStatic.release();
    glDeleteProgram(lit.id);
    for (auto& entry : skinned) glDeleteProgram(entry.second.id);
    skinned.clear();
    for (auto& [key, img] : images) glDeleteTextures(1, &img.id);
    images.clear();
    glDeleteProgram(lineProgram);
    glDeleteProgram(presentProgram);
    glDeleteVertexArrays(1, &presentVao);
    glDeleteVertexArrays(1, &lineVao);
    glDeleteBuffers(1, &lineVbo);
    for (GLuint& t : albedo) glDeleteTextures(1, &t);
    for (GLuint& t : normal) glDeleteTextures(1, &t);
    for (auto& [id, g] : meshes) {
      glDeleteVertexArrays(1, &g.vao);
      glDeleteBuffers(1, &g.vbo);
      glDeleteBuffers(1, &g.ebo);
      if (g.skinVbo) glDeleteBuffers(1, &g.skinVbo);
    }
    meshes.clear();
    if (fbo) {
      glDeleteFramebuffers(1, &fbo);
      glDeleteTextures(1, &fboColor);
      glDeleteRenderbuffers(1, &fboDepth);
    }
  }
};

namespace {

// Distance from a light to the nearest point of a box; lights beyond their range are dropped.
float lightReach(const LightData& l, const BoundingBox& b) {
  // Clamping the position into the box gives the box's nearest point. For a box from 0 to 2 on
  // each axis, a light at (5, 1, 1) has its nearest point at (2, 1, 1) and a reach of 3; a light
  // inside the box has a reach of 0.
  Vec3 nearest = glm::clamp(l.position, b.min(), b.max());
  return glm::length(nearest - l.position);
}

// Loads one material into `p`, which must be the program in use because glUniform calls act on
// that one. Unit 1 is the active texture unit afterwards.
void setMaterialUniforms(const LitProgram& p, const Material& m, Renderer::Gpu& gpu, bool normalDetail) {
  Vec4 c = m.color();
  // The same curve as srgbToLinear, with negative channels held at 0 and alpha passed through
  // unchanged.
  glUniform4f(p.color, std::pow(std::max(c.r, 0.f), 2.2f), std::pow(std::max(c.g, 0.f), 2.2f),
              std::pow(std::max(c.b, 0.f), 2.2f), c.a);
  Vec3 e = m.isKeywordEnabled("_EMISSION") ? toLinear(Vec3(m.getColor("_EmissionColor"))) : Vec3(0.f);
  glUniform3f(p.emission, e.r, e.g, e.b);
  glUniform1f(p.gloss, std::clamp(m.getFloat("_Glossiness"), 0.f, 1.f));
  glUniform1i(p.unlit, m.shader().kind() == ShaderKind::Unlit ? 1 : 0);
  auto pattern = static_cast<std::size_t>(m.pattern);
  if (pattern >= static_cast<std::size_t>(kPatternCount)) pattern = 0;
  if (m.texture) pattern = 0;  // its own image, with a flat normal
  // Pattern 0 has a flat normal map, so reading it would add nothing.
  glUniform1i(p.useNormalMap, normalDetail && pattern != 0 ? 1 : 0);
  glUniform2f(p.uvScale, m.uvScale.x, m.uvScale.y);
  glActiveTexture(GL_TEXTURE0);
  // The argument runs first: gpu.image may upload and bind a texture of its own on unit 0, and the
  // outer bind then puts the wanted one in place.
  glBindTexture(GL_TEXTURE_2D, m.texture ? gpu.image(m.texture) : gpu.albedo[pattern]);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, gpu.normal[pattern]);
}

}  // namespace

Renderer::Renderer(World& world) : world_(world) {
  // The hook holds a plain `this`, so the renderer must stay alive at the same address for as long
  // as the world runs its Draw stage.
  world.addStageHook(Stage::Draw, [this](float) {
    if (hasTarget_) render(targetWidth_, targetHeight_, targetFramebuffer_);
  });
}

Renderer::~Renderer() = default;  // GPU objects go with releaseGpu(), while a context exists

void Renderer::setTarget(int width, int height, unsigned framebuffer) {
  // A size of zero or less turns the hook's drawing off and leaves the GPU state as it is.
  hasTarget_ = width > 0 && height > 0;
  targetWidth_ = width;
  targetHeight_ = height;
  targetFramebuffer_ = framebuffer;
}

// Does nothing when no frame has been drawn or the state is already gone. A later render builds a
// new Gpu from scratch.
void Renderer::releaseGpu() {
  if (gpu_) gpu_->release();
  gpu_.reset();
}

// Draws one frame into `framebuffer`. The statistics are cleared before the size check, so a
// refused size reports zeros and not the last frame's numbers.
void Renderer::render(int width, int height, unsigned framebuffer) {
  stats_ = {};
  if (width <= 0 || height <= 0) return;
  QualitySettings& quality = world_.service<QualitySettings>();
  RenderSettings& settings = world_.service<RenderSettings>();
  Screen& screen = world_.service<Screen>();
  // The full target size, not the reduced size of the offscreen picture, and set before any
  // camera's matrices are asked for.
  screen.width = width;
  screen.height = height;

  if (!gpu_) {
    // Made on the first frame and not in the constructor, which therefore needs no GL context.
    gpu_ = std::make_unique<Gpu>();
    gpu_->init(quality);
  }
  Gpu& gpu = *gpu_;
  if (gpu.programLevel != quality.qualityLevel()) gpu.makePrograms(quality);
  // The stored values are copies of what the quality returned, so comparing the floats exactly is
  // enough. Going from level 0 to 1 changes only the bias, from 0 to -0.3; from 0 to 2 only the
  // anisotropy, from 1 to 8.
  if (gpu.textureAnisotropy != quality.anisotropy() || gpu.textureLodBias != quality.textureLodBias())
    gpu.makeTextures(quality.anisotropy(), quality.textureLodBias());
  // About every five seconds at 60 frames per second, and ahead of any draw that takes a reference
  // out of the mesh map.
  if (++gpu.frame % 300 == 0) gpu.sweepMeshes();

  // The scene is drawn at the quality's resolution, then stretched onto the target.
  float scale = quality.resolutionScale();
  // Rounded and kept to at least one pixel. At scale 0.75 a 1920x1080 target is drawn at 1440x810.
  int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  gpu.ensureFramebuffer(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, gpu.fbo);
  // The scissor box and the depth mask also limit glClear, so both are opened up before the whole
  // picture is cleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  RenderRegistry& registry = world_.service<RenderRegistry>();
  const std::vector<MeshRenderer*>& renderers = registry.renderers();
  // Must come before merged() is asked below, as the answers go by position in this same renderer
  // list.
  gpu.batches.update(renderers, registry.renderersVersion());
  std::vector<const CullZone*>& rendererZones = gpu.rendererZones;
  // Looked up once per frame and shared by the cameras. A merged renderer gets none here, since
  // its batch carries the zone.
  rendererZones.resize(renderers.size());
  for (std::size_t i = 0; i < renderers.size(); ++i)
    rendererZones[i] = gpu.batches.merged(i) ? nullptr : CullZone::of(renderers[i]->object());
  const std::vector<SkinnedMeshRenderer*>& skins = registry.skins();
  std::vector<const CullZone*>& skinZones = gpu.skinZones;
  skinZones.resize(skins.size());
  for (std::size_t i = 0; i < skins.size(); ++i) skinZones[i] = CullZone::of(skins[i]->object());
  std::vector<LightData>& lights = gpu.lights;
  lights.clear();
  for (Light* l : registry.lights()) {
    if (l->intensity <= 0.f || l->range <= 0.f) continue;
    LightData d;
    d.position = l->transform().position();
    d.direction = l->transform().forward();
    d.color = toLinear(Vec3(l->color)) * l->intensity;
    d.range = l->range;
    if (l->type == LightType::Spot) {
      // spotAngle spans the whole cone. At 60 degrees the half angle is 30, giving a cosOuter of
      // about 0.866 and, at 12 degrees, a cosInner of about 0.978. The clamp keeps the half angle
      // between 0.5 and 89.5 degrees.
      float half = glm::radians(std::clamp(l->spotAngle, 1.f, 179.f) * 0.5f);
      d.cosOuter = std::cos(half);
      d.cosInner = std::cos(half * 0.4f);  // a soft edge: torches have no hard rim
    } else {
      // Lower than any cosine can be, so it cannot be taken for a real cone.
      d.cosOuter = -2.f;
      d.cosInner = -1.f;
    }
    d.zone = CullZone::of(l->object());
    lights.push_back(d);
  }
  int lightCap = std::min(kMaxLights, quality.pixelLightCount());
  bool normalDetail = quality.normalDetail();
  Vec3 ambient = toLinear(Vec3(settings.ambientLight));
  Vec3 fogColor = toLinear(Vec3(settings.fogColor));

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind counter-clockwise about their outward normal in our left-handed world (Y up,
  // +Z forward); the flip into GL's right-handed view space turns that clockwise on screen.
  glFrontFace(GL_CW);
  // These values hold for the whole frame and go out once per program; what depends on the camera
  // follows in each pass.
  gpu.eachLitProgram([&](const LitProgram& p) {
    glUseProgram(p.id);
    glUniform1i(p.albedo, 0);
    glUniform1i(p.normalMap, 1);
    glUniform3f(p.ambient, ambient.r, ambient.g, ambient.b);
    glUniform3f(p.fogColor, fogColor.r, fogColor.g, fogColor.b);
    glUniform4f(p.fog, settings.fogStartDistance, settings.fogEndDistance, settings.fog ? 1.f : 0.f, 0.f);
  });

  const std::vector<Camera*>& cameras = registry.cameras();
  Mat4 lastViewProjection(1.f);
  bool anyCamera = false;
  for (Camera* cam : cameras) {
    ++stats_.cameras;
    // The rect is in fractions of the offscreen picture: x = 0.5 on a width of 1440 starts at
    // pixel 720.
    int vx = static_cast<int>(cam->rect.x * static_cast<float>(w)), vy = static_cast<int>(cam->rect.y * static_cast<float>(h));
    int vw = std::max(1, static_cast<int>(cam->rect.width * static_cast<float>(w)));
    int vh = std::max(1, static_cast<int>(cam->rect.height * static_cast<float>(h)));
    glViewport(vx, vy, vw, vh);
    // glClear ignores the viewport but obeys the scissor, so this keeps a camera's clear inside
    // its own part of the picture.
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    if (cam->clearFlags == CameraClear::Color) {
      Vec3 bg = Vec3(cam->backgroundColor);
      // Fog replaces the camera's own background; otherwise surfaces lost in full fog would stand
      // out against it.
      if (settings.fog) bg = toDisplay(fogColor);
      glClearColor(bg.r, bg.g, bg.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam->clearFlags == CameraClear::DepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }

    Mat4 viewProjection = cam->projectionMatrix() * cam->worldToCameraMatrix();
    lastViewProjection = viewProjection;
    anyCamera = true;
    FrustumPlanes planes = frustumPlanesOf(viewProjection);
    Vec3 eye = cam->transform().position();
    // A zone's contents are seen only by an eye inside its bounds; without a zone they are seen
    // from anywhere.
    auto seen = [&eye](const CullZone* z) { return !z || z->bounds.contains(eye); };
    std::vector<std::pair<float, int>>& order = gpu.lightOrder;
    // The nearest lights that reach a box, nearest first, at most the quality's cap.
    auto nearestLights = [&](const BoundingBox& box, std::array<int, kMaxLights>& out) {
      order.clear();
      for (std::size_t i = 0; i < lights.size(); ++i) {
        if (!seen(lights[i].zone)) continue;  // behind the slabs of another floor
        float d = lightReach(lights[i], box);
        if (d < lights[i].range) order.emplace_back(d, static_cast<int>(i));
      }
      std::size_t n = std::min(order.size(), static_cast<std::size_t>(lightCap));
      // Only the first n places are put in order. Lights at equal distance are ordered by index,
      // so neighbours with the same lights more often give the same list and draw can skip the
      // upload.
      std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end());
      for (std::size_t i = 0; i < n; ++i) out[i] = order[i].second;
      return static_cast<int>(n);
    };

    std::vector<DrawItem>& opaque = gpu.opaque;
    std::vector<DrawItem>& transparent = gpu.transparent;
    std::vector<DrawItem>& outlines = gpu.outlines;
    std::vector<DrawItem>& opaqueSkinned = gpu.opaqueSkinned;
    opaque.clear();
    transparent.clear();
    outlines.clear();
    opaqueSkinned.clear();
    // Files one rigid renderer under the lists that draw it or counts it as culled. The zone test
    // goes first because it needs no transformed box.
    auto add = [&](MeshRenderer* r, const CullZone* zone) {
      if (!r->mesh || r->materials.empty() || r->mesh->indices().empty()) return;
      if (!seen(zone)) {
        ++stats_.culled;
        return;
      }
      const Mat4& model = r->transform().localToWorld();
      BoundingBox b = r->mesh->bounds().transformed(model);
      if (!testPlanesAABB(planes, b)) {
        ++stats_.culled;
        return;
      }
      ++stats_.visible;
      DrawItem item{&r->mesh, &r->materials, nullptr, model, b, glm::length(b.center - eye)};
      // The first material decides for the whole mesh, so submeshes with materials of another kind
      // are sorted and blended along with it.
      ShaderKind kind = r->materials.front()->shader().kind();
      if (kind == ShaderKind::Transparent) transparent.push_back(item);
      else opaque.push_back(item);
      // An outlined object is drawn twice, as itself among the opaque items and later as a shell.
      if (kind == ShaderKind::Outline) outlines.push_back(item);
    };
    for (std::size_t ri = 0; ri < renderers.size(); ++ri)
      if (!gpu.batches.merged(ri)) add(renderers[ri], rendererZones[ri]);
    // A merged batch draws as one while every light that reaches it fits in the light cap, so
    // each of its pieces gets the lights it would get alone; past that, each piece chooses its own
    // and pieces whose choices fit the cap together share a call.
    gpu.groupCount = 0;
    for (const StaticBatches::Batch& batch : gpu.batches.batches()) {
      if (!seen(batch.zone) || !testPlanesAABB(planes, batch.bounds)) {
        // Counted by piece, as if the members had been culled one by one.
        stats_.culled += static_cast<int>(batch.members.size());
        continue;
      }
      int reaching = 0;
      for (const LightData& l : lights)
        if (seen(l.zone) && lightReach(l, batch.bounds) < l.range) ++reaching;
      if (reaching > lightCap) {
        // A group is drawn from a single mesh and material list, so the search covers only groups
        // this batch has opened.
        const int firstGroup = gpu.groupCount;
        for (std::size_t m = 0; m < batch.members.size(); ++m) {
          const BoundingBox& b = batch.memberBounds[m];
          if (!testPlanesAABB(planes, b)) {
            ++stats_.culled;
            continue;
          }
          ++stats_.visible;
          std::array<int, kMaxLights> chosen{};
          const LightSet own = LightSet::of(chosen, nearestLights(b, chosen));
          // The piece goes to the first group whose lights fit the cap together with its own. With
          // a cap of 4, a group holding lights 0, 1, 2 can take a piece with 1, 2, 3, which makes
          // four; a piece with 4, 5 would make six and opens a new group.
          int g = firstGroup;
          while (g < gpu.groupCount && !gpu.groups[static_cast<std::size_t>(g)].set.join(own, lightCap)) ++g;
          if (g == gpu.groupCount) {
            // Entries from earlier cameras or frames are used again. The reference below is taken
            // only after this line, because growing the vector can move its entries.
            if (gpu.groups.size() <= static_cast<std::size_t>(g)) gpu.groups.emplace_back();
            PieceGroup& fresh = gpu.groups[static_cast<std::size_t>(g)];
            fresh.set = own;
            fresh.counts.clear();
            fresh.offsets.clear();
            ++gpu.groupCount;
            // The box and distance are those of the piece that opened the group and serve only for
            // sorting, since draw takes the lights from the group's set.
            opaque.push_back(DrawItem{&batch.mesh, &batch.materials, nullptr, Mat4(1.f), b, glm::length(b.center - eye), g});
          }
          PieceGroup& pg = gpu.groups[static_cast<std::size_t>(g)];
          const Submesh& range = batch.ranges[m];
          pg.counts.push_back(static_cast<GLsizei>(range.indexCount));
          // GL wants the start as a byte offset into the bound index buffer: firstIndex 300
          // becomes 1200.
          pg.offsets.push_back(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(range.firstIndex) * sizeof(std::uint32_t)));
        }
        continue;
      }
      ++stats_.visible;
      ++stats_.batches;
      // The model matrix is the identity because a batch's vertices are already in world space.
      opaque.push_back(DrawItem{&batch.mesh, &batch.materials, nullptr, Mat4(1.f), batch.bounds,
                                glm::length(batch.bounds.center - eye)});
    }
    // Skinned figures go after the rigid opaque meshes, so the program switches once.
    for (std::size_t si = 0; si < skins.size(); ++si) {
      SkinnedMeshRenderer* r = skins[si];
      if (!r->mesh || r->materials.empty() || r->mesh->indices().empty() || r->mesh->skin().empty()) continue;
      BoundingBox b = r->bounds();
      if (!seen(skinZones[si]) || !testPlanesAABB(planes, b)) {
        ++stats_.culled;
        continue;
      }
      ++stats_.visible;
      const float d = glm::length(b.center - eye);
      // The mesh may depend on the distance. Its address is kept, so meshAt has to return a
      // reference that lasts until the pass is drawn. The model stays the identity, as draw sends
      // joint matrices for a figure and no model matrix.
      DrawItem item{&r->meshAt(d), &r->materials, r, Mat4(1.f), b, d};
      if (r->materials.front()->shader().kind() == ShaderKind::Transparent) transparent.push_back(item);
      else opaqueSkinned.push_back(item);
    }
    // Near to far for opaque (early depth rejects the rest); far to near for blending.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.eyeDistance < b.eyeDistance; });
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.eyeDistance > b.eyeDistance; });

    // Sent to each program in advance, because only the draws themselves settle which programs
    // this pass uses.
    gpu.eachLitProgram([&](const LitProgram& p) {
      glUseProgram(p.id);
      glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
      glUniform3f(p.eye, eye.x, eye.y, eye.z);
    });
    const LitProgram* program = nullptr;  // the first draw binds its own
    // What each program last got in this pass: neighbours in the near-to-far order often share
    // their lights, material or (merged batches) their model matrix, and an upload the driver
    // need not see saves it revalidating the draw.
    struct Sent {
      const LitProgram* program = nullptr;
      bool model = false;  // the identity was sent
      // Matches no real count, so a program's first lit draw sends its lights even when there are
      // none.
      int lightCount = -1;
      std::array<int, kMaxLights> lights{};
      const Material* material = nullptr;
    };
    // Starts empty for each camera. Slots go by the program's address, which holds for the frame
    // since programs are rebuilt only at the start of render. A cap of 8 makes four skinned
    // programs and one rigid, which fit the eight slots.
    std::array<Sent, 8> sent{};
    auto sentTo = [&sent](const LitProgram& p) -> Sent& {
      // Slots fill from the front, so reaching a free one proves that the program has none yet.
      for (Sent& s : sent)
        if (s.program == &p || !s.program) {
          s.program = &p;
          return s;
        }
      sent.back() = Sent{&p};  // more programs than slots: the last slot starts afresh
      return sent.back();
    };

    // Draws one item, sending only what its program does not already hold. With `shell` set it
    // draws the outline: no lights are chosen, and the rigid program serves because only rigid
    // items enter that list.
    auto draw = [&](const DrawItem& item, bool shell) {
      std::array<int, kMaxLights> chosen{};
      std::size_t n = 0;
      if (!shell) {
        if (item.group >= 0) {
          const LightSet& set = gpu.groups[static_cast<std::size_t>(item.group)].set;
          chosen = set.lights;
          n = static_cast<std::size_t>(set.count);
        } else {
          n = static_cast<std::size_t>(nearestLights(item.bounds, chosen));
        }
      }
      // The lights have to be chosen before this point, as their number picks the skinned program.
      const LitProgram& want = item.skinned ? gpu.skinnedFor(static_cast<int>(n)) : gpu.lit;
      Sent& last = sentTo(want);
      if (program != &want) {
        program = &want;
        glUseProgram(want.id);
        last.material = nullptr;  // the texture units are shared: the other program rebound them
      }
      const GpuMesh& gm = gpu.mesh(*item.mesh);
      if (item.skinned) {
        // Only a figure a camera draws pays for its joint matrices.
        item.skinned->jointMatrices(gpu.joints);
        if (gpu.joints.empty()) return;  // a skin without bones has nothing to hang on
        const auto count = static_cast<GLsizei>(std::min<std::size_t>(gpu.joints.size(), SkinnedMeshRenderer::kMaxBones));
        // Sent on each skinned draw without a check, since the program is shared by figures in
        // different poses.
        glUniformMatrix4fv(want.bones, count, GL_FALSE, &gpu.joints[0][0][0]);
      } else if (const bool identity = item.model == Mat4(1.f); !identity || !last.model) {
        // Skipped only when this matrix and the last one sent are both the identity; other
        // matrices are not compared.
        glUniformMatrix4fv(want.model, 1, GL_FALSE, &item.model[0][0]);
        // The inverse transpose keeps normals at right angles to their surface under uneven scale:
        // a scale of (2, 1, 1) turns into (0.5, 1, 1) for them.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix3fv(want.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
        last.model = identity;
      }
      if (!shell) {
        // Compares the indices in order, which works because `lights` does not change during the
        // frame. The same lights in another order are simply sent again.
        if (static_cast<int>(n) != last.lightCount || !std::equal(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(n), last.lights.begin())) {
          std::array<Vec4, kMaxLights> posRange{}, color{}, spot{};
          std::array<float, kMaxLights> inner{};
          for (std::size_t i = 0; i < n; ++i) {
            const LightData& l = lights[static_cast<std::size_t>(chosen[i])];
            // The fourth component carries a scalar along: the range here, the outer cosine in
            // `spot`.
            posRange[i] = Vec4(l.position, l.range);
            color[i] = Vec4(l.color, 0.f);
            spot[i] = Vec4(l.direction, l.cosOuter);
            inner[i] = l.cosInner;
          }
          // The shader reads only the first uLightCount slots.
          glUniform1i(want.lightCount, static_cast<GLint>(n));
          if (n > 0) {
            const auto count = static_cast<GLsizei>(n);
            glUniform4fv(want.lightPosRange, count, &posRange[0][0]);
            glUniform4fv(want.lightColor, count, &color[0][0]);
            glUniform4fv(want.lightSpot, count, &spot[0][0]);
            glUniform1fv(want.lightSpotInner, count, inner.data());
          }
          last.lightCount = static_cast<int>(n);
          last.lights = chosen;
        }
      }
      // Has to follow gpu.mesh, which leaves no vertex array bound after an upload.
      glBindVertexArray(gm.vao);
      const auto& subs = (*item.mesh)->submeshes();
      const auto& mats = *item.materials;
      for (std::size_t s = 0; s < subs.size(); ++s) {
        // With four submeshes and two materials the slots used are 0, 1, 1, 1. The list is not
        // empty, because renderers without materials were dropped when the items were gathered. A
        // null slot leaves its submesh undrawn.
        const Material* m = mats[std::min(s, mats.size() - 1)].get();
        if (!m || subs[s].indexCount == 0) continue;
        if (shell) {
          Material rim(Shader::find("Unlit"));
          rim.setColor(m->getColor("_OutlineColor"));
          setMaterialUniforms(want, rim, gpu, false);
          glUniform1f(want.inflate, std::max(0.f, m->getFloat("_Outline")));
          // The program now holds the rim's values, so the next ordinary draw has to send its
          // material in full.
          last.material = nullptr;
        } else if (m != last.material) {
          setMaterialUniforms(want, *m, gpu, normalDetail);
          // Undoes what a shell may have left in this program; the value would otherwise persist
          // and swell later meshes.
          glUniform1f(want.inflate, 0.f);
          last.material = m;
        }
        // The group's ranges stand in for the submesh's own, so a batch mesh must have a single
        // submesh or its pieces would be drawn once for each.
        if (item.group >= 0) {
          const PieceGroup& g = gpu.groups[static_cast<std::size_t>(item.group)];
          glMultiDrawElements(GL_TRIANGLES, g.counts.data(), GL_UNSIGNED_INT, g.offsets.data(),
                              static_cast<GLsizei>(g.counts.size()));
        } else {
          glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(subs[s].indexCount), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(static_cast<std::uintptr_t>(subs[s].firstIndex) * sizeof(std::uint32_t)));
        }
        ++stats_.drawCalls;
      }
    };

    glDisable(GL_BLEND);
    for (const DrawItem& item : opaque) draw(item, false);
    std::sort(opaqueSkinned.begin(), opaqueSkinned.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.eyeDistance < b.eyeDistance; });
    for (const DrawItem& item : opaqueSkinned) draw(item, false);
    // The outline is the back of a slightly inflated copy: only its rim shows around the object.
    glCullFace(GL_FRONT);
    // Drawn after the opaque items, whose depth hides the part of the shell that lies behind the
    // object.
    for (const DrawItem& item : outlines) draw(item, true);
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are tested against the opaque depth but do not write their own, so they
    // cannot block one another.
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : transparent) {
      if (item.skinned) {
        // A see-through figure shows only its nearest surface (not the hair behind its face):
        // its depth goes down first, unseen, then its colour over that.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_TRUE);
        draw(item, false);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
      }
      // After a depth-only draw this one meets exactly the depths just written. It passes because
      // the test is GL_LEQUAL; with GL_LESS no colour would appear.
      draw(item, false);
    }
    // Must be restored for the next camera, whose depth clear would otherwise be masked out.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);

  // Debug lines, over everything, from the last camera drawn.
  if (DebugDraw* debug = world_.findService<DebugDraw>(); debug && anyCamera && !debug->lines().empty()) {
    std::vector<float>& data = gpu.lineData;
    data.clear();
    for (const DebugLine& l : debug->lines())
      for (const Vec3& p : {l.from, l.to}) data.insert(data.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gpu.lineProgram);
    glUniformMatrix4fv(gpu.lineViewProjection, 1, GL_FALSE, &lastViewProjection[0][0]);
    glBindVertexArray(gpu.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.lineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    // Two vertices per line at seven floats each: ten lines fill 140 floats and draw 20 vertices.
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(data.size() / 7));
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
  }

  const ScreenStatic* snow = nullptr;
  // Only the strongest static is shown. On equal alpha the first in the list wins, and an alpha of
  // 0 or less is passed over.
  for (const ScreenStatic* s : registry.statics())
    if (s->alpha > 0.f && (!snow || s->alpha > snow->alpha)) snow = s;
  if (snow) {
    // Takes the place of the plain present below, so it gets both framebuffers and both sizes.
    gpu.screenStatic.apply(gpu.fbo, w, h, framebuffer, width, height, snow->alpha, snow->tint,
                           static_cast<float>(world_.time().unscaledTime));
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    // The scene passes leave depth testing and culling on, and either could reject the triangle
    // that carries the picture.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(gpu.presentProgram);
    // The last material left unit 1 active, while the present program samples unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu.fboColor);
    glBindVertexArray(gpu.presentVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);  // never left bound while the next frame draws into it
    glEnable(GL_DEPTH_TEST);
  }
  // Whichever way the picture was presented, the target ends up bound with its full viewport,
  // ready for whatever is drawn on top.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  glUseProgram(0);
}

}  // namespace lk
