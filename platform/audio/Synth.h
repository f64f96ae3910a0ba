// The built-in clips, made from noise, oscillators, filters and envelopes. Deterministic:
// each clip draws from its own generator seeded by its name, so a clip never depends on
// which others were made first.
#pragma once

namespace lk {

class ClipLibrary;

// Registers every built-in clip (footsteps, doors, voices, music loops ...) as a recipe.
void registerBuiltinClips(ClipLibrary& library);

}  // namespace lk
