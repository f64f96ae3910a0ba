/*
 * Picks the identifier a device logs in with, drawing random digits only when the platform's
 * answer is empty.
 */
#include "online/account/PlayerDataCheck.h"

#include <random>

#include "platform/system/System.h"

namespace lk {

std::string PlayerDataCheck::NewGuid() {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device entropy;
  std::uniform_int_distribution<int> nibble(0, 15);
  std::string out;
  for (int i = 0; i < 32; ++i) {
    int digit = nibble(entropy);
    if (i == 12) digit = 4;                // version 4: random
    // Keeps two random bits, so the digit is 8, 9, a or b: a draw of 13 gives 8 + 1 = 9.
    if (i == 16) digit = 8 + (digit & 3);  // the RFC 4122 variant
    if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
    out += kHex[digit];
  }
  return out;
}

std::string PlayerDataCheck::GetDeviceID(const System& system) {
  std::string id = system.deviceUniqueIdentifier();
  return id.empty() ? NewGuid() : id;
}

}  // namespace lk
