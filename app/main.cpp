// The `lockdown` executable: the game in a window, or headless for scenarios and tests.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/Options.h"
#include "app/Windowed.h"
#include "autopilot/Autopilot.h"
#include "facility/interaction/Interact.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/Captions.h"
#include "platform/core/Log.h"
#include "platform/debug/FrameStats.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/nav/NavCommands.h"
#include "platform/net/NetCommands.h"
#include "platform/nav/NavMesh.h"
#include "platform/prefs/Prefs.h"
#include "platform/scenario/Replay.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/system/Settings.h"
#include "platform/ui/Ui.h"
#include "player/PlayerBuilder.h"
#include "scenes/Scenes.h"
#include "setup/StoredKeys.h"

namespace fs = std::filesystem;

namespace {

// $XDG_DATA_HOME/lockdown, else ~/.local/share/lockdown.
fs::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "lockdown";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/lockdown";
  return fs::current_path() / ".lockdown-data";
}

// $XDG_CACHE_HOME/lockdown, else ~/.cache/lockdown: what can be made again (the navmesh).
fs::path defaultCacheDir() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / "lockdown";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache/lockdown";
  return {};
}

// A headless run is a test or a bug report: unless --data-dir names a folder, it plays on a
// fresh folder of its own that is removed afterwards, never on the player's preferences.
class ThrowawayDataDir {
 public:
  ThrowawayDataDir() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "lockdown-XXXXXX").string();
    if (ec) pattern = "/tmp/lockdown-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ThrowawayDataDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  ThrowawayDataDir(const ThrowawayDataDir&) = delete;
  ThrowawayDataDir& operator=(const ThrowawayDataDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const auto processStart = std::chrono::steady_clock::now();
const double processStartCpu = lk::FrameStats::threadCpuMicroseconds();

double millisecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// --bench-frames N: the game scene's load (process start to the end of its first frame),
// then N frames' times (FrameStats) and the navmesh tiles rebuilt meanwhile.
int benchFrames(lk::World& world, const lk::Options& o) {
  world.loadScene(o.scene.value_or(lk::kGameScene));
  world.applyPendingSceneLoad();
  const double built = millisecondsSince(processStart);
  world.step(1.f / 60.f);
  const double load = millisecondsSince(processStart);
  // Beside the wall time: what the main thread itself spent; the rest it waited for workers
  // or, on a busy machine, for a core.
  const double loadCpu = (lk::FrameStats::threadCpuMicroseconds() - processStartCpu) / 1000.0;
  lk::FrameStats stats(o.benchFrames);
  for (int i = 0; i < o.benchFrames; ++i) {
    stats.begin();
    world.step(1.f / 60.f);
    stats.end();
  }
  std::printf(
      "load %.1f ms (process start to first frame; the scene built at %.1f ms; main thread CPU %.1f ms; goal: <= 60 ms "
      "with a warm cache, <= 150 ms cold)\n",
      load, built, loadCpu);
  stats.print(stdout);
  if (const auto* nav = world.findService<lk::NavMesh>()) std::printf("navmesh tiles rebuilt in play: %d\n", nav->tilesRebuilt());
  return 0;
}

// Every headless run is recorded: --record names the file; a failure writes one beside its
// message, so that what went wrong can be played back and watched.
int finishRecording(const lk::Options& o, int rc) {
  if (!lk::ReplayRecorder::recording()) return rc;
  std::string path = o.record;
  if (path.empty() && rc != 0) {
    std::error_code ec;
    // Named by everything that makes the run its own: runs side by side (a test suite) do not
    // overwrite each other's failure.
    std::string stem = !o.autopilot.empty() ? "autopilot-" + o.autopilot + "-preset" + std::to_string(o.preset) + "-" +
                                                  o.difficulty + (o.enemies ? "" : "-noenemies")
                                            : fs::path(o.script).stem().string();
    if (o.touch) stem += "-touch";
    path = (fs::temp_directory_path(ec) / ("lockdown-" + stem + "-seed" + std::to_string(o.seed) + ".replay")).string();
  }
  if (path.empty()) {
    lk::ReplayRecorder::stop();
    return rc;
  }
  std::string error;
  if (!lk::ReplayRecorder::finish(path, error)) {
    std::cerr << "lockdown: " << error << "\n";
    return rc == 0 ? 1 : rc;
  }
  std::cout << "the run's replay: " << path << " (lockdown --headless --replay " << path << ")\n";
  return rc;
}

int runHeadless(lk::World& world, const lk::Options& o) {
  // Nobody hears a headless game: its sounds run (positions, ends) without being mixed.
  world.service<lk::AudioMixer>().keepMix = false;
  // Nor are the long music loops made: they play silent, their positions running.
  lk::ClipLibrary::shared().setHeard(false);
  if (o.benchFrames > 0) return benchFrames(world, o);
  if (!o.replay.empty()) {
    lk::ReplayFile replay;
    std::string error;
    if (!lk::readReplay(o.replay, replay, error)) {
      std::cerr << "lockdown: " << error << "\n";
      return 2;
    }
    return lk::playReplay(world, replay, std::cout);
  }
  if (!o.autopilot.empty()) {
    lk::AutopilotOptions a;
    a.goal = o.autopilot;
    a.preset = o.preset;
    a.difficulty = lk::difficultyCode(o.difficulty);
    a.enemies = o.enemies;
    a.touch = o.touch;
    if (std::string e = lk::autopilotOptionsError(a); !e.empty()) {
      std::cerr << "lockdown: " << e << "\n";
      return 2;
    }
    world.loadScene(lk::kMenuScene);
    world.applyPendingSceneLoad();
    lk::ReplayRecorder::start(world, o.seed, o.touch);
    return finishRecording(o, lk::runAutopilot(world, a, std::cout));
  }
  // The whole script is checked before the first scene loads: a bad one costs nothing.
  lk::ScenarioRunner runner(world, std::cout);
  if (!o.script.empty() && !runner.loadFile(o.script)) return 2;
  world.loadScene(o.scene.value_or(lk::kMenuScene));
  world.applyPendingSceneLoad();
  int rc = 0;
  if (!o.script.empty()) {
    lk::ReplayRecorder::start(world, o.seed, o.touch);
    rc = finishRecording(o, runner.run());
  } else {
    int frames = static_cast<int>(o.seconds * 60.f + 0.5f);
    for (int i = 0; i < frames; ++i) world.step(1.f / 60.f);
  }
  if (!o.dumpPath.empty()) {
    std::string error;
    if (!lk::ScenarioRunner::writeDump(world, o.dumpPath, error)) {
      std::cerr << error << "\n";
      if (rc == 0) rc = 1;
    }
  }
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  lk::Options o;
  std::string error;
  if (!lk::parseOptions(argc, argv, o, error)) {
    std::cerr << "lockdown: " << error << " (lockdown --help lists the options)\n";
    return 2;
  }
  if (o.help) {
    std::cout << lk::usageText();
    return 0;
  }

  std::optional<ThrowawayDataDir> throwaway;
  if (o.headless && o.dataDir.empty()) {
    throwaway.emplace();
    if (throwaway->path().empty()) {
      std::cerr << "lockdown: cannot make a temporary data folder; name one with --data-dir\n";
      return 2;
    }
  }
  fs::path dataDir = throwaway ? throwaway->path() : o.dataDir.empty() ? defaultDataDir() : fs::path(o.dataDir);
  std::error_code ec;
  if (o.freshData) {
    for (const char* f : {"prefs.db", "prefs.db-journal"}) fs::remove(dataDir / f, ec);
  }
  fs::create_directories(dataDir, ec);
  lk::Prefs prefs(dataDir / "prefs.db");
  lk::Prefs::setCurrent(&prefs);
  lk::keys::installKeyTypes();
  // The online services' title and addresses; none (the default) plays offline.
  {
    lk::Settings settings;
    std::string why;
    if (!lk::Settings::load(lk::Settings::defaultFile(), settings, why)) std::cerr << "lockdown: " << why << "\n";
    lk::Settings::setCurrent(settings);
  }
  lk::NavMesh::setCacheFolder(defaultCacheDir().string());
  if (o.resetSettings) {
    // For a setting that keeps the game from starting: what was earned stays.
    lk::keys::resetSettings(prefs);
    if (!prefs.save()) {
      std::cerr << "lockdown: the settings could not be reset in " << (dataDir / "prefs.db").string() << "\n";
      return 1;
    }
    std::cout << "lockdown: every setting is back to its default; coins, purchases and completions are kept\n";
  }
  // A desktop plays with keys and the mouse unless --touch asks for the touch controls; a
  // headless run with --touch plays the touch controls too, so touch play is tested alike.
  lk::ReplayFile header;
  if (!o.replay.empty()) {
    if (!lk::readReplay(o.replay, header, error)) {
      std::cerr << "lockdown: " << error << "\n";
      return 2;
    }
    o.seed = header.seed;
    o.touch = header.touch;
  }
  lk::DeviceProfile::current().desktop = !o.touch;

  int rc;
  {
    lk::World world;
    world.random().seed(o.seed);
    // Settings screens write every frame; the store reaches the disk at most once a second.
    world.addStageHook(lk::Stage::EndOfFrame, [&](float) { prefs.tick(world.time().unscaledTime); });
    lk::registerScenes(world);
    if (o.scene && !world.hasScene(*o.scene)) {
      std::cerr << "lockdown: there is no scene " << *o.scene << " (0 is the menu, 1 the game)\n";
      return 2;
    }
    lk::registerCoreCommands();
    lk::registerInputCommands();
    lk::registerUiCommands();
    lk::registerCaptionCommands();
    lk::registerNavCommands();
    lk::registerNetCommands();
    lk::registerInteractCommands();
    rc = o.headless ? runHeadless(world, o) : lk::runWindowedGame(world, o);
  }
  prefs.save();
  return rc;
}
