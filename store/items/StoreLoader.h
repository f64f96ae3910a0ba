// The store's state as arrays: the item count, which items are bought and which switches are
// on as stored. It must start before StoreItems, which fills its purchase array.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace lk {

class StoreLoader : public Behaviour<StoreLoader> {
 public:
  void Start() override;
  void inspect(Inspector& in) override;

  // False, with an error in the log, for an index outside the array.
  bool IsItemBought(int index) const;

  int itemCount = 0;                       // 15 once started
  std::vector<bool> itemPurchaseStatuses;  // per item: bought
  std::vector<bool> itemToggleStates;      // per item: the switch as stored
};

}  // namespace lk
