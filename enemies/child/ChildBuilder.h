// Scene building for the Child: "Child" under "Enemies" in its nursery with its figure, eyes,
// bite volume, voice and capture view, wired into the player, the day cycle, the knock-down,
// the game setup and the lockers.
#pragma once

namespace lk {

class Object;
class World;

// Call after the player, the game controller and the knock-down are built, and before the
// weapons, which find it by name.
Object& buildChild(World& world);

}  // namespace lk
