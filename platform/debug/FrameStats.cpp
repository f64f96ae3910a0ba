/*
 * Times frames between begin() and end() on two clocks, wall time and the calling thread's CPU
 * time, and prints the spread of each. The CPU clock belongs to the calling thread, so begin() and
 * end() must run on the same one.
 */
#include "platform/debug/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace lk {
namespace {

double wallMicroseconds() {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void report(std::FILE* out, const char* what, std::vector<double> times) {
  if (times.empty()) return;
  std::sort(times.begin(), times.end());
  auto at = [&](double q) {
    // Picks a sample without interpolating: of 10 sorted frames the median is index 5 and the 99th
    // percentile index 9, the worst one.
    return times[std::min(times.size() - 1, static_cast<std::size_t>(q * static_cast<double>(times.size())))];
  };
  std::fprintf(out, "frames %zu, %s: median %.1f us, 99th percentile %.1f us, worst %.1f us\n", times.size(), what,
               at(0.5), at(0.99), times.back());
}

}  // namespace

FrameStats::FrameStats(int frames) {
  wall_.reserve(static_cast<std::size_t>(std::max(frames, 0)));
  cpu_.reserve(static_cast<std::size_t>(std::max(frames, 0)));
}

double FrameStats::threadCpuMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void FrameStats::begin() {
  wallStart_ = wallMicroseconds();
  cpuStart_ = threadCpuMicroseconds();
}

void FrameStats::end() {
  // Read in the reverse order of begin(), so the CPU span lies inside the wall span.
  cpu_.push_back(threadCpuMicroseconds() - cpuStart_);
  wall_.push_back(wallMicroseconds() - wallStart_);
}

void FrameStats::print(std::FILE* out) {
  report(out, "wall", wall_);
  report(out, "main thread CPU", cpu_);
}

}  // namespace lk
