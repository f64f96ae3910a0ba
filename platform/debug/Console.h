// The in-game debug console: the log, the object tree with active flags, the selected
// object's inspected fields (editable) and operations, and the debug overlay switches. Drawn
// with plain ImGui widgets inside a frame the UI renderer has begun.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Handle.h"

namespace lk {

class World;
class Object;
class Component;

class Console {
 public:
  bool open = false;
  void toggle() { open = !open; }

  // Call between ImGui::NewFrame and ImGui::Render.
  void draw(World& world);

  void select(Object* o) { selected_ = ObjectRef(o); }
  Object* selected() const { return selected_.get(); }

 private:
  void drawLog();
  void drawTree(World& world);
  void drawNode(Object& o);
  void drawInspector();
  void drawComponent(Component& c, int index);
  void drawOverlays(World& world);
  void edit(Component& c, const std::string& field, std::string text);
  static Component* liveComponent(const ObjectRef& object, std::uint64_t serial);

  ObjectRef selected_;
  char objectFilter_[64] = {};
  char logFilter_[64] = {};
  bool showInfo_ = true, showWarnings_ = true, showErrors_ = true;
  bool followLog_ = true;
  std::string lastError_;
  std::vector<std::function<void()>> actions_;
};

}  // namespace lk
