/*
 * Draws a debug window with tabs for the object tree and its inspector, the log and the debug
 * overlays. The tree sets selected_, which the inspector resolves anew on each draw. Changes to
 * objects and components aren't made while the widgets are drawn: they are queued in actions_ as
 * closures and run at the end of draw(), after looking their target up again. Overlay switches,
 * the selection and clearing the log take effect at once.
 */
#include "platform/debug/Console.h"

#include <imgui.h>

#include <array>
#include <cstring>
#include <string_view>

#include "platform/core/Inspector.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/debug/DebugDraw.h"

namespace lk {

namespace {

// These get a checkbox even while off, in this order; drawOverlays adds other names only while
// they are switched on.
constexpr std::array<const char*, 6> kKnownOverlays = {"colliders", "triggers", "navmesh", "paths", "sight", "enemies"};

// A plain search that ignores case for ASCII letters only; an empty needle matches everything.
// "sman" is found in "DaysManager" at position 3.
bool contains(std::string_view hay, const char* needle) {
  if (!needle[0]) return true;
  std::string_view n(needle);
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  // Written as a sum because the sizes are unsigned: hay.size() - n.size() would wrap round for a
  // needle longer than the text.
  for (std::size_t i = 0; i + n.size() <= hay.size(); ++i) {
    std::size_t k = 0;
    while (k < n.size() && lower(hay[i + k]) == lower(n[k])) ++k;
    if (k == n.size()) return true;
  }
  return false;
}

// An object also counts when only a descendant matches, so the path down to a hit stays visible:
// the filter "hand" keeps "Player" if it has a child "LeftHand".
bool subtreeMatches(const Object& o, const char* filter) {
  if (contains(o.name(), filter)) return true;
  for (Transform* c : o.transform().children())
    if (subtreeMatches(c->object(), filter)) return true;
  return false;
}

}  // namespace

void Console::draw(World& world) {
  if (!open) return;
  ImGuiIO& io = ImGui::GetIO();
  // Position and size apply only the first time the window is used, so moving or resizing it isn't
  // undone on the next draw.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.02f, io.DisplaySize.y * 0.03f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.6f, io.DisplaySize.y * 0.8f), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Console", &open)) {
    // ImGui requires End() even when Begin() returns false for a collapsed window.
    ImGui::End();
    return;
  }
  actions_.clear();
  ImGui::Text("scene %d   time %.2f   scale %.2f   frame %llu", world.sceneIndex(), world.time().time,
              static_cast<double>(world.time().timeScale), static_cast<unsigned long long>(world.time().frameCount));
  if (ImGui::BeginTabBar("tabs")) {
    if (ImGui::BeginTabItem("Objects")) {
      drawTree(world);
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Log")) {
      drawLog();
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Overlays")) {
      drawOverlays(world);
      ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
  }
  ImGui::End();
  // Edits run after drawing: they can create objects or components under the loops above.
  auto actions = std::move(actions_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  actions_.clear();
  for (auto& act : actions) act();
}

void Console::drawLog() {
  ImGui::Checkbox("info", &showInfo_);
  ImGui::SameLine();
  ImGui::Checkbox("warnings", &showWarnings_);
  ImGui::SameLine();
  ImGui::Checkbox("errors", &showErrors_);
  ImGui::SameLine();
  ImGui::Checkbox("follow", &followLog_);
  ImGui::SameLine();
  if (ImGui::SmallButton("clear")) Log::clear();
  ImGui::InputTextWithHint("##logfilter", "filter", logFilter_, sizeof logFilter_);
  ImGui::BeginChild("log", ImVec2(0, 0), true);
  for (const LogLine& l : Log::lines()) {
    // Any level other than Info or Warning is treated as an error, here and for the colour.
    bool show = l.level == LogLevel::Info ? showInfo_ : l.level == LogLevel::Warning ? showWarnings_ : showErrors_;
    if (!show || !contains(l.text, logFilter_)) continue;
    ImVec4 c = l.level == LogLevel::Info ? ImVec4(0.85f, 0.85f, 0.85f, 1) : l.level == LogLevel::Warning ? ImVec4(1, 0.8f, 0.3f, 1) : ImVec4(1, 0.35f, 0.3f, 1);
    ImGui::PushStyleColor(ImGuiCol_Text, c);
    ImGui::TextUnformatted(l.text.c_str());
    ImGui::PopStyleColor();
  }
  // Follows only while the view is within 20 pixels of the bottom, so scrolling up to read older
  // lines isn't interrupted by new ones.
  if (followLog_ && ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 20.f) ImGui::SetScrollHereY(1.f);
  ImGui::EndChild();
}

void Console::drawTree(World& world) {
  ImGui::InputTextWithHint("##objfilter", "find object", objectFilter_, sizeof objectFilter_);
  float width = ImGui::GetContentRegionAvail().x;
  ImGui::BeginChild("tree", ImVec2(width * 0.42f, 0), true);
  // Starts from the roots only, since drawNode goes down to the children.
  for (Object* o : world.objects())
    if (!o->parent() && !o->destroyed() && subtreeMatches(*o, objectFilter_)) drawNode(*o);
  ImGui::EndChild();
  ImGui::SameLine();
  ImGui::BeginChild("inspector", ImVec2(0, 0), true);
  drawInspector();
  ImGui::EndChild();
}

void Console::drawNode(Object& o) {
  // The slot index is unique among existing objects, so siblings with the same name keep separate
  // widget state.
  ImGui::PushID(static_cast<int>(o.id().index));
  bool active = o.activeSelf();
  if (ImGui::Checkbox("##active", &active))
    actions_.push_back([ref = ObjectRef(&o), active] {
      if (ref) ref->setActive(active);
    });
  ImGui::SameLine();
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (o.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
  // While a filter is set, nodes start open so that matches deeper down show without clicking.
  if (objectFilter_[0]) flags |= ImGuiTreeNodeFlags_DefaultOpen;
  if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.5f, 0.5f, 0.5f, 1));
  bool openNode = ImGui::TreeNodeEx("node", flags, "%s", o.name().c_str());
  // Must test the same condition as the push above to keep ImGui's style stack balanced; deferring
  // the edits keeps the state from changing in between.
  if (!o.activeInHierarchy()) ImGui::PopStyleColor();
  // A click on the arrow only opens or closes the node and leaves the selection alone.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = ObjectRef(&o);
  if (openNode) {
    for (Transform* c : o.transform().children())
      if (subtreeMatches(c->object(), objectFilter_)) drawNode(c->object());
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void Console::drawInspector() {
  Object* o = selected_.get();
  if (!o) {
    ImGui::TextDisabled("select an object");
    return;
  }
  ImGui::Text("%s", o->path().c_str());
  ImGui::TextDisabled("tag %s   layer %s   %s", o->tag().c_str(), std::string(o->layerName()).c_str(),
                      o->activeInHierarchy() ? "active" : "inactive");
  Vec3 p = o->transform().position();
  ImGui::TextDisabled("position %.2f %.2f %.2f", static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
  if (!lastError_.empty()) ImGui::TextColored(ImVec4(1, 0.4f, 0.3f, 1), "%s", lastError_.c_str());
  int index = 0;
  // The running index separates the widget ids of two components of the same type.
  for (const auto& c : o->components()) drawComponent(*c, index++);
}

void Console::drawComponent(Component& c, int index) {
  ImGui::PushID(index);
  std::string title(c.typeName());
  if (!c.enabled()) title += " (disabled)";
  if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
    forEachField(c, [&](std::string_view name, const InspectedValue& v) {
      std::string label(name);
      ImGui::PushID(label.c_str());
      if (v.kind == InspectedValue::Kind::Bool) {
        bool b = v.number != 0;
        // Edits travel as text whatever the field's type, so a checkbox sends "true" or "false" to
        // writeField.
        if (ImGui::Checkbox(label.c_str(), &b)) edit(c, label, b ? "true" : "false");
      } else if (v.kind == InspectedValue::Kind::List) {
        ImGui::TextDisabled("%s: %s", label.c_str(), v.text.c_str());
      } else {
        // Edits are applied on Enter; until then the field shows its live value.
        std::array<char, 256> buf{};
        // The buffer starts zeroed and at most 255 characters are copied, so it is always
        // terminated.
        std::strncpy(buf.data(), v.text.c_str(), buf.size() - 1);
        if (ImGui::InputText(label.c_str(), buf.data(), buf.size(), ImGuiInputTextFlags_EnterReturnsTrue))
          edit(c, label, buf.data());
      }
      ImGui::PopID();
    });
    for (const std::string& op : opNames(c)) {
      if (ImGui::Button(op.c_str()))
        actions_.push_back([this, ref = ObjectRef(&c.object()), serial = c.serial(), op] {
          if (Component* live = liveComponent(ref, serial)) callOp(*live, op);
        });
      ImGui::SameLine();
    }
    // Ends the row that the last SameLine() left open.
    ImGui::NewLine();
  }
  ImGui::PopID();
}

// The component a deferred edit meant, if it is still there.
Component* Console::liveComponent(const ObjectRef& object, std::uint64_t serial) {
  if (!object) return nullptr;
  // Compares serials and not addresses, since a new component can occupy the memory of a freed
  // one.
  for (const auto& c : object->components())
    if (c->serial() == serial) return c.get();
  return nullptr;
}

void Console::edit(Component& c, const std::string& field, std::string text) {
  actions_.push_back([this, ref = ObjectRef(&c.object()), serial = c.serial(), field, text = std::move(text)] {
    if (Component* live = liveComponent(ref, serial))
      if (writeField(*live, field, text, lastError_)) lastError_.clear();
  });
}

void Console::drawOverlays(World& world) {
  // Asking for the service creates it if nothing has used it yet, so opening this tab is enough to
  // bring it into being.
  DebugDraw& dd = world.service<DebugDraw>();
  for (const char* name : kKnownOverlays) {
    bool on = dd.overlay(name);
    if (ImGui::Checkbox(name, &on)) dd.setOverlay(name, on);
  }
  for (const std::string& name : dd.overlays()) {  // any others a facility switched on
    bool known = false;
    for (const char* k : kKnownOverlays) known = known || name == k;
    if (known) continue;
    bool on = true;
    if (ImGui::Checkbox(name.c_str(), &on) && !on) {
      dd.setOverlay(name, false);
      break;  // the set changed under the loop
    }
  }
}

}  // namespace lk
