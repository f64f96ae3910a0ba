// The log: info / warning / error lines, kept in a ring that tests and the debug console read.
#pragma once

#include <cstddef>
#include <deque>
#include <sstream>
#include <string>
#include <string_view>

namespace lk {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static constexpr std::size_t kCapacity = 4096;

  static void write(LogLevel level, std::string text);
  static const std::deque<LogLine>& lines();
  // True when any kept line contains `needle`.
  static bool contains(std::string_view needle);
  static void clear();
  // Echo lines to stderr (the default); tests that flood the log turn it off.
  static void setEcho(bool echo);
};

namespace detail {
template <typename... Args>
std::string concat(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}
}  // namespace detail

template <typename... Args>
void logInfo(const Args&... args) { Log::write(LogLevel::Info, detail::concat(args...)); }
template <typename... Args>
void logWarning(const Args&... args) { Log::write(LogLevel::Warning, detail::concat(args...)); }
template <typename... Args>
void logError(const Args&... args) { Log::write(LogLevel::Error, detail::concat(args...)); }

}  // namespace lk
