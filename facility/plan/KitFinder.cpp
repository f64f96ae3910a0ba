/*
 * Looks up objects by exact name, walking the transform tree depth-first with each parent before
 * its children.
 */
#include "facility/plan/KitFinder.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace lk {
namespace {
void collect(Object& root, std::string_view name, std::vector<Object*>& out) {
  if (root.name() == name) out.push_back(&root);
  // Descends even below a match, so a namesake nested inside another is listed too, after it.
  for (Transform* c : root.transform().children()) collect(c->object(), name, out);
}

// The first in the same order, without walking the rest of the facility.
Object* first(Object& root, std::string_view name) {
  if (root.name() == name) return &root;
  for (Transform* c : root.transform().children())
    if (Object* o = first(c->object(), name)) return o;
  return nullptr;
}
}  // namespace

Object* FacilityFinder::any(std::string_view name) const {
  // A null root takes the same path as a missing name: logged, then null returned.
  Object* found = root ? first(*root, name) : nullptr;
  if (!found) logWarning(who, ": the facility has no ", name);
  return found;
}

std::vector<Object*> FacilityFinder::all(std::string_view name) const {
  std::vector<Object*> found;
  // Unlike any(), an empty result here is not logged.
  if (root) collect(*root, name, found);
  return found;
}

}  // namespace lk
