// Scenario command: ui NAME presses a button or flips a toggle as a finger would; ui NAME VALUE
// picks a dropdown's option (caption or index) or sets a slider.
#include <string>
#include <vector>

#include "platform/scenario/Commands.h"
#include "platform/ui/Ui.h"

namespace lk {

void registerUiCommands() {
  ScenarioCommands::add("ui", [](ScenarioContext& ctx, const std::vector<std::string>& a) {
    if (a.size() != 2 && a.size() != 3) return CommandResult::malformed("usage: ui NAME [VALUE]");
    std::string error;
    const bool done = a.size() == 2 ? Ui::press(ctx.world, a[1], &error) : Ui::choose(ctx.world, a[1], a[2], &error);
    if (!done) return CommandResult::failed("ui " + a[1] + ": " + error);
    return CommandResult::ok();
  });
}

}  // namespace lk
