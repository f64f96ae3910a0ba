// Keeps one advertising object for the whole run: the first stays over scene loads, a later
// copy (the menu built again) removes itself at once.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class InitializeAds;
class InterstitialAds;

class AdsManager : public Behaviour<AdsManager> {
 public:
  void Awake() override;
  void inspect(Inspector& in) override;

  // The one living AdsManager of the world, or null.
  static AdsManager* Instance(World& world);

  Ref<InitializeAds> initializeAds;
  Ref<InterstitialAds> interstitialAds;
};

}  // namespace lk
