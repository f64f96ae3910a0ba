// Captions for the sounds that matter, for players who cannot hear them: each frame the mixer
// reports every voice that sounds, reaches the listener loudly enough and has a caption (its
// source's `caption`, else its clip's, set here by clip name); a caption stays up while its
// sound plays and `holdSeconds` after, one line per text however often it repeats. Notices
// (a pad plugged in) share the lines and show with captions off. The game draws the lines.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace lk {

struct Caption {
  std::string text;
  bool positional = false;  // a 3D sound: drawn with the way it came from
  float bearing = 0.f;      // radians from the listener's forward, positive to the right
  float loudness = 0.f;     // 0..1 as last heard
  double until = 0;         // unscaled seconds: gone after this
  bool notice = false;      // a message, not a sound
};

class Captions : public Service {
 public:
  explicit Captions(World& world) : world_(world) {}

  // The caption of a clip family: "Growl" covers "Growl1", "Growl2" (trailing digits).
  void setClipCaption(std::string_view clip, std::string text);
  // Empty when the clip has none.
  const std::string& clipCaption(std::string_view clip) const;

  // A sound with a caption reached the listener at `loudness` (0..1).
  void heard(std::string_view text, bool positional, float bearing, float loudness);
  void notice(std::string_view text, float seconds = 4.f);
  // The lines up now, oldest first; expired ones are dropped.
  const std::vector<Caption>& lines();

  bool enabled = false;       // the player's setting
  float holdSeconds = 2.5f;   // after the sound stops
  float quietest = 0.08f;     // a sound heard quieter than this is not captioned
  std::size_t maxLines = 4;   // the oldest goes first

 private:
  Caption& line(std::string_view text, bool notice);
  World& world_;
  std::map<std::string, std::string, std::less<>> clipCaptions_;
  std::vector<Caption> lines_;
};

// Scenario commands: expect-caption TEXT holds when a line of that text is up now,
// expect-no-caption TEXT when none is.
void registerCaptionCommands();

}  // namespace lk
