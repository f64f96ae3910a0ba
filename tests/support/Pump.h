// Running a world while answers come back from local test services: frames at the headless
// step until a condition holds, with a cap in real seconds so a broken exchange fails the
// test instead of hanging it.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/World.h"

namespace lk {

inline bool pumpUntil(World& w, const std::function<bool()>& done, double capSeconds = 20.0) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(capSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    w.step(1.f / 60.f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace lk
