/*
 * Collects lines and labels through the frame and empties both lists in an EndOfFrame hook, so a
 * caller has to push them again to keep them showing. Boxes are stored as plain lines. The set of
 * overlay names outlives the frame, and pushing does not consult it: testing overlay() first is up
 * to the caller.
 */
#include "platform/debug/DebugDraw.h"

#include <cstdio>

namespace lk {

DebugDraw::DebugDraw(World& world) {
  // Lines live for one frame: cleared once the frame has been drawn.
  world.addStageHook(Stage::EndOfFrame, [this](float) {
    lines_.clear();
    labels_.clear();
  });
}

void DebugDraw::setOverlay(std::string_view name, bool on) {
  if (on) on_.emplace(name);
  else if (auto it = on_.find(name); it != on_.end()) on_.erase(it);
}

void DebugDraw::line(const Vec3& from, const Vec3& to, const Vec4& color) { lines_.push_back({from, to, color}); }

void DebugDraw::box(const Mat4& m, const Vec3& h, const Vec4& color) {
  Vec3 c[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the signs of x, y and z: i = 5 is (+x, -y, +z). kEdges joins the
    // corners whose numbers differ in one bit.
    Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    c[i] = Vec3(m * Vec4(local, 1.f));
  }
  static constexpr int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                        {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : kEdges) line(c[e[0]], c[e[1]], color);
}

void DebugDraw::label(const Vec3& at, std::string text, const Vec4& color) {
  labels_.push_back({at, std::move(text), color});
}

std::string DebugDraw::text() const {
  std::string out;
  char buf[160];
  for (const auto& l : lines_) {
    std::snprintf(buf, sizeof buf, "line (%.2f, %.2f, %.2f) -> (%.2f, %.2f, %.2f)\n", l.from.x, l.from.y, l.from.z,
                  l.to.x, l.to.y, l.to.z);
    out += buf;
  }
  for (const auto& l : labels_) {
    std::snprintf(buf, sizeof buf, "label (%.2f, %.2f, %.2f) ", l.at.x, l.at.y, l.at.z);
    out += buf + l.text + "\n";
  }
  return out;
}

}  // namespace lk
