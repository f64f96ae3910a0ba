/*
 * Finds, reads and holds the settings the process runs with. The path from defaultFile is one that
 * load accepts even when it is empty, and load writes to its out argument alone, so nothing it
 * reads is in force until it is passed to setCurrent. From then on current answers with one object
 * shared by the whole process.
 */
#include "platform/system/Settings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace lk {

namespace {

Settings& held() {
  static Settings settings;
  return settings;
}

}  // namespace

const Settings& Settings::current() { return held(); }
// Assigns into the same object, so a reference obtained earlier from current() shows the new
// values.
void Settings::setCurrent(const Settings& settings) { held() = settings; }

std::filesystem::path Settings::defaultFile() {
  namespace fs = std::filesystem;
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return fs::path(xdg) / "lockdown/settings.json";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config/lockdown/settings.json";
  return {};
}

bool Settings::load(const std::filesystem::path& file, Settings& out, std::string& error) {
  out = Settings{};
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return true;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Parsed without exceptions: a parse error's message would quote the text, secrets and all.
  const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = file.string() + ": not a JSON object; the online services stay off";
    return false;
  }
  // Members gather in s and reach out only at the end: with a good titleId but adsTestMode given
  // as "yes", out still holds the defaults.
  Settings s;
  struct Member {
    const char* name;
    std::string* value;
  };
  const Member members[] = {{"titleId", &s.titleId},     {"serviceAddress", &s.serviceAddress},
                            {"discordWebhookUrl", &s.webhookUrl}, {"adsGameId", &s.adsGameId},
                            {"adsUnitId", &s.adsUnitId}};
  for (const Member& m : members) {
    auto it = j.find(m.name);
    if (it == j.end()) continue;
    if (!it->is_string()) {
      error = file.string() + ": \"" + m.name + "\" must be text; the online services stay off";
      return false;
    }
    *m.value = it->get<std::string>();
  }
  if (auto it = j.find("adsTestMode"); it != j.end()) {
    if (!it->is_boolean()) {
      error = file.string() + ": \"adsTestMode\" must be true or false; the online services stay off";
      return false;
    }
    s.adsTestMode = it->get<bool>();
  }
  out = s;
  return true;
}

}  // namespace lk
