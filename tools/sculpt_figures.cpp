// Writes the enemies' figures: sculpt_figures [DIR] (default: the checkout's assets/figures).
// Each file is assets/figures/<name>.glb; the test suite checks they match a fresh run.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/sculpt/Sculpt.h"

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : LOCKDOWN_FIGURE_DIR;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const lk::sculpt::FigureDesign& d : lk::sculpt::enemyFigures()) {
    const std::vector<std::uint8_t> bytes = lk::sculpt::sculpt(d);
    const std::filesystem::path path = dir / (d.name + ".glb");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
      return 1;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
  }
  return 0;
}
