// Scenario commands that drive the keyboard and mouse of a headless run.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scenario/Commands.h"

namespace lk {

namespace {

bool parseFloat(const std::string& text, float& out) {
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return end != text.c_str() && *end == '\0';
}

bool parseUpDown(const std::string& word, bool& down) {
  if (word == "down") return down = true, true;
  if (word == "up") return down = false, true;
  return false;
}

CommandResult keyCommand(ScenarioContext& ctx, const std::vector<std::string>& a) {
  bool down = false;
  if (a.size() != 3 || !parseUpDown(a[2], down)) return CommandResult::malformed("usage: key NAME down|up");
  Key k = keyFromName(a[1]);
  if (k == Key::Unknown) return CommandResult::malformed("unknown key \"" + a[1] + "\"");
  ctx.world.service<Input>().setKey(k, down);
  return CommandResult::ok();
}

CommandResult tapCommand(ScenarioContext& ctx, const std::vector<std::string>& a) {
  if (a.size() != 2) return CommandResult::malformed("usage: tap NAME");
  Key k = keyFromName(a[1]);
  if (k == Key::Unknown) return CommandResult::malformed("unknown key \"" + a[1] + "\"");
  ctx.world.service<Input>().tapKey(k);
  return CommandResult::ok();
}

CommandResult mouseCommand(ScenarioContext& ctx, const std::vector<std::string>& a) {
  float dx = 0, dy = 0;
  if (a.size() != 3 || !parseFloat(a[1], dx) || !parseFloat(a[2], dy))
    return CommandResult::malformed("usage: mouse DX DY (pixels)");
  ctx.world.service<Input>().moveMouse(Vec2(dx, dy));
  return CommandResult::ok();
}

CommandResult buttonCommand(ScenarioContext& ctx, const std::vector<std::string>& a) {
  bool down = false;
  if (a.size() != 3 || !parseUpDown(a[2], down))
    return CommandResult::malformed("usage: button left|right|middle down|up");
  MouseButton b;
  if (a[1] == "left") b = MouseButton::Left;
  else if (a[1] == "right") b = MouseButton::Right;
  else if (a[1] == "middle") b = MouseButton::Middle;
  else return CommandResult::malformed("unknown mouse button \"" + a[1] + "\"");
  ctx.world.service<Input>().setMouseButton(b, down);
  return CommandResult::ok();
}

}  // namespace

void registerInputCommands() {
  ScenarioCommands::add("key", keyCommand);
  ScenarioCommands::add("tap", tapCommand);
  ScenarioCommands::add("mouse", mouseCommand);
  ScenarioCommands::add("button", buttonCommand);
}

}  // namespace lk
