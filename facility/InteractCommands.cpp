// Scenario command `click`: the interact button, pressed as a finger presses it. Without an
// on-screen button (a scene that wired none) the click goes to Interact as the desktop E key
// sends it: only while something interactable is aimed at.
#include <string>
#include <vector>

#include "facility/Interact.h"
#include "platform/core/World.h"
#include "platform/scenario/Commands.h"
#include "platform/ui/Ui.h"

namespace lk {

void registerInteractCommands() {
  ScenarioCommands::add("click", [](ScenarioContext& ctx, const std::vector<std::string>& a) {
    if (a.size() != 1) return CommandResult::malformed("usage: click");
    Interact* interact = ctx.world.findObjectOfType<Interact>();
    if (!interact) return CommandResult::failed("click: there is no Interact in the scene");
    if (interact->Hand) {
      std::string error;
      if (!Ui::press(ctx.world, interact->Hand->path(), &error))
        return CommandResult::failed("click: the interact button cannot be pressed: " + error);
      return CommandResult::ok();
    }
    if (!interact->Interacting) return CommandResult::failed("click: nothing interactable is aimed at");
    interact->Click();
    return CommandResult::ok();
  });
}

}  // namespace lk
