/*
 * Hands the Android game id and the test flag to the advertising service on Awake.
 */
#include "online/ads/InitializeAds.h"

#include "platform/ads/Advertising.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace lk {

void InitializeAds::Awake() {
  gameId = androidGameId;
  Advertising& ads = world().service<Advertising>();
  // A menu built again brings another copy; this test keeps it from initialising twice.
  if (!ads.isInitialized() && ads.isSupported())
    ads.initialize(gameId, isTesting, [] { logInfo("Ads Initialized..."); }, nullptr);  // failure is ignored
}

void InitializeAds::inspect(Inspector& in) {
  in.field("androidGameId", androidGameId);
  in.field("iosGameId", iosGameId);
  in.field("isTesting", isTesting);
}

}  // namespace lk
