// The player account as the menu sees it: logged in or not, and the news link it delivers.
// The account component (on the menu's "Playfab" object) derives from this; a menu without
// one is offline and has no news link.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace lk {

class AccountModel : public Component {
 public:
  bool LoggedIn = false;
  std::string newsURL;  // the title data's news link; empty when there is none
};

}  // namespace lk
