#include "facility/plan/KitFinder.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace lk {
namespace {
void collect(Object& root, std::string_view name, std::vector<Object*>& out) {
  if (root.name() == name) out.push_back(&root);
  for (Transform* c : root.transform().children()) collect(c->object(), name, out);
}
}  // namespace

Object* FacilityFinder::any(std::string_view name) const {
  std::vector<Object*> found = all(name);
  if (found.empty()) {
    logWarning(who, ": the facility has no ", name);
    return nullptr;
  }
  return found.front();
}

std::vector<Object*> FacilityFinder::all(std::string_view name) const {
  std::vector<Object*> found;
  if (root) collect(*root, name, found);
  return found;
}

}  // namespace lk
