// The forward renderer: every active MeshRenderer seen by each enabled camera (frustum
// culled), lowest camera depth first, lit by its nearest lights, fogged, then the debug lines.
//
// Headless runs never touch GL: the renderer only draws once the window gives it a target,
// and builds its GPU objects (programs, textures, meshes) on the first frame it draws.
#pragma once

#include <memory>

#include "platform/core/World.h"

namespace lk {

struct RenderStats {
  int cameras = 0;
  int visible = 0;     // renderers that passed the frustum test, summed over cameras
  int culled = 0;
  int drawCalls = 0;
  int batches = 0;     // merged static batches drawn, summed over cameras
};

class Renderer : public Service {
 public:
  explicit Renderer(World& world);
  ~Renderer() override;

  // The window sets this each frame; the frame is then drawn in the world's draw stage, while
  // the frame's debug lines are still there. Framebuffer 0 is the window's back buffer.
  void setTarget(int width, int height, unsigned framebuffer = 0);
  void clearTarget() { hasTarget_ = false; }
  // Draws now into `framebuffer`; needs a current GL 3.3 core (or ES 3.0) context.
  void render(int width, int height, unsigned framebuffer = 0);
  // Frees every GPU object; call while the context is still current, before it is destroyed.
  void releaseGpu();

  const RenderStats& lastStats() const { return stats_; }

  struct Gpu;

 private:
  World& world_;
  std::unique_ptr<Gpu> gpu_;
  bool hasTarget_ = false;
  int targetWidth_ = 0, targetHeight_ = 0;
  unsigned targetFramebuffer_ = 0;
  RenderStats stats_;
};

}  // namespace lk
