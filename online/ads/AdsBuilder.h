// The run's advertising object ("AdsManager"): the layer's start, the interstitial and the
// keeper that makes it outlive scene loads. Built with the menu; the first one stays.
#pragma once

namespace lk {

class World;

void buildAds(World& world);

}  // namespace lk
