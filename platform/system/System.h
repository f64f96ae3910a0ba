// What the game asks of the device: open a link in the system browser, quit, the clipboard,
// the install's identifier, whether there is a network, the version text. The window installs
// the real handlers (SDL); headless runs and tests keep what was asked, so a scenario can
// check which link a button opened or what was copied.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/World.h"

namespace lk {

class System : public Service {
 public:
  explicit System(World&) {}

  // Hands the link to the system browser (never a shell). Empty links are ignored.
  void openUrl(std::string_view url);
  // Ends the application after this frame.
  void quit();

  // Puts the text on the system clipboard.
  void setClipboardText(std::string_view text);
  // A stable identifier of this install: the machine's id hashed with the game's own salt
  // (never the raw id), the same at every start. Empty when the device has none.
  std::string deviceUniqueIdentifier() const;
  // The device has a network: an interface other than loopback is up.
  bool internetReachable() const;
  // The application's version text, e.g. "1.0.0".
  static std::string versionText();

  const std::vector<std::string>& openedUrls() const { return opened_; }
  bool quitRequested() const { return quit_; }
  const std::string& clipboardText() const { return clipboard_; }

  // Installed by the window; without them the requests are only recorded and logged.
  std::function<bool(const std::string&)> urlOpener;
  std::function<void()> quitHandler;
  std::function<bool(const std::string&)> clipboardWriter;
  // Where the machine's id comes from and how the network is found; tests replace them.
  std::function<std::string()> machineId = readMachineId;
  std::function<bool()> reachability = anyInterfaceUp;

  static std::string readMachineId();
  static bool anyInterfaceUp();
  // Hex SHA-256 of the salted id: what deviceUniqueIdentifier answers for `id`.
  static std::string hashedId(std::string_view id);

 private:
  std::vector<std::string> opened_;
  std::string clipboard_;
  bool quit_ = false;
};

}  // namespace lk
