// Scenario commands that drive the keyboard, mouse and gamepad of a headless run.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scenario/Commands.h"

namespace lk {

namespace {

// Pixels a single `mouse` line may move: far past any real motion, never NaN or infinite.
constexpr float kMaxMouse = 100000.f;

// Accepts only text that is a number from start to end: "12px" fails because parsing stops at the
// p, and empty text fails because nothing was read. Text too large for a float, such as "1e39",
// becomes infinity and is refused by the finite check. `out` is overwritten even when the result
// is false.
bool parseFloat(const std::string& text, float& out) {
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return end != text.c_str() && *end == '\0' && std::isfinite(out) && std::abs(out) <= kMaxMouse;
}

// Leaves `down` as it was for any other word, so callers set it first. The comma form assigns and
// then returns true, whichever value was stored.
bool parseUpDown(const std::string& word, bool& down) {
  if (word == "down") return down = true, true;
  if (word == "up") return down = false, true;
  return false;
}

bool parseButton(const std::string& word, MouseButton& b) {
  if (word == "left") b = MouseButton::Left;
  else if (word == "right") b = MouseButton::Right;
  else if (word == "middle") b = MouseButton::Middle;
  else return false;
  return true;
}

// The shape functions return an empty string for a well-formed line and the message to show
// otherwise. Word 0 is the command itself, so `key W down` has three words. The size test comes
// first because it guards the reads of a[1] and a[2].
std::string keyShape(const std::vector<std::string>& a) {
  bool down = false;
  if (a.size() != 3 || !parseUpDown(a[2], down)) return "usage: key NAME down|up";
  return keyFromName(a[1]) == Key::Unknown ? "unknown key \"" + a[1] + "\"" : "";
}

std::string tapShape(const std::vector<std::string>& a) {
  if (a.size() != 2) return "usage: tap NAME";
  return keyFromName(a[1]) == Key::Unknown ? "unknown key \"" + a[1] + "\"" : "";
}

std::string mouseShape(const std::vector<std::string>& a) {
  float dx = 0, dy = 0;
  if (a.size() != 3 || !parseFloat(a[1], dx) || !parseFloat(a[2], dy))
    return "usage: mouse DX DY (pixels, each a number from -100000 to 100000)";
  return {};
}

std::string buttonShape(const std::vector<std::string>& a) {
  bool down = false;
  MouseButton b;
  if (a.size() != 3 || !parseUpDown(a[2], down)) return "usage: button left|right|middle down|up";
  return parseButton(a[1], b) ? "" : "unknown mouse button \"" + a[1] + "\"";
}

std::string padShape(const std::vector<std::string>& a) {
  const std::string usage = "usage: pad connect [NAME] | pad disconnect | pad BUTTON [down|up]";
  if (a.size() < 2) return usage;
  // The words connect and disconnect are matched before button names. The pad's name must be a
  // single word, as more than three words are refused.
  if (a[1] == "connect") return a.size() <= 3 ? "" : usage;
  if (a[1] == "disconnect") return a.size() == 2 ? "" : usage;
  bool down = false;
  if (a.size() > 3 || (a.size() == 3 && !parseUpDown(a[2], down))) return usage;
  return padButtonFromName(a[1]) == PadButton::Count ? "unknown pad button \"" + a[1] + "\"" : "";
}

std::string stickShape(const std::vector<std::string>& a) {
  float x = 0, y = 0;
  // parseFloat allows up to 100000, so the stick's narrower range is tested separately, after both
  // numbers are parsed: 1 passes, 1.5 does not.
  if (a.size() != 4 || (a[1] != "left" && a[1] != "right") || !parseFloat(a[2], x) || !parseFloat(a[3], y) ||
      std::abs(x) > 1.f || std::abs(y) > 1.f)
    return "usage: stick left|right X Y (each from -1 to 1, up and right positive)";
  return {};
}

// The arguments arrive checked by the shapes above.
CommandResult keyCommand(ScenarioContext& ctx, const std::vector<std::string>& a) {
  // The parse result can be ignored here and in the commands below, since the shape has already
  // run the same parser on the same word.
  bool down = false;
  parseUpDown(a[2], down);
  ctx.world.service<Input>().setKey(keyFromName(a[1]), down);
  return CommandResult::ok();
}

CommandResult tapCommand(ScenarioContext& ctx, const std::vector<std::string>& a) {
  ctx.world.service<Input>().tapKey(keyFromName(a[1]));
  return CommandResult::ok();
}

CommandResult mouseCommand(ScenarioContext& ctx, const std::vector<std::string>& a) {
  float dx = 0, dy = 0;
  parseFloat(a[1], dx);
  parseFloat(a[2], dy);
  // Motion adds up until the next frame, so two `mouse 10 0` lines with no frame between them
  // count as 20 pixels.
  ctx.world.service<Input>().moveMouse(Vec2(dx, dy));
  return CommandResult::ok();
}

CommandResult buttonCommand(ScenarioContext& ctx, const std::vector<std::string>& a) {
  bool down = false;
  MouseButton b = MouseButton::Left;
  parseUpDown(a[2], down);
  parseButton(a[1], b);
  ctx.world.service<Input>().setMouseButton(b, down);
  return CommandResult::ok();
}

CommandResult padCommand(ScenarioContext& ctx, const std::vector<std::string>& a) {
  Input& input = ctx.world.service<Input>();
  if (a[1] == "connect") {
    input.padConnect(a.size() == 3 ? a[2] : "Scenario pad");
    return CommandResult::ok();
  }
  if (a[1] == "disconnect") {
    input.padDisconnect();
    return CommandResult::ok();
  }
  // Whether a pad is connected depends on the run so far, not on the words, so it is tested here
  // rather than in the shape.
  if (!input.padConnected()) return CommandResult::failed("pad " + a[1] + ": no pad is connected (pad connect first)");
  const PadButton b = padButtonFromName(a[1]);
  // Without up or down the button is tapped and lets go by itself a frame later; with `down` it
  // stays held until a later `up` or a disconnect.
  if (a.size() == 2) {
    input.tapPadButton(b);
  } else {
    bool down = false;
    parseUpDown(a[2], down);
    input.setPadButton(b, down);
  }
  return CommandResult::ok();
}

CommandResult stickCommand(ScenarioContext& ctx, const std::vector<std::string>& a) {
  Input& input = ctx.world.service<Input>();
  if (!input.padConnected()) return CommandResult::failed("stick: no pad is connected (pad connect first)");
  float x = 0, y = 0;
  parseFloat(a[2], x);
  parseFloat(a[3], y);
  input.setPadStick(a[1] == "left" ? PadStick::Left : PadStick::Right, Vec2(x, y));
  return CommandResult::ok();
}

}  // namespace

// Each command is registered with its own shape. The commands index their words without checking
// the count, so a new one needs a shape that guarantees every word it reads.
void registerInputCommands() {
  ScenarioCommands::add("pad", padCommand, padShape);
  ScenarioCommands::add("stick", stickCommand, stickShape);
  ScenarioCommands::add("key", keyCommand, keyShape);
  ScenarioCommands::add("tap", tapCommand, tapShape);
  ScenarioCommands::add("mouse", mouseCommand, mouseShape);
  ScenarioCommands::add("button", buttonCommand, buttonShape);
}

}  // namespace lk
