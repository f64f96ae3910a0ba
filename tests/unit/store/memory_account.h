// An account whose cloud is a map in memory: requests wait until the test answers them, in
// order, so a test decides when the service replies and whether it fails.
#pragma once

#include <deque>
#include <functional>
#include <utility>

#include "online/AccountModel.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "store/items/StoreItems.h"

namespace lk {

class MemoryAccount : public Behaviour<MemoryAccount, AccountModel> {
 public:
  void GetUserData(DataResult onResult, Failed onError) override {
    pending_.push_back([this, onResult = std::move(onResult), onError = std::move(onError)](bool fail) {
      if (fail || !LoggedIn) return onError({"The service refused", "/Client/GetUserData: The service refused"});
      onResult(cloud);
    });
  }
  void UpdateUserData(UserData data, Done onResult, Failed onError) override {
    ++updatesSent;
    pending_.push_back([this, data = std::move(data), onResult = std::move(onResult),
                        onError = std::move(onError)](bool fail) {
      if (fail || !LoggedIn) return onError({"The service refused", "/Client/UpdateUserData: The service refused"});
      for (const auto& [k, v] : data) cloud[k] = v;
      onResult();
    });
  }

  // Replies to the oldest waiting request; false when none waits.
  bool answer(bool fail = false) {
    if (pending_.empty()) return false;
    auto reply = std::move(pending_.front());
    pending_.pop_front();
    reply(fail);
    return true;
  }
  void answerAll() {
    while (answer()) {
    }
  }
  std::size_t waiting() const { return pending_.size(); }

  UserData cloud;       // the player's data as the service holds it
  int updatesSent = 0;  // UpdateUserData requests made

 private:
  std::deque<std::function<void(bool fail)>> pending_;
};

// Puts a memory account on the menu's "Playfab" object in place of the real one (switched
// off before it starts, so it neither logs in nor stores its balance) and wires the store to it.
inline MemoryAccount& replaceAccount(World& w) {
  Object& playfab = *w.findPath("Playfab");
  for (AccountModel* real : playfab.getAll<AccountModel>()) real->setEnabled(false);
  MemoryAccount& account = playfab.add<MemoryAccount>();
  if (Object* store = w.findPath("Store"))
    if (StoreItems* items = store->get<StoreItems>()) items->PlayFab = &account;
  return account;
}

}  // namespace lk
