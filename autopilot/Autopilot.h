// The autopilot: plays one escape of the real game from the menu, through the player's input
// only (Pilot). It reads the facility plan and the puzzle chain, works out which steps the
// escape needs and in which order, fetches each item as a step needs it, reads the keypad's
// code where the game shows it, and goes on after a capture from wherever the next day wakes
// it. It prints each step and ends with the time taken, the days used and the outcome.
#pragma once

#include <iosfwd>
#include <string>

namespace lk {

class World;

struct AutopilotOptions {
  std::string goal;       // door, train, ambulance or timed
  int preset = 1;         // 1..5
  int difficulty = 1;     // the "DiffData" code, 0 Easy .. 5 Practice
  bool enemies = true;    // false: the ghost, the Child and Pellira switched off on the options screen
  bool touch = false;
};

// Why the options cannot be played, or empty.
std::string autopilotOptionsError(const AutopilotOptions& options);
// A difficulty by name ("Normal", "practice") or code ("1"); -1 when unknown.
int difficultyCode(const std::string& text);

// Plays from the menu scene (which must be loaded); 0 on a win, 1 on a loss or where it cannot
// go on (the reason printed).
int runAutopilot(World& world, const AutopilotOptions& options, std::ostream& out);

}  // namespace lk
