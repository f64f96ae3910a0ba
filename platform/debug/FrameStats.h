// Frame times for --bench-frames: each frame's wall time and the main thread's CPU time (which
// a machine busy with other work does not inflate), reported as median, 99th percentile and
// worst.
#pragma once

#include <cstdio>
#include <vector>

namespace lk {

class FrameStats {
 public:
  explicit FrameStats(int frames);
  // Brackets one frame.
  void begin();
  void end();
  int count() const { return static_cast<int>(wall_.size()); }
  // "frames N, wall: median ... us, 99th percentile ... us, worst ... us" and the same in CPU.
  void print(std::FILE* out);
  // The main thread's CPU time so far, microseconds.
  static double threadCpuMicroseconds();

 private:
  std::vector<double> wall_, cpu_;
  double wallStart_ = 0, cpuStart_ = 0;
};

}  // namespace lk
