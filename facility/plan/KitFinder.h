// How the scene kits find the facility's objects by name: every object of a name under the
// facility's root, active or not, in hierarchy order. A kit that needs one and finds none says
// so in the log (the facility is data; a renamed placement must not fail silently).
#pragma once

#include <string_view>
#include <vector>

namespace lk {

class Object;

struct FacilityFinder {
  Object* root = nullptr;
  const char* who = "";  // the kit, for the log

  // The first of that name; null (logged) when there is none.
  Object* any(std::string_view name) const;
  std::vector<Object*> all(std::string_view name) const;
};

}  // namespace lk
