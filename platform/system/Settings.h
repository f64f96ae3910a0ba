// The build's outside addresses and identifiers: the online service's title and address, the
// report webhook, the advertising ids. Read once at start from settings.json (the config
// folder). The online ones default to empty, which means offline; the ads default to the
// house card of our own advertising layer. The webhook address is a secret: it is never
// logged, shown or dumped, and no error text quotes the file.
#pragma once

#include <filesystem>
#include <string>

namespace lk {

struct Settings {
  std::string titleId;          // the online service's title; empty: offline
  std::string serviceAddress;   // e.g. "http://127.0.0.1:8080"; empty: https://{titleId}.playfabapi.com
  std::string webhookUrl;       // the report's webhook (secret); empty: no report is posted
  std::string adsGameId = "lockdown-house";      // the advertising layer's game id; empty: no ads
  std::string adsUnitId = "Interstitial_Android";  // the interstitial unit
  bool adsTestMode = true;      // the house card instead of paid advertising

  // Reads `file`. A missing file gives the defaults and true; a file that is not a JSON object
  // of the known string (and boolean) members gives the defaults, false and the reason in
  // `error` (which never quotes the file's text).
  static bool load(const std::filesystem::path& file, Settings& out, std::string& error);
  // $XDG_CONFIG_HOME/lockdown/settings.json, else ~/.config/lockdown/settings.json.
  static std::filesystem::path defaultFile();

  // The settings the game runs with; set by the application (and by tests).
  static const Settings& current();
  static void setCurrent(const Settings& settings);
};

}  // namespace lk
