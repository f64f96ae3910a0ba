// The advertising object as the game scene sees it: one request for an interstitial. The
// real component (kept for the whole run) derives from this; a scene without one shows none.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace lk {

class AdsModel : public Component {
 public:
  virtual void ShowInterstitialAd() = 0;

  // The run's advertising object, if there is one.
  static void request(World& world) {
    if (AdsModel* ads = world.findObjectOfType<AdsModel>()) ads->ShowInterstitialAd();
  }
};

}  // namespace lk
