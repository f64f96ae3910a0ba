// Small walkable levels for the navigation tests, built from boxes.
#pragma once

#include "platform/nav/NavMesh.h"

namespace lk::navtest {

constexpr float kFrame = 1.f / 60.f;

inline void floorSlab(NavInput& in, float x0, float z0, float x1, float z1, float y = 0.f) {
  in.addBox(Vec3(x0, y - 0.2f, z0), Vec3(x1, y, z1));
}

inline void wall(NavInput& in, float x0, float z0, float x1, float z1, float y = 0.f) {
  in.addBox(Vec3(x0, y, z0), Vec3(x1, y + 2.5f, z1));
}

// Two 10 m x 10 m rooms side by side along x, split by a wall at x 10..10.4. `gapFrom` ..
// `gapTo` (z) is left open as a doorway; an empty range closes the wall.
inline NavInput twoRooms(float gapFrom, float gapTo) {
  NavInput in;
  floorSlab(in, 0.f, 0.f, 20.4f, 10.f);
  if (gapTo > gapFrom) {
    wall(in, 10.f, 0.f, 10.4f, gapFrom);
    wall(in, 10.f, gapTo, 10.4f, 10.f);
  } else {
    wall(in, 10.f, 0.f, 10.4f, 10.f);
  }
  return in;
}

// Fifteen steps of 0.18 m by 0.3 m at x 8..10, climbing from z 8.5 (floor) to z 4 (2.7 m).
inline void stairs(NavInput& in) {
  for (int i = 0; i < 15; ++i) {
    const float top = 0.18f * static_cast<float>(i + 1);
    const float z0 = 4.f + 0.3f * static_cast<float>(14 - i);
    in.addBox(Vec3(8.f, 0.f, z0), Vec3(10.f, top, z0 + 0.3f));
  }
}

// A 10 m x 10 m floor with a gallery 2.7 m up over z 0..4, reached by `stairs`.
inline NavInput gallery(bool withStairs) {
  NavInput in;
  floorSlab(in, 0, 0, 10, 10);
  floorSlab(in, 0, 0, 10, 4, 2.7f);
  if (withStairs) stairs(in);
  return in;
}

inline void run(World& w, float seconds) {
  const int frames = static_cast<int>(seconds * 60.f + 0.5f);
  for (int i = 0; i < frames; ++i) w.step(kFrame);
}

}  // namespace lk::navtest
