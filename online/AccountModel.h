// The player account as the menu sees it: logged in or not, the news link it delivers, the coin
// balance, and the player's own cloud data. The account component (on the menu's "Playfab"
// object) derives from this; a menu without one is offline, has no news link, and its store
// spends the stored balance.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/core/Component.h"

namespace lk {

// The player's cloud data: string values under string keys ("Item4Bought" -> "1").
using UserData = std::map<std::string, std::string>;

// A failed cloud call: the service's message and its full report (message, code, details).
struct CloudError {
  std::string ErrorMessage;
  std::string report;
};

class AccountModel : public Component {
 public:
  bool LoggedIn = false;
  std::string newsURL;  // the title data's news link; empty when there is none
  float Coins = 0.f;    // coins; the balance shown and spent in the store, stored by the account

  // The logged-in player's own data. Each call returns at once and ends in exactly one of its
  // two callbacks, later (never inside the call), on the main thread, in the order the service
  // answers. Called while not logged in, it ends in the error callback.
  using DataResult = std::function<void(const UserData&)>;
  using Done = std::function<void()>;
  using Failed = std::function<void(const CloudError&)>;
  virtual void GetUserData(DataResult onResult, Failed onError) = 0;
  virtual void UpdateUserData(UserData data, Done onResult, Failed onError) = 0;
};

}  // namespace lk
