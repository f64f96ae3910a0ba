#include "store/items/StoreLoader.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "setup/StoredKeys.h"

namespace lk {

void StoreLoader::Start() {
  itemCount = keys::kStoreItems;
  itemPurchaseStatuses.assign(static_cast<size_t>(itemCount), false);
  for (int i = 0; i < itemCount; ++i) itemPurchaseStatuses[static_cast<size_t>(i)] = keys::ItemBought(i + 1) == 1;
  // "TotalItems" is never written by the game: a hand-edited value must not size the array
  // beyond the switch keys that exist.
  int total = keys::TotalItems.get();
  if (total < 0 || total > keys::kStoreItems) {
    logWarning("TotalItems ", total, " is outside 0..", keys::kStoreItems, "; ", keys::kStoreItems, " switches are loaded");
    total = keys::kStoreItems;
  }
  itemToggleStates.assign(static_cast<size_t>(total), false);
  for (int i = 0; i < total; ++i) itemToggleStates[static_cast<size_t>(i)] = keys::ItemToggle(i) == 1;
}

bool StoreLoader::IsItemBought(int index) const {
  if (index < 0 || index >= static_cast<int>(itemPurchaseStatuses.size())) {
    logError("Index out of range for itemPurchaseStatuses.");
    return false;
  }
  return itemPurchaseStatuses[static_cast<size_t>(index)];
}

void StoreLoader::inspect(Inspector& in) { in.field("itemCount", itemCount); }

}  // namespace lk
