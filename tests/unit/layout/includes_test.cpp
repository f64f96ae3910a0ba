// The shape of the code: the engine layer knows nothing of the game, and a feature reaches
// another feature through its components and kits, never through its builder (the scenes
// assemble the builders).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
  std::string file;    // relative to the source root
  std::string header;  // as written
};

std::vector<Include> includesUnder(const fs::path& root, const std::string& folder) {
  std::vector<Include> out;
  const std::regex line(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
    const auto ext = e.path().extension();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(e.path());
    for (std::string text; std::getline(in, text);) {
      std::smatch m;
      if (std::regex_search(text, m, line)) out.push_back({fs::relative(e.path(), root).string(), m[1]});
    }
  }
  return out;
}

// "facility/doors/Door.h" -> "facility/doors"; a file directly in a subsystem has no feature.
std::string featureOf(const std::string& path) {
  const auto first = path.find('/');
  if (first == std::string::npos) return {};
  const auto second = path.find('/', first + 1);
  if (second == std::string::npos) return path.substr(0, first);
  return path.substr(0, second);
}

const fs::path kRoot = LOCKDOWN_SOURCE_DIR;
const std::vector<std::string> kGame = {"setup", "player", "enemies", "weapons", "facility",
                                        "timed", "effects", "menus", "store", "online"};

TEST(Layout, ThePlatformIncludesNoGameHeader) {
  for (const Include& i : includesUnder(kRoot, "platform"))
    for (const std::string& game : kGame)
      EXPECT_NE(i.header.rfind(game + "/", 0), 0u) << i.file << " includes " << i.header;
}

TEST(Layout, NoFeatureIncludesAnotherFeaturesBuilder) {
  for (const std::string& game : kGame) {
    if (!fs::exists(kRoot / game)) continue;
    for (const Include& i : includesUnder(kRoot, game)) {
      const std::string name = fs::path(i.header).filename().string();
      const bool builder = name.size() > 9 && name.compare(name.size() - 9, 9, "Builder.h") == 0;
      if (builder) {
        EXPECT_EQ(featureOf(i.header), featureOf(i.file)) << i.file << " includes " << i.header;
      }
    }
  }
}

}  // namespace
