/*
 * Registers caption texts for a table of clip names with the Captions service, then builds a
 * canvas that carries a CaptionBoard and its stacked rows. Each row is a dark plate with a text
 * inside it, and both are appended to the board's lists in the same pass, so equal indexes belong
 * together. The texts start empty because the board fills them from the service.
 */
#include "effects/captions/CaptionsBuilder.h"

#include <string>

#include "effects/captions/CaptionBoard.h"
#include "platform/audio/Captions.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"

namespace lk {

namespace {

// The board draws no more lines than it has rows, so this caps how many captions show at once.
constexpr int kRows = 4;
constexpr float kRowHeight = 62.f;  // reference pixels
constexpr float kBottom = 190.f;    // above the on-screen controls and the held item's label

// The clips whose sound tells a player something: a hunter's voice, a door, a fall, the chase,
// the generator, the static, the weapons. Digits at the end of a clip's name are its variants.
struct ClipCaption {
  const char* clip;
  const char* text;
};
constexpr ClipCaption kClipCaptions[] = {
    {"Growl", "Growling"},
    {"Whisper", "Whispering"},
    {"Scream", "Scream"},
    {"Laugh", "Laughter"},
    {"Moan", "Moaning"},
    {"ChildGiggle", "A child giggles"},
    {"GhostScare", "Ghostly shriek"},
    {"JumpscareSting", "A piercing screech"},
    {"Strike", "A heavy blow"},
    {"Bite", "Biting"},
    {"DoorOpen", "Door opens"},
    {"DoorClose", "Door shuts"},
    {"MetalDoorOpen", "Metal door opens"},
    {"ItemDrop", "Something falls"},
    {"Flush", "Toilet flushes"},
    {"MusicChase", "Chase music"},
    {"Heartbeat", "Heartbeat"},
    {"GeneratorHum", "Generator humming"},
    {"GeneratorFail", "Generator fails"},
    {"Static", "Static"},
    {"RadioNoise", "Radio static"},
    {"ShotgunBlast", "Gunshot"},
    {"ShotgunReload", "Shotgun loaded"},
    {"SyringeShot", "Dart fired"},
    {"SyringeReload", "Syringe gun loaded"},
    {"CosmicZap", "Energy bolt"},
    {"CosmicRecharge", "Cosmic gun recharged"},
    {"CosmicExplosion", "Energy blast"},
    {"Alarm", "Alarm"},
    {"Siren", "Siren"},
    {"SensorBeep", "Sensor beeping"},
    {"BearTrapSnap", "Trap snaps"},
    {"TrapSet", "A trap is set"},
    {"ElectricShock", "Electric shock"},
    {"Sparks", "Sparks"},
    {"GasHiss", "Gas hissing"},
    {"ElevatorDing", "Elevator bell"},
    {"TrainArrival", "Train arriving"},
    {"TrainHorn", "Train horn"},
};

}  // namespace

void buildCaptions(World& world) {
  Captions& captions = world.service<Captions>();
  for (const ClipCaption& c : kClipCaptions) captions.setClipCaption(c.clip, c.text);

  Object& canvas = world.create("CaptionsCanvas");
  canvas.add<Canvas>().sortOrder = 30;  // over the game's overlays, under the pause menu
  CaptionBoard& board = canvas.add<CaptionBoard>();
  for (int row = 0; row < kRows; ++row) {
    // Anchored to the middle of the bottom edge, with negative offsets going up: row 0 sits at
    // -190 and row 3 at -376. The 8 taken off the height leaves a gap between plates. The width of
    // 600 is only a starting value, since the board resizes a plate to its text.
    RectTransform at(Vec2(0.5f, 1.f), Vec2(0.f, -kBottom - kRowHeight * static_cast<float>(row)),
                     Vec2(600.f, kRowHeight - 8.f));
    Object& plateObject = addUiObject(world, "CaptionPlate" + std::to_string(row + 1), canvas, at, false);
    Image& plate = plateObject.add<Image>(Vec4(0.f, 0.f, 0.f, 0.62f));
    plate.cornerRadius = 10.f;
    // Stretched over the plate, so the text area follows when the board changes the plate's width.
    Text& text = addUiObject(world, "Caption", plateObject, RectTransform::stretch()).add<Text>("", board.FontSize);
    text.bold = true;
    text.shadow = true;
    // The board estimates the width for one line, and a second line at size 40 would not fit the
    // 54 high plate.
    text.wrap = false;
    text.color = Vec4(1.f, 0.96f, 0.86f, 1.f);
    // The order of appending matters: index 0 is the bottom row, where the board puts the newest
    // caption.
    board.Lines.emplace_back(&text);
    board.Plates.emplace_back(&plate);
  }
}

}  // namespace lk
