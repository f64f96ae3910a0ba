// Record and replay: a run's seed, settings and every input, frame by frame, so that a failure
// can be played back and watched. Headless runs repeat exactly (a fixed 1/60 s frame, one
// seeded generator), so the same inputs on the same frames give the same end state, which the
// file keeps as a hash of every object's path, activity and place.
//
// The file is text, one line each:
//   lockdown-replay 1
//   seed N / touch 0|1 / scene N      how the run started
//   F EVENT...                        what happened before frame F ran: key W 1, mouse DX DY,
//                                     button 0 1, pointer X Y, touch down|move|up ID X Y,
//                                     pad connect NAME|disconnect|B 0|1|tap B, stick 0|1 X Y,
//                                     release, or a scenario line that acts directly on the
//                                     game (press NAME, choose NAME VALUE, pref, poke, call,
//                                     face, goto, click, scene, move DX DY DZ)
//   end F HASH                        the last frame and the state it ended in
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace lk {

class World;

// A hash of the state that a replay must reproduce: the scene, the scene time, and every
// object's path, activity, position and rotation.
std::uint64_t worldStateHash(const World& world);

class ReplayRecorder {
 public:
  // Starts recording the world's inputs (one recording at a time).
  static void start(World& world, std::uint64_t seed, bool touch);
  static bool recording();
  // Notes an event before the next frame; ignored while not recording or suspended.
  static void note(const std::string& event);
  // Writes the file with its end line; recording stops. False with `error` set.
  static bool finish(const std::string& path, std::string& error);
  // Stops without writing.
  static void stop();

  // While one lives, lower-level events are not noted: the scenario line that causes them is.
  struct Suspend {
    Suspend();
    ~Suspend();
    Suspend(const Suspend&) = delete;
    Suspend& operator=(const Suspend&) = delete;
  };
};

struct ReplayFile {
  std::uint64_t seed = 1;
  bool touch = false;
  int scene = 0;
  struct Event {
    std::uint64_t frame = 0;
    std::vector<std::string> words;
  };
  std::vector<Event> events;
  std::uint64_t endFrame = 0;
  std::uint64_t endHash = 0;
};

// The event of a walk's step of the player's body.
std::string replayMoveEvent(const Vec3& delta);

// Reads a replay; false with "file:line: why" in `error`.
bool readReplay(const std::string& path, ReplayFile& out, std::string& error);
// Plays a replay on a world that has its scenes registered and the replay's seed set: headless
// it steps the frames itself; a window calls beforeFrame before each of its fixed steps.
class ReplayPlayer {
 public:
  ReplayPlayer(World& world, const ReplayFile& replay, std::ostream& out);
  // Loads the recorded scene.
  void begin();
  // Applies the events due before the next frame; false once the last frame has run.
  bool beforeFrame();
  // The last recorded frame has run.
  bool atEnd() const;
  // Compares the end state with the recorded one and says so; 0 when it matches.
  int finish();

 private:
  World& world_;
  const ReplayFile& replay_;
  std::ostream& out_;
  std::size_t next_ = 0;
};

// The whole replay, headless; 0 when the end state matches.
int playReplay(World& world, const ReplayFile& replay, std::ostream& out);

}  // namespace lk
