// Loads and shows the interstitial advertisement; testers never see one.
#pragma once

#include <string>

#include "online/AdsModel.h"

namespace lk {

class InterstitialAds : public Behaviour<InterstitialAds, AdsModel> {
 public:
  void Awake() override;
  void inspect(Inspector& in) override;

  void LoadInterstitialAd();
  void ShowInterstitialAd() override;

  std::string androidAdUnitId, iosAdUnitId;  // iosAdUnitId is held for the scene only

 private:
  std::string adUnitId;
};

}  // namespace lk
