/*
 * Registers a scenario command that runs frames until HttpClient has no request pending or the
 * time limit passes. Frames must keep running while it waits, because the answers are delivered
 * inside them.
 */
#include "platform/net/NetCommands.h"

#include <chrono>
#include <string>
#include <thread>

#include "platform/core/World.h"
#include "platform/net/HttpClient.h"
#include "platform/scenario/Commands.h"

namespace lk {

void registerNetCommands() {
  ScenarioCommands::add(
      "online-settle",
      [](ScenarioContext& ctx, const std::vector<std::string>& args) {
        const double cap = args.size() > 1 ? std::stod(args[1]) : 15.0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(cap);
        // A frame first: what the last command started (a scene's start) is posted in it.
        ctx.runFrames(1);
        HttpClient* http = ctx.world.findService<HttpClient>();
        // Without an HttpClient service the wait is skipped and the command succeeds. A callback
        // that posts again raises pending, so chained requests are waited for too.
        while (http && http->pending() > 0) {
          if (std::chrono::steady_clock::now() > until)
            return CommandResult::failed(std::to_string(http->pending()) + " online requests still out after " +
                                         (args.size() > 1 ? args[1] : std::string("15")) + " s");
          // Gives the network real time between frames instead of spinning.
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
          ctx.runFrames(1);
        }
        ctx.runFrames(1);  // the answers' own follow-ups start
        return CommandResult::ok();
      },
      [](const std::vector<std::string>& args) -> std::string {
        const char* usage = "usage: online-settle [SECONDS]";
        if (args.size() > 2) return usage;
        if (args.size() == 2) {
          try {
            std::size_t used = 0;
            const double s = std::stod(args[1], &used);
            // "5s" fails because stod uses one character of two. Written as a negated range, the
            // test also turns away "nan", for which both comparisons are false.
            if (used != args[1].size() || !(s > 0 && s <= 600)) return usage;
          } catch (...) {
            return usage;
          }
        }
        return {};
      });
}

}  // namespace lk
