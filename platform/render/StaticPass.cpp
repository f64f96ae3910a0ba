/*
 * Draws the finished picture with static over it, sampling a private copy so that source and
 * target stay plain framebuffers. The first apply() builds the shader and GL objects; each later
 * one resizes the copy if needed, blits the source into it and draws one screen-covering triangle
 * onto the target. If the program does not link, apply() falls back to a stretched blit. release()
 * drops the GL objects, and a later apply() can build them again.
 */
#include "platform/render/StaticPass.h"

#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "platform/render/ScreenTexture.h"
#include "platform/render/Shaders.h"

namespace lk {
namespace {

// All effects scale with s, so at 0 the picture passes through unchanged. At s = 0.5 the tear
// threshold is 1 - 0.3 = 0.7, so about three bands in ten slip, each row by at most 0.5 * 0.12 *
// 0.5 = 0.03 of the width. Snow is mixed in at up to 0.8, which leaves a fifth of the picture at
// full strength.
constexpr const char* kFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uPicture;
uniform float uStrength;  // 0..1
uniform vec3 uTint;
uniform float uTime;
uniform vec2 uSize;       // pixels of the target
out vec4 fragColor;

// Even white noise from whole-number inputs (pixel blocks, frames), with no visible pattern.
float hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}

void main() {
  float s = clamp(uStrength, 0.0, 1.0);
  vec2 uv = vUv;
  float row = floor(uv.y * uSize.y / 3.0);
  float frame = floor(uTime * 24.0);
  // Bands of the picture slip sideways, more and wider as the static grows.
  float band = hash(vec2(floor(uv.y * 18.0 + uTime * 3.0), frame));
  float tear = step(1.0 - s * 0.6, band) * (hash(vec2(row, frame)) - 0.5) * 0.12 * s;
  float wobble = sin(uv.y * 40.0 + uTime * 9.0) * 0.004 * s;
  uv.x += tear + wobble;
  // The picture rolls a little.
  uv.y = fract(uv.y + s * s * 0.03 * sin(uTime * 1.3));
  // Colour fringes pull apart.
  float split = 0.006 * s;
  vec3 picture = vec3(texture(uPicture, uv + vec2(split, 0.0)).r, texture(uPicture, uv).g,
                      texture(uPicture, uv - vec2(split, 0.0)).b);
  float grey = dot(picture, vec3(0.299, 0.587, 0.114));
  picture = mix(picture, vec3(grey), s);
  // Snow, in blocks of two pixels, and the dark scan lines rolling down.
  float snow = hash(floor(vUv * uSize / 2.0) + vec2(frame * 97.0, frame * 61.0));
  float lines = 0.5 + 0.5 * sin((vUv.y * uSize.y * 0.5 + uTime * 60.0) * 3.14159);
  vec3 noise = uTint * snow;
  vec3 c = mix(picture, noise, s * 0.8);
  c *= 1.0 - s * 0.35 * lines;
  // A bright line sweeps up now and then.
  float sweep = smoothstep(0.015, 0.0, abs(fract(vUv.y - uTime * 0.35) - 0.5));
  c += uTint * sweep * s * 0.35;
  fragColor = vec4(c, 1.0);
}
)";

unsigned compile(GLenum type, const char* body) {
  GLuint shader = glCreateShader(type);
  // The version line goes in as the first string because GLSL allows only comments and blanks
  // before it; the body itself has none.
  const char* parts[2] = {shaders::kShaderVersion, body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    logError("StaticPass: shader does not compile: ", log);
  }
  // A shader that failed is still returned; the link then fails as well, and init() handles both
  // cases there.
  return shader;
}

}  // namespace

void StaticPass::init() {
  const GLuint v = compile(GL_VERTEX_SHADER, shaders::kScreenTriangleVertex);
  const GLuint f = compile(GL_FRAGMENT_SHADER, kFragment);
  program_ = glCreateProgram();
  glAttachShader(program_, v);
  glAttachShader(program_, f);
  glLinkProgram(program_);
  // Attached shaders are only marked here and go away together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    logError("StaticPass: the static shader does not link; the static is left out");
    // Stops apply() from trying again, and logging again, on each frame.
    failed_ = true;
    return;
  }
  strengthAt_ = glGetUniformLocation(program_, "uStrength");
  tintAt_ = glGetUniformLocation(program_, "uTint");
  timeAt_ = glGetUniformLocation(program_, "uTime");
  sizeAt_ = glGetUniformLocation(program_, "uSize");
  pictureAt_ = glGetUniformLocation(program_, "uPicture");
  glGenVertexArrays(1, &vao_);
  glGenFramebuffers(1, &copyFbo_);
  glGenTextures(1, &copyTexture_);
}

void StaticPass::ensureCopy(int w, int h) {
  if (w == copyWidth_ && h == copyHeight_) return;
  // Tears, wobble and colour fringes push u past the edges, where mirroring continues the picture
  // without a hard seam. Vertically the roll wraps round, so v repeats.
  allocateScreenTexture(copyTexture_, w, h, GL_MIRRORED_REPEAT, GL_REPEAT);
  glBindFramebuffer(GL_FRAMEBUFFER, copyFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copyTexture_, 0);
  copyWidth_ = w;
  copyHeight_ = h;
}

void StaticPass::apply(unsigned source, int w, int h, unsigned target, int width, int height, float strength,
                       const Vec3& tint, float seconds) {
  if (!program_ && !failed_) init();
  if (failed_) {
    // The plain copy, as without static.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    return;
  }
  // This has to come before the read and draw bindings below, since on a resize it binds
  // GL_FRAMEBUFFER, which replaces both.
  ensureCopy(w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFbo_);
  // Same size on both sides, so nearest copies pixel for pixel; any scaling to the target happens
  // when the triangle samples the copy with linear filtering.
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, copyTexture_);
  glUniform1i(pictureAt_, 0);
  glUniform1f(strengthAt_, strength);
  glUniform3f(tintAt_, tint.r, tint.g, tint.b);
  glUniform1f(timeAt_, seconds);
  // The target's size, not the copy's, so snow blocks and scan lines keep their size in output
  // pixels whatever resolution the picture was rendered at.
  glUniform2f(sizeAt_, static_cast<float>(width), static_cast<float>(height));
  // The vertex array holds no attributes, but a core profile needs one bound to draw. The corners
  // come from gl_VertexID: (-1,-1), (3,-1) and (-1,3) in clip space.
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // Only depth testing is switched back on; blending and face culling stay off for whatever draws
  // next.
  glEnable(GL_DEPTH_TEST);
}

void StaticPass::release() {
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (copyFbo_) glDeleteFramebuffers(1, &copyFbo_);
  if (copyTexture_) glDeleteTextures(1, &copyTexture_);
  program_ = vao_ = copyFbo_ = copyTexture_ = 0;
  // Zeroed sizes make ensureCopy() allocate again for a new texture, even at the same resolution.
  copyWidth_ = copyHeight_ = 0;
}

}  // namespace lk
