/*
 * Turns the command line into an Options value, or into one message saying why it can't. The
 * parser walks the arguments once, left to right; an option that takes a value also consumes the
 * next argument, and numeric values go through a strict shared converter before their range is
 * tested. Fields are written as the walk goes, so after a failure the Options may be half filled
 * and the caller should drop it. The error string must be empty on entry, because several branches
 * read a non-empty one as a message already set.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace lk {

// The adjacent literals join into one static string, so the caller never frees it.
const char* usageText() {
  return "usage: lockdown [--windowed | --fullscreen] [--width W] [--height H] [--touch] [--scene N] [--dev]\n"
         "                [--screenshot FILE.png --seconds S] [--data-dir DIR] [--seed N]\n"
         "                [--script FILE.scn]   (plays the script, then hands over the window)\n"
         "       lockdown --headless [--script FILE.scn] [--seconds S] [--scene N] [--seed N] [--touch]\n"
         "                [--data-dir DIR [--fresh-data]] [--dump FILE.json]\n"
         "       --reset-settings   every setting back to its default (coins, purchases and completions\n"
         "                          are kept), then the game starts as usual\n"
         "       lockdown [--headless] --bench-frames N [--scene N] [--seed N]   (load and frame times;\n"
         "                in a window: drawn as fast as they go, at --width x --height)\n"
         "       lockdown --headless --autopilot door|train|ambulance|timed [--preset 1..5]\n"
         "                [--difficulty Easy|Normal|Hard|Extreme|Rovedor|Practice] [--enemies on|off] [--touch]\n"
         "                (plays the escape from the menu through the player's input; exit 0 on a win)\n"
         "       --record FILE.replay   every input of the run, per frame, with the seed and the settings\n"
         "       lockdown [--headless] --replay FILE.replay   plays one back and checks its end state\n"
         "                (in a window, --screenshot FILE.png shows the state it ends in, and\n"
         "                --replay-speed N fast-forwards: N recorded frames per drawn frame, 1..64)\n";
}

namespace {
// The longest run a command line may ask for: a day of game time.
constexpr float kMaxSeconds = 86400.f;
constexpr int kMaxSide = 16384;  // pixels
// The usage text and the error message spell this limit out as 64, so change all three together.
constexpr int kMaxReplaySpeed = 64;

// Succeeds only if the whole text is one number that fits T: "12x" stops at the x, so ptr != end,
// and empty text is an error. A leading plus sign or space is refused too.
template <typename T>
bool number(const char* text, T& out) {
  const char* end = text + std::strlen(text);
  auto [ptr, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && ptr == end;
}
}  // namespace

// A repeated option keeps its last value. --help does not end the walk, so a bad argument after it
// still fails.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances the loop's own i, so the value is not parsed again as an option. It is taken
    // whatever it looks like: "--record --touch" records to a file named "--touch".
    auto value = [&](const char*& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (a == "--headless") o.headless = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--windowed") o.windowed = true;
    else if (a == "--touch") o.touch = true;
    else if (a == "--dev") o.dev = true;
    else if (a == "--fresh-data") o.freshData = true;
    else if (a == "--reset-settings") o.resetSettings = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--script") {
      if (!value(v)) return false;
      o.script = v;
      // An empty name would pass for no script at all, since the callers test script.empty().
      if (o.script.empty()) return error = "--script needs a file name", false;
    }
    else if (a == "--autopilot") { if (!value(v)) return false; o.autopilot = v; }
    else if (a == "--difficulty") { if (!value(v)) return false; o.difficulty = v; }
    else if (a == "--record") { if (!value(v)) return false; o.record = v; }
    else if (a == "--replay") { if (!value(v)) return false; o.replay = v; }
    else if (a == "--replay-speed") {
      // The message from value() is kept when the argument is missing; otherwise the range message
      // is set.
      if (!value(v) || !number(v, o.replaySpeed) || o.replaySpeed < 1 || o.replaySpeed > kMaxReplaySpeed)
        return error = error.empty() ? "--replay-speed takes 1 to 64" : error, false;
    }
    else if (a == "--enemies") {
      if (!value(v)) return false;
      if (std::strcmp(v, "on") != 0 && std::strcmp(v, "off") != 0) return error = "--enemies takes on or off", false;
      o.enemies = std::strcmp(v, "on") == 0;
    } else if (a == "--preset") {
      if (!value(v) || !number(v, o.preset) || o.preset < 1 || o.preset > 5)
        return error = error.empty() ? "--preset takes 1 to 5" : error, false;
    }
    else if (a == "--data-dir") { if (!value(v)) return false; o.dataDir = v; }
    else if (a == "--dump") { if (!value(v)) return false; o.dumpPath = v; }
    else if (a == "--screenshot") { if (!value(v)) return false; o.screenshot = v; }
    else if (a == "--seed") {
      // The seed is unsigned, so "-1" fails to convert instead of wrapping round.
      if (!value(v) || !number(v, o.seed)) return error = error.empty() ? "--seed takes a whole number" : error, false;
    } else if (a == "--scene") {
      // from_chars needs a plain int, not the optional. Whether the scene exists is checked in
      // main, once scenes are registered.
      int s;
      if (!value(v) || !number(v, s)) return error = error.empty() ? "--scene takes a number" : error, false;
      o.scene = s;
    } else if (a == "--seconds") {
      // from_chars accepts "nan", which both range comparisons would let through, hence isfinite.
      // At the limit a headless run is 86400 * 60 = 5184000 frames, well within an int.
      if (!value(v) || !number(v, o.seconds) || !std::isfinite(o.seconds) || o.seconds < 0 || o.seconds > kMaxSeconds)
        return error = error.empty() ? "--seconds takes seconds from 0 to 86400" : error, false;
    } else if (a == "--bench-frames") {
      if (!value(v) || !number(v, o.benchFrames) || o.benchFrames < 1)
        return error = error.empty() ? "--bench-frames takes a number >= 1" : error, false;
    } else if (a == "--width") {
      if (!value(v) || !number(v, o.width) || o.width < 320 || o.width > kMaxSide)
        return error = error.empty() ? "--width takes a number from 320 to 16384" : error, false;
    } else if (a == "--height") {
      if (!value(v) || !number(v, o.height) || o.height < 240 || o.height > kMaxSide)
        return error = error.empty() ? "--height takes a number from 240 to 16384" : error, false;
    } else {
      // Names must match exactly, so "--width=800" and bare file names end here too.
      error = "unknown option " + a;
      return false;
    }
  }
  // Tested after the loop so that the two options may come in either order.
  if (o.freshData && o.dataDir.empty()) {
    error = "--fresh-data needs --data-dir (it never clears the player's own data)";
    return false;
  }
  return true;
}

}  // namespace lk
