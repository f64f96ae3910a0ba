/*
 * Sends posts through a curl multi handle driven by a worker thread and brings the outcomes back
 * to the thread that runs deliver. post files the callback under a fresh id and queues the job;
 * work turns each job into a Transfer, drives it and puts the result in finished_; deliver matches
 * results to callbacks by id. mutex_ guards queued_, finished_, stopping_ and nextId_, while
 * callbacks_ needs no lock because the worker leaves it alone.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace lk {

namespace {

constexpr std::size_t kMaxBody = 4u << 20;  // an answer bigger than this is not one of ours

// Lives on the heap from the start of a request to its end: curl keeps raw pointers to it and to
// the strings inside, so it must not move or die earlier.
struct Transfer {
  std::uint64_t id = 0;
  HttpRequest request;
  HttpResponse response;
  curl_slist* headers = nullptr;
  void* easy = nullptr;  // CURL*
  bool tooBig = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // A body of exactly 4194304 bytes still passes; one byte more stops the transfer. curl reports
  // that stop as a plain write error, so tooBig is what lets work name the real cause.
  if (t->response.body.size() + n > kMaxBody) {
    t->tooBig = true;
    return 0;  // aborts the transfer
  }
  t->response.body.append(data, n);
  return n;
}

std::string trim(std::string s) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // curl hands over one complete header line per call, not null-terminated, so the length has to
  // come from n.
  std::string line = trim(std::string(data, n));
  if (line.rfind("HTTP/", 0) == 0) {
    // A new status line (after a redirect or a 100 Continue): what came before is not the answer's.
    t->response.headers.clear();
    const std::size_t a = line.find(' ');
    const std::size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
    // "HTTP/1.1 404 Not Found" has its spaces at 8 and 12, which leaves "Not Found". "HTTP/2 200"
    // has no second space, so the reason stays empty and work fills in the standard one.
    t->response.reason = b == std::string::npos ? std::string() : trim(line.substr(b + 1));
  } else if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // A header that comes twice keeps its last value.
    t->response.headers[name] = trim(line.substr(colon + 1));
  }
  return n;
}

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string HttpResponse::header(const std::string& lowerCaseName) const {
  auto it = headers.find(lowerCaseName);
  return it == headers.end() ? std::string() : it->second;
}

std::string HttpClient::standardReason(long status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "HTTP " + std::to_string(status);
  }
}

HttpClient::HttpClient(World& world) {
  globalInit();
  multi_ = curl_multi_init();
  // The worker reads multi_ at once, so the thread must start after the handle exists.
  worker_ = std::thread([this] { work(); });
  world.addStageHook(Stage::Input, [this](float) { deliver(); });
}

// The order matters: set the flag, wake the worker out of its poll, join it, and free the multi
// handle last, since the worker still detaches its transfers from it on the way out.
HttpClient::~HttpClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  worker_.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::post(HttpRequest request, Callback done) {
  std::uint64_t id;
  {
    std::lock_guard lock(mutex_);
    id = ++nextId_;
    queued_.push_back({id, std::move(request)});
  }
  // Filing the callback after the job is queued loses nothing: even if the worker finishes first,
  // the result waits in finished_ until deliver runs on this same thread.
  callbacks_[id] = std::move(done);
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::size_t HttpClient::pending() const { return callbacks_.size(); }

void HttpClient::deliver() {
  std::deque<Done> ready;
  {
    std::lock_guard lock(mutex_);
    // Taking the whole list in one swap lets the callbacks run without the lock, so one of them
    // can call post without a deadlock.
    ready.swap(finished_);
  }
  for (Done& d : ready) {
    auto it = callbacks_.find(d.id);
    if (it == callbacks_.end()) continue;
    Callback call = std::move(it->second);
    // Erased before the call, so pending no longer counts this request and the callback may add
    // new entries to the map.
    callbacks_.erase(it);
    if (call) call(d.response);
  }
}

void HttpClient::work() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::vector<Transfer*> running;
  for (;;) {
    std::deque<Job> jobs;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      jobs.swap(queued_);
    }
    for (Job& job : jobs) {
      auto* t = new Transfer;
      t->id = job.id;
      t->request = std::move(job.request);
      CURL* easy = curl_easy_init();
      t->easy = easy;
      curl_easy_setopt(easy, CURLOPT_URL, t->request.url.c_str());
      curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // curl does not copy the body; it reads from t->request.body until the transfer ends. The
      // explicit size lets a body contain zero bytes.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->request.body.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request.body.size()));
      for (const auto& [name, value] : t->request.headers)
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
      // No "Expect: 100-continue" pause on larger bodies.
      t->headers = curl_slist_append(t->headers, "Expect:");
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
      // Seconds to milliseconds: 2.5 becomes 2500.
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(t->request.timeoutSeconds * 1000.0));
      // Keeps curl from using signals for its time-outs, which do not mix with threads.
      curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
      curl_easy_setopt(easy, CURLOPT_WRITEDATA, t);
      curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
      curl_easy_setopt(easy, CURLOPT_HEADERDATA, t);
      curl_easy_setopt(easy, CURLOPT_PRIVATE, t);
      curl_multi_add_handle(multi, easy);
      running.push_back(t);
    }
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      Transfer* t = nullptr;
      curl_easy_getinfo(easy, CURLINFO_PRIVATE, &t);
      // Copied now because the message is no longer valid once the handle is removed below.
      const CURLcode code = msg->data.result;
      if (code == CURLE_OK) {
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t->response.status);
        if (t->response.reason.empty()) t->response.reason = standardReason(t->response.status);
      } else {
        // curl's own text for the code, never its error buffer: that one may quote the address.
        t->response = HttpResponse{};
        t->response.transportError = t->tooBig ? "the answer is too large"
                                     : code == CURLE_OPERATION_TIMEDOUT
                                         ? "no answer within " + std::to_string(static_cast<int>(t->request.timeoutSeconds)) + " s"
                                         : curl_easy_strerror(code);
      }
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
      // The list belongs to this code, not to curl, and may go only after the handle that uses it.
      curl_slist_free_all(t->headers);
      {
        std::lock_guard lock(mutex_);
        finished_.push_back({t->id, std::move(t->response)});
      }
      running.erase(std::find(running.begin(), running.end(), t));
      delete t;
    }
    // Sleeps until a socket is ready, a curl timer is due, a wakeup comes or a second has passed.
    // A wakeup sent before the poll begins still ends it at once, so a job queued in between does
    // not wait.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  // Shutting down: the answers still out are dropped with their callbacks.
  for (Transfer* t : running) {
    curl_multi_remove_handle(multi, static_cast<CURL*>(t->easy));
    curl_easy_cleanup(static_cast<CURL*>(t->easy));
    curl_slist_free_all(t->headers);
    delete t;
  }
}

}  // namespace lk
