#include "platform/scenario/Commands.h"

namespace lk {

std::map<std::string, CommandFn>& ScenarioCommands::table() {
  static std::map<std::string, CommandFn> commands;
  return commands;
}

void ScenarioCommands::add(const std::string& name, CommandFn fn) { table()[name] = std::move(fn); }

const CommandFn* ScenarioCommands::find(const std::string& name) {
  auto it = table().find(name);
  return it == table().end() ? nullptr : &it->second;
}

}  // namespace lk
