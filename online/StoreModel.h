// The store as the account component sees it: what it calls right after each successful
// login, in this order. The store component (on the menu's "Store" object) derives from this.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class StoreModel : public Component {
 public:
  virtual void LoadItemPurchaseStatusesFromPlayFab() = 0;
  virtual void SyncOfflinePurchasesToPlayFab() = 0;
};

}  // namespace lk
