// Scenario commands: ui NAME presses a button or flips a toggle as a finger would; ui NAME VALUE
// picks a dropdown's option (caption or index) or sets a slider; expect-focus NAME holds when
// the keyboard and pad focus is shown on that control (a name or a path).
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
  ScenarioCommands::add(
      "expect-focus",
      [](ScenarioContext& ctx, const std::vector<std::string>& a) {
        const Ui& ui = ctx.world.service<Ui>();
        const Selectable* f = ui.focusShown() ? ui.focused() : nullptr;
        const std::string now = f ? f->object().path() : "nothing";
        if (f && (f->object().name() == a[1] || now == a[1])) return CommandResult::ok();
        return CommandResult::failed("expect-focus " + a[1] + ": the focus is on " + now);
      },
      fixedShape(2, "usage: expect-focus NAME"));
}

}  // namespace lk
