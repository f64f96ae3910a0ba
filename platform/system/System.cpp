#include "platform/system/System.h"

#include "platform/core/Log.h"

namespace lk {

void System::openUrl(std::string_view url) {
  if (url.empty()) return;
  std::string link(url);
  opened_.push_back(link);
  if (urlOpener && urlOpener(link)) return;
  logInfo("Open link: ", link);
}

void System::quit() {
  quit_ = true;
  if (quitHandler) quitHandler();
  else logInfo("Quit requested");
}

}  // namespace lk
