/*
 * Puts the layer's starter, the interstitial and their keeper on one object, giving both platform
 * fields of each id the same setting.
 */
#include "online/ads/AdsBuilder.h"

#include "online/ads/AdsManager.h"
#include "online/ads/InitializeAds.h"
#include "online/ads/InterstitialAds.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/system/Settings.h"

namespace lk {

void buildAds(World& w) {
  // The three Awake methods read the fields filled below, so these must be set before Awake runs.
  World::BuildScope build(w);
  const Settings& s = Settings::current();
  Object& o = w.create("AdsManager");
  InitializeAds& init = o.add<InitializeAds>();
  init.androidGameId = s.adsGameId;
  init.iosGameId = s.adsGameId;
  init.isTesting = s.adsTestMode;
  InterstitialAds& interstitial = o.add<InterstitialAds>();
  interstitial.androidAdUnitId = s.adsUnitId;
  interstitial.iosAdUnitId = s.adsUnitId;
  AdsManager& manager = o.add<AdsManager>();
  manager.initializeAds = &init;
  manager.interstitialAds = &interstitial;
}

}  // namespace lk
