/*
 * Keeps recent log lines in memory for later reading and, while echo is on, prints each to stderr
 * as it arrives. Every level goes through write(), and the readers see the same deque it fills.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace lk {
namespace {
std::deque<LogLine>& ring() {
  static std::deque<LogLine> lines;
  return lines;
}
bool gEcho = true;
const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::write(LogLevel level, std::string text) {
  if (gEcho) std::fprintf(stderr, "[%s] %s\n", prefix(level), text.c_str());
  auto& lines = ring();
  // Making room first keeps the deque at kCapacity lines or fewer.
  if (lines.size() == kCapacity) lines.pop_front();
  lines.push_back({level, std::move(text)});
}

const std::deque<LogLine>& Log::lines() { return ring(); }

bool Log::contains(std::string_view needle) {
  for (const auto& line : ring())
    if (line.text.find(needle) != std::string::npos) return true;
  return false;
}

void Log::clear() { ring().clear(); }
void Log::setEcho(bool echo) { gEcho = echo; }

}  // namespace lk
