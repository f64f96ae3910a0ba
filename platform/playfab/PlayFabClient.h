// The PlayFab client REST interface over HttpClient: the calls the game makes, each taking a
// request and two callbacks of which exactly one runs, later, on the main thread. Success is
// read from the body's `code`, never from the transport; a time-out, a refused connection or an
// answer that does not read is a failure with its own message. The session ticket stays in
// here: it is never logged, shown or dumped.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/World.h"
#include "platform/net/HttpClient.h"

namespace lk {

struct PlayFabError {
  int HttpCode = 0;          // the envelope's code; 0 when no answer came
  std::string HttpStatus;
  std::string Error;         // the error's name, e.g. "NotAuthenticated"
  int ErrorCode = 0;         // its number, e.g. 1074
  std::string ErrorMessage;
  std::vector<std::pair<std::string, std::vector<std::string>>> ErrorDetails;  // field → messages

  // The message, then per detail field a line "Field: message, message".
  std::string GenerateErrorReport() const;
};

struct LoginWithCustomIDRequest {
  std::string CustomId;
  bool CreateAccount = false;
};
struct LoginResult {
  std::string PlayFabId;
  std::string SessionTicket;
  bool NewlyCreated = false;
};

struct GetTitleNewsRequest {
  int Count = 10;
};
struct TitleNewsItem {
  std::string NewsId, Timestamp, Title, Body;
};
struct GetTitleNewsResult {
  std::vector<TitleNewsItem> News;
};

struct GetTitleDataRequest {
  std::vector<std::string> Keys;  // empty: all
};
struct GetTitleDataResult {
  std::map<std::string, std::string> Data;
};

struct UserDataRecord {
  std::string Value;
  std::string LastUpdated;
  std::string Permission;
};
struct GetUserDataRequest {
  std::string PlayFabId;  // empty: the logged-in player
  std::vector<std::string> Keys;
};
struct GetUserDataResult {
  // In the order the service returned them.
  std::vector<std::pair<std::string, UserDataRecord>> Data;
  long long DataVersion = 0;
  const UserDataRecord* find(const std::string& key) const;
};

struct UpdateUserDataRequest {
  std::vector<std::pair<std::string, std::string>> Data;
};
struct UpdateUserDataResult {
  long long DataVersion = 0;
};

struct GetPlayerProfileRequest {
  std::string PlayFabId;
  bool ShowDisplayName = false;
};
struct PlayerProfileModel {
  std::string PlayerId;
  std::string DisplayName;
};
struct GetPlayerProfileResult {
  std::optional<PlayerProfileModel> PlayerProfile;  // the service may send none
};

struct UpdateUserTitleDisplayNameRequest {
  std::string DisplayName;
};
struct UpdateUserTitleDisplayNameResult {
  std::string DisplayName;
};

class PlayFabClient : public Service {
 public:
  explicit PlayFabClient(World& world);
  PlayFabClient(const PlayFabClient&) = delete;
  PlayFabClient& operator=(const PlayFabClient&) = delete;

  template <typename Result>
  using OnResult = std::function<void(const Result&)>;
  using OnError = std::function<void(const PlayFabError&)>;

  void LoginWithCustomID(const LoginWithCustomIDRequest& request, OnResult<LoginResult> result, OnError error);
  void GetTitleNews(const GetTitleNewsRequest& request, OnResult<GetTitleNewsResult> result, OnError error);
  void GetTitleData(const GetTitleDataRequest& request, OnResult<GetTitleDataResult> result, OnError error);
  void GetUserData(const GetUserDataRequest& request, OnResult<GetUserDataResult> result, OnError error);
  // Data only the service's administration writes (rights such as "Tester", "Developer").
  void GetUserReadOnlyData(const GetUserDataRequest& request, OnResult<GetUserDataResult> result, OnError error);
  void UpdateUserData(const UpdateUserDataRequest& request, OnResult<UpdateUserDataResult> result, OnError error);
  void GetPlayerProfile(const GetPlayerProfileRequest& request, OnResult<GetPlayerProfileResult> result, OnError error);
  void UpdateUserTitleDisplayName(const UpdateUserTitleDisplayNameRequest& request,
                                  OnResult<UpdateUserTitleDisplayNameResult> result, OnError error);

  // A title is set (the settings name one): calls go out. Without one every call fails.
  bool online() const { return !titleId_.empty(); }
  bool IsClientLoggedIn() const { return !ticket_.empty(); }
  const std::string& titleId() const { return titleId_; }
  // Points the client at a title and an address (empty: the service's own for the title);
  // forgets the session. A title id that is not letters and digits leaves the client offline.
  void configure(const std::string& titleId, const std::string& address);

  // Reads an answer: the envelope's data on success, else the error. Every field the caller
  // needs is checked by the result's reader below.
  static bool readEnvelope(const HttpResponse& response, nlohmann::ordered_json& data, PlayFabError& error);
  static bool read(const nlohmann::ordered_json& data, LoginResult& out, std::string& why);
  static bool read(const nlohmann::ordered_json& data, GetTitleNewsResult& out, std::string& why);
  static bool read(const nlohmann::ordered_json& data, GetTitleDataResult& out, std::string& why);
  static bool read(const nlohmann::ordered_json& data, GetUserDataResult& out, std::string& why);
  static bool read(const nlohmann::ordered_json& data, UpdateUserDataResult& out, std::string& why);
  static bool read(const nlohmann::ordered_json& data, GetPlayerProfileResult& out, std::string& why);
  static bool read(const nlohmann::ordered_json& data, UpdateUserTitleDisplayNameResult& out, std::string& why);

  static constexpr const char* kSdk = "LockdownClient-1.0.0";
  // A call with no answer by then fails (seconds).
  double timeoutSeconds = 10.0;

 private:
  using Raw = std::function<void(const nlohmann::ordered_json& data)>;
  void call(const std::string& name, nlohmann::ordered_json body, bool needsTicket, Raw result, OnError error);
  template <typename Result>
  void send(const std::string& name, nlohmann::ordered_json body, bool needsTicket, OnResult<Result> result,
            OnError error);
  void failLater(PlayFabError error, OnError onError);

  HttpClient& http_;
  std::string titleId_;
  std::string address_;
  std::string ticket_;
  std::vector<std::function<void()>> deferred_;  // failures found before sending, delivered next frame
};

}  // namespace lk
