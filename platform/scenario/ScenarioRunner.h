// Runs a scenario: one command per line, for tests and bug reports alike. The whole script is
// checked before the first command runs, so a malformed line costs no game time.
//
// Exit codes: 0 every expectation held, 1 one failed (the line and both values are printed),
// 2 the script is malformed.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/scenario/Commands.h"

namespace lk {

class World;

struct ScenarioLine {
  std::string source;  // the file the line came from (an included one, or the script itself)
  int number = 0;
  std::string text;
  std::vector<std::string> words;
};

// Splits a line into words; "double quoted" words keep their spaces. A `#` outside quotes
// starts a comment. False with `error` set on an unterminated quote.
bool splitScenarioLine(const std::string& line, std::vector<std::string>& words, std::string& error);

class ScenarioRunner {
 public:
  static constexpr std::size_t kMaxIncludeDepth = 32;
  static constexpr std::size_t kMaxLines = 100000;  // all included files together
  static constexpr std::size_t kMaxScriptBytes = 16 << 20;  // one file

  ScenarioRunner(World& world, std::ostream& out);

  // Parses the text; false (and the message printed) when a line is malformed. `include FILE`
  // lines are resolved relative to `sourceName`'s folder.
  bool load(const std::string& text, const std::string& sourceName);
  // Reads and parses a script file; false (message printed) when unreadable or malformed.
  bool loadFile(const std::string& path);
  // Runs the loaded lines; returns the exit code.
  int run();
  // Writes the dump document of the world to `path`: every object, or with `roots` (paths or
  // unique names) only those objects and their children. False with `error` set when a root
  // is not found or the file cannot be written.
  static bool writeDump(World& world, const std::string& path, std::string& error,
                        const std::vector<std::string>& roots = {});

 private:
  bool loadLines(const std::string& text, const std::string& sourceName, std::vector<std::string>& including);
  static bool readScript(const std::string& path, std::string& text, std::string& error);
  CommandResult execute(const ScenarioLine& line);
  void runFrames(int frames);

  World& world_;
  std::ostream& out_;
  std::string source_;
  std::vector<ScenarioLine> lines_;
  bool tooLong_ = false;
};

// Registers the built-in commands (pref, scene, wait, expect, poke, call, expect-log, dump).
void registerCoreCommands();

}  // namespace lk
