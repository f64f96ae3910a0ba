// The PlayFab client against a local title that holds every request to the service's schema.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/playfab/PlayFabClient.h"
#include "tests/support/FakeOnline.h"
#include "tests/support/Pump.h"

namespace lk {
namespace {

// Drives a PlayFabClient inside a World against a local fake server and checks both what the
// callbacks receive and what the server saw. A call returns before its answer is known; callbacks
// run while the world is stepped. So the tests start calls, pump until a flag, counter or list
// filled by their lambdas changes, and then assert. Those lambdas capture locals by reference, so
// the wait must come before the locals go out of scope. Apart from the test of calls without a
// session, the tests log in first.
struct ClientFixture : ::testing::Test {
  // Declared before the world because members are destroyed in reverse order: the world goes down
  // while the server is still there.
  fake::PlayFabServer title;
  World w;
  PlayFabClient& client = w.service<PlayFabClient>();

  void SetUp() override {
    Log::clear();
    client.configure(title.titleId(), title.address());
  }
  // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
  // the violations themselves.
  void TearDown() override { EXPECT_EQ(title.violations(), std::vector<std::string>{}); }

  // Logs in as `custom` and waits for the answer.
  LoginResult login(const std::string& custom = "device-1") {
    LoginResult out;
    bool done = false;
    // Both callbacks set done, so a refused login ends the wait at once with its report instead of
    // running the pump to its limit.
    client.LoginWithCustomID({custom, true}, [&](const LoginResult& r) { out = r, done = true; },
                             [&](const PlayFabError& e) { ADD_FAILURE() << e.GenerateErrorReport(), done = true; });
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be used in
    // a function that returns one.
    EXPECT_TRUE(pumpUntil(w, [&] { return done; }));
    return out;
  }
};

TEST_F(ClientFixture, ALoginCreatesThePlayerOnceAndEveryCallAfterItCarriesTheSession) {
  const LoginResult first = login();
  EXPECT_TRUE(first.NewlyCreated);
  EXPECT_FALSE(first.PlayFabId.empty());
  EXPECT_TRUE(client.IsClientLoggedIn());
  EXPECT_FALSE(login().NewlyCreated) << "the same id is the same player";
  {
    // Held while the server's state is edited directly, and released at the end of the block,
    // before the calls that read that state.
    auto lock = title.lock();
    title.news = {{"Message one", "body one"}};
    title.titleData["MiniNewsLink"] = "https://example.org/n";
    title.player("device-1").setReadOnly("Developer", "1");
  }
  // Counts successes only. An error adds a failure and leaves the count short, so the waits below
  // fail as well.
  int answers = 0;
  auto fail = [&](const PlayFabError& e) { ADD_FAILURE() << e.GenerateErrorReport(); };
  client.UpdateUserData({{{"Coins", "1500"}, {"HardCompleted", "1"}}}, [&](const UpdateUserDataResult&) { ++answers; }, fail);
  client.GetTitleNews({10}, [&](const GetTitleNewsResult& r) {
    // A failed ASSERT leaves just this lambda, before the count goes up, and not the test.
    ASSERT_EQ(r.News.size(), 1u);
    EXPECT_EQ(r.News[0].Title, "Message one");
    EXPECT_EQ(r.News[0].Body, "body one");
    ++answers;
  }, fail);
  client.GetTitleData({}, [&](const GetTitleDataResult& r) {
    EXPECT_EQ(r.Data.at("MiniNewsLink"), "https://example.org/n");
    ++answers;
  }, fail);
  client.GetUserReadOnlyData({}, [&](const GetUserDataResult& r) {
    ASSERT_NE(r.find("Developer"), nullptr);
    EXPECT_EQ(r.find("Developer")->Value, "1");
    ++answers;
  }, fail);
  client.UpdateUserTitleDisplayName({"HAP385K72R"}, [&](const UpdateUserTitleDisplayNameResult& r) {
    EXPECT_EQ(r.DisplayName, "HAP385K72R");
    ++answers;
  }, fail);
  // The two reads below expect the coins and the display name written above, so all five answers
  // must be in before they are sent.
  ASSERT_TRUE(pumpUntil(w, [&] { return answers == 5; }));
  client.GetUserData({first.PlayFabId, {}}, [&](const GetUserDataResult& r) {
    // In the order the service returned them, the service's own order of writing.
    ASSERT_EQ(r.Data.size(), 2u);
    EXPECT_EQ(r.Data[0].first, "Coins");
    EXPECT_EQ(r.Data[0].second.Value, "1500");
    EXPECT_EQ(r.Data[1].first, "HardCompleted");
    ++answers;
  }, fail);
  client.GetPlayerProfile({first.PlayFabId, true}, [&](const GetPlayerProfileResult& r) {
    ASSERT_TRUE(r.PlayerProfile.has_value());
    EXPECT_EQ(r.PlayerProfile->DisplayName, "HAP385K72R");
    ++answers;
  }, fail);
  // The counter was not reset: five answers from the first round and two from this one.
  ASSERT_TRUE(pumpUntil(w, [&] { return answers == 7; }));
  // Every call went out with the protocol's headers; only the login without a session.
  for (const fake::Request& r : title.requests()) {
    EXPECT_EQ(r.headers.at("x-playfabsdk"), PlayFabClient::kSdk) << r.call;
    EXPECT_EQ(r.headers.count("x-authorization"), r.call == "LoginWithCustomID" ? 0u : 1u) << r.call;
  }
}

// Nobody logs in here. The well-formed title therefore fails for want of a session, while the
// empty and the malformed one report the title, which shows that the title error wins when both
// are missing.
TEST_F(ClientFixture, ACallWithoutASessionOrWithoutATitleFailsWithoutBeingSent) {
  struct Case {
    const char* title;
    const char* error;
  };
  for (const Case c : {Case{"T3ST1", "NotAuthenticated"}, Case{"", "InvalidTitleId"}, Case{"bad/title", "InvalidTitleId"}}) {
    client.configure(c.title, title.address());
    std::vector<std::string> errors;
    int results = 0;
    client.GetUserData({}, [&](const GetUserDataResult&) { ++results; },
                       [&](const PlayFabError& e) { errors.push_back(e.Error); });
    EXPECT_TRUE(errors.empty()) << "the callback runs later, not inside the call";
    ASSERT_TRUE(pumpUntil(w, [&] { return !errors.empty(); }));
    // Thirty steps of 1/60 s are half a second more of world time, in which a second callback
    // would show up in the list.
    for (int i = 0; i < 30; ++i) w.step(1.f / 60.f);
    EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.title;
    EXPECT_EQ(results, 0);
  }
  EXPECT_EQ(title.count("GetUserData"), 0);
}

// Every failure ends in the error callback, once; never a result.
TEST_F(ClientFixture, EveryFailureIsAnErrorOnceAndNeverAResult) {
  // With a session the call really goes out, so each row meets the server's fault and not
  // NotAuthenticated.
  login();
  // The Hang row looks for "within 3 s" in the message, so this value and that text change
  // together.
  client.timeoutSeconds = 3.0;  // the service's 10 s, shortened for the test
  struct Case {
    fake::Fault fault;
    const char* error;
    int code;
    const char* inMessage;
  };
  // Only Refuse hands the caller the service's own error name and code. The other three become
  // ServiceUnavailable, 1123, and are told apart by the message alone.
  const Case cases[] = {
      {fake::Fault::Refuse, "AccountNotFound", 1001, "refused on purpose"},
      {fake::Fault::Garbage, "ServiceUnavailable", 1123, "could not be read"},
      {fake::Fault::Status500, "ServiceUnavailable", 1123, "HTTP 500"},
      {fake::Fault::Hang, "ServiceUnavailable", 1123, "no answer within 3 s"},
  };
  for (const Case& c : cases) {
    // The name and code are passed for every row, but only the Refuse row expects them back.
    title.fault("GetTitleData", c.fault, "AccountNotFound", 1001);
    std::vector<PlayFabError> errors;
    int results = 0;
    client.GetTitleData({}, [&](const GetTitleDataResult&) { ++results; }, [&](const PlayFabError& e) { errors.push_back(e); });
    ASSERT_TRUE(pumpUntil(w, [&] { return !errors.empty(); }));
    for (int i = 0; i < 12; ++i) w.step(1.f / 60.f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(results, 0);
    EXPECT_EQ(errors[0].Error, c.error);
    EXPECT_EQ(errors[0].ErrorCode, c.code);
    EXPECT_NE(errors[0].ErrorMessage.find(c.inMessage), std::string::npos) << errors[0].ErrorMessage;
  }
  // A closed port: nobody listens there any more.
  int closedPort;
  {
    fake::PlayFabServer gone;
    closedPort = gone.port();
  }
  client.configure(title.titleId(), "http://127.0.0.1:" + std::to_string(closedPort));
  std::vector<PlayFabError> errors;
  client.LoginWithCustomID({"device-1", true}, [](const LoginResult&) { ADD_FAILURE() << "a closed port is no login"; },
                           [&](const PlayFabError& e) { errors.push_back(e); });
  ASSERT_TRUE(pumpUntil(w, [&] { return !errors.empty(); }));
  EXPECT_EQ(errors[0].Error, "ServiceUnavailable");
  // The login at the top of the test succeeded, so this also checks that its session did not
  // outlast the new configuration and the failed login.
  EXPECT_FALSE(client.IsClientLoggedIn());
}

TEST_F(ClientFixture, TheErrorReportIsTheMessageThenOneLinePerDetailField) {
  login();
  std::string report;
  // "AB" has two characters, one below the minimum of three, so the name is refused with a detail
  // for the DisplayName field.
  client.UpdateUserTitleDisplayName({"AB"}, [](const UpdateUserTitleDisplayNameResult&) { ADD_FAILURE(); },
                                    [&](const PlayFabError& e) { report = e.GenerateErrorReport(); });
  ASSERT_TRUE(pumpUntil(w, [&] { return !report.empty(); }));
  EXPECT_EQ(report, "Invalid input parameters\nDisplayName: The DisplayName field must be between 3 and 25 characters long.");
}

TEST_F(ClientFixture, AnswersAreDeliveredInTheOrderTheyArriveNotTheOrderAsked) {
  login();
  client.timeoutSeconds = 3.0;
  // Only the news call hangs. It is asked first but ends by running out of its three seconds, by
  // which time the data call has long been answered.
  title.fault("GetTitleNews", fake::Fault::Hang);
  std::vector<std::string> order;
  client.GetTitleNews({10}, [&](const GetTitleNewsResult&) { order.push_back("news"); },
                      [&](const PlayFabError&) { order.push_back("news failed"); });
  client.GetTitleData({}, [&](const GetTitleDataResult&) { order.push_back("data"); },
                      [&](const PlayFabError&) { order.push_back("data failed"); });
  // Either outcome of a call adds one entry, so two entries mean both calls have ended, and the
  // list shows how.
  ASSERT_TRUE(pumpUntil(w, [&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"data", "news failed"}));
}

}  // namespace
}  // namespace lk
