/*
 * Keeps a table from command word to handler and argument check; add wraps each handler so that
 * the check runs before it.
 */
#include "platform/scenario/Commands.h"

namespace lk {

ShapeFn fixedShape(std::size_t words, std::string usage) {
  return [words, usage = std::move(usage)](const std::vector<std::string>& args) {
    return args.size() == words ? std::string() : "usage: " + usage;
  };
}

// Created on first use, so commands can be added even during static initialisation.
std::map<std::string, ScenarioCommands::Command>& ScenarioCommands::table() {
  static std::map<std::string, Command> commands;
  return commands;
}

void ScenarioCommands::add(const std::string& name, CommandFn fn, ShapeFn shape) {
  // Copies shape, since the table entry below takes the original.
  CommandFn checked = [fn = std::move(fn), shape](ScenarioContext& ctx, const std::vector<std::string>& args) {
    if (std::string error = shape(args); !error.empty()) return CommandResult::malformed(error);
    return fn(ctx, args);
  };
  // Adding a name again replaces the earlier command.
  table()[name] = Command{std::move(checked), std::move(shape)};
}

const CommandFn* ScenarioCommands::find(const std::string& name) {
  auto it = table().find(name);
  return it == table().end() ? nullptr : &it->second.run;
}

std::string ScenarioCommands::shapeError(const std::vector<std::string>& args) {
  auto it = table().find(args.at(0));
  return it == table().end() ? "unknown command \"" + args[0] + "\"" : it->second.shape(args);
}

}  // namespace lk
