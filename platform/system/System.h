// What the game asks of the device: open a link in the system browser, quit. The window
// installs the real handlers (SDL); headless runs and tests keep what was asked, so a scenario
// can check which link a button opened.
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

  const std::vector<std::string>& openedUrls() const { return opened_; }
  bool quitRequested() const { return quit_; }

  // Installed by the window; without them the requests are only recorded and logged.
  std::function<bool(const std::string&)> urlOpener;
  std::function<void()> quitHandler;

 private:
  std::vector<std::string> opened_;
  bool quit_ = false;
};

}  // namespace lk
