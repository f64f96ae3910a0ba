// The player report after each login, through the local title and webhook.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "online/report/PFD.h"
#include "platform/scenario/ScenarioRunner.h"
#include "tests/unit/test_paths.h"
#include "tests/unit/online/online_fixture.h"

namespace lk {
namespace {

// The one message's fields as (name, value, inline).
struct Field {
  std::string name, value;
  bool inlined;
};
// Checks the message's fixed frame while taking out its fields. A missing member makes at() throw,
// which fails the test, whereas the EXPECT lines let it go on.
std::vector<Field> fieldsOf(const fake::ordered& message) {
  std::vector<Field> out;
  EXPECT_EQ(message.size(), 1u) << "only embeds";
  const fake::ordered& embeds = message.at("embeds");
  EXPECT_EQ(embeds.size(), 1u);
  const fake::ordered& embed = embeds.at(0);
  EXPECT_EQ(embed.at("title"), "Player Data");
  EXPECT_EQ(embed.at("color"), 255);
  for (const fake::ordered& f : embed.at("fields")) {
    std::vector<std::string> members;
    for (const auto& [k, v] : f.items()) members.push_back(k);
    // The JSON type keeps its members in order, so this compares their order as well as their
    // names.
    EXPECT_EQ(members, (std::vector<std::string>{"name", "value", "inline"}));
    out.push_back({f.at("name"), f.at("value"), f.at("inline")});
  }
  return out;
}

TEST(PlayerReport, AFirstReportCountsOneLoginAndPostsFiveFieldsWithTheUserData) {
  OnlineMenu m;
  keys::PlayerName.set("P1A1R");
  m.visit();
  // Asserted, because the first message is indexed right below.
  ASSERT_EQ(m.webhook.messages().size(), 1u);
  EXPECT_TRUE(m.logged("Authencation completed successfully!"));
  const std::vector<Field> f = fieldsOf(m.webhook.messages()[0]);
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0].name, "\U0001F464 Display Name");
  EXPECT_EQ(f[1].name, "\U0001F511 Login Count");
  EXPECT_EQ(f[1].value, "1");
  EXPECT_EQ(f[2].name, "\U0001F4C5 First Login");
  // UTC with seven digits of fraction, as in 2026-12-24T10:00:00.5000000Z.
  EXPECT_TRUE(std::regex_match(f[2].value, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{7}Z)"))) << f[2].value;
  EXPECT_EQ(f[3].name, "\U0001F3AE Game Version");
  EXPECT_EQ(f[3].value, System::versionText());
  EXPECT_EQ(f[4].name, "\U0001F4CA User Data");
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(f[static_cast<size_t>(i)].inlined);
  EXPECT_FALSE(f[4].inlined);
  // The user data is one text with a "Key: value" line for each entry. It already holds the count
  // and first login written during this same login.
  EXPECT_NE(f[4].value.find("LoginCount: 1\n"), std::string::npos) << f[4].value;
  EXPECT_NE(f[4].value.find("FirstLogin: " + f[2].value + "\n"), std::string::npos);
  {
    auto lock = m.title.lock();
    EXPECT_EQ(m.me().get("LoginCount"), "1");
  }
  // The next login counts on, and the first login's time stays.
  m.visit();
  ASSERT_EQ(m.webhook.messages().size(), 2u);
  const std::vector<Field> again = fieldsOf(m.webhook.messages()[1]);
  EXPECT_EQ(again[1].value, "2");
  EXPECT_EQ(again[2].value, f[2].value);
  EXPECT_EQ(m.webhook.violations(), std::vector<std::string>{});
}

TEST(PlayerReport, APlayerWithoutADisplayNameIsAnUnknownPlayerAndAnUnreadableCountStartsAgain) {
  OnlineMenu m;
  // The visit would otherwise give the new player its stored name; with that call refused, the
  // report finds no display name.
  m.title.fault("UpdateUserTitleDisplayName", fake::Fault::Refuse, "NameNotAvailable", 1058);
  {
    auto lock = m.title.lock();
    // Neither value can be read as what it should be: the count starts again at 1 and the first
    // login gets a new time.
    m.me().set("LoginCount", "many");
    m.me().set("FirstLogin", "last tuesday");
  }
  m.visit();
  ASSERT_EQ(m.webhook.messages().size(), 1u);
  const std::vector<Field> f = fieldsOf(m.webhook.messages()[0]);
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0].value, "Unknown Player");
  EXPECT_EQ(f[1].value, "1");
  EXPECT_NE(f[2].value, "last tuesday");
}

TEST(PlayerReport, AFieldOverTheWebhooksLimitIsCutNotRefused) {
  OnlineMenu m;
  {
    auto lock = m.title.lock();
    // Sixty values of 30 characters make 1800 before names and line ends are added, enough to pass
    // the limit; the field must then come out at exactly kFieldValueLimit.
    for (int i = 0; i < 60; ++i) m.me().set("Key" + std::to_string(i), std::string(30, 'x'));
  }
  m.visit();
  ASSERT_EQ(m.webhook.messages().size(), 1u);
  const std::vector<Field> f = fieldsOf(m.webhook.messages()[0]);
  EXPECT_EQ(f[4].value.size(), PFD::kFieldValueLimit);
  EXPECT_EQ(m.webhook.violations(), std::vector<std::string>{});
}

TEST(PlayerReport, TheWebhooksRefusalsAreLoggedAndARateLimitIsWaitedOutOnce) {
  struct Case {
    fake::WebhookAnswer answer;
    int posts;
    int delivered;
    const char* line;
  };
  // posts counts the attempts and delivered the messages taken in. The two refusals are final
  // after one post; the rate limit leads to a second post, which arrives.
  const Case cases[] = {
      {fake::WebhookAnswer::BadRequest, 1, 0, "Failed to authencate!: Bad Request"},
      {fake::WebhookAnswer::NotFound, 1, 0, "Failed to authencate!: Not Found"},
      {fake::WebhookAnswer::RateLimited, 2, 1, "Authencation completed successfully!"},
  };
  for (const Case& c : cases) {
    OnlineMenu m;
    m.webhook.answer(c.answer);
    m.visit();
    // settle() looks at requests that are out, and a pause before a retry is not one. The time is
    // run off first, then the second post is waited for.
    run(m.w, 1.2f);  // the Retry-After
    m.settle();
    EXPECT_EQ(m.webhook.posts(), c.posts);
    EXPECT_EQ(static_cast<int>(m.webhook.messages().size()), c.delivered);
    EXPECT_TRUE(m.logged(c.line)) << c.line;
    {
      auto lock = m.title.lock();
      EXPECT_EQ(m.me().get("LoginCount"), "1") << "the count was written before the post";
    }
    for (const LogLine& l : Log::lines()) EXPECT_EQ(l.text.find(fake::WebhookServer::kToken), std::string::npos) << l.text;
  }
}

TEST(PlayerReport, AFailedCountWritePostsNothingAndTheAddressIsInNoLogLine) {
  OnlineMenu m;
  // This refuses the write of the login count, and the report is posted only after that write has
  // succeeded.
  m.title.fault("UpdateUserData", fake::Fault::Refuse);
  m.visit();
  EXPECT_EQ(m.webhook.posts(), 0);
  EXPECT_TRUE(m.logged("PlayFab error: The call was refused on purpose"));
  // A webhook that cannot be reached: the failure is logged without its address.
  OnlineMenu closed;
  // Read after the second fixture is built, since its constructor sets the current settings. Only
  // the webhook is changed, so the login and the count still work and the post itself is what
  // fails.
  Settings s = Settings::current();
  // The token is kept in the unreachable address, so that a log line or dump quoting the address
  // would be caught.
  s.webhookUrl = "http://127.0.0.1:1/api/webhooks/1/" + std::string(fake::WebhookServer::kToken);
  Settings::setCurrent(s);
  closed.visit();
  EXPECT_TRUE(closed.logged("Failed to authencate!: "));
  for (const LogLine& l : Log::lines()) {
    EXPECT_EQ(l.text.find(fake::WebhookServer::kToken), std::string::npos) << l.text;
    EXPECT_EQ(l.text.find("/api/webhooks"), std::string::npos) << l.text;
  }
  // Nor in the dump of the scene.
  std::string error;
  const std::string dump = testTempPath("report-dump.json").string();
  ASSERT_TRUE(ScenarioRunner::writeDump(closed.w, dump, error)) << error;
  std::ifstream in(dump);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find(fake::WebhookServer::kToken), std::string::npos);
  std::filesystem::remove(dump);
}

TEST(PlayerReport, TimestampsReadBackToTheSameInstant) {
  const auto now = PFD::Clock::now();
  const std::string text = PFD::timestamp(now);
  ASSERT_TRUE(PFD::parseTimestamp(text).has_value());
  // Compared as text and not as time points, because the clock may be finer than the seven digits
  // the text keeps.
  EXPECT_EQ(PFD::timestamp(*PFD::parseTimestamp(text)), text);
  // The offset is taken off, 12:00 at +02:00 becoming 10:00 UTC, and the fraction .5 is filled up
  // to seven digits.
  EXPECT_EQ(PFD::timestamp(*PFD::parseTimestamp("2026-12-24T12:00:00.5+02:00")), "2026-12-24T10:00:00.5000000Z");
  // Besides empty and plain text, these are a month of 13, a fraction point without digits, and
  // extra text after a complete timestamp.
  for (const char* bad : {"", "yesterday", "2026-13-01T00:00:00Z", "2026-12-24T12:00:00.", "2026-12-24T12:00:00Zjunk"})
    EXPECT_FALSE(PFD::parseTimestamp(bad).has_value()) << bad;
}

}  // namespace
}  // namespace lk
