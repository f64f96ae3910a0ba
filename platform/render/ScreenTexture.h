// A screen-sized colour texture (re)allocated in place: the offscreen target and the static
// pass's copy of the picture differ only in how they wrap.
#pragma once

#include <epoxy/gl.h>

namespace lk {

inline void allocateScreenTexture(GLuint texture, int w, int h, GLint wrapS, GLint wrapT) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
}

}  // namespace lk
