// Frame time. Scaled values follow the time scale; unscaled ones are real time.
#pragma once

#include <cstdint>

namespace lk {

struct Time {
  double time = 0;            // scaled seconds since the run started
  double unscaledTime = 0;    // real seconds since the run started
  double sceneTime = 0;       // scaled seconds since the current scene loaded
  float deltaTime = 0;        // scaled seconds of this frame
  float unscaledDeltaTime = 0;
  float smoothDeltaTime = 0;  // real seconds per frame, smoothed over the last frames
  float timeScale = 1.f;      // 0 freezes scaled time; the pause menu uses 0.01
  float fixedDeltaTime = 1.f / 60.f;
  std::uint64_t frameCount = 0;
};

}  // namespace lk
