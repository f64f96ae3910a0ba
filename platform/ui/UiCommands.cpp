// Scenario command: ui NAME presses a button or flips a toggle as a finger would.
#include <string>
#include <vector>

#include "platform/scenario/Commands.h"
#include "platform/ui/Ui.h"

namespace lk {

void registerUiCommands() {
  ScenarioCommands::add(
      "ui",
      [](ScenarioContext& ctx, const std::vector<std::string>& a) {
        std::string error;
        if (!Ui::press(ctx.world, a[1], &error)) return CommandResult::failed("ui " + a[1] + ": " + error);
        return CommandResult::ok();
      },
      fixedShape(2, "ui NAME"));
}

}  // namespace lk
