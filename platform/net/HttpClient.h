// HTTP posts off the frame thread (libcurl on one worker), their answers handed back on the
// main thread at the start of a later frame: each request's callback runs exactly once, in
// the order the answers arrive; nothing blocks a frame. Nothing here logs a URL or a body:
// addresses may carry secrets (the webhook's token).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/World.h"

namespace lk {

struct HttpRequest {
  std::string url;  // http or https only
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutSeconds = 10.0;  // the whole exchange, connection included
};

struct HttpResponse {
  // Empty when an answer came; otherwise why none did (no connection, time-out), never
  // naming the address.
  std::string transportError;
  long status = 0;
  std::string reason;  // the status line's reason phrase, or the standard one
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  bool answered() const { return transportError.empty(); }
  bool success() const { return answered() && status >= 200 && status < 300; }
  // A header's value, or empty.
  std::string header(const std::string& lowerCaseName) const;
};

class HttpClient : public Service {
 public:
  explicit HttpClient(World& world);
  ~HttpClient() override;

  using Callback = std::function<void(const HttpResponse&)>;
  // Queues a POST. `done` runs on the main thread once the answer (or the failure) is in.
  void post(HttpRequest request, Callback done);
  // Requests sent and not yet delivered.
  std::size_t pending() const;
  // Runs the callbacks of the answers that have arrived, in arrival order (the world calls
  // it at the start of each frame).
  void deliver();
  // The standard reason phrase of a status, for answers that carry none (HTTP/2).
  static std::string standardReason(long status);

 private:
  struct Job {
    std::uint64_t id;
    HttpRequest request;
  };
  struct Done {
    std::uint64_t id;
    HttpResponse response;
  };
  void work();

  mutable std::mutex mutex_;
  std::deque<Job> queued_;
  std::deque<Done> finished_;
  std::map<std::uint64_t, Callback> callbacks_;  // main thread only
  std::uint64_t nextId_ = 0;
  bool stopping_ = false;
  void* multi_ = nullptr;  // CURLM*, owned by the worker
  std::thread worker_;
};

}  // namespace lk
