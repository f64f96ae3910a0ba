// A test's preferences: kept in memory, the store the game reads and writes while this lives,
// with the game's key table installed (so scenarios and the console type what they write).
#pragma once

#include "platform/prefs/Prefs.h"
#include "setup/StoredKeys.h"

namespace lk {

struct TestPrefs : Prefs {
  TestPrefs() {
    Prefs::setCurrent(this);
    keys::installKeyTypes();
  }
  ~TestPrefs() { Prefs::setCurrent(nullptr); }
  TestPrefs(const TestPrefs&) = delete;
  TestPrefs& operator=(const TestPrefs&) = delete;
};

}  // namespace lk
