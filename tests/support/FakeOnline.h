// Local stand-ins for the online services, on 127.0.0.1, for tests and for looking at the
// menu against a service: a PlayFab title that answers the client calls like the service
// and holds every request to the service's own schema (path, method, headers, required
// fields and their types, session ticket), answering its error envelope for a bad one; and a
// webhook that holds each message to the webhook's format and limits.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace lk::fake {

using ordered = nlohmann::ordered_json;

struct Player {
  std::string playFabId;
  std::string displayName;
  std::vector<std::pair<std::string, std::string>> data;          // the player's own, in order
  std::vector<std::pair<std::string, std::string>> readOnlyData;  // the administration's
  std::string get(const std::string& key) const;                  // "" when absent
  bool has(const std::string& key) const;
  void set(const std::string& key, const std::string& value);
  void setReadOnly(const std::string& key, const std::string& value);
};

struct NewsItem {
  std::string title, body;
};

// How the title answers one call, instead of its normal answer.
enum class Fault {
  None,
  Refuse,     // the service's error envelope: `faultError` / `faultCode`
  Hang,       // no answer until the client gives up
  Garbage,    // a body that is not JSON
  Status500,  // a bare HTTP 500 with no envelope
};

struct Request {
  std::string call;
  std::map<std::string, std::string> headers;  // names in lower case
  ordered body;
};

class PlayFabServer {
 public:
  // Loads the schema and listens on a free loopback port.
  explicit PlayFabServer(std::string titleId = "T3ST1");
  ~PlayFabServer();
  PlayFabServer(const PlayFabServer&) = delete;
  PlayFabServer& operator=(const PlayFabServer&) = delete;

  int port() const { return port_; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  const std::string& titleId() const { return titleId_; }

  // --- the title's content (lock() while touching it from a test running the game)
  std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }
  // The player of a custom id, made if missing (as an account the service already had).
  Player& player(const std::string& customId);
  bool hasPlayer(const std::string& customId) const;
  std::vector<NewsItem> news;
  std::map<std::string, std::string> titleData;
  std::vector<std::string> takenNames;
  void fault(const std::string& call, Fault f, std::string error = "InvalidParams", int code = 1000);

  // --- what arrived
  std::vector<Request> requests() const;
  std::vector<std::string> calls() const;  // call names in arrival order
  int count(const std::string& call) const;
  // Every way a request broke the schema or the protocol; empty when all were sound.
  std::vector<std::string> violations() const;

 private:
  struct Answer {
    int code;
    ordered body;  // the whole envelope
  };
  Answer handle(const std::string& call, const std::map<std::string, std::string>& headers, const std::string& body);
  Answer error(int http, const std::string& name, int code, const std::string& message,
               const ordered& details = ordered::object());
  std::string checkAgainstSchema(const std::string& call, const ordered& body) const;
  std::string checkValue(const nlohmann::json& schema, const ordered& value, const std::string& where) const;
  Player* byTicket(const std::string& ticket);

  std::string titleId_;
  nlohmann::json schema_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Player> players_;          // by custom id
  std::map<std::string, std::string> tickets_;     // ticket → custom id
  std::map<std::string, std::pair<Fault, std::pair<std::string, int>>> faults_;
  std::vector<Request> requests_;
  std::vector<std::string> violations_;
  int nextPlayer_ = 1;
  std::atomic<bool> stopping_{false};
};

enum class WebhookAnswer { NoContent = 204, BadRequest = 400, NotFound = 404, RateLimited = 429 };

class WebhookServer {
 public:
  WebhookServer();
  ~WebhookServer();
  WebhookServer(const WebhookServer&) = delete;
  WebhookServer& operator=(const WebhookServer&) = delete;

  // The webhook's address, with its id and secret token.
  std::string url() const;
  static constexpr const char* kToken = "s3cr3t-T0KEN-never-in-logs";

  // The answer to the next posts; RateLimited answers once with Retry-After, then 204.
  void answer(WebhookAnswer a);
  std::vector<ordered> messages() const;  // every well-formed body received, in order
  int posts() const;
  std::vector<std::string> violations() const;

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  WebhookAnswer answer_ = WebhookAnswer::NoContent;
  std::vector<ordered> messages_;
  std::vector<std::string> violations_;
  int posts_ = 0;
};

// The schema file beside this one.
std::string schemaPath();

}  // namespace lk::fake
