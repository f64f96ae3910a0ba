// Scene building for the puzzle chain: the puzzle manager on the game controller with its
// message objects and texts, the puzzle objects' animations, sounds and effects, the four
// switches, the live electricity, the control room, the train and the ending scenery, wired to
// the facility the builder made. Creates and wires; holds no behaviour.
#pragma once

#include <initializer_list>
#include <string_view>

namespace lk {

class Animator;
class Object;
class PuzzlesManager;
class World;

// The 27 message objects and what each says, in priority order.
struct PuzzleMessage {
  std::string_view name;
  std::string_view text;
};
const PuzzleMessage* puzzleMessages();  // PuzzlesManager::kMessages entries

// An animator on `o` whose states are short placeholder motions named `states` (the first is
// where it starts): enough for a state to be played and read back.
Animator& addPuzzleAnimator(Object& o, std::initializer_list<std::string_view> states);

// Call after buildGameController(): puts the puzzle manager on "GameController" and wires it
// to what the facility, the player and the game controller hold. Returns it.
PuzzlesManager& buildPuzzles(World& world);

}  // namespace lk
