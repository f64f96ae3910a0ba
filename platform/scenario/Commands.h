// The scenario language's command table. Facilities add their own commands (goto, key, ui ...)
// through registerCommand; the runner owns parsing, expectations and exit codes.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lk {

class World;

struct ScenarioContext {
  World& world;
  // Runs `frames` frames of the fixed headless step (1/60 s).
  std::function<void(int frames)> runFrames;
  float frameSeconds = 1.f / 60.f;
};

struct CommandResult {
  enum class Status { Ok, Failed, Malformed } status = Status::Ok;
  std::string message;  // why it failed, or what was malformed
  static CommandResult ok() { return {}; }
  static CommandResult failed(std::string m) { return {Status::Failed, std::move(m)}; }
  static CommandResult malformed(std::string m) { return {Status::Malformed, std::move(m)}; }
};

// args[0] is the command word itself; quoted arguments arrive unquoted.
using CommandFn = std::function<CommandResult(ScenarioContext&, const std::vector<std::string>& args)>;

class ScenarioCommands {
 public:
  static void add(const std::string& name, CommandFn fn);
  static const CommandFn* find(const std::string& name);

 private:
  static std::map<std::string, CommandFn>& table();
};

}  // namespace lk
