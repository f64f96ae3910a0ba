// The caption lines at the foot of the screen and the captions of the clips that matter to a
// player who cannot hear them. Both scenes build it; sources that need their own text (the
// hunters' steps) set `AudioSource::caption` where they are built.
#pragma once

namespace lk {

class World;

void buildCaptions(World& world);

}  // namespace lk
