// The knock-down state of the enemies as the day cycle and the game setup see it: who is down,
// how long until each comes back, and how long a knock-down lasts.
#pragma once

#include "platform/core/Component.h"

namespace lk {

class KnockDownModel : public Component {
 public:
  bool DorvahDead = false, GrandpaDead = false, YsmeraMomDead = false, NosDead = false, BabyDead = false;
  // Seconds until each knocked-down enemy returns.
  float DorvahTimer = 0.f, GrandpaTimer = 0.f, YsmeraMomTimer = 0.f, NosTimer = 0.f;
  float DefaultKillTimer = 120.f;  // seconds a knock-down lasts

 protected:
  void inspectKnockDown(Inspector& in) {
    in.field("DorvahDead", DorvahDead);
    in.field("GrandpaDead", GrandpaDead);
    in.field("YsmeraMomDead", YsmeraMomDead);
    in.field("NosDead", NosDead);
    in.field("BabyDead", BabyDead);
    in.field("DorvahTimer", DorvahTimer);
    in.field("GrandpaTimer", GrandpaTimer);
    in.field("YsmeraMomTimer", YsmeraMomTimer);
    in.field("NosTimer", NosTimer);
    in.field("DefaultKillTimer", DefaultKillTimer);
  }
};

}  // namespace lk
