// The game itself against local online services: settings.json points the executable at a
// local title and webhook, and a scenario plays the menu as a player meets it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/system/System.h"
#include "tests/support/FakeOnline.h"
#include "tests/unit/test_paths.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

// The same visit on a desktop and with the touch controls.
TEST(OnlineMenuScenario, TheMenuLogsInShowsTheNewsRanksTheNameAndSendsTheReport) {
  // The text is appended to the command as it stands, so the touch flag brings its own leading
  // space.
  for (const char* device : {"", " --touch"}) {
    SCOPED_TRACE(*device ? "touch" : "desktop");
    fake::PlayFabServer title;
    fake::WebhookServer webhook;
    {
      auto lock = title.lock();
      title.news = {{"Message from the night shift", "The east wing lights are back."},
                    {"Outdated Version 0.9", "A newer build is out."}};
      title.titleData["MiniNewsLink"] = "https://example.org/news";
      // The executable runs as a process of its own and logs in with an id hashed from the real
      // machine id. The player must be prepared under that same hash, or the game would meet a new
      // player without a name or coins.
      fake::Player& me = title.player(System::hashedId(System::readMachineId()));
      me.displayName = "P385K72R";
      me.set("Coins", "7000");
    }
    const fs::path dir = testTempPath("online-menu");
    // Files left by an earlier run or by the previous pass would otherwise be found by this one.
    fs::remove_all(dir);
    fs::create_directories(dir / "config/lockdown");
    std::ofstream(dir / "config/lockdown/settings.json")
        << "{\"titleId\": \"" << title.titleId() << "\", \"serviceAddress\": \"" << title.address()
        << "\", \"discordWebhookUrl\": \"" << webhook.url() << "\"}\n";
    // XDG_CONFIG_HOME leads the game to the settings.json written above. Standard error is joined
    // to standard output, so the searches for the token and the ticket cover both.
    const std::string cmd = "XDG_CONFIG_HOME=" + (dir / "config").string() + " " + LOCKDOWN_EXE + " --headless" +
                            device + " --script " + LOCKDOWN_TEST_DATA + "/scenarios/online/menu_online.scn --data-dir " +
                            (dir / "data").string() + " --fresh-data 2>&1";
    std::string output;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 512> buf;
    while (fgets(buf.data(), buf.size(), p)) output += buf.data();
    // The output is read to its end first, so the child cannot block on a full pipe. pclose
    // returns a wait status, whose exit code counts only if the process ended normally.
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(webhook.messages().size(), 2u) << "one report per login";
    EXPECT_EQ(title.violations(), std::vector<std::string>{});
    EXPECT_EQ(webhook.violations(), std::vector<std::string>{});
    EXPECT_EQ(output.find(fake::WebhookServer::kToken), std::string::npos) << "the webhook's address is in no line";
    EXPECT_EQ(output.find("-SESSION"), std::string::npos) << "nor the session ticket";
    fs::remove_all(dir);
  }
}

}  // namespace
}  // namespace lk
