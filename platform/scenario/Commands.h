// The scenario language's command table. Facilities add their own commands (goto, key, ui ...)
// through add; the runner owns parsing, expectations and exit codes.
#pragma once

#include <cstddef>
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
// Why a line's arguments are malformed ("usage: key NAME down|up"), or empty when they are well
// formed. What needs the game (whether an object exists) is left to the run.
using ShapeFn = std::function<std::string(const std::vector<std::string>& args)>;
// The shape of a command that takes exactly `words` words, itself included.
ShapeFn fixedShape(std::size_t words, std::string usage);

class ScenarioCommands {
 public:
  // Every line of a script is held to `shape` before the first one runs, and again when it
  // runs, so `fn` only ever sees well-formed arguments.
  static void add(const std::string& name, CommandFn fn, ShapeFn shape);
  static const CommandFn* find(const std::string& name);
  // The shape check of the line's command (which must be known).
  static std::string shapeError(const std::vector<std::string>& args);

 private:
  struct Command {
    CommandFn run;
    ShapeFn shape;
  };
  static std::map<std::string, Command>& table();
};

}  // namespace lk
