// The online settings file and the install's identifier.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "online/account/PlayerDataCheck.h"
#include "platform/core/World.h"
#include "platform/system/Settings.h"
#include "platform/system/System.h"
#include "tests/unit/test_paths.h"

namespace lk {
namespace {

// Checks two pieces of local setup: Settings::load, which reads the online settings from JSON, and
// the identifier System gives for the machine. Each settings test writes its own temporary file,
// loads it and removes it. The identifier tests replace System::machineId with a function of their
// own, so the result does not depend on the computer they run on.
TEST(OnlineSettings, AreReadFromTheFileAndAMissingFileIsOffline) {
  Settings s;
  std::string error;
  const std::filesystem::path file = testTempPath("settings.json");
  std::filesystem::remove(file);
  ASSERT_TRUE(Settings::load(file, s, error));
  EXPECT_TRUE(s.titleId.empty());
  EXPECT_TRUE(s.webhookUrl.empty());
  std::ofstream(file) << R"({"titleId": "AB12", "serviceAddress": "http://127.0.0.1:9", "discordWebhookUrl": "https://x/api/webhooks/1/tok", "adsTestMode": false})";
  ASSERT_TRUE(Settings::load(file, s, error)) << error;
  EXPECT_EQ(s.titleId, "AB12");
  EXPECT_EQ(s.serviceAddress, "http://127.0.0.1:9");
  EXPECT_EQ(s.webhookUrl, "https://x/api/webhooks/1/tok");
  EXPECT_FALSE(s.adsTestMode);
  std::filesystem::remove(file);
}

// A bad file: the game plays offline, says which file and why, and never quotes it.
TEST(OnlineSettings, ABadFileIsNamedWithoutQuotingItsSecrets) {
  const std::filesystem::path file = testTempPath("settings-bad.json");
  // In turn: a missing comma, a number where titleId needs text, an array instead of an object,
  // and text where true or false is needed. Each carries the marker word, so an error message that
  // quoted its input would show it.
  for (const char* text : {R"({"discordWebhookUrl": "https://x/api/webhooks/1/SECRET-TOKEN" "titleId": 1})",
                           R"({"discordWebhookUrl": "https://x/api/webhooks/1/SECRET-TOKEN", "titleId": 1})",
                           R"(["SECRET-TOKEN"])", R"({"adsTestMode": "SECRET-TOKEN"})"}) {
    std::ofstream(file) << text;
    Settings s;
    // A leftover value shows that a failed load clears the field instead of leaving it untouched.
    s.titleId = "left over";
    std::string error;
    EXPECT_FALSE(Settings::load(file, s, error)) << text;
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(error.find("SECRET-TOKEN"), std::string::npos) << error;
    EXPECT_TRUE(s.titleId.empty()) << "nothing of a bad file is used";
    EXPECT_TRUE(s.webhookUrl.empty());
  }
  std::filesystem::remove(file);
}

TEST(DeviceIdentifier, IsTheSameEveryStartAndNeverTheMachinesOwnId) {
  World w;
  System& system = w.service<System>();
  system.machineId = [] { return std::string("0123456789abcdef0123456789abcdef"); };
  const std::string id = system.deviceUniqueIdentifier();
  EXPECT_EQ(id, system.deviceUniqueIdentifier());
  EXPECT_EQ(id.size(), 64u);
  EXPECT_EQ(id.find("0123456789abcdef0123456789abcdef"), std::string::npos);
  EXPECT_EQ(PlayerDataCheck::GetDeviceID(system), id);
  // Another machine id must give another identifier, so the result really depends on it and is no
  // constant.
  system.machineId = [] { return std::string("fedcba9876543210fedcba9876543210"); };
  EXPECT_NE(system.deviceUniqueIdentifier(), id);
}

TEST(DeviceIdentifier, ADeviceWithoutOneGetsAFreshGuidEachTime) {
  World w;
  System& system = w.service<System>();
  system.machineId = [] { return std::string(); };
  // The form of a random version 4 UUID: a fixed 4 opens the third group, and one of 8, 9, a or b
  // the fourth.
  const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  const std::string a = PlayerDataCheck::GetDeviceID(system), b = PlayerDataCheck::GetDeviceID(system);
  EXPECT_TRUE(std::regex_match(a, guid)) << a;
  EXPECT_TRUE(std::regex_match(b, guid)) << b;
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace lk
