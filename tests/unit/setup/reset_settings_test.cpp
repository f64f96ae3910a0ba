// Putting the settings back to their defaults keeps what the player earned: on the store's
// keys, and through the executable's --reset-settings on a real data folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "platform/prefs/Prefs.h"
#include "setup/StoredKeys.h"

namespace lk {
namespace {

// Fills a preference store with a played game's keys, resets the settings and checks that each key
// marked as kept survives with its value while the others disappear. The same table drives both
// tests. One calls the reset directly on an in-memory store, the other runs the executable twice
// on one data folder: the first run writes the values, the second resets and checks them through a
// script.
struct Stored {
  std::string_view key;
  float value;  // written as the key's type
  bool kept;
};
// A player's store after some games: settings changed, coins, purchases, completions.
const std::array<Stored, 17> kStore{{
    {"DiffData", 3, false}, {"DorvahGrandpa", 2, false}, {"Quality", 2, false}, {"Music", 1, false},
    {"Darker", 1, false}, {"Ysmera", 1, false}, {"YsmeraChild", 1, false}, {"Sensitvity", 7.5f, false},
    {"globalVolume", 0.3f, false}, {"SettingInvertLook", 1, false}, {"SettingMouseSensitivity", 2.5f, false},
    {"Coins", 450, true}, {"Item3Bought", 1, true}, {"ItemToggle2", 1, true}, {"HardCompleted", 1, true},
    {"Presets", 3, true}, {"SettingCaptions", 1, false},
}};

void write(Prefs& p, const Stored& s) {
  // The lookup is dereferenced unchecked, so each key in the table must be in the game's key
  // table. Only float and int are handled here, which is why the string key BindUse is written
  // separately.
  if (keys::findKey(s.key)->type == Prefs::Type::Float) p.setFloat(s.key, s.value);
  else p.setInt(s.key, static_cast<int>(s.value));
}
float read(const Prefs& p, const Stored& s) {
  // The -1 fallback differs from each value in the table, so a missing key cannot pass for a
  // stored one.
  if (keys::findKey(s.key)->type == Prefs::Type::Float) return p.getFloat(s.key, -1.f);
  return static_cast<float>(p.getInt(s.key, -1));
}

TEST(ResetSettings, EverySettingGoesBackToItsDefaultWhileCoinsPurchasesAndCompletionsStay) {
  Prefs p;
  for (const Stored& s : kStore) write(p, s);
  p.setString("BindUse", "R");
  keys::resetSettings(p);
  EXPECT_FALSE(p.hasKey("BindUse"));
  for (const Stored& s : kStore) {
    EXPECT_EQ(p.hasKey(s.key), s.kept) << s.key;
    if (s.kept) {
      EXPECT_EQ(read(p, s), s.value) << s.key;
    }
  }
  EXPECT_FLOAT_EQ(keys::globalVolume.get(p), 1.f);
  EXPECT_FLOAT_EQ(keys::storedMouseSensitivity(p), 1.f);
}

int runExe(const std::string& args) {
  const std::string cmd = std::string(LOCKDOWN_EXE) + " --headless " + args + " > /dev/null 2>&1";
  const int st = std::system(cmd.c_str());
  // A run ended by a signal has no exit status and becomes -1, which never equals the expected 0.
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(ResetSettings, TheExecutablesFlagResetsTheSettingsOfTheDataFolderAndTheGameStarts) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "lockdown-exe-reset-settings";
  // The ASSERT below can leave the test before the final cleanup, so leftovers are cleared first.
  fs::remove_all(dir);
  fs::create_directories(dir);
  {
    // The streams close with this block, so both scripts are fully on disk before the executable
    // reads them.
    std::ofstream set(dir / "set.scn");
    for (const Stored& s : kStore) set << "pref " << s.key << " " << s.value << "\n";
    std::ofstream check(dir / "check.scn");
    for (const Stored& s : kStore)
      if (s.kept) check << "expect pref " << s.key << " ~= " << s.value << "\n";
    // The menu's settings panel shows the defaults.
    check << "wait 2.1\nexpect scene == 0\nui SettingsButton\nwait 0.1\n"
             "expect VolumeSlider:Slider.value ~= 1\nexpect InvertLookToggle:Toggle.isOn == false\n"
             "expect MouseSensitivitySlider:Slider.value ~= 1\nexpect pref DiffData == 0\n";
  }
  const std::string data = " --data-dir " + dir.string();
  ASSERT_EQ(runExe("--script " + (dir / "set.scn").string() + data), 0);
  EXPECT_EQ(runExe("--reset-settings --script " + (dir / "check.scn").string() + data), 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lk
