// The game options screen inside its panel: the controls, the tips per difficulty and the
// screen's SaveData, wired to the backdrop's figures, the menu music and the ghost note.
#pragma once

namespace lk {

class AudioSource;
class NoteManager;
class Object;
class SaveData;
class World;
struct MenuFigures;

SaveData& buildOptionsScreen(World& world, Object& panel, const MenuFigures& figures, AudioSource* music,
                             NoteManager* notes);

}  // namespace lk
