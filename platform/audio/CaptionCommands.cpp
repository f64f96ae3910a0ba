// Scenario command that says which captions are on screen.
#include <string>
#include <vector>

#include "platform/audio/Captions.h"
#include "platform/scenario/Commands.h"

namespace lk {

namespace {

// Builds both commands: `wanted` is captured by value because the returned handler outlives this
// call. The text must match a line exactly, and notices count as well as sounds.
CommandFn expectCaption(bool wanted) {
  return [wanted](ScenarioContext& ctx, const std::vector<std::string>& a) {
    std::string up;
    bool found = false;
    for (const Caption& c : ctx.world.service<Captions>().lines()) {
      found = found || c.text == a[1];
      // Quotes and joins every line for the failure message, so two captions read as "Door",
      // "Growl".
      up += (up.empty() ? "\"" : ", \"") + c.text + "\"";
    }
    if (found == wanted) return CommandResult::ok();
    return CommandResult::failed(a[0] + " " + a[1] + ": the captions up are " + (up.empty() ? "none" : up));
  };
}

}  // namespace

void registerCaptionCommands() {
  ScenarioCommands::add("expect-caption", expectCaption(true), fixedShape(2, "usage: expect-caption TEXT"));
  ScenarioCommands::add("expect-no-caption", expectCaption(false), fixedShape(2, "usage: expect-no-caption TEXT"));
}

}  // namespace lk
