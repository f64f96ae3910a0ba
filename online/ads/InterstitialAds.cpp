/*
 * Passes the Android unit id to the advertising service, for a first load asked from outside and
 * then a reload after each show request.
 */
#include "online/ads/InterstitialAds.h"

#include "platform/ads/Advertising.h"
#include "platform/core/Log.h"
#include "setup/StoredKeys.h"

namespace lk {

void InterstitialAds::Awake() { adUnitId = androidAdUnitId; }

void InterstitialAds::LoadInterstitialAd() {
  world().service<Advertising>().load(adUnitId, {[](const std::string&) { logInfo("Interstitial Ad Loaded"); }, nullptr});
}

void InterstitialAds::ShowInterstitialAd() {
  // A tester leaves before the reload too, so the unit's load state is unchanged.
  if (keys::Tester.get() != 0) return;
  world().service<Advertising>().show(
      adUnitId, {nullptr, nullptr, nullptr, [](const std::string&) { logInfo("Interstitial Ad Completed"); }});
  // A successful show has already used up the load; after a show refused for want of one, this
  // readies the next attempt.
  LoadInterstitialAd();  // the next one
}

void InterstitialAds::inspect(Inspector& in) {
  in.field("androidAdUnitId", androidAdUnitId);
  in.field("iosAdUnitId", iosAdUnitId);
  in.op("LoadInterstitialAd", [this] { LoadInterstitialAd(); });
  in.op("ShowInterstitialAd", [this] { ShowInterstitialAd(); });
}

}  // namespace lk
