/*
 * Holds the first manager to awake in a per-world service and starts its first interstitial load;
 * a later one finds that entry and destroys its own object.
 */
#include "online/ads/AdsManager.h"

#include "online/ads/InitializeAds.h"
#include "online/ads/InterstitialAds.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

namespace {

// The class-wide instance, kept per world: a test's world must not see another's.
struct AdsInstance : Service {
  explicit AdsInstance(World&) {}
  Ref<AdsManager> instance;
};

}  // namespace

AdsManager* AdsManager::Instance(World& world) {
  AdsInstance* held = world.findService<AdsInstance>();
  return held ? held->instance.get() : nullptr;
}

void AdsManager::Awake() {
  AdsInstance& held = world().service<AdsInstance>();
  if (AdsManager* first = held.instance.get(); first && first != this) {
    // Returning here keeps the duplicate from replacing the held instance or asking for a second
    // load.
    world().destroy(object());
    return;
  }
  held.instance = this;
  object().setPersistent(true);
  // Needs the interstitial's own Awake to have run, as that sets the unit id being loaded.
  if (InterstitialAds* ads = interstitialAds.get()) ads->LoadInterstitialAd();
}

void AdsManager::inspect(Inspector& in) {
  in.field("initializeAds", initializeAds);
  in.field("interstitialAds", interstitialAds);
}

}  // namespace lk
