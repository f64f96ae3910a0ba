// The player report: after each login, counts the login in the player's cloud data, records
// the first login's time, and posts a summary of the cloud data to the report webhook. The
// outcome is only logged. The webhook address is a secret setting: never logged, shown or
// inspected, and no error text carries it.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/playfab/PlayFabClient.h"

namespace lk {

class PFD : public Behaviour<PFD> {
 public:
  void Awake() override;
  void inspect(Inspector& in) override;

  void GetPlayerDataAndSendToDiscord(const std::string& playFabId);
  void OnPlayFabError(const PlayFabError& error);

  using Clock = std::chrono::system_clock;
  // ISO 8601 with seven fractional digits and "Z" (UTC).
  static std::string timestamp(Clock::time_point t);
  // Reads such a timestamp (any fraction, "Z" or an offset); nullopt when it does not read.
  static std::optional<Clock::time_point> parseTimestamp(const std::string& text);
  // The message: one embed, five fields, each value cut to the webhook's limits.
  static nlohmann::ordered_json message(const std::string& displayName, int loginCount, const std::string& firstLogin,
                                        const std::string& version, const GetUserDataResult& data);

  static constexpr std::size_t kFieldValueLimit = 1024;  // characters
  static constexpr float kLongestRetryWait = 60.f;       // seconds; a longer Retry-After is not waited for

 private:
  void onFirstData(const GetUserDataResult& data);
  void onCountWritten();
  void onReportData(const GetUserDataResult& data);
  void onProfile(const GetPlayerProfileResult& profile);
  void post(bool retried);
  void onPosted(const HttpResponse& response, bool retried);

  std::string discordWebhookUrl;  // secret
  std::string currentPlayFabId;
  GetUserDataResult reportData_;  // the data just written, for the message
  std::string body_;              // the message being posted
};

}  // namespace lk
