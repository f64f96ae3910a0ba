// Compile-time type names ("DaysManager" for lk::DaysManager), so components need no boilerplate.
#pragma once

#include <string_view>

namespace lk {

template <typename T>
constexpr std::string_view typeNameOf() {
  std::string_view name = __PRETTY_FUNCTION__;  // "... [with T = lk::DaysManager; ...]"
  auto start = name.find("T = ") + 4;
  auto end = name.find_first_of(";]", start);
  name = name.substr(start, end - start);
  auto colon = name.rfind("::");
  if (colon != std::string_view::npos) name = name.substr(colon + 2);
  return name;
}

}  // namespace lk
