// Scenario command `click`: the interact button, pressed as a finger presses it. On a desktop,
// which keeps the touch controls hidden, the click goes to Interact as the E key sends it, and
// only while something interactable is aimed at.
#include <string>
#include <vector>

#include "facility/interaction/Interact.h"
#include "platform/core/World.h"
#include "platform/scenario/Commands.h"
#include "platform/ui/Ui.h"
#include "player/MovementController.h"

namespace lk {

void registerInteractCommands() {
  ScenarioCommands::add("click", [](ScenarioContext& ctx, const std::vector<std::string>&) {
    Interact* interact = ctx.world.findObjectOfType<Interact>();
    if (!interact) return CommandResult::failed("click: there is no Interact in the scene");
    // The view may have turned this frame (`face`): act on what is aimed at now, not on what
    // the last frame's ray saw.
    interact->aim();
    std::string error = "there is no interact button";
    if (interact->Hand && Ui::press(ctx.world, interact->Hand->path(), &error)) return CommandResult::ok();
    // A desktop hides the touch button: E does what it would, and only there.
    if (interact->Player && !interact->Player->PC)
      return CommandResult::failed("click: the interact button cannot be pressed: " + error);
    if (!interact->Interacting)
      return CommandResult::failed("click: nothing interactable is aimed at (" + error + ")");
    interact->Click();
    return CommandResult::ok();
  }, fixedShape(1, "click"));
}

}  // namespace lk
