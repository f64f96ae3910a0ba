// The settings both screens share (the menu's settings panel and the pause menu's settings
// page): look sensitivity, volume and, in the game, the music.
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
// a frame centred on `panel`.
SettingsControls buildSettingsControls(World& world, Object& panel, float sensitivity, SettingsPlace place);

}  // namespace lk
