// Every key the game keeps in the preference store: name, type, default and value codes.
// These names, types and codes are a stored format on players' devices: never rename them.
// Every reader and writer of a key goes through this file.
#pragma once

#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/prefs/Prefs.h"

namespace lk::keys {

enum class Difficulty { Easy = 0, Normal = 1, Hard = 2, Extreme = 3, Rovedor = 4, Practice = 5 };
enum class EnemyPair { Both = 0, DorvahOnly = 1, GrandpaOnly = 2 };
enum class QualityCode { High = 0, Medium = 1, Low = 2 };

// The rendering quality level for a stored quality code: code 0 (high) selects level 2.
constexpr int renderQualityLevel(int qualityCode) { return 2 - qualityCode; }

using KeyType = Prefs::Type;

struct IntKey {
  std::string_view name;
  int fallback = 0;        // what a missing key reads as
  bool inverted = false;   // 0 means on
  int get(const Prefs& p = Prefs::current()) const { return p.getInt(name, fallback); }
  int get(int readerDefault, const Prefs& p = Prefs::current()) const { return p.getInt(name, readerDefault); }
  void set(int v, Prefs& p = Prefs::current()) const { p.setInt(name, v); }
  bool exists(const Prefs& p = Prefs::current()) const { return p.hasKey(name); }
  // For boolean settings: the meaning "on", taking inversion into account.
  bool isOn(const Prefs& p = Prefs::current()) const { return inverted ? get(p) == 0 : get(p) == 1; }
  void setOn(bool on, Prefs& p = Prefs::current()) const { set(inverted ? (on ? 0 : 1) : (on ? 1 : 0), p); }
};

struct FloatKey {
  std::string_view name;
  float fallback = 0.f;
  float get(const Prefs& p = Prefs::current()) const { return p.getFloat(name, fallback); }
  float get(float readerDefault, const Prefs& p = Prefs::current()) const { return p.getFloat(name, readerDefault); }
  void set(float v, Prefs& p = Prefs::current()) const { p.setFloat(name, v); }
};

struct StringKey {
  std::string_view name;
  std::string_view fallback;
  std::string get(const Prefs& p = Prefs::current()) const { return p.getString(name, fallback); }
  void set(std::string_view v, Prefs& p = Prefs::current()) const { p.setString(name, v); }
  bool exists(const Prefs& p = Prefs::current()) const { return p.hasKey(name); }
};

// --- game setup
inline constexpr IntKey DiffData{"DiffData"};            // Difficulty code 0..5
inline constexpr IntKey DorvahGrandpa{"DorvahGrandpa"};  // EnemyPair code 0..2
inline constexpr IntKey TimedMode{"TimedMode"};          // 1: the coming game is a Timed-mode game
inline constexpr IntKey Developer{"Developer"};
inline constexpr IntKey Tester{"Tester"};
inline constexpr IntKey Quality{"Quality"};              // QualityCode 0..2
// The options screen shows medium when "Quality" was never written; the game reads high.
inline constexpr int kQualityShownWhenMissing = static_cast<int>(QualityCode::Medium);
inline constexpr IntKey Music{"Music", 0, true};
inline constexpr IntKey Darker{"Darker"};
inline constexpr IntKey Ysmera{"Ysmera", 0, true};
inline constexpr IntKey YsmeraMom{"YsmeraMom", 0, true};
inline constexpr IntKey YsmeraChild{"YsmeraChild", 0, true};
inline constexpr IntKey Preset{"Preset"};    // 0 the rotation, 1..5 a fixed preset
inline constexpr IntKey Presets{"Presets"};  // rotation counter 0..4
// --- coins and settings
inline constexpr FloatKey Coins{"Coins"};
inline constexpr FloatKey Sensitvity{"Sensitvity"};
// Below this a stored sensitivity counts as never set.
inline constexpr float kSensitivityUnsetBelow = 0.1f;
inline bool sensitivityIsSet(float stored) { return stored >= kSensitivityUnsetBelow; }
inline constexpr FloatKey globalVolume{"globalVolume", 1.f};
// --- settings of our own, beyond the format above (names no other key starts with)
inline constexpr IntKey SettingInvertLook{"SettingInvertLook"};          // 1: pulling back looks up
inline constexpr FloatKey SettingMouseSensitivity{"SettingMouseSensitivity", 1.f};  // times as tuned
inline constexpr float kMouseSensitivityMin = 0.2f, kMouseSensitivityMax = 3.f;
// The stored mouse sensitivity, a bad value read as the default.
float storedMouseSensitivity(const Prefs& p = Prefs::current());
inline constexpr FloatKey SettingFieldOfView{"SettingFieldOfView", 65.f};  // degrees, vertical
inline constexpr float kFieldOfViewMin = 50.f, kFieldOfViewMax = 90.f;
float storedFieldOfView(const Prefs& p = Prefs::current());
inline constexpr FloatKey SettingBrightness{"SettingBrightness", 1.f};  // times the scene's ambient light
inline constexpr float kBrightnessMin = 0.5f, kBrightnessMax = 4.f;
float storedBrightness(const Prefs& p = Prefs::current());
inline constexpr IntKey SettingFrameRateCap{"SettingFrameRateCap"};  // frames per second, 0 none
inline constexpr int kFrameRateCaps[] = {0, 30, 60, 120, 144};     // the choices offered
inline constexpr IntKey SettingVSync{"SettingVSync", 1};             // 1: wait for the display
inline constexpr IntKey SettingFullScreen{"SettingFullScreen"};       // 1: full screen
inline constexpr IntKey SettingCaptions{"SettingCaptions"};           // 1: captions for sounds on screen
// The window's size as "<width>x<height>"; missing: the window as the game was started.
inline constexpr StringKey SettingResolution{"SettingResolution"};
inline constexpr std::string_view kResolutions[] = {"1280x720", "1600x900", "1920x1080", "2560x1440"};
// Key bindings: "Bind<Action>" holds the name of the key the player bound to a desktop action
// (as the input names keys, "R", "LeftShift"); a missing or unknown name means the default.
struct BindingKey {
  StringKey key;
  std::string_view caption;
  std::string_view defaultKey;  // the key the game reads for the action
};
inline constexpr BindingKey kBindings[] = {
    {{"BindForward"}, "Forward", "W"},     {{"BindBack"}, "Back", "S"},
    {{"BindLeft"}, "Left", "A"},           {{"BindRight"}, "Right", "D"},
    {{"BindUse"}, "Use", "E"},             {{"BindCrouch"}, "Crouch", "C"},
    {{"BindJump"}, "Jump", "LeftShift"},   {{"BindDrop"}, "Drop", "Q"},
    {{"BindHold"}, "Hold", "F"},           {{"BindSkip"}, "Skip cutscene", "Tab"},
    {{"BindPause"}, "Pause", "Escape"},
};
// Puts every setting back to its default: the options, the look, the sound and our own
// settings. Coins, purchases and their switches, completions, the account and the notes stay.
void resetSettings(Prefs& p = Prefs::current());
// --- completions
inline constexpr IntKey PracticeCompleted{"PracticeCompleted"};
inline constexpr IntKey EasyCompleted{"EasyCompleted"};
inline constexpr IntKey NormalCompleted{"NormalCompleted"};
inline constexpr IntKey HardCompleted{"HardCompleted"};
inline constexpr IntKey ExtremeCompleted{"ExtremeCompleted"};
inline constexpr IntKey RovedorCompleted{"RovedorCompleted"};
inline constexpr IntKey TimedModeCompleted{"TimedModeCompleted"};
// The completion key of a difficulty code (Practice included).
const IntKey& completedKey(Difficulty d);
// --- account, news and notes
inline constexpr IntKey FirstGame{"FirstGame"};
inline constexpr StringKey PlayerName{"PlayerName", "UnableToLoadYourID"};
inline constexpr IntKey News{"News"};
inline constexpr IntKey Viewed{"Viewed"};
inline constexpr IntKey NewsData{"NewsData"};
inline constexpr IntKey YSNote{"YSNote"};
// --- store
inline constexpr int kStoreItems = 15;
inline constexpr IntKey TotalItems{"TotalItems", kStoreItems};
inline constexpr StringKey OfflinePurchasedItems{"OfflinePurchasedItems"};
// "Item{n}Bought", n counted from 1: 1 when store item n is bought.
std::string ItemBoughtName(int number);
int ItemBought(int number, int fallback = 0, const Prefs& p = Prefs::current());
void SetItemBought(int number, int value, Prefs& p = Prefs::current());
// The store's own cleared-store check reads "Item1Bought" with this default.
inline constexpr int kItem1BoughtClearedDefault = -1;
// "ItemToggle{i}", i counted from 0: 1 when bought item i is switched on.
std::string ItemToggleName(int index);
int ItemToggle(int index, const Prefs& p = Prefs::current());
void SetItemToggle(int index, int value, Prefs& p = Prefs::current());

// The table of every key, for tools (the scenario `pref` command, the debug console).
struct KeyInfo {
  std::string_view name;
  KeyType type;
  bool inverted;
};
const std::vector<KeyInfo>& allKeys();
// The key's entry, the families "Item{n}Bought" (1..15) and "ItemToggle{i}" (0..14) included;
// null for a name the game never stores.
std::optional<KeyInfo> findKey(std::string_view name);
// Hands the key table to the preference store's tools (scenario `pref`, the console).
void installKeyTypes();

}  // namespace lk::keys
