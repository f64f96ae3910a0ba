/*
 * Computes surface textures from hashed noise. Each pattern function turns a UV position into a
 * Texel of colour, height and gloss, and sample picks the function for the requested pattern.
 * generateSurface first fills a grid of texels at the pixel centres, then makes a second pass that
 * packs the colours and turns height differences between neighbours into normals. Nothing is kept
 * between calls, so pattern and size alone decide the pixels.
 */
#include "platform/render/Textures.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace lk {
namespace {

// Unsigned arithmetic wraps by definition, so the overflowing products are well defined. The
// shifts fold high bits into the low ones, which matters because rand01 keeps just the low 24.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// A float holds 24-bit integers exactly, so no precision is lost before the division; both 0 and 1
// can come out.
float rand01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  return static_cast<float>(hash(x, y, seed) & 0xffffff) / static_cast<float>(0xffffff);
}

// Value noise on a lattice of `period` cells that wraps, so the texture tiles.
float valueNoise(float u, float v, int period, std::uint32_t seed) {
  float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
  auto at = [&](int i, int j) {
    // The remainder of a negative number is negative in C++, hence the added period: with period
    // 4, i = -1 gives -1, then 3, and i = 4 gives 0.
    auto wi = static_cast<std::uint32_t>(((i % period) + period) % period);
    auto wj = static_cast<std::uint32_t>(((j % period) + period) % period);
    return rand01(wi, wj, seed);
  };
  // These weights have zero slope at 0 and 1, so neighbouring cells join without a crease; fx =
  // 0.25 becomes about 0.156.
  float sx = fx * fx * (3.f - 2.f * fx), sy = fy * fy * (3.f - 2.f * fy);
  float a = at(xi, yi), b = at(xi + 1, yi), c = at(xi, yi + 1), d = at(xi + 1, yi + 1);
  return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

float fbm(float u, float v, int basePeriod, int octaves, std::uint32_t seed) {
  float sum = 0.f, amp = 0.5f, norm = 0.f;
  int period = basePeriod;
  for (int o = 0; o < octaves; ++o) {
    // Each octave gets its own seed, otherwise they would all read the same lattice values near
    // the origin.
    sum += amp * valueNoise(u, v, period, seed + static_cast<std::uint32_t>(o) * 17u);
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

struct Texel {
  Vec3 color;
  // Only differences between neighbouring heights reach the normal map, so adding a constant to a
  // pattern's heights changes nothing.
  float height;  // 0..1
  float gloss;   // 0..1
};

Texel concrete(float u, float v) {
  float n = fbm(u, v, 4, 6, 11);
  float fine = fbm(u, v, 32, 3, 12);
  float stain = glm::smoothstep(0.55f, 0.75f, fbm(u, v, 2, 4, 13));
  // Splits the surface into 256 by 256 cells and pits about 1.5% of them; at size 256 a cell is
  // exactly one pixel.
  float pit = rand01(static_cast<std::uint32_t>(u * 256.f), static_cast<std::uint32_t>(v * 256.f), 14) > 0.985f ? 1.f : 0.f;
  float g = 0.22f + 0.18f * n + 0.06f * fine - 0.10f * stain - 0.05f * pit;
  Vec3 c = Vec3(g * 0.98f, g * 0.97f, g * 0.93f) * Vec3(1.f - 0.1f * stain, 1.f - 0.05f * stain, 1.f - 0.15f * stain);
  return {c, 0.25f * n + 0.12f * fine - 0.1f * pit, 0.15f + 0.1f * stain};
}

Texel tiles(float u, float v) {
  const int perSide = 4;
  float tu = u * perSide, tv = v * perSide;
  float fu = tu - std::floor(tu), fv = tv - std::floor(tv);
  // Distance to the nearest tile edge, in tile widths: 0 on the edge, 0.5 at the centre. The next
  // line makes full grout up to 0.015 and none from 0.035.
  float grout = std::min(std::min(fu, 1.f - fu), std::min(fv, 1.f - fv));
  float line = 1.f - glm::smoothstep(0.015f, 0.035f, grout);
  auto ti = static_cast<std::uint32_t>(std::floor(tu)), tj = static_cast<std::uint32_t>(std::floor(tv));
  float shade = 0.85f + 0.15f * rand01(ti, tj, 21);
  float dirt = fbm(u, v, 4, 5, 22);
  Vec3 tile = Vec3(0.40f, 0.43f, 0.40f) * shade * (0.6f + 0.5f * dirt);
  Vec3 groutColor = Vec3(0.12f, 0.11f, 0.10f) * (0.6f + 0.6f * dirt);
  float cracked = glm::smoothstep(0.62f, 0.7f, fbm(u, v, 2, 3, 24));  // only some tiles are cracked
  // Cracks follow the contour where the noise passes 0.5: the ridge peaks at 1 there and is cut
  // off once the noise is 0.015 away, leaving thin lines.
  float crack = glm::smoothstep(0.97f, 1.f, 1.f - std::abs(fbm(u, v, 8, 3, 23) - 0.5f) * 2.f) * 0.7f * cracked;
  Vec3 c = glm::mix(tile, groutColor, std::max(line, crack));
  return {c, 1.f - line - 0.4f * crack, glm::mix(0.75f, 0.1f, line) * (1.1f - dirt * 0.6f)};
}

Texel metal(float u, float v) {
  float streak = fbm(u * 0.05f, v, 64, 3, 31);  // stretched along u: brushed
  float blotch = fbm(u, v, 3, 5, 32);
  // Two panels a tile with rivets along their edges.
  float pv = v * 2.f, fv = pv - std::floor(pv);
  float seam = 1.f - glm::smoothstep(0.005f, 0.02f, std::min(fv, 1.f - fv));
  // Sixteen rivets across u, in rows at 0.06 and 0.94 of each panel's height. A panel spans half
  // of v, so the factor 8 gives ry the same scale as u * 16 and the rivets come out round.
  float rx = u * 16.f - std::floor(u * 16.f) - 0.5f, ry = (fv < 0.5f ? fv - 0.06f : fv - 0.94f) * 8.f;
  float rivet = 1.f - glm::smoothstep(0.12f, 0.2f, std::sqrt(rx * rx + ry * ry));
  // Seams rust sooner: a blotch of 0.5 is bare steel on the open panel but reaches 0.7 on a seam,
  // which is half rusted.
  float rust = glm::smoothstep(0.6f, 0.8f, blotch + 0.2f * seam);
  Vec3 steel = Vec3(0.17f, 0.18f, 0.19f) * (0.8f + 0.3f * streak);
  Vec3 c = glm::mix(steel, Vec3(0.28f, 0.13f, 0.06f), rust) * (1.f - 0.6f * seam);
  return {c, 0.5f + 0.5f * rivet - 0.5f * seam + 0.1f * streak, glm::mix(0.8f, 0.2f, rust)};
}

Texel wood(float u, float v) {
  const int planks = 4;
  float pu = u * planks, fu = pu - std::floor(pu);
  auto plank = static_cast<std::uint32_t>(std::floor(pu));
  float offset = rand01(plank, 0, 41);
  float gap = 1.f - glm::smoothstep(0.01f, 0.03f, std::min(fu, 1.f - fu));
  // Grain runs along v: the lines vary across the plank and only wander a little along it.
  float grain = fbm(u, v, 4, 4, 42);
  float fibre = fbm(u, v, 64, 2, 44);
  // The factor is close to two pi, so each whole step of the sum is one ring: about seven across a
  // plank, bent by the grain. The offset shifts the phase per plank, so rings don't run on across
  // a gap.
  float rings = 0.5f + 0.5f * std::sin((fu * 7.f + grain * 1.2f + offset * 10.f) * 6.2831f);
  rings = rings * 0.8f + 0.2f * fibre;
  Vec3 base = Vec3(0.30f, 0.17f, 0.08f) * (0.8f + 0.4f * rand01(plank, 1, 43));
  Vec3 c = base * (0.75f + 0.35f * rings) * (1.f - 0.7f * gap);
  return {c, 0.6f + 0.2f * rings - 0.6f * gap, 0.3f};
}

// Institutional paint: a dark band to about 1.2 m (with 0.3 UV per metre), pale above,
// grime rising from the floor and rust-coloured runs from above, peeling in patches.
Texel paintedWall(float u, float v) {
  float n = fbm(u, v, 4, 6, 51);
  float peel = glm::smoothstep(0.70f, 0.72f, fbm(u, v, 3, 5, 52));
  float band = glm::smoothstep(0.355f, 0.365f, v);
  // Centred on the band's colour change at v = 0.36, so the dark stripe covers the blend between
  // the two paints.
  float stripe = 1.f - glm::smoothstep(0.004f, 0.008f, std::abs(v - 0.36f));
  float runs = glm::smoothstep(0.55f, 0.9f, fbm(u * 6.f, v * 0.15f, 8, 3, 54)) * glm::smoothstep(0.4f, 0.95f, v);
  float grime = (1.f - glm::smoothstep(0.f, 0.3f, v)) * (0.5f + 0.5f * fbm(u, v, 6, 4, 53));
  Vec3 lower = Vec3(0.10f, 0.16f, 0.12f);
  Vec3 upper = Vec3(0.36f, 0.37f, 0.32f);
  Vec3 paint = glm::mix(lower, upper, band) * (0.85f + 0.25f * n);
  paint = glm::mix(paint, Vec3(0.05f, 0.05f, 0.04f), stripe * 0.8f);
  // Layer order matters from here: grime darkens paint and stripe, runs lie over the grime, and
  // peeling comes last so that bare patches show concrete without any of them.
  paint *= 1.f - 0.55f * grime;
  paint = glm::mix(paint, Vec3(0.16f, 0.09f, 0.05f), runs * 0.6f);
  Vec3 under = concrete(u, v).color * 0.7f;
  Vec3 c = glm::mix(paint, under, peel);
  return {c, 0.7f - 0.15f * peel + 0.05f * n, glm::mix(0.45f, 0.08f, std::max(peel, grime))};
}

Texel sample(SurfacePattern p, float u, float v) {
  switch (p) {
    case SurfacePattern::Concrete: return concrete(u, v);
    case SurfacePattern::Tiles: return tiles(u, v);
    case SurfacePattern::Metal: return metal(u, v);
    case SurfacePattern::Wood: return wood(u, v);
    case SurfacePattern::PaintedWall: return paintedWall(u, v);
    case SurfacePattern::None: break;
  }
  // For None, or a value outside the enum: plain white with a constant height, which makes every
  // normal point straight out.
  return {Vec3(1.f), 0.5f, 0.3f};
}

// Clamps first because converting an out-of-range float to a byte is undefined; adding 0.5 rounds
// to nearest, so 0.5 becomes 128.
std::uint8_t toByte(float x) { return static_cast<std::uint8_t>(std::clamp(x, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

SurfaceImages generateSurface(SurfacePattern pattern, int size) {
  size = std::max(4, size);
  auto count = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  // All heights must exist before the normals are made, since each normal reads neighbours on all
  // four sides.
  std::vector<Texel> texels(count);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      texels[static_cast<std::size_t>(y * size + x)] =
          sample(pattern, (static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                 (static_cast<float>(y) + 0.5f) / static_cast<float>(size));

  SurfaceImages out;
  out.albedo = {size, size, std::vector<std::uint8_t>(count * 4)};
  out.normal = {size, size, std::vector<std::uint8_t>(count * 4)};
  const float bump = 3.f;  // relief strength: height units per texel in the slope
  // Wraps at the borders so edge normals take their slope from the opposite side. Adding size once
  // covers the single step outside that the loop below takes.
  auto heightAt = [&](int x, int y) {
    x = (x + size) % size;
    y = (y + size) % size;
    return texels[static_cast<std::size_t>(y * size + x)].height;
  };
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      std::size_t i = static_cast<std::size_t>(y * size + x);
      const Texel& t = texels[i];
      out.albedo.rgba[i * 4 + 0] = toByte(t.color.r);
      out.albedo.rgba[i * 4 + 1] = toByte(t.color.g);
      out.albedo.rgba[i * 4 + 2] = toByte(t.color.b);
      out.albedo.rgba[i * 4 + 3] = 255;
      float dx = (heightAt(x + 1, y) - heightAt(x - 1, y)) * bump;
      float dy = (heightAt(x, y + 1) - heightAt(x, y - 1)) * bump;
      // The normal leans away from rising ground. A height difference of 0.1 along x gives dx =
      // 0.3, a normal of about (-0.287, 0, 0.958) and the bytes 91, 128, 250.
      Vec3 n = glm::normalize(Vec3(-dx, -dy, 1.f));
      out.normal.rgba[i * 4 + 0] = toByte(n.x * 0.5f + 0.5f);
      out.normal.rgba[i * 4 + 1] = toByte(n.y * 0.5f + 0.5f);
      out.normal.rgba[i * 4 + 2] = toByte(n.z * 0.5f + 0.5f);
      out.normal.rgba[i * 4 + 3] = toByte(t.gloss);
    }
  return out;
}

}  // namespace lk
