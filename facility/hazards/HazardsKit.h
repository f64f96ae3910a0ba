// Scene building for the hazards: the bear trap template, the motion sensors with their lights
// and noises, the ways back out of the gas zone and the track pit, and the recovery of what
// falls out of the level.
// Creates and wires; holds no behaviour.
#pragma once

namespace lk {

class Object;
class World;

// The inactive "BearTrap" template the Dorvah enemy lays (made once; later calls return it):
// open jaws on a base plate, a trigger, a kinematic body, the "Beartrap" snap and its sounds.
Object& buildBearTrapTemplate(World& world);

// Call after buildPuzzles() and buildDorvah(): fits the placed "MotionSensor" volumes, the
// "GasZoneEntrance" teleport to "GasZoneExit", the track pit's ends back to the platform, and
// Respawn on the player and the drop templates; hands the sensors' group to the game setup.
void buildHazards(World& world);

}  // namespace lk
