/*
 * Runs the player report as a chain of calls, each started by the success of the one before: read
 * the data, write the new count, read again, fetch the profile, build the message, post it. Any
 * service error is logged and ends the chain. The id, the data read back and the finished body are
 * kept in members because they must outlast the callback that produced them. Callbacks hold a
 * handle to the component and do nothing more for the report once it is gone.
 */
#include "online/report/PFD.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/net/HttpClient.h"
#include "platform/system/Settings.h"
#include "platform/system/System.h"

namespace lk {

using json = nlohmann::ordered_json;

namespace {

// The first `limit` characters (code points) of UTF-8 text.
std::string cut(const std::string& text, std::size_t limit) {
  // UTF-8 continuation bytes look like 10xxxxxx, so every other byte starts a character. The cut
  // falls just before the first character over the limit and splits none: "aéb" with limit 2 stops
  // at byte 3 and gives "aé".
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (chars == limit) return text.substr(0, i);
      ++chars;
    }
  }
  return text;
}

// A missing, negative, overflowing or only partly numeric value ("12x") counts as 0, so the next
// login is written as 1.
int loginCountOf(const GetUserDataResult& data) {
  const UserDataRecord* r = data.find("LoginCount");
  if (!r) return 0;
  int v = 0;
  const std::string& t = r->Value;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && p == t.data() + t.size() && v >= 0 ? v : 0;
}

}  // namespace

void PFD::Awake() { discordWebhookUrl = Settings::current().webhookUrl; }

void PFD::inspect(Inspector& in) {
  // The webhook address is left out on purpose: the inspector feeds dumps and the console.
  in.op("OnPlayFabError", [this] { OnPlayFabError(PlayFabError{}); });
}

std::string PFD::timestamp(Clock::time_point t) {
  using namespace std::chrono;
  // One tick is 100 ns, which gives exactly the seven fractional digits printed below.
  const auto ticks = duration_cast<duration<long long, std::ratio<1, 10000000>>>(t.time_since_epoch()).count();
  long long seconds = ticks / 10000000, fraction = ticks % 10000000;
  // Division truncates toward zero, so a time before 1970 leaves a negative fraction. Half a
  // second before the epoch gives 0 and -5000000, corrected to -1 and 5000000, which prints as
  // 23:59:59.5000000.
  if (fraction < 0) fraction += 10000000, --seconds;
  const std::time_t tt = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&tt, &utc);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, fraction);
  return buf;
}

std::optional<PFD::Clock::time_point> PFD::parseTimestamp(const std::string& text) {
  int y, mo, d, h, mi, s;
  int used = 0;
  // %n stores the characters consumed and is not counted in the result. Requiring 19 refuses
  // shortened fields such as "2024-1-5", and lets the rest be read from a fixed index.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 || used != 19)
    return std::nullopt;
  // Second 60 is let through for a leap second; timegm carries it into the next minute.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || y < 1) return std::nullopt;
  std::size_t i = 19;
  long long fraction = 0;  // in 100 ns
  if (i < text.size() && text[i] == '.') {
    ++i;
    int digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      // Digits after the seventh are consumed but dropped, which also keeps a long fraction from
      // overflowing.
      if (digits < 7) fraction = fraction * 10 + (text[i] - '0');
      ++digits, ++i;
    }
    if (digits == 0) return std::nullopt;
    // Scales a short fraction up to 100 ns units: ".5" becomes 5 and then 5000000.
    for (int k = digits; k < 7; ++k) fraction *= 10;
  }
  // Stays 0 for "Z" and also for text with no zone at all, which is therefore read as UTC.
  int offsetMinutes = 0;
  if (i < text.size() && text[i] == 'Z') {
    ++i;
  } else if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    int oh, om, n = 0;
    if (std::sscanf(text.c_str() + i + 1, "%2d:%2d%n", &oh, &om, &n) != 2 || n != 5 || oh > 23 || om > 59) return std::nullopt;
    offsetMinutes = (text[i] == '-' ? -1 : 1) * (oh * 60 + om);
    i += 6;
  }
  // Anything left over after the zone makes the whole text unreadable.
  if (i != text.size()) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s;
  const std::time_t utc = timegm(&tm);
  using namespace std::chrono;
  // The offset is subtracted to reach UTC: 12:00 with +02:00 gives 120 minutes and so 10:00.
  return Clock::time_point(duration_cast<Clock::duration>(seconds(utc - offsetMinutes * 60LL) +
                                                          duration<long long, std::ratio<1, 10000000>>(fraction)));
}

json PFD::message(const std::string& displayName, int loginCount, const std::string& firstLogin, const std::string& version,
                  const GetUserDataResult& data) {
  std::string userData;
  // One "key: value" line per record; a long list loses its end when the field is cut.
  for (const auto& [key, record] : data.Data) userData += key + ": " + record.Value + "\n";
  auto field = [](const char* name, const std::string& value, bool inlined) {
    // The webhook refuses a field over its limit: cut, never refused.
    return json{{"name", name}, {"value", cut(value, kFieldValueLimit)}, {"inline", inlined}};
  };
  json fields = json::array({field("\U0001F464 Display Name", displayName.empty() ? "Unknown Player" : displayName, true),
                             field("\U0001F511 Login Count", std::to_string(loginCount), true),
                             field("\U0001F4C5 First Login", firstLogin, true),
                             field("\U0001F3AE Game Version", version, true),
                             field("\U0001F4CA User Data", userData, false)});
  return json{{"embeds", json::array({json{{"title", "Player Data"}, {"color", 255}, {"fields", fields}}})}};
}

void PFD::OnPlayFabError(const PlayFabError& error) { logError("PlayFab error: ", error.GenerateErrorReport()); }

void PFD::GetPlayerDataAndSendToDiscord(const std::string& playFabId) {
  currentPlayFabId = playFabId;  // 1
  Ref<PFD> self(this);
  world().service<PlayFabClient>().GetUserData({currentPlayFabId, {}}, [self](const GetUserDataResult& r) {
    if (PFD* p = self.get()) p->onFirstData(r);
  }, [self](const PlayFabError& e) {
    if (PFD* p = self.get()) p->OnPlayFabError(e);
  });
}

void PFD::onFirstData(const GetUserDataResult& data) {
  int count = 0;  // 2
  std::optional<Clock::time_point> first;
  if (!data.Data.empty()) {
    count = loginCountOf(data);
    if (const UserDataRecord* r = data.find("FirstLogin")) first = parseTimestamp(r->Value);
  }
  // The stored count covers earlier logins, so "4" is written back as 5, and a player without data
  // starts at 1.
  ++count;
  // A missing or unreadable first login is replaced by the present time; a readable one is kept,
  // but rewritten in UTC with seven digits.
  if (!first) first = Clock::now();
  Ref<PFD> self(this);
  world().service<PlayFabClient>().UpdateUserData(
      {{{"LoginCount", std::to_string(count)}, {"FirstLogin", timestamp(*first)}}},
      [self](const UpdateUserDataResult&) {
        if (PFD* p = self.get()) p->onCountWritten();
      },
      [self](const PlayFabError& e) {
        if (PFD* p = self.get()) p->OnPlayFabError(e);
      });
}

void PFD::onCountWritten() {
  // Reads again only after the write has succeeded, so that the report can show the new count.
  Ref<PFD> self(this);  // 3
  world().service<PlayFabClient>().GetUserData({currentPlayFabId, {}}, [self](const GetUserDataResult& r) {
    if (PFD* p = self.get()) p->onReportData(r);
  }, [self](const PlayFabError& e) {
    if (PFD* p = self.get()) p->OnPlayFabError(e);
  });
}

void PFD::onReportData(const GetUserDataResult& data) {
  reportData_ = data;
  Ref<PFD> self(this);  // 4
  world().service<PlayFabClient>().GetPlayerProfile({currentPlayFabId, true}, [self](const GetPlayerProfileResult& r) {
    if (PFD* p = self.get()) p->onProfile(r);
  }, [self](const PlayFabError& e) {
    if (PFD* p = self.get()) p->OnPlayFabError(e);
  });
}

void PFD::onProfile(const GetPlayerProfileResult& profile) {
  // With no data read back there is nothing to report, and no post is made.
  if (reportData_.Data.empty()) return;  // 5
  // A missing profile gives an empty name, which the message shows as "Unknown Player".
  const std::string name = profile.PlayerProfile ? profile.PlayerProfile->DisplayName : std::string();
  const UserDataRecord* first = reportData_.find("FirstLogin");
  const json m = message(name, loginCountOf(reportData_), first ? first->Value : std::string(), System::versionText(),
                         reportData_);
  // Text from the cloud may not be valid UTF-8: replaced, never a failure.
  body_ = m.dump(-1, ' ', false, json::error_handler_t::replace);
  post(false);  // 6
}

void PFD::post(bool retried) {
  // Checked only here, so without a webhook the login is still counted in the cloud.
  if (discordWebhookUrl.empty()) {
    logError("Failed to authencate!: no report webhook is set");
    return;
  }
  HttpRequest request;
  request.url = discordWebhookUrl;
  request.headers = {{"Content-Type", "application/json; charset=utf-8"}};
  request.body = body_;
  Ref<PFD> self(this);
  world().service<HttpClient>().post(std::move(request), [self, retried](const HttpResponse& r) {
    // With the component gone a failure is still logged, but no retry is possible.
    if (PFD* p = self.get()) p->onPosted(r, retried);
    else if (!r.success()) logError("Failed to authencate!: ", r.answered() ? r.reason : r.transportError);
  });
}

void PFD::onPosted(const HttpResponse& response, bool retried) {
  if (response.success()) {
    logInfo("Authencation completed successfully!");
    return;
  }
  // Without an answer there is no status or header to go by, so a transport failure is not
  // retried.
  if (!response.answered()) {
    logError("Failed to authencate!: ", response.transportError);
    return;
  }
  // The flag is true on the second post, so another 429 falls through to the error below.
  if (response.status == 429 && !retried) {
    // Rate limited: once, after the wait the webhook asks for.
    float wait = 1.f;
    const std::string after = response.header("retry-after");
    float v = 0.f;
    // A missing or non-numeric header, such as an HTTP date, leaves the wait at 1 second.
    if (auto [p, ec] = std::from_chars(after.data(), after.data() + after.size(), v); ec == std::errc() && std::isfinite(v))
      wait = v;
    // A negative wait or one over the limit, say 120, gives up and logs the error.
    if (wait >= 0.f && wait <= kLongestRetryWait) {
      logWarning("The report webhook asks to wait ", wait, " s; posting once more then");
      // The body is kept in a member, so the second post sends the same text.
      invoke("RetryPost", wait, [this] { post(true); });
      return;
    }
  }
  logError("Failed to authencate!: ", response.reason);
}

}  // namespace lk
