// The identifier a device logs in with: the platform's stable one for this install, or a
// fresh random GUID where the platform has none (such a device is a new player every start).
#pragma once

#include <string>

namespace lk {

class System;

class PlayerDataCheck {
 public:
  static std::string GetDeviceID(const System& system);
  // 32 hexadecimal digits in groups 8-4-4-4-12 (version 4). From the system's entropy, not the
  // game's seeded generator: two devices must never draw the same one.
  static std::string NewGuid();
};

}  // namespace lk
