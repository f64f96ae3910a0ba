// Scenario command: ui NAME presses a button or flips a toggle as a finger would.
#include <string>
#include <vector>

#include "platform/scenario/Commands.h"
#include "platform/ui/Ui.h"

namespace lk {

void registerUiCommands() {
  ScenarioCommands::add("ui", [](ScenarioContext& ctx, const std::vector<std::string>& a) {
    if (a.size() != 2) return CommandResult::malformed("usage: ui NAME");
    std::string error;
    if (!Ui::press(ctx.world, a[1], &error)) return CommandResult::failed("ui " + a[1] + ": " + error);
    return CommandResult::ok();
  });
}

}  // namespace lk
