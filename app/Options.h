// Command-line options of the `lockdown` executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lk {

struct Options {
  bool headless = false;
  std::string script;
  std::uint64_t seed = 1;
  std::string dataDir;
  bool freshData = false;  // tests: start from an empty data directory (needs --data-dir)
  std::string dumpPath;
  std::optional<int> scene;
  float seconds = 0;       // headless: run this long; window: screenshot time
  std::string screenshot;
  bool fullscreen = false;
  bool windowed = false;
  int width = 1280;
  int height = 720;
  bool touch = false;
  bool dev = false;        // the debug console for everyone, not only developer accounts
  bool help = false;
  int benchFrames = 0;     // headless: play the game scene this many frames and print their times
  bool resetSettings = false;  // every setting back to its default before the game starts
  std::string autopilot;       // headless: play this escape from the menu (door, train, ambulance, timed)
  int preset = 1;              // the autopilot's arrangement, 1..5
  std::string difficulty = "Normal";
  bool enemies = true;         // false: the ghost, Pellira and the Child switched off
  std::string record;          // write every input of the run to this replay file
  std::string replay;          // play a replay file back and check its end state
  int replaySpeed = 1;         // in a window: recorded frames stepped per drawn frame
};

// False with `error` set on an unknown flag or a bad value.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
const char* usageText();

}  // namespace lk
