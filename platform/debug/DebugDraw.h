// Debug overlays: facilities and game components push lines and labels here each frame when
// an overlay is switched on; the renderer draws them and headless runs can print them as text.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace lk {

struct DebugLine {
  Vec3 from, to;
  Vec4 color;
};

struct DebugLabel {
  Vec3 at;
  std::string text;
  Vec4 color;
};

class DebugDraw : public Service {
 public:
  explicit DebugDraw(World& world);

  // Overlays by name: "colliders", "triggers", "navmesh", "paths", "sight", "enemies" ...
  void setOverlay(std::string_view name, bool on);
  bool overlay(std::string_view name) const { return on_.count(name) != 0; }
  const std::set<std::string, std::less<>>& overlays() const { return on_; }

  void line(const Vec3& from, const Vec3& to, const Vec4& color);
  void box(const Mat4& transform, const Vec3& halfExtents, const Vec4& color);
  void label(const Vec3& at, std::string text, const Vec4& color = Vec4(1.f));

  // What was pushed since the last frame ended.
  const std::vector<DebugLine>& lines() const { return lines_; }
  const std::vector<DebugLabel>& labels() const { return labels_; }
  // The overlays as plain text, one item a line, for headless runs.
  std::string text() const;

 private:
  std::set<std::string, std::less<>> on_;
  std::vector<DebugLine> lines_;
  std::vector<DebugLabel> labels_;
};

}  // namespace lk
