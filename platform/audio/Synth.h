// The built-in clips, made from noise, oscillators, filters and envelopes. Deterministic:
// each clip draws from its own generator seeded by its name, so a clip never depends on
// which others were made first.
//
// Names (loops marked *, made seamless; music loops are stereo and made on first request):
//   body      FootstepConcrete1..4, FootstepMetal1..4, FootstepHeavy1..3, Land, Crouch, Stand,
//             Run (running away, panting), Heartbeat*, FallWind*
//   doors     DoorOpen, DoorClose, DoorLocked, LockerOpen, LockerClose, MetalDoorOpen,
//             PadlockUnlock, ElevatorDoors
//   controls  SwitchClick, LightOff, ButtonClick, UiClick, KeypadBeep, KeypadOk, KeypadError,
//             CorrectChime, SensorBeep, ValveSqueak, Handwheel, Place, ItemPickup, ItemDrop
//   voices    Scream1..3, Growl1..3, Whisper1..3, Laugh1 (old, low), Laugh2 (manic),
//             ChildGiggle, Moan1..2, Strike, Bite
//   stings    JumpscareSting, GhostScare, DaySound
//   weapons   ShotgunBlast, ShotgunReload, SyringeShot, SyringeReload, CosmicZap,
//             CosmicRecharge, CosmicExplosion
//   hazards   Sparks*, ElectricShock, GasHiss*, Static*, RadioNoise*, Alarm*, Siren*,
//             BearTrapSnap, BearTrapOpen, TrapSet, PlankRemove, WireCut, Flush
//   machines  GeneratorHum*, GeneratorFail, AmbulanceEngine, ElevatorHum (one ride, 3.2 s),
//             ElevatorDing, TrainArrival, TrainDeparture, TrainHorn, StationAmbience*, StationOn
//   music     MusicAmbient*, MusicChase*, MusicChaseLayer* (in step with MusicChase),
//             MusicMenu*
#pragma once

namespace lk {

class ClipLibrary;

// Registers every built-in clip as a recipe (the library makes it).
void registerBuiltinClips(ClipLibrary& library);

}  // namespace lk
