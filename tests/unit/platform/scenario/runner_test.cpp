// The scenario language: in-process on a small world, and through the real executable for the
// exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "facility/interaction/Interact.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/nav/NavCommands.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Ui.h"
#include "platform/scenario/ScenarioRunner.h"
#include "setup/StoredKeys.h"
#include "tests/unit/test_paths.h"

namespace lk {
namespace {

// Runs scenario scripts in two ways and checks what they return and print. In-process,
// RunnerFixture registers the commands and a scene 1 holding a Counter, and run() loads a whole
// script before running it: 0 for a pass, 1 for a line that failed, 2 for a script refused at
// load. Scripts reach a Counter through the names it gives in inspect(). The Executable tests
// start the real program through runExe and read its exit code and output; where one run must see
// what another stored, both get the same data folder.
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
    // The current Prefs is a global pointer. The fixture's members are built before this body
    // runs, so the address is good, and the destructor takes it back before prefs is destroyed.
    Prefs::setCurrent(&prefs);
    keys::installKeyTypes();
    registerCoreCommands();
    registerInputCommands();
    registerUiCommands();
    registerNavCommands();
    registerInteractCommands();
    // Only stores the builder; the objects appear when a script says "scene 1". Until then
    // sceneIndex() is -1, which the test of malformed lines relies on.
    world.registerScene(1, [](World& w) {
      Object& gc = w.create("GameController");
      gc.add<Counter>();
      w.create("Hud", &gc);
    });
  }
  ~RunnerFixture() override { Prefs::setCurrent(nullptr); }
  int run(const std::string& script) {
    // The world is kept between calls but the text is not, so a test can run several scripts on
    // one state and still match only the last one's messages.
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
  // Half a second at 60 steps a second is 30 updates. The Counter starts at day 1 and NextDay
  // makes it 2, enough for >= 2. The speed is 2.5, so ~= must accept a difference of 0.005.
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
  // Loading the scene counts no frame, so a count of 0 shows that the wait did not start.
  EXPECT_EQ(world.time().frameCount, 0u) << "a failure stops the run";
}

TEST_F(RunnerFixture, RunTimeProblemsFailWithAClearMessage) {
  struct Case {
    const char* script;
    const char* message;
  };
  // Each script is well formed and passes load; what is wrong depends on the live world, such as
  // whether an object, field or scene exists, so the result is 1 and not 2. "scene 7" is a good
  // number for a scene that was not registered, while "scene x" in the next test is refused at
  // load.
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
  // Many of these open with a good "scene 1" line. It must not run either, because the whole
  // script is checked first. "nan" and "inf" can be read as numbers, so a check for a number alone
  // would let them through.
  for (const char* script : {"scene 1\nwait\n", "bogus command\n", "pref NotAKey 1\n", "scene 1\npref DiffData 1.5\n",
                             "expect GameController:Counter.speed === 1\n", "expect-log \"open\n",
                             "poke GameController:Counter.speed 2\n",
                             // once found only when the line ran, after the game time before it
                             "scene 1\nwait x\n", "scene x\n", "scene 1\nscene -1\n", "scene 1\nwait -1\n",
                             "scene 1\nwait nan\n", "scene 1\nwait 4e7\n", "scene 1\ncall NoComponent\n",
                             "scene 1\npoke Nothing = 1\n", "scene 1\nexpect NoComponent == 1\n",
                             // the facilities' commands
                             "scene 1\nmouse nan 0\n", "scene 1\nmouse 0 inf\n", "scene 1\nmouse 1e30 0\n",
                             "scene 1\nmouse 1\n", "scene 1\nkey W sideways\n", "scene 1\nkey Nope down\n",
                             "scene 1\ntap\n", "scene 1\ntap Nope\n", "scene 1\nbutton thumb down\n",
                             "scene 1\nbutton left\n", "scene 1\nwalkto\n", "scene 1\nface A B\n", "scene 1\ngoto\n",
                             "scene 1\nclick now\n", "scene 1\nui\n"}) {
    EXPECT_EQ(run(script), 2) << script;
    EXPECT_EQ(world.sceneIndex(), -1) << script << ": a line ran";
  }
}

TEST_F(RunnerFixture, ACommandCalledDirectlyChecksItsShapeToo) {
  // Takes the place of the runner: the world, and a callback that advances it by n frames at 60 a
  // second.
  ScenarioContext ctx{world, [this](int n) { for (int i = 0; i < n; ++i) world.step(1.f / 60.f); }};
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"mouse", "nan", "0"}, {"wait", "1e30"}, {"scene", "x"}, {"walkto"}}) {
    EXPECT_EQ((*ScenarioCommands::find(args[0]))(ctx, args).status, CommandResult::Status::Malformed) << args[0];
  }
  EXPECT_EQ(world.time().frameCount, 0u);
}

// Included files are read relative to the including one; their lines keep their own names in
// messages, and a bad line anywhere stops the whole script before it runs.
TEST_F(RunnerFixture, IncludedScriptsRunInPlaceAndReportTheirOwnLines) {
  namespace fs = std::filesystem;
  fs::path dir = testTempPath("lockdown-include-test");
  fs::remove_all(dir);
  fs::create_directories(dir / "parts");
  // The stream is a temporary that closes at the end of the statement, so the file is written out
  // before a script includes it.
  auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
  write(dir / "parts/start.scn", "scene 1\ncall GameController:Counter.NextDay\n");
  write(dir / "parts/check.scn", "# checks\nexpect GameController:Counter.DaysCounter == 5\n");
  write(dir / "parts/broken.scn", "wait\n");
  write(dir / "parts/loop.scn", "include ../loop.scn\n");
  write(dir / "loop.scn", "include parts/loop.scn\n");

  ScenarioRunner ok(world, out);
  // main.scn is never written: its path only tells the runner which folder the includes start
  // from. The included scene line loads the Counter at 1 and NextDay makes it 2.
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
  // A folder is no script, and includes nest only so deep (10,000 once overflowed the stack).
  out.str("");
  ScenarioRunner folder(world, out);
  EXPECT_FALSE(folder.load("include parts\n", (dir / "main.scn").string()));
  EXPECT_NE(out.str().find("is a folder"), std::string::npos) << out.str();
  // A chain of different files, deep0 to deep100, with no cycle in it, so it is the limit on depth
  // that has to refuse it.
  for (int i = 0; i < 100; ++i) write(dir / ("deep" + std::to_string(i) + ".scn"), "include deep" + std::to_string(i + 1) + ".scn\n");
  write(dir / "deep100.scn", "wait 0\n");
  out.str("");
  ScenarioRunner deep(world, out);
  EXPECT_FALSE(deep.load("include deep0.scn\n", (dir / "main.scn").string()));
  EXPECT_NE(out.str().find("nest deeper than"), std::string::npos) << out.str();
  // Each level twice: 2^30 lines from 31 small files, refused after the first 100,000.
  for (int i = 0; i < 20; ++i)
    write(dir / ("twice" + std::to_string(i) + ".scn"),
          "include twice" + std::to_string(i + 1) + ".scn\ninclude twice" + std::to_string(i + 1) + ".scn\n");
  // Each file up to twice19 includes the next one twice, so the 1024 lines of the last count 2^20
  // times, 2^30 in all. The nesting is only about twenty levels, and the message checked below is
  // the one for length, not for depth.
  std::string thousand;
  for (int i = 0; i < 1024; ++i) thousand += "wait 0\n";
  write(dir / "twice20.scn", thousand);
  out.str("");
  ScenarioRunner bomb(world, out);
  EXPECT_FALSE(bomb.load("include twice0.scn\n", (dir / "main.scn").string()));
  EXPECT_NE(out.str().find("runs past"), std::string::npos);

  out.str("");
  ScenarioRunner broken(world, out);
  EXPECT_FALSE(broken.load("include parts/broken.scn\n", (dir / "main.scn").string()));
  EXPECT_NE(out.str().find("broken.scn:1: malformed"), std::string::npos) << out.str();
  fs::remove_all(dir);
}

TEST_F(RunnerFixture, PrefTypesItsValueByTheKeyTable) {
  // The script writes plain numbers and the key decides the type: Coins is stored as a float
  // although 12 has no point, and Item3Bought is read back through keys::ItemBought(3).
  EXPECT_EQ(run("pref DiffData 3\npref Coins 12\npref PlayerName \"A B\"\npref Item3Bought 1\n"), 0) << out.str();
  EXPECT_EQ(prefs.getInt("DiffData"), 3);
  EXPECT_FLOAT_EQ(prefs.getFloat("Coins"), 12.f);
  // Reading under the wrong type gives the caller's default, here -5, and does not convert the 12.
  EXPECT_EQ(prefs.getInt("Coins", -5), -5) << "a float key is not an int";
  EXPECT_EQ(prefs.getString("PlayerName"), "A B");
  EXPECT_EQ(keys::ItemBought(3), 1);
}

TEST_F(RunnerFixture, DumpWritesEveryObjectWithItsFields) {
  auto path = testTempPath("lockdown-dump-test.json");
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
  auto path = testTempPath("lockdown-dump-some.json");
  ASSERT_EQ(run("scene 1\nwait 0.1\n"), 0) << out.str();
  // Added by hand after the scene load. The scripts below have no scene line, so these objects are
  // still there when they dump.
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
  // An object can be asked for by path or by bare name; Leaf is found under Other and written with
  // its full path.
  ASSERT_EQ(run("dump " + path.string() + " GameController/Hud Leaf\n"), 0) << out.str();
  EXPECT_EQ(paths(), (std::vector<std::string>{"GameController/Hud", "Other/Leaf"}));
  EXPECT_EQ(run("dump " + path.string() + " Nowhere\n"), 1);
  EXPECT_NE(out.str().find("no object named \"Nowhere\""), std::string::npos) << out.str();
  std::filesystem::remove(path);
}

// --- the executable's exit codes

struct Exec {
  // Stays -1 if the pipe could not be opened or the program did not exit by itself, for example
  // because a signal ended it; no test expects that value.
  int status;
  std::string output;
};

Exec runExe(const std::string& args, const std::string& env = "") {
  // Goes through the shell: env must end in a space to stand apart from the program, and arguments
  // with special characters must come quoted. Error output is joined to normal output, so a test
  // can find a message on either.
  std::string cmd = env + std::string(LOCKDOWN_EXE) + " --headless " + args + " 2>&1";
  Exec r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf;
  while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  // pclose waits for the program and gives a wait status, not the exit code, so it has to be
  // unpacked.
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string dataDir(const char* name) {
  return testTempPath("lockdown-exe-" + std::string(name)).string();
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

TEST(Executable, HostileCommandLinesAreOneLineErrorsWithANonZeroExit) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("lockdown-exe-hostile-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "nan.scn") << "scene 1\nmouse nan 0\nwait 1\n";
  std::ofstream(dir / "includes-folder.scn") << "include folder\n";
  struct Case {
    std::string args;
    const char* says;
  };
  const Case cases[] = {
      {"--scene 7", "there is no scene 7"},
      {"--scene -1", "there is no scene -1"},
      {"--seconds nan", "--seconds takes"},
      {"--seconds inf", "--seconds takes"},
      {"--seconds 1e30", "--seconds takes"},
      {"--script \"\"", "--script needs a file name"},
      {"--script " + (dir / "folder").string(), "is a folder"},
  };
  for (const Case& c : cases) {
    Exec r = runExe(c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
    // Exactly one newline in both outputs together: one message, with no usage text or second
    // complaint after it.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.args << ": " << r.output;
  }
  for (const char* script : {"nan.scn", "includes-folder.scn"}) {
    Exec r = runExe("--script " + (dir / script).string());
    EXPECT_EQ(r.status, 2) << script << ": " << r.output;
  }
  fs::remove_all(dir);
}

// Another program holds the player's preference file for the whole run: the game plays on,
// says so once, and leaves the file as it was.
TEST(Executable, AGameOnALockedPreferenceFilePlaysOnAndLeavesItAlone) {
  const std::string dir = dataDir("locked");
  // Cleared by hand, since the runs below leave out --fresh-data to keep the stored 4.
  std::filesystem::remove_all(dir);
  auto script = std::filesystem::temp_directory_path() / ("lockdown-locked-" + std::to_string(::getpid()) + ".scn");
  std::ofstream(script) << "pref DiffData 4\n";
  ASSERT_EQ(runExe("--script " + script.string() + " --data-dir " + dir).status, 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/prefs.db").c_str(), &other), SQLITE_OK);
  // EXCLUSIVE takes the lock at once, before any write, so the game finds the file locked from the
  // start.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // The 2 must hold within the run although it cannot be stored, and five seconds of play give a
  // repeated warning time to show up.
  std::ofstream(script) << "pref DiffData 2\nscene 1\nwait 5\nexpect pref DiffData == 2\n";
  Exec r = runExe("--script " + script.string() + " --data-dir " + dir);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(r.status, 0) << r.output;
  std::size_t said = 0;
  // Moving on by one after each match keeps find from returning the same place for ever.
  for (std::size_t at = 0; (at = r.output.find("locked by another program", at)) != std::string::npos; ++at) ++said;
  EXPECT_EQ(said, 1u) << r.output;
  EXPECT_EQ(r.output.find("writing failed"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("corrupt"), std::string::npos) << r.output;
  // With the lock gone, a new run must see the 4 from the first run, not the 2 from the locked
  // one.
  std::ofstream(script) << "expect pref DiffData == 4\n";
  r = runExe("--script " + script.string() + " --data-dir " + dir);
  EXPECT_EQ(r.status, 0) << "the locked file kept what it held: " << r.output;
  std::filesystem::remove(script);
}

TEST(Executable, AHeadlessRunWithoutDataDirNeverTouchesThePlayersPreferences) {
  auto home = testTempPath("lockdown-exe-xdg");
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home);
  auto script = home / "write.scn";
  std::ofstream(script) << "pref DiffData 4\nexpect pref DiffData == 4\n";
  // Points the user's data folder at a directory the test can inspect, so a stray write would show
  // up as home/lockdown.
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
  auto script = testTempPath("lockdown-restart-write.scn");
  std::ofstream(script) << "pref DiffData 4\npref Coins 75\n";
  // Only this first run gets --fresh-data; the second must open the folder as it was left.
  ASSERT_EQ(runExe("--script " + script.string() + " --data-dir " + dir + " --fresh-data").status, 0);
  std::ofstream(script) << "expect pref DiffData == 4\nexpect pref Coins == 75\n";
  Exec r = runExe("--script " + script.string() + " --data-dir " + dir);
  EXPECT_EQ(r.status, 0) << r.output;
  std::filesystem::remove(script);
}

}  // namespace
}  // namespace lk
