// The settings both screens share (the menu's settings panel and the pause menu's settings
// page): look sensitivity, volume, in the game the music, then our own settings: the mouse's
// sensitivity, invert look, the field of view, the frame-rate cap and vsync, and captions.
#pragma once

namespace lk {

class Object;
class Slider;
class Toggle;
class World;

enum class SettingsPlace { Menu, Pause };

struct SettingsControls {
  Slider* sensitivity = nullptr;
  Slider* volume = nullptr;
  Toggle* music = nullptr;  // the pause menu's only
};

// `sensitivity` is the slider's default (the owning component's scene value); the rows sit in
// a frame centred on `panel`. The volume's keeper goes on `keeper`, an object active from the
// scene's start, so the stored volume is heard before the panel is ever opened.
SettingsControls buildSettingsControls(World& world, Object& panel, Object& keeper, float sensitivity,
                                       SettingsPlace place);

}  // namespace lk
