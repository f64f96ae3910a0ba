// The settings both screens share (the menu's settings panel and the pause menu's settings
// page): look sensitivity, master volume and the player's own settings, as rows in a column.
#pragma once

namespace lk {

class Object;
class Slider;
class World;

enum class SettingsPlace { Menu, Pause };

struct SettingsControls {
  Slider* sensitivity = nullptr;
  Slider* volume = nullptr;
};

// `sensitivity` is the slider's default (the owning component's scene value).
SettingsControls buildSettingsControls(World& world, Object& panel, float sensitivity, SettingsPlace place);

}  // namespace lk
