// Local stand-ins for the online services, for a look at the menu against them:
//   fake_online [--settings-file FILE]
// prints the settings.json that points the game at them, then serves until killed. The title
// has news ("Outdated Version" and "Message" items) and a returning player on this machine.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/system/System.h"
#include "tests/support/FakeOnline.h"

namespace {
volatile std::sig_atomic_t stop = 0;
}

int main(int argc, char** argv) {
  std::signal(SIGTERM, [](int) { stop = 1; });
  std::signal(SIGINT, [](int) { stop = 1; });
  lk::fake::PlayFabServer title;
  lk::fake::WebhookServer webhook;
  {
    auto lock = title.lock();
    title.news = {{"Message from the night shift", "The east wing lights are back. Mostly."},
                  {"Outdated Version 0.9", "A newer build is out: update to keep your coins in the cloud."}};
    title.titleData["MiniNewsLink"] = "https://example.org/news";
    lk::fake::Player& me = title.player(lk::System::hashedId(lk::System::readMachineId()));
    me.displayName = "P385K72R";
    me.set("Coins", "7000");
  }
  const std::string settings = "{\"titleId\": \"" + title.titleId() + "\", \"serviceAddress\": \"" + title.address() +
                               "\", \"discordWebhookUrl\": \"" + webhook.url() + "\"}";
  if (argc == 3 && std::string(argv[1]) == "--settings-file") {
    std::ofstream(argv[2]) << settings << "\n";
  } else {
    std::printf("%s\n", settings.c_str());
    std::fflush(stdout);
  }
  while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (const std::string& v : title.violations()) std::fprintf(stderr, "violation: %s\n", v.c_str());
  return 0;
}
