// The renderer's last pass for a ScreenStatic: the finished picture is copied into a texture of
// its own and drawn onto the target through the static shader, in place of the plain copy. Only
// runs while some static shows; costs one extra copy and a full-screen draw then.
#pragma once

#include "platform/core/Math.h"

namespace lk {

class StaticPass {
 public:
  StaticPass() = default;
  StaticPass(const StaticPass&) = delete;
  StaticPass& operator=(const StaticPass&) = delete;

  // Draws `source` (a framebuffer of w x h) onto `target` (width x height) with the static of
  // `strength` 0..1 and `tint` (sRGB); `seconds` moves the snow and the roll.
  void apply(unsigned source, int w, int h, unsigned target, int width, int height, float strength, const Vec3& tint,
             float seconds);
  // Needs the context still current.
  void release();

 private:
  void init();
  void ensureCopy(int w, int h);

  unsigned program_ = 0, vao_ = 0, copyFbo_ = 0, copyTexture_ = 0;
  int strengthAt_ = -1, tintAt_ = -1, timeAt_ = -1, sizeAt_ = -1, pictureAt_ = -1;
  int copyWidth_ = 0, copyHeight_ = 0;
  bool failed_ = false;
};

}  // namespace lk
