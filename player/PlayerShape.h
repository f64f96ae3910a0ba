// What other features' builders know of the player: the capsule's geometry and the kind of
// device it is played on.
#pragma once

namespace lk {

// Whether this device is a desktop (keyboard and mouse) or plays with the touch controls. The
// application sets it once at start-up (`--touch` on a desktop, always on a phone).
struct DeviceProfile {
  bool desktop = true;
  static DeviceProfile& current();
};

// Player geometry: the origin is the capsule's centre, this far above the feet.
inline constexpr float kPlayerHalfHeight = 1.f;

}  // namespace lk
