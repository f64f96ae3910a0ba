/*
 * Runs two HTTP servers on loopback, so a client under test talks to them over real sockets. A
 * request to the title goes through handle, which records it, checks headers and body against the
 * loaded schema, resolves the session ticket, applies a planned fault and only then answers from
 * the stored players, news and title data. The webhook checks a post's format before it gives the
 * chosen answer. Breaches are collected as text for the test to read. Server threads and the test
 * share this state under each server's mutex.
 */
#include "tests/support/FakeOnline.h"

#include <httplib.h>

#include <chrono>
#include <fstream>

#ifndef LOCKDOWN_SUPPORT_DIR
#define LOCKDOWN_SUPPORT_DIR "tests/support"
#endif

namespace lk::fake {

using json = nlohmann::json;

std::string schemaPath() { return std::string(LOCKDOWN_SUPPORT_DIR) + "/playfab-client-subset.swagger.json"; }

namespace {

// Folds names to lower case so handle can look them up whatever case the client sent: X-PlayFabSDK
// is stored as x-playfabsdk. When a name is repeated, the map keeps the last value.
std::map<std::string, std::string> lowerHeaders(const httplib::Headers& h) {
  std::map<std::string, std::string> out;
  for (const auto& [k, v] : h) {
    std::string name = k;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out[name] = v;
  }
  return out;
}

int listenOnLoopback(httplib::Server& server, std::thread& thread) {
  // One request per connection: a kept-alive one would hold the server's stop for seconds.
  server.set_keep_alive_max_count(1);
  // Binding comes before the thread starts, so the port is known here. The thread holds a
  // reference to the server, which must outlive it; both destructors therefore join first.
  const int port = server.bind_to_any_port("127.0.0.1");
  thread = std::thread([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port;
}

// Characters as the webhook counts them (code points), not bytes.
std::size_t characters(const std::string& s) {
  std::size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a character counts once,
  // by its lead byte: é is C3 A9, C3 counts, A9 does not, and the result is 1.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// --- Player

std::string Player::get(const std::string& key) const {
  for (const auto& [k, v] : data)
    if (k == key) return v;
  return {};
}
// Tells a key stored with an empty value from an absent one, which get cannot.
bool Player::has(const std::string& key) const {
  for (const auto& [k, v] : data)
    if (k == key) return true;
  return false;
}
void Player::set(const std::string& key, const std::string& value) {
  for (auto& [k, v] : data)
    if (k == key) {
      v = value;
      return;
    }
  data.emplace_back(key, value);
}
void Player::setReadOnly(const std::string& key, const std::string& value) {
  for (auto& [k, v] : readOnlyData)
    if (k == key) {
      v = value;
      return;
    }
  readOnlyData.emplace_back(key, value);
}

// --- PlayFabServer

PlayFabServer::PlayFabServer(std::string titleId) : titleId_(std::move(titleId)), server_(std::make_unique<httplib::Server>()) {
  std::ifstream in(schemaPath());
  // With exceptions off, a missing or malformed file gives a discarded value, which is noted as
  // the first violation.
  schema_ = json::parse(in, nullptr, false);
  if (schema_.is_discarded()) violations_.push_back("the schema file " + schemaPath() + " could not be read");
  auto serve = [this](const httplib::Request& req, httplib::Response& res) {
    const std::string call = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
    auto headers = lowerHeaders(req.headers);
    // GET and PUT are routed here as well as POST, so a wrong method is noted with the call's
    // name. Such a request does not reach handle and is absent from requests().
    if (req.method != "POST") {
      std::lock_guard lock(mutex_);
      violations_.push_back(call + ": sent with " + req.method);
      res.status = 405;
      return;
    }
    Answer a = handle(call, headers, req.body);
    // Negative codes are markers between handle and this lambda, not HTTP statuses: -500 is the
    // bare server error, any other the broken body.
    if (a.code < 0) {
      // Faults that are not envelopes.
      if (a.code == -500) {
        res.status = 500;
        res.set_content("<html>Internal Server Error</html>", "text/html");
      } else {
        res.status = 200;
        res.set_content("{\"code\":200,\"status\":\"OK\",\"data\":{\"PlayFa", "application/json");
      }
      return;
    }
    // With this header the HTTP status is 200 even for an error, and the real code stays in the
    // envelope: a refused name arrives as HTTP 200 with "code":400 in the body.
    const bool asSuccess = headers.count("x-reporterrorassuccess") && headers["x-reporterrorassuccess"] == "true";
    res.status = asSuccess ? 200 : a.code;
    res.set_content(a.body.dump(), "application/json");
  };
  server_->Post(R"(/Client/(\w+))", serve);
  server_->Get(R"(/Client/(\w+))", serve);
  server_->Put(R"(/Client/(\w+))", serve);
  port_ = listenOnLoopback(*server_, thread_);
}

// The flag goes first: a handler held by Fault::Hang polls it, and would otherwise delay the
// shutdown until its wait runs out. The join must come before the members are destroyed, as the
// thread uses the server and a joinable std::thread ends the program when destroyed.
PlayFabServer::~PlayFabServer() {
  stopping_ = true;
  server_->stop();
  thread_.join();
}

// Takes no lock: handle calls it with the mutex already held, and one thread cannot take a
// std::mutex twice, so a test must hold lock() itself while requests may be arriving. The
// reference stays valid as more players are added, since std::map does not move its nodes.
Player& PlayFabServer::player(const std::string& customId) {
  auto it = players_.find(customId);
  if (it != players_.end()) return it->second;
  Player& p = players_[customId];
  char id[17];
  // Sixteen zero-padded hex digits and the terminator fill the 17 bytes; nextPlayer_ starts at 1,
  // so the first id is 00000000A11CE001.
  std::snprintf(id, sizeof id, "%016X", 0xA11CE000u + static_cast<unsigned>(nextPlayer_++));
  p.playFabId = id;
  return p;
}

bool PlayFabServer::hasPlayer(const std::string& customId) const { return players_.count(customId) != 0; }

// The fault holds for later requests of that call until it is set again; Fault::None lifts it. The
// error name and code matter only to Fault::Refuse.
void PlayFabServer::fault(const std::string& call, Fault f, std::string error, int code) {
  std::lock_guard lock(mutex_);
  faults_[call] = {f, {std::move(error), code}};
}

std::vector<Request> PlayFabServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<std::string> PlayFabServer::calls() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const Request& r : requests_) out.push_back(r.call);
  return out;
}

// calls() locks and returns a copy, so this must not hold the mutex itself.
int PlayFabServer::count(const std::string& call) const {
  int n = 0;
  for (const std::string& c : calls()) n += c == call;
  return n;
}

std::vector<std::string> PlayFabServer::violations() const {
  std::lock_guard lock(mutex_);
  return violations_;
}

PlayFabServer::Answer PlayFabServer::error(int http, const std::string& name, int code, const std::string& message,
                                           const ordered& details) {
  // Two codes travel in the envelope: code is the HTTP status, errorCode the service's own number.
  ordered body = {{"code", http}, {"status", http == 400 ? "BadRequest" : http == 401 ? "Unauthorized" : http == 404 ? "NotFound" : "Error"}, {"error", name},
                  {"errorCode", code}, {"errorMessage", message}};
  if (!details.empty()) body["errorDetails"] = details;
  return {http, body};
}

Player* PlayFabServer::byTicket(const std::string& ticket) {
  auto it = tickets_.find(ticket);
  return it == tickets_.end() ? nullptr : &players_[it->second];
}

// Walks the schema and the value together and returns the first mismatch as text that names its
// place, such as "request.Keys[] must be text"; an empty string means the value fits. Keys the
// schema does not declare are passed over.
std::string PlayFabServer::checkValue(const json& s, const ordered& v, const std::string& where) const {
  // A reference is followed by the name after its last slash. The schema is const here, so
  // operator[] cannot add a missing entry: each name referred to must exist in the file.
  if (s.contains("$ref")) {
    const std::string ref = s["$ref"];
    const json& def = schema_["definitions"][ref.substr(ref.rfind('/') + 1)];
    return checkValue(def, v, where);
  }
  const std::string type = s.value("type", "");
  if (type == "string" && !v.is_string()) return where + " must be text";
  if (type == "boolean" && !v.is_boolean()) return where + " must be true or false";
  if (type == "number" && !v.is_number()) return where + " must be a number";
  // An integer also passes as a number, but 10.0 fails as an integer, because the parser stores it
  // as a floating-point value.
  if (type == "integer" && !v.is_number_integer()) return where + " must be a whole number";
  if (type == "array") {
    if (!v.is_array()) return where + " must be a list";
    if (s.contains("items"))
      for (const ordered& item : v)
        if (std::string e = checkValue(s["items"], item, where + "[]"); !e.empty()) return e;
  }
  // A schema with properties but no type is treated as an object too. A key present with null is
  // not absent: it is still checked, and fails where text is declared.
  if (type == "object" || s.contains("properties")) {
    if (!v.is_object()) return where + " must be an object";
    if (s.contains("required"))
      for (const json& r : s["required"])
        if (!v.contains(r.get<std::string>())) return where + "." + r.get<std::string>() + " is required";
    if (s.contains("properties"))
      for (const auto& [k, sub] : s["properties"].items())
        if (v.contains(k))
          if (std::string e = checkValue(sub, v[k], where + "." + k); !e.empty()) return e;
  }
  if (s.contains("enum") && v.is_string()) {
    bool known = false;
    for (const json& e : s["enum"]) known = known || e == v;
    if (!known) return where + " is not one of its values";
  }
  return {};
}

std::string PlayFabServer::checkAgainstSchema(const std::string& call, const ordered& body) const {
  const json& paths = schema_["paths"];
  const std::string path = "/Client/" + call;
  if (!paths.contains(path)) return "no such call";
  // The request type sits behind a reference: the call's first parameter names an entry of the
  // shared parameters, and that entry holds the schema.
  const std::string param = paths[path]["post"]["parameters"][0]["$ref"];
  const json& schema = schema_["parameters"][param.substr(param.rfind('/') + 1)]["schema"];
  return checkValue(schema, body, "request");
}

PlayFabServer::Answer PlayFabServer::handle(const std::string& call, const std::map<std::string, std::string>& headers,
                                            const std::string& text) {
  ordered body = ordered::parse(text, nullptr, false);
  std::unique_lock lock(mutex_);
  // Recorded before the checks below, so refused requests show up too; a body that does not parse
  // is kept as null. The login ticket counts on this growth.
  requests_.push_back({call, headers, body.is_discarded() ? ordered() : body});
  auto violation = [&](const std::string& why) { violations_.push_back(call + ": " + why); };
  auto header = [&](const char* name) {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  };

  const json& paths = schema_["paths"];
  if (!paths.contains("/Client/" + call)) {
    violation("no such call");
    return error(404, "NotFound", 1000, "The requested resource was not found");
  }
  // Header breaches are noted but do not end the request. The prefix test lets a suffix through:
  // "application/json; charset=utf-8" passes.
  if (header("content-type").rfind("application/json", 0) != 0) violation("Content-Type is " + header("content-type"));
  if (header("accept") != "application/json") violation("Accept is " + header("accept"));
  if (header("x-playfabsdk").empty()) violation("no X-PlayFabSDK");
  if (header("x-reporterrorassuccess") != "true") violation("no X-ReportErrorAsSuccess: true");
  if (body.is_discarded() || !body.is_object()) {
    violation("the body is not a JSON object");
    return error(400, "InvalidParams", 1000, "Invalid input parameters");
  }
  if (std::string why = checkAgainstSchema(call, body); !why.empty()) {
    violation(why);
    return error(400, "InvalidParams", 1000, "Invalid input parameters", {{"request", {why}}});
  }

  // The session: the schema says which calls need one.
  const json& security = paths["/Client/" + call]["post"]["security"][0];
  // Stays null for a call that needs no session. The two Update calls use it unchecked, so the
  // schema must demand a SessionTicket for them.
  Player* me = nullptr;
  if (security.contains("SessionTicket")) {
    const std::string ticket = header("x-authorization");
    if (ticket.empty()) {
      violation("no X-Authorization");
      return error(401, "NotAuthenticated", 1074, "This API method does not allow anonymous callers.");
    }
    me = byTicket(ticket);
    if (!me) {
      violation("an unknown session ticket");
      return error(401, "InvalidSessionTicket", 1100, "Invalid or expired session ticket.");
    }
  } else if (!header("x-authorization").empty()) {
    violation("a session ticket on a call without a session");
  }

  // Faults come after the checks, so a faulted request is still held to the schema, and a
  // malformed one gets its own error instead.
  if (auto f = faults_.find(call); f != faults_.end() && f->second.first != Fault::None) {
    switch (f->second.first) {
      case Fault::Refuse: return error(400, f->second.second.first, f->second.second.second, "The call was refused on purpose");
      case Fault::Garbage: return {-1, {}};
      case Fault::Status500: return {-500, {}};
      case Fault::Hang:
        // The mutex is released during the wait so that other requests and the test's own reads go
        // on. The wait ends after 3000 steps of 5 ms, about 15 seconds, or soon after the
        // destructor sets stopping_.
        lock.unlock();
        for (int i = 0; i < 3000 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        lock.lock();
        return {-1, {}};
      case Fault::None: break;
    }
  }

  auto ok = [](ordered data) { return Answer{200, {{"code", 200}, {"status", "OK"}, {"data", std::move(data)}}}; };
  // Keeps the stored order. An absent or empty key list selects every record; requested keys that
  // do not exist are simply missing from the answer.
  auto records = [](const std::vector<std::pair<std::string, std::string>>& data, const ordered& keys) {
    ordered out = ordered::object();
    for (const auto& [k, v] : data) {
      if (keys.is_array() && !keys.empty() && std::find(keys.begin(), keys.end(), k) == keys.end()) continue;
      out[k] = {{"Value", v}, {"LastUpdated", "2026-12-24T10:00:00.000Z"}, {"Permission", "Private"}};
    }
    return out;
  };
  auto playerById = [&](const std::string& id) -> Player* {
    for (auto& [custom, p] : players_)
      if (p.playFabId == id) return &p;
    return nullptr;
  };

  if (call == "LoginWithCustomID") {
    if (body["TitleId"] != titleId_) {
      violation("TitleId is not the title's");
      return error(400, "InvalidTitleId", 1004, "Invalid title id");
    }
    const std::string custom = body.value("CustomId", "");
    const bool create = body.value("CreateAccount", false);
    // Read before player(), which creates the account and would make NewlyCreated false every
    // time.
    const bool existed = players_.count(custom) != 0;
    if (!existed && !create) return error(400, "AccountNotFound", 1001, "User not found");
    Player& p = player(custom);
    // requests_ has grown by this request under the same lock, so each login gets a different
    // ticket: the first player logging in with the third request gets 00000000A11CE001-3-SESSION.
    // Earlier tickets stay valid.
    const std::string ticket = p.playFabId + "-" + std::to_string(requests_.size()) + "-SESSION";
    tickets_[ticket] = custom;
    return ok({{"SessionTicket", ticket}, {"PlayFabId", p.playFabId}, {"NewlyCreated", !existed},
               {"EntityToken", {{"EntityToken", "entity-token"}, {"TokenExpiration", "2026-12-26T00:00:00Z"}}}});
  }
  if (call == "GetTitleNews") {
    const int n = body.contains("Count") ? body["Count"].get<int>() : 10;
    ordered items = ordered::array();
    for (std::size_t i = 0; i < news.size() && static_cast<int>(i) < n; ++i)
      items.push_back({{"Timestamp", "2026-12-24T10:00:00Z"}, {"NewsId", "N" + std::to_string(i)},
                       {"Title", news[i].title}, {"Body", news[i].body}});
    return ok({{"News", items}});
  }
  if (call == "GetTitleData") {
    ordered data = ordered::object();
    // Unlike in the user data calls, a Keys list that is present but empty selects nothing here;
    // only a missing one selects everything.
    for (const auto& [k, v] : titleData)
      if (!body.contains("Keys") || std::find(body["Keys"].begin(), body["Keys"].end(), k) != body["Keys"].end()) data[k] = v;
    return ok({{"Data", data}});
  }
  if (call == "GetUserData" || call == "GetUserReadOnlyData") {
    Player* who = me;
    if (body.contains("PlayFabId")) who = playerById(body["PlayFabId"]);
    if (!who) return error(400, "AccountNotFound", 1001, "User not found");
    const auto& data = call == "GetUserData" ? who->data : who->readOnlyData;
    return ok({{"Data", records(data, body.value("Keys", ordered::array()))}, {"DataVersion", 7}});
  }
  if (call == "UpdateUserData") {
    // The entries are all checked before one is written, so a bad key leaves the player's data
    // untouched. Value types are checked here because checkValue looks only at declared
    // properties.
    ordered details = ordered::object();
    const ordered data = body.value("Data", ordered::object());
    for (const auto& [k, v] : data.items()) {
      if (k.empty() || k[0] == '!') details["Data"].push_back("Key " + k + " is not allowed");
      else if (!v.is_string() && !v.is_null()) details["Data"].push_back("Value of " + k + " must be text");
    }
    if (!details.empty()) {
      violation("bad user data");
      return error(400, "InvalidParams", 1000, "Invalid input parameters", details);
    }
    for (const auto& [k, v] : data.items()) {
      // Null deletes the key; text adds or replaces it.
      if (v.is_null()) std::erase_if(me->data, [&](const auto& e) { return e.first == k; });
      else me->set(k, v.get<std::string>());
    }
    return ok({{"DataVersion", 8}});
  }
  if (call == "GetPlayerProfile") {
    Player* who = body.contains("PlayFabId") ? playerById(body["PlayFabId"]) : me;
    if (!who) return error(400, "AccountNotFound", 1001, "User not found");
    if (body.contains("ProfileConstraints"))
      for (const auto& [k, v] : body["ProfileConstraints"].items())
        if (k != "ShowDisplayName" && v == true)
          return error(400, "RequestViewConstraintParamsNotAllowed", 1303, "Requested view constraint not allowed");
    ordered profile = {{"PublisherId", "P1"}, {"TitleId", titleId_}, {"PlayerId", who->playFabId}};
    if (!who->displayName.empty() && body["ProfileConstraints"].value("ShowDisplayName", false))
      profile["DisplayName"] = who->displayName;
    return ok({{"PlayerProfile", profile}});
  }
  if (call == "UpdateUserTitleDisplayName") {
    const std::string name = body["DisplayName"];
    // Length is in characters, not bytes: Zoë takes 4 bytes but counts 3 and is long enough.
    const std::size_t n = characters(name);
    if (n < 3 || n > 25)
      return error(400, "InvalidParams", 1000, "Invalid input parameters",
                   {{"DisplayName", {"The DisplayName field must be between 3 and 25 characters long."}}});
    if (std::find(takenNames.begin(), takenNames.end(), name) != takenNames.end())
      return error(400, "NameNotAvailable", 1058, "Name not available");
    me->displayName = name;
    return ok({{"DisplayName", name}});
  }
  // A call the schema knows but no branch above handles ends here, without a violation.
  return error(404, "NotFound", 1000, "The requested resource was not found");
}

// --- WebhookServer

WebhookServer::WebhookServer() : server_(std::make_unique<httplib::Server>()) {
  server_->Post(R"(/api/webhooks/(\d+)/([^/?]+))", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    // Counts each post that reaches this route, refused ones included. A wrong token is counted
    // too and gets 404, but is not noted as a violation.
    ++posts_;
    auto refuse = [&](const std::string& why) {
      violations_.push_back(why);
      res.status = 400;
      res.set_content(R"({"code": 50035, "errors": {}, "message": "Invalid Form Body"})", "application/json");
    };
    if (std::string(req.matches[2]) != kToken) {
      res.status = 404;
      res.set_content(R"({"message": "Unknown Webhook", "code": 10015})", "application/json");
      return;
    }
    const std::string type = req.get_header_value("Content-Type");
    if (type.rfind("application/json", 0) != 0) return refuse("Content-Type is " + type);
    ordered body = ordered::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return refuse("the body is not a JSON object");
    if (!body.contains("content") && !body.contains("embeds")) return refuse("neither content nor embeds");
    // The type test must come first: converting a JSON value that is not text to a string throws.
    if (body.contains("content") && (!body["content"].is_string() || characters(body["content"]) > 2000))
      return refuse("content is not text of at most 2000 characters");
    if (body.contains("embeds")) {
      const ordered& embeds = body["embeds"];
      if (!embeds.is_array() || embeds.size() > 10) return refuse("embeds is not a list of at most 10");
      // Adds up titles, descriptions, field names and field values over all embeds, on top of the
      // single limits: two descriptions of 3100 characters each fit under 4096, but together their
      // 6200 exceed 6000.
      std::size_t total = 0;
      for (const ordered& e : embeds) {
        if (!e.is_object()) return refuse("an embed is not an object");
        if (e.contains("title")) {
          if (!e["title"].is_string() || characters(e["title"]) > 256) return refuse("an embed title over 256");
          total += characters(e["title"]);
        }
        if (e.contains("description")) {
          if (!e["description"].is_string() || characters(e["description"]) > 4096) return refuse("a description over 4096");
          total += characters(e["description"]);
        }
        if (e.contains("color") && !e["color"].is_number_integer()) return refuse("color is not a whole number");
        if (e.contains("fields")) {
          const ordered& fields = e["fields"];
          if (!fields.is_array() || fields.size() > 25) return refuse("fields is not a list of at most 25");
          for (const ordered& f : fields) {
            if (!f.is_object() || !f.contains("name") || !f.contains("value")) return refuse("a field without name or value");
            if (!f["name"].is_string() || !f["value"].is_string()) return refuse("a field's name or value is not text");
            const std::size_t name = characters(f["name"]), value = characters(f["value"]);
            if (name == 0 || name > 256) return refuse("a field name of " + std::to_string(name) + " characters");
            if (value == 0 || value > 1024) return refuse("a field value of " + std::to_string(value) + " characters");
            if (f.contains("inline") && !f["inline"].is_boolean()) return refuse("inline is not true or false");
            total += name + value;
          }
        }
      }
      if (total > 6000) return refuse("the embeds hold " + std::to_string(total) + " characters");
    }
    // Reached only by a message that passed the checks, so a format error gets 400 whatever answer
    // was chosen. A message is kept only with NoContent; under the other answers it shows up in
    // posts() alone.
    switch (answer_) {
      case WebhookAnswer::NoContent:
        messages_.push_back(body);
        res.status = 204;
        return;
      case WebhookAnswer::BadRequest:
        res.status = 400;
        res.set_content(R"({"code": 50035, "errors": {}, "message": "Invalid Form Body"})", "application/json");
        return;
      case WebhookAnswer::NotFound:
        res.status = 404;
        res.set_content(R"({"message": "Unknown Webhook", "code": 10015})", "application/json");
        return;
      case WebhookAnswer::RateLimited:
        answer_ = WebhookAnswer::NoContent;  // the next post gets through
        res.status = 429;
        res.set_header("Retry-After", "1");
        res.set_content(R"({"message": "You are being rate limited.", "retry_after": 0.5, "global": false})",
                        "application/json");
        return;
    }
  });
  port_ = listenOnLoopback(*server_, thread_);
}

WebhookServer::~WebhookServer() {
  server_->stop();
  thread_.join();
}

std::string WebhookServer::url() const {
  // The route takes any run of digits as the id; only the token is compared.
  return "http://127.0.0.1:" + std::to_string(port_) + "/api/webhooks/112233445566/" + kToken;
}

void WebhookServer::answer(WebhookAnswer a) {
  std::lock_guard lock(mutex_);
  answer_ = a;
}

std::vector<ordered> WebhookServer::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

int WebhookServer::posts() const {
  std::lock_guard lock(mutex_);
  return posts_;
}

std::vector<std::string> WebhookServer::violations() const {
  std::lock_guard lock(mutex_);
  return violations_;
}

}  // namespace lk::fake
