// Surface patterns drawn at start-up (the game ships no image files): colour, and a relief
// map whose normals give walls and floors their bumps.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Material.h"

namespace lk {

struct PixelImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows bottom to top, 4 bytes a pixel
};

struct SurfaceImages {
  PixelImage albedo;   // colour in linear light; alpha unused (255)
  PixelImage normal;   // tangent-space normal packed 0..255, alpha = glossiness
};

// Tileable in both directions; the same pattern and size always give the same pixels.
SurfaceImages generateSurface(SurfacePattern pattern, int size = 256);

}  // namespace lk
