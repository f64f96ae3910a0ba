/*
 * Reads and writes preference values through the keys declared in the header, and lets tools look
 * a key up by its text. Fixed names sit in one list built on first use; the two numbered
 * store-item families are absent from it and are recognised by parsing the name. findKey joins
 * both sources, and installKeyTypes passes its answers on to Prefs as bare types.
 */
#include "setup/StoredKeys.h"

#include <charconv>

namespace lk::keys {

const IntKey& completedKey(Difficulty d) {
  switch (d) {
    case Difficulty::Easy: return EasyCompleted;
    case Difficulty::Normal: return NormalCompleted;
    case Difficulty::Hard: return HardCompleted;
    case Difficulty::Extreme: return ExtremeCompleted;
    case Difficulty::Rovedor: return RovedorCompleted;
    case Difficulty::Practice: return PracticeCompleted;
  }
  // Reached only when a number outside 0..5 was cast to Difficulty; the caller still gets a valid
  // reference, to Easy's key.
  return EasyCompleted;
}

// The two families count differently: the item at index 4 uses "Item5Bought" but "ItemToggle4".
std::string ItemBoughtName(int number) { return "Item" + std::to_string(number) + "Bought"; }
std::string ItemToggleName(int index) { return "ItemToggle" + std::to_string(index); }
int ItemBought(int number, int fallback, const Prefs& p) { return p.getInt(ItemBoughtName(number), fallback); }
void SetItemBought(int number, int value, Prefs& p) { p.setInt(ItemBoughtName(number), value); }
int ItemToggle(int index, const Prefs& p) { return p.getInt(ItemToggleName(index)); }
void SetItemToggle(int index, int value, Prefs& p) { p.setInt(ItemToggleName(index), value); }

float storedMouseSensitivity(const Prefs& p) {
  const float v = SettingMouseSensitivity.get(p);
  // An out-of-range value is replaced by the default, not clamped: 5 reads as 1, not as 3. NaN
  // fails both comparisons and so reads as the default too. The stored value itself stays as it
  // was.
  return v >= kMouseSensitivityMin && v <= kMouseSensitivityMax ? v : SettingMouseSensitivity.fallback;
}

float storedFieldOfView(const Prefs& p) {
  const float v = SettingFieldOfView.get(p);
  return v >= kFieldOfViewMin && v <= kFieldOfViewMax ? v : SettingFieldOfView.fallback;
}

float storedBrightness(const Prefs& p) {
  const float v = SettingBrightness.get(p);
  return v >= kBrightnessMin && v <= kBrightnessMax ? v : SettingBrightness.fallback;
}

// Deletes the keys instead of writing defaults, so each reader falls back to its own default
// afterwards. A new setting has to be added to this list by hand, or a reset leaves it in place.
void resetSettings(Prefs& p) {
  // The mode and the preset rotation are not settings: "TimedMode" is written at every menu
  // visit, "Presets" is the turn counter.
  for (std::string_view k : {DiffData.name, DorvahGrandpa.name, Quality.name, Music.name, Darker.name, Ysmera.name,
                             YsmeraMom.name, YsmeraChild.name, Preset.name, Sensitvity.name, globalVolume.name,
                             SettingInvertLook.name, SettingMouseSensitivity.name, SettingFieldOfView.name,
                             SettingBrightness.name, SettingFrameRateCap.name, SettingVSync.name, SettingFullScreen.name,
                             SettingResolution.name, SettingCaptions.name})
    p.deleteKey(k);
  for (const BindingKey& b : kBindings) p.deleteKey(b.key.name);
}

// A key declared in the header is unknown to findKey until it is listed here. The entries hold
// views of the constants' names, which last as long as the program.
const std::vector<KeyInfo>& allKeys() {
  static const std::vector<KeyInfo> table = [] {
    std::vector<KeyInfo> t;
    for (const IntKey* k : {&DiffData, &DorvahGrandpa, &TimedMode, &Developer, &Tester, &Quality, &Music, &Darker,
                            &Ysmera, &YsmeraMom, &YsmeraChild, &Preset, &Presets, &PracticeCompleted,
                            &EasyCompleted, &NormalCompleted, &HardCompleted, &ExtremeCompleted,
                            &RovedorCompleted, &TimedModeCompleted, &FirstGame, &News, &Viewed, &NewsData,
                            &YSNote, &TotalItems})
      t.push_back({k->name, KeyType::Int, k->inverted});
    for (const IntKey* k : {&SettingInvertLook, &SettingFrameRateCap, &SettingVSync, &SettingFullScreen, &SettingCaptions})
      t.push_back({k->name, KeyType::Int, false});
    for (const FloatKey* k : {&Coins, &Sensitvity, &globalVolume, &SettingMouseSensitivity, &SettingFieldOfView,
                              &SettingBrightness})
      t.push_back({k->name, KeyType::Float, false});
    for (const StringKey* k : {&PlayerName, &OfflinePurchasedItems}) t.push_back({k->name, KeyType::String, false});
    for (const BindingKey& b : kBindings) t.push_back({b.key.name, KeyType::String, false});
    t.push_back({SettingResolution.name, KeyType::String, false});
    return t;
  }();
  return table;
}

namespace {
// The number in "<prefix><digits><suffix>", or -1.
int familyNumber(std::string_view name, std::string_view prefix, std::string_view suffix) {
  // The length test demands at least one character between prefix and suffix, and keeps the two
  // from overlapping in a short name.
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return -1;
  std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // Gives each number a single spelling: "Item07Bought" is refused, while "ItemToggle0" passes.
  if (digits.size() > 1 && digits[0] == '0') return -1;
  int n = -1;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The whole middle must be consumed: "Item3xBought" stops at the x and gives -1, as does a
  // number too large for int. A minus sign does parse, so callers still check the range.
  return ec == std::errc() && ptr == digits.data() + digits.size() ? n : -1;
}
}  // namespace

std::optional<KeyInfo> findKey(std::string_view name) {
  for (const KeyInfo& k : allKeys())
    if (k.name == name) return k;
  int bought = familyNumber(name, "Item", "Bought");
  // The entry's name is a view of the caller's text, so for a family key it must not outlive the
  // string passed in.
  if (bought >= 1 && bought <= kStoreItems) return KeyInfo{name, KeyType::Int, false};
  int toggle = familyNumber(name, "ItemToggle", "");
  if (toggle >= 0 && toggle < kStoreItems) return KeyInfo{name, KeyType::Int, false};
  return std::nullopt;
}

void installKeyTypes() {
  Prefs::setKeyTypes([](std::string_view name) -> std::optional<Prefs::Type> {
    auto info = findKey(name);
    return info ? std::optional<Prefs::Type>(info->type) : std::nullopt;
  });
}

}  // namespace lk::keys
