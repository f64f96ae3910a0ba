/*
 * Sends the game's online calls as JSON posts and turns each answer into a typed result or a
 * PlayFabError. A service call builds its body and hands it to send(), which pairs the matching
 * read() with the caller's callbacks. call() then checks title and ticket, adds the headers and
 * posts, and readEnvelope() splits the answer into data or error. configure() has to accept a
 * title id first, and every call but the login also needs the ticket that a successful login
 * stores. Calls refused locally report their error later, from the Input stage.
 */
#include "platform/playfab/PlayFabClient.h"

#include <cctype>

#include "platform/core/Log.h"
#include "platform/system/Settings.h"

namespace lk {

using json = nlohmann::ordered_json;

namespace {

// A text member, or false with the reason.
bool text(const json& j, const char* name, std::string& out, std::string& why, bool required = true) {
  auto it = j.find(name);
  // Missing and null count as the same. An optional member then succeeds with `out` untouched, so
  // the caller's default stands.
  if (it == j.end() || it->is_null()) {
    if (required) why = std::string("the answer has no ") + name;
    return !required;
  }
  if (!it->is_string()) {
    why = std::string("the answer's ") + name + " is not text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// Always optional: a missing or null member succeeds and leaves `out` as it was. A number with a
// fraction, such as 2.5, is refused rather than cut to 2.
bool integer(const json& j, const char* name, long long& out, std::string& why) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_number_integer() && !it->is_number_unsigned()) {
    why = std::string("the answer's ") + name + " is not a whole number";
    return false;
  }
  out = it->get<long long>();
  return true;
}

// Errors made on this side have the same shape as the service's own, so callers handle both in one
// callback.
PlayFabError clientError(const std::string& name, int code, std::string message) {
  PlayFabError e;
  e.Error = name;
  e.ErrorCode = code;
  e.ErrorMessage = std::move(message);
  return e;
}

// Accepts 1 to 32 characters. The unsigned char matters: isalnum is undefined for negative values,
// which a plain char can hold for non-ASCII text.
bool validTitleId(const std::string& id) {
  if (id.empty() || id.size() > 32) return false;
  for (unsigned char c : id)
    if (!std::isalnum(c)) return false;
  return true;
}

}  // namespace

// The message comes first, then one line per field with its messages joined by commas: a field
// "Name" with "too long" and "taken" adds "Name: too long, taken".
std::string PlayFabError::GenerateErrorReport() const {
  std::string report = ErrorMessage;
  for (const auto& [field, messages] : ErrorDetails) {
    report += "\n" + field + ": ";
    for (std::size_t i = 0; i < messages.size(); ++i) report += (i ? ", " : "") + messages[i];
  }
  return report;
}

// A linear search that returns the first match, or null when the key is absent. The pointer goes
// into Data, so it is good only while this result lives and Data is not changed.
const UserDataRecord* GetUserDataResult::find(const std::string& key) const {
  for (const auto& [k, record] : Data)
    if (k == key) return &record;
  return nullptr;
}

PlayFabClient::PlayFabClient(World& world) : http_(world.service<HttpClient>()) {
  const Settings& s = Settings::current();
  configure(s.titleId, s.serviceAddress);
  world.addStageHook(Stage::Input, [this](float) {
    std::vector<std::function<void()>> due;
    // The list is emptied before anything runs, because a callback may make another call that
    // fails and appends to deferred_. Such a new failure waits for the next Input stage instead of
    // disturbing this loop.
    due.swap(deferred_);
    for (auto& f : due) f();
  });
}

void PlayFabClient::configure(const std::string& titleId, const std::string& address) {
  // Everything is cleared before the checks, so an empty or refused id leaves no title, address or
  // ticket from the earlier configuration behind. A new login is needed even when the same title
  // is set again.
  ticket_.clear();
  titleId_.clear();
  address_.clear();
  if (titleId.empty()) return;
  // The id becomes part of the service's host name: anything else than letters and digits
  // would change which address is called.
  if (!validTitleId(titleId)) {
    logError("The online title id in the settings is not letters and digits; playing offline");
    return;
  }
  titleId_ = titleId;
  // A given address replaces the one built from the id. Trailing slashes are dropped afterwards
  // because call() puts its own slash before the method path.
  address_ = address.empty() ? "https://" + titleId + ".playfabapi.com" : address;
  while (!address_.empty() && address_.back() == '/') address_.pop_back();
}

// Queues the error instead of reporting it at once, so the caller's callback does not run while
// the caller is still inside the call that failed. A missing callback is allowed.
void PlayFabClient::failLater(PlayFabError error, OnError onError) {
  deferred_.push_back([error = std::move(error), onError = std::move(onError)] {
    if (onError) onError(error);
  });
}

// True only when `data` was filled; on false, `error` describes the failure. `error` is reset
// first, and after a success it may still hold the HTTP code and status, so go by the return
// value.
bool PlayFabClient::readEnvelope(const HttpResponse& response, json& data, PlayFabError& error) {
  error = PlayFabError{};
  if (!response.answered()) {
    error = clientError("ServiceUnavailable", 1123, "Could not reach the online service: " + response.transportError);
    return false;
  }
  // The transport's status stands in until the envelope's own code replaces it below; it remains
  // when the body is unreadable.
  error.HttpCode = static_cast<int>(response.status);
  error.HttpStatus = response.reason;
  // With exceptions switched off, malformed text gives a discarded value, which the next test
  // catches along with bodies that lack a whole-number code.
  json body = json::parse(response.body, nullptr, false);
  if (body.is_discarded() || !body.is_object() || !body.contains("code") || !body["code"].is_number_integer()) {
    // No envelope: say what the transport said, never echo the body.
    error.Error = "ServiceUnavailable";
    error.ErrorCode = 1123;
    error.ErrorMessage = "The online service's answer could not be read (HTTP " + std::to_string(response.status) +
                         " " + response.reason + ")";
    return false;
  }
  const long long code = body["code"].get<long long>();
  error.HttpCode = static_cast<int>(code);
  if (auto it = body.find("status"); it != body.end() && it->is_string()) error.HttpStatus = it->get<std::string>();
  // The envelope's code decides, not the HTTP status: a response with HTTP status 200 whose body
  // says code 400 is an error.
  if (code == 200) {
    auto it = body.find("data");
    // Success needs an object here, even an empty one, since the read() functions look members up
    // by name in it.
    if (it != body.end() && it->is_object()) {
      data = std::move(*it);
      return true;
    }
    error.Error = "ServiceUnavailable";
    error.ErrorCode = 1123;
    error.ErrorMessage = "The online service's answer has no data";
    return false;
  }
  // Reasons gathered here are dropped on purpose: a badly typed field in an error answer must not
  // hide the error itself. The text stays empty and the number stays 0.
  std::string why;
  text(body, "error", error.Error, why, false);
  long long number = 0;
  integer(body, "errorCode", number, why);
  error.ErrorCode = static_cast<int>(number);
  text(body, "errorMessage", error.ErrorMessage, why, false);
  // The message is never left empty: it falls back to the error's name, and without one to a
  // sentence with the code.
  if (error.ErrorMessage.empty()) error.ErrorMessage = error.Error.empty() ? "The online service refused the call (code " + std::to_string(code) + ")" : error.Error;
  if (auto it = body.find("errorDetails"); it != body.end() && it->is_object()) {
    for (const auto& [field, list] : it->items()) {
      // Entries that are not text are skipped, and a field whose value is not a list is still
      // recorded, with no messages.
      std::vector<std::string> messages;
      if (list.is_array())
        for (const json& m : list)
          if (m.is_string()) messages.push_back(m.get<std::string>());
      error.ErrorDetails.emplace_back(field, std::move(messages));
    }
  }
  return false;
}

// Both texts are required and must not be empty. An empty ticket would look like a successful
// login while call() went on treating the player as logged out.
bool PlayFabClient::read(const json& d, LoginResult& out, std::string& why) {
  if (!text(d, "PlayFabId", out.PlayFabId, why) || !text(d, "SessionTicket", out.SessionTicket, why)) return false;
  if (out.PlayFabId.empty() || out.SessionTicket.empty()) {
    why = "the answer's login has no player or no session";
    return false;
  }
  if (auto it = d.find("NewlyCreated"); it != d.end() && !it->is_null()) {
    if (!it->is_boolean()) {
      why = "the answer's NewlyCreated is not true or false";
      return false;
    }
    out.NewlyCreated = it->get<bool>();
  }
  return true;
}

// No list at all is a valid answer without news. One malformed item fails the whole answer, though
// items before it are already in `out`; send() then discards that result.
bool PlayFabClient::read(const json& d, GetTitleNewsResult& out, std::string& why) {
  auto it = d.find("News");
  if (it == d.end() || it->is_null()) return true;
  if (!it->is_array()) {
    why = "the answer's News is not a list";
    return false;
  }
  for (const json& item : *it) {
    if (!item.is_object()) {
      why = "a news item is not an object";
      return false;
    }
    TitleNewsItem n;
    if (!text(item, "Title", n.Title, why, false) || !text(item, "Body", n.Body, why, false) ||
        !text(item, "NewsId", n.NewsId, why, false) || !text(item, "Timestamp", n.Timestamp, why, false))
      return false;
    out.News.push_back(std::move(n));
  }
  return true;
}

bool PlayFabClient::read(const json& d, GetTitleDataResult& out, std::string& why) {
  auto it = d.find("Data");
  if (it == d.end() || it->is_null()) return true;
  if (!it->is_object()) {
    why = "the answer's Data is not an object";
    return false;
  }
  for (const auto& [key, value] : it->items()) {
    // Only text values are accepted, so a null value fails here, unlike a null Data above.
    if (!value.is_string()) {
      why = "the title data's " + key + " is not text";
      return false;
    }
    out.Data[key] = value.get<std::string>();
  }
  return true;
}

// Records are appended in the order the answer gives them, and each of their members may be
// missing.
bool PlayFabClient::read(const json& d, GetUserDataResult& out, std::string& why) {
  if (!integer(d, "DataVersion", out.DataVersion, why)) return false;
  auto it = d.find("Data");
  if (it == d.end() || it->is_null()) return true;
  if (!it->is_object()) {
    why = "the answer's Data is not an object";
    return false;
  }
  for (const auto& [key, value] : it->items()) {
    UserDataRecord r;
    if (!value.is_object() || !text(value, "Value", r.Value, why, false) ||
        !text(value, "LastUpdated", r.LastUpdated, why, false) || !text(value, "Permission", r.Permission, why, false)) {
      // text() has already given a reason when a member has the wrong type; only a value that is
      // not an object arrives here without one.
      if (why.empty()) why = "the user data's " + key + " is not a record";
      return false;
    }
    out.Data.emplace_back(key, std::move(r));
  }
  return true;
}

bool PlayFabClient::read(const json& d, UpdateUserDataResult& out, std::string& why) {
  return integer(d, "DataVersion", out.DataVersion, why);
}

bool PlayFabClient::read(const json& d, GetPlayerProfileResult& out, std::string& why) {
  // An answer without a profile succeeds and leaves PlayerProfile untouched. The model is filled
  // aside and moved in at the end, so a failure does not leave half a profile.
  auto it = d.find("PlayerProfile");
  if (it == d.end() || it->is_null()) return true;
  if (!it->is_object()) {
    why = "the answer's PlayerProfile is not an object";
    return false;
  }
  PlayerProfileModel p;
  if (!text(*it, "PlayerId", p.PlayerId, why, false) || !text(*it, "DisplayName", p.DisplayName, why, false)) return false;
  out.PlayerProfile = std::move(p);
  return true;
}

bool PlayFabClient::read(const json& d, UpdateUserTitleDisplayNameResult& out, std::string& why) {
  return text(d, "DisplayName", out.DisplayName, why, false);
}

// `result` receives the envelope's data and is called without a null check, so it must be
// callable; send() always passes a lambda. `error` may be empty.
void PlayFabClient::call(const std::string& name, json body, bool needsTicket, Raw result, OnError error) {
  if (!online()) {
    failLater(clientError("InvalidTitleId", 1004, "No online title is set; playing offline"), std::move(error));
    return;
  }
  // The title is checked before the ticket, so an offline game hears that no title is set rather
  // than that it must log in.
  if (needsTicket && ticket_.empty()) {
    failLater(clientError("NotAuthenticated", 1074, "Must be logged in to call this method"), std::move(error));
    return;
  }
  HttpRequest request;
  request.url = address_ + "/Client/" + name;
  request.headers = {{"Content-Type", "application/json; charset=utf-8"},
                     {"Accept", "application/json"},
                     {"X-PlayFabSDK", kSdk},
                     {"X-ReportErrorAsSuccess", "true"}};
  // The ticket is copied into the request now; a later configure() or login does not alter a
  // request already built.
  if (needsTicket) request.headers.emplace_back("X-Authorization", ticket_);
  request.body = body.dump();
  request.timeoutSeconds = timeoutSeconds;
  http_.post(std::move(request), [result = std::move(result), error = std::move(error)](const HttpResponse& response) {
    json data;
    PlayFabError e;
    if (PlayFabClient::readEnvelope(response, data, e)) {
      result(data);
    } else if (error) {
      error(e);
    }
  });
}

template <typename Result>
void PlayFabClient::send(const std::string& name, json body, bool needsTicket, OnResult<Result> result, OnError error) {
  // `error` is copied here, not moved, because call() needs it as well: call() reports transport
  // and service errors, this lambda reports data that read() refuses. One answer takes only one of
  // these paths.
  auto onData = [name, result = std::move(result), error](const json& data) {
    Result r;
    std::string why;
    if (read(data, r, why)) {
      if (result) result(r);
    } else if (error) {
      error(clientError("ServiceUnavailable", 1123, "The online service's answer to " + name + " could not be read: " + why));
    }
  };
  call(name, std::move(body), needsTicket, std::move(onData), std::move(error));
}

void PlayFabClient::LoginWithCustomID(const LoginWithCustomIDRequest& request, OnResult<LoginResult> result,
                                      OnError error) {
  json body = {{"TitleId", titleId_}, {"CustomId", request.CustomId}, {"CreateAccount", request.CreateAccount}};
  // The title's address may change before the answer (a test re-configuring): the ticket is
  // kept only for the title that gave it.
  auto keep = [this, title = titleId_, result = std::move(result)](const LoginResult& r) {
    // The ticket is stored before the caller's callback runs, so that callback can make calls that
    // need it straight away.
    if (titleId_ == title) ticket_ = r.SessionTicket;
    if (result) result(r);
  };
  send<LoginResult>("LoginWithCustomID", std::move(body), false, std::move(keep), std::move(error));
}

void PlayFabClient::GetTitleNews(const GetTitleNewsRequest& request, OnResult<GetTitleNewsResult> result,
                                 OnError error) {
  send<GetTitleNewsResult>("GetTitleNews", {{"Count", request.Count}}, true, std::move(result), std::move(error));
}

void PlayFabClient::GetTitleData(const GetTitleDataRequest& request, OnResult<GetTitleDataResult> result,
                                 OnError error) {
  json body = json::object();
  // Keys is sent only when some were asked for, so an empty list is left out of the body rather
  // than sent as an empty array.
  if (!request.Keys.empty()) body["Keys"] = request.Keys;
  send<GetTitleDataResult>("GetTitleData", std::move(body), true, std::move(result), std::move(error));
}

namespace {
// Shared by both user data reads, which differ only in the method name. Empty members are left
// out, so a default request sends an empty object.
json userDataBody(const GetUserDataRequest& request) {
  json body = json::object();
  if (!request.PlayFabId.empty()) body["PlayFabId"] = request.PlayFabId;
  if (!request.Keys.empty()) body["Keys"] = request.Keys;
  return body;
}
}  // namespace

void PlayFabClient::GetUserData(const GetUserDataRequest& request, OnResult<GetUserDataResult> result,
                                OnError error) {
  send<GetUserDataResult>("GetUserData", userDataBody(request), true, std::move(result), std::move(error));
}

void PlayFabClient::GetUserReadOnlyData(const GetUserDataRequest& request, OnResult<GetUserDataResult> result,
                                        OnError error) {
  send<GetUserDataResult>("GetUserReadOnlyData", userDataBody(request), true, std::move(result), std::move(error));
}

void PlayFabClient::UpdateUserData(const UpdateUserDataRequest& request, OnResult<UpdateUserDataResult> result,
                                   OnError error) {
  // Starting from an explicit object keeps an empty request as {} instead of null. If a key came
  // twice, the later value would win.
  json data = json::object();
  for (const auto& [k, v] : request.Data) data[k] = v;
  send<UpdateUserDataResult>("UpdateUserData", {{"Data", data}}, true, std::move(result), std::move(error));
}

void PlayFabClient::GetPlayerProfile(const GetPlayerProfileRequest& request, OnResult<GetPlayerProfileResult> result,
                                     OnError error) {
  // The schema asks for every constraint; only the display name is wanted.
  json constraints = json::object();
  for (const char* c : {"ShowAvatarUrl", "ShowBannedUntil", "ShowCampaignAttributions", "ShowContactEmailAddresses",
                        "ShowCreated", "ShowDisplayName", "ShowExperimentVariants", "ShowLastLogin",
                        "ShowLinkedAccounts", "ShowLocations", "ShowMemberships", "ShowOrigination",
                        "ShowPushNotificationRegistrations", "ShowStatistics", "ShowTags",
                        "ShowTotalValueToDateInUsd", "ShowValuesToDate"})
    constraints[c] = false;
  // Set after the loop, which put false for this name too; the other way round the request's
  // choice would be lost.
  constraints["ShowDisplayName"] = request.ShowDisplayName;
  json body = json::object();
  if (!request.PlayFabId.empty()) body["PlayFabId"] = request.PlayFabId;
  body["ProfileConstraints"] = constraints;
  send<GetPlayerProfileResult>("GetPlayerProfile", std::move(body), true, std::move(result), std::move(error));
}

void PlayFabClient::UpdateUserTitleDisplayName(const UpdateUserTitleDisplayNameRequest& request,
                                               OnResult<UpdateUserTitleDisplayNameResult> result, OnError error) {
  // The result holds the name from the answer, which stays at its default when the answer leaves
  // it out.
  send<UpdateUserTitleDisplayNameResult>("UpdateUserTitleDisplayName", {{"DisplayName", request.DisplayName}}, true,
                                         std::move(result), std::move(error));
}

}  // namespace lk
