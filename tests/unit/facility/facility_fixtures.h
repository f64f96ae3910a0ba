// The facility as shipped in assets/, read once for all facility tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "facility/plan/FacilityPlan.h"

namespace lk {

inline const FacilityPlan& shippedFacility() {
  static FacilityPlan plan;
  static bool loaded = [] {
    std::string error;
    bool ok = loadFacilityPlan(facilityAssetDir(), plan, error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }();
  (void)loaded;
  return plan;
}

}  // namespace lk
