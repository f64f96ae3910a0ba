// Scenario command: ui NAME presses a button or flips a toggle as a finger would; ui NAME VALUE
// picks a dropdown's option (caption or index) or sets a slider.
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
        const bool done = a.size() == 2 ? Ui::press(ctx.world, a[1], &error) : Ui::choose(ctx.world, a[1], a[2], &error);
        if (!done) return CommandResult::failed("ui " + a[1] + ": " + error);
        return CommandResult::ok();
      },
      [](const std::vector<std::string>& a) {
        return a.size() == 2 || a.size() == 3 ? std::string() : std::string("usage: ui NAME [VALUE]");
      });
}

}  // namespace lk
