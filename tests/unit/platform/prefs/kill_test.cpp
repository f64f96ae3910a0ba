// The game killed at random moments while it writes its preferences: whatever had reached the
// file before the kill is read back after it, whole. LOCKDOWN_KILLS sets how many kills (a few
// dozen here; scripts/soak runs a thousand).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

extern char** environ;

namespace lk {
namespace {

namespace fs = std::filesystem;

constexpr int kGenerations = 3000;  // far more than a kill lets a run write

// Each generation writes four keys of three types in one frame, so they reach the file in one
// commit; the next comes a commit later. Run n writes the generations after n * kGenerations,
// so they only ever grow over the same file, kill after kill. The keys are ones no menu
// component rewrites every frame (the store keeps its switch keys so, the account "Coins").
std::string writerScript(int run) {
  std::string s;
  for (int g = run * kGenerations + 1; g <= (run + 1) * kGenerations; ++g) {
    s += "pref SettingBrightness " + std::to_string(g) + "\n";
    s += "pref DiffData " + std::to_string(g % 6) + "\n";
    s += "pref PlayerName \"gen " + std::to_string(g) + "\"\n";
    s += "pref NewsData " + std::to_string(g) + "\n";
    s += "wait 1.1\n";
  }
  return s;
}

// The generation another program reads from the file now, committed by definition; nothing
// while a commit holds the file (a reader that waited would starve the writer of its kill).
std::optional<int> committedGeneration(const fs::path& file) {
  sqlite3* db = nullptr;
  std::optional<int> generation;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'SettingBrightness'", -1, &st, nullptr) == SQLITE_OK) {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) generation = static_cast<int>(sqlite3_column_double(st, 0));
      else if (rc == SQLITE_DONE) generation = 0;
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return generation;
}

pid_t startGame(const fs::path& script, const fs::path& dataDir) {
  const std::string exe = LOCKDOWN_EXE, scriptArg = script.string(), dirArg = dataDir.string();
  const char* argv[] = {exe.c_str(), "--headless", "--script", scriptArg.c_str(), "--data-dir", dirArg.c_str(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, exe.c_str(), &quiet, nullptr, const_cast<char* const*>(argv), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&quiet);
  return pid;
}

TEST(PrefsKill, EveryCommittedValueIsReadBackAfterAKillAtARandomMoment) {
  const char* wanted = std::getenv("LOCKDOWN_KILLS");
  const int kills = wanted && std::atoi(wanted) > 0 ? std::atoi(wanted) : 36;
  const fs::path dir = fs::temp_directory_path() / ("lockdown-kill-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const fs::path script = dir / "writer.scn", file = dir / "data" / "prefs.db";

  std::mt19937 random(20240611);
  // From before the store opens (the script takes some 30 ms to read) to well into the writing.
  std::uniform_int_distribution<int> moment(0, 120);
  int before = 0;  // the generation the file held after the last kill, which this run restarts on
  for (int kill = 1; kill <= kills; ++kill) {
    const int ms = moment(random);
    SCOPED_TRACE("kill " + std::to_string(kill) + " after " + std::to_string(ms) + " ms");
    std::ofstream(script) << writerScript(kill);
    const pid_t game = startGame(script, dir / "data");
    ASSERT_GT(game, 0);
    // Until the moment, watch what reaches the file; then kill at once, mid-commit or not.
    int committed = before;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (std::optional<int> g = committedGeneration(file)) committed = std::max(committed, *g);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ::kill(game, SIGKILL);
    int status = 0;
    ::waitpid(game, &status, 0);

    Log::clear();
    Prefs p(file);
    EXPECT_TRUE(p.quarantined().empty()) << "the kill damaged the file";
    EXPECT_FALSE(p.readOnly());
    const int generation = static_cast<int>(p.getFloat("SettingBrightness"));
    EXPECT_GE(generation, committed) << "a committed write was lost";
    EXPECT_GE(generation, before) << "a later run lost what an earlier one committed";
    if (generation > 0) {
      // One commit, all or nothing.
      EXPECT_EQ(p.getInt("DiffData"), generation % 6);
      EXPECT_EQ(p.getString("PlayerName"), "gen " + std::to_string(generation));
      EXPECT_EQ(p.getInt("NewsData"), generation);
    }
    before = generation;
    if (::testing::Test::HasFailure()) break;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lk
