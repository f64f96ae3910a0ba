// Scratch files of a test: in the temporary folder, named per process, so that suites running
// side by side (another checkout's, the sanitizer build's) never share one.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace lk {

inline std::filesystem::path testTempPath(const std::string& name) {
  const std::filesystem::path p(name);
  return std::filesystem::temp_directory_path() /
         (p.stem().string() + "-" + std::to_string(::getpid()) + p.extension().string());
}

}  // namespace lk
