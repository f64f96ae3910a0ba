// The scenario language: in-process on a small world, and through the real executable for the
// exit codes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/wait.h>

#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/scenario/ScenarioRunner.h"
#include "setup/StoredKeys.h"

namespace lk {
namespace {

class Counter : public Behaviour<Counter> {
 public:
  int DaysCounter = 1;
  bool InProgress = false;
  float speed = 2.5f;
  std::string label = "Day 1";
  void Update() override { frames++; }
  void inspect(Inspector& in) override {
    in.field("DaysCounter", DaysCounter);
    in.field("InProgress", InProgress);
    in.field("speed", speed);
    in.field("label", label);
    in.field("frames", frames);
    in.op("NextDay", [this] { ++DaysCounter; });
  }
  int frames = 0;
};

struct RunnerFixture : ::testing::Test {
  RunnerFixture() {
    Prefs::setCurrent(&prefs);
    keys::installKeyTypes();
    registerCoreCommands();
    world.registerScene(1, [](World& w) {
      Object& gc = w.create("GameController");
      gc.add<Counter>();
      w.create("Hud", &gc);
    });
  }
  ~RunnerFixture() override { Prefs::setCurrent(nullptr); }
  int run(const std::string& script) {
    out.str("");
    ScenarioRunner runner(world, out);
    if (!runner.load(script, "test.scn")) return 2;
    return runner.run();
  }
  Prefs prefs;
  World world;
  std::ostringstream out;
};

TEST_F(RunnerFixture, FieldsArePokedCalledAndExpected) {
  EXPECT_EQ(run("scene 1\n"
                "wait 0.5\n"
                "expect GameController:Counter.frames == 30\n"
                "poke GameController:Counter.InProgress = true\n"
                "expect *:Counter.InProgress == true\n"
                "call GameController:Counter.NextDay\n"
                "expect GameController:Counter.DaysCounter >= 2\n"
                "expect GameController:Counter.speed ~= 2.505\n"
                "expect GameController:Counter.label == \"Day 1\"\n"
                "expect exists GameController/Hud\n"
                "expect missing GameController/Nothing\n"
                "pref Sensitvity 0.05\n"
                "expect pref Sensitvity < 0.1\n"),
            0)
      << out.str();
}

TEST_F(RunnerFixture, AFailedExpectationNamesItsLineAndBothValues) {
  EXPECT_EQ(run("scene 1\nexpect GameController:Counter.DaysCounter == 2\nwait 100\n"), 1);
  EXPECT_NE(out.str().find("test.scn:2"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("actual 1"), std::string::npos) << out.str();
  EXPECT_EQ(world.time().frameCount, 0u) << "a failure stops the run";
}

TEST_F(RunnerFixture, RunTimeProblemsFailWithAClearMessage) {
  struct Case {
    const char* script;
    const char* message;
  };
  for (const Case& c : {Case{"scene 1\nexpect Nobody:Counter.speed == 1\n", "no object \"Nobody\""},
                        Case{"scene 1\nexpect GameController:Counter.nothing == 1\n", "no field nothing"},
                        Case{"scene 1\ncall GameController:Counter.Nope\n", "no operation Nope"},
                        Case{"scene 1\npoke GameController:Counter.speed = fast\n", "expected a number"},
                        Case{"expect-log \"never written\"\n", "no log line"},
                        Case{"scene 7\n", "no scene 7"}}) {
    EXPECT_EQ(run(c.script), 1) << c.script;
    EXPECT_NE(out.str().find(c.message), std::string::npos) << out.str();
  }
}

TEST_F(RunnerFixture, MalformedLinesAreRefusedBeforeAnythingRuns) {
  for (const char* script : {"scene 1\nwait\n", "bogus command\n", "pref NotAKey 1\n", "scene 1\npref DiffData 1.5\n",
                             "expect GameController:Counter.speed === 1\n", "expect-log \"open\n",
                             "poke GameController:Counter.speed 2\n"}) {
    EXPECT_EQ(run(script), 2) << script;
    EXPECT_EQ(world.sceneIndex(), -1) << script;
  }
}

// Included files are read relative to the including one; their lines keep their own names in
// messages, and a bad line anywhere stops the whole script before it runs.
TEST_F(RunnerFixture, IncludedScriptsRunInPlaceAndReportTheirOwnLines) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "lockdown-include-test";
  fs::remove_all(dir);
  fs::create_directories(dir / "parts");
  auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
  write(dir / "parts/start.scn", "scene 1\ncall GameController:Counter.NextDay\n");
  write(dir / "parts/check.scn", "# checks\nexpect GameController:Counter.DaysCounter == 5\n");
  write(dir / "parts/broken.scn", "wait\n");
  write(dir / "parts/loop.scn", "include ../loop.scn\n");
  write(dir / "loop.scn", "include parts/loop.scn\n");

  ScenarioRunner ok(world, out);
  ASSERT_TRUE(ok.load("include parts/start.scn\nexpect GameController:Counter.DaysCounter == 2\n",
                      (dir / "main.scn").string()))
      << out.str();
  EXPECT_EQ(ok.run(), 0) << out.str();

  out.str("");
  ScenarioRunner failing(world, out);
  ASSERT_TRUE(failing.load("include parts/start.scn\ninclude parts/check.scn\n", (dir / "main.scn").string()));
  EXPECT_EQ(failing.run(), 1);
  EXPECT_NE(out.str().find("check.scn:2: failed"), std::string::npos) << out.str();

  for (const char* script : {"include parts/broken.scn\n", "include parts/none.scn\n", "include loop.scn\n",
                             "include\n"}) {
    out.str("");
    ScenarioRunner bad(world, out);
    EXPECT_FALSE(bad.load(script, (dir / "main.scn").string())) << script;
  }
  out.str("");
  ScenarioRunner broken(world, out);
  EXPECT_FALSE(broken.load("include parts/broken.scn\n", (dir / "main.scn").string()));
  EXPECT_NE(out.str().find("broken.scn:1: malformed"), std::string::npos) << out.str();
  fs::remove_all(dir);
}

TEST_F(RunnerFixture, PrefTypesItsValueByTheKeyTable) {
  EXPECT_EQ(run("pref DiffData 3\npref Coins 12\npref PlayerName \"A B\"\npref Item3Bought 1\n"), 0) << out.str();
  EXPECT_EQ(prefs.getInt("DiffData"), 3);
  EXPECT_FLOAT_EQ(prefs.getFloat("Coins"), 12.f);
  EXPECT_EQ(prefs.getInt("Coins", -5), -5) << "a float key is not an int";
  EXPECT_EQ(prefs.getString("PlayerName"), "A B");
  EXPECT_EQ(keys::ItemBought(3), 1);
}

TEST_F(RunnerFixture, DumpWritesEveryObjectWithItsFields) {
  auto path = std::filesystem::temp_directory_path() / "lockdown-dump-test.json";
  ASSERT_EQ(run("scene 1\nwait 0.1\ndump " + path.string() + "\n"), 0) << out.str();
  std::ifstream in(path);
  auto doc = nlohmann::json::parse(in);
  EXPECT_EQ(doc["scene"], 1);
  ASSERT_EQ(doc["objects"].size(), 2u);
  const auto& o = doc["objects"][0];
  EXPECT_EQ(o["path"], "GameController");
  EXPECT_EQ(o["components"]["Counter"]["DaysCounter"], 1);
  EXPECT_EQ(o["components"]["Counter"]["InProgress"], false);
  std::filesystem::remove(path);
}

TEST_F(RunnerFixture, DumpWithObjectsWritesOnlyThemAndTheirChildren) {
  auto path = std::filesystem::temp_directory_path() / "lockdown-dump-some.json";
  ASSERT_EQ(run("scene 1\nwait 0.1\n"), 0) << out.str();
  Object& other = world.create("Other");
  world.create("Leaf", &other);
  auto paths = [&] {
    std::ifstream in(path);
    const auto doc = nlohmann::json::parse(in);
    std::vector<std::string> found;
    for (const auto& o : doc["objects"]) found.push_back(o["path"]);
    return found;
  };
  ASSERT_EQ(run("wait 0.1\ndump " + path.string() + " Other\n"), 0) << out.str();
  EXPECT_EQ(paths(), (std::vector<std::string>{"Other", "Other/Leaf"}));
  ASSERT_EQ(run("dump " + path.string() + " GameController/Hud Leaf\n"), 0) << out.str();
  EXPECT_EQ(paths(), (std::vector<std::string>{"GameController/Hud", "Other/Leaf"}));
  EXPECT_EQ(run("dump " + path.string() + " Nowhere\n"), 1);
  EXPECT_NE(out.str().find("no object named \"Nowhere\""), std::string::npos) << out.str();
  std::filesystem::remove(path);
}

// --- the executable's exit codes

struct Exec {
  int status;
  std::string output;
};

Exec runExe(const std::string& args, const std::string& env = "") {
  std::string cmd = env + std::string(LOCKDOWN_EXE) + " --headless " + args + " 2>&1";
  Exec r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string dataDir(const char* name) {
  return (std::filesystem::temp_directory_path() / ("lockdown-exe-" + std::string(name))).string();
}

TEST(Executable, ADeliberatelyFailingScenarioExitsOneNamingItsLine) {
  Exec r = runExe(std::string("--script ") + LOCKDOWN_TEST_DATA + "/scenarios/bad/failing.scn --data-dir " +
                  dataDir("failing") + " --fresh-data");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("failing.scn:5"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("actual 1"), std::string::npos) << r.output;
}

TEST(Executable, AMalformedScenarioExitsTwo) {
  Exec r = runExe(std::string("--script ") + LOCKDOWN_TEST_DATA + "/scenarios/bad/malformed.scn --data-dir " +
                  dataDir("malformed") + " --fresh-data");
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("malformed.scn:2"), std::string::npos) << r.output;
}

TEST(Executable, BadOptionsAndMissingScriptsAreClearErrors) {
  Exec r = runExe("--seed many");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("--seed"), std::string::npos) << r.output;
  r = runExe("--script /nonexistent/x.scn --data-dir " + dataDir("missing"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.output.find("cannot read"), std::string::npos) << r.output;
}

TEST(Executable, AHeadlessRunWithoutDataDirNeverTouchesThePlayersPreferences) {
  auto home = std::filesystem::temp_directory_path() / "lockdown-exe-xdg";
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  auto script = home / "write.scn";
  std::ofstream(script) << "pref DiffData 4\nexpect pref DiffData == 4\n";
  Exec r = runExe("--script " + script.string(), "XDG_DATA_HOME=" + home.string() + " ");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_FALSE(std::filesystem::exists(home / "lockdown")) << "the run wrote into the player's data folder";
  // Each run starts on a folder of its own: nothing carries over.
  std::ofstream(script) << "expect pref DiffData == 0\n";
  r = runExe("--script " + script.string(), "XDG_DATA_HOME=" + home.string() + " ");
  EXPECT_EQ(r.status, 0) << r.output;
  std::filesystem::remove_all(home);
}

TEST(Executable, PreferencesSurviveARestart) {
  std::string dir = dataDir("restart");
  auto script = std::filesystem::temp_directory_path() / "lockdown-restart-write.scn";
  std::ofstream(script) << "pref DiffData 4\npref Coins 75\n";
  ASSERT_EQ(runExe("--script " + script.string() + " --data-dir " + dir + " --fresh-data").status, 0);
  std::ofstream(script) << "expect pref DiffData == 4\nexpect pref Coins == 75\n";
  Exec r = runExe("--script " + script.string() + " --data-dir " + dir);
  EXPECT_EQ(r.status, 0) << r.output;
  std::filesystem::remove(script);
}

}  // namespace
}  // namespace lk
