// Everything the player does with the facility: each frame a ray from the view decides, by
// the tag and the name of what it hits, whether to show the interact button, an item's label
// or a hold bar, and on a click performs the action (a pick-up, a door, a puzzle slot, a
// keypad key ...). Most actions belong to other components; this one owns the dispatch
// tables, the click debounce, the labels and the two hold-to-move obstacles.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "facility/interaction/InteractModel.h"
#include "facility/interaction/Items.h"
#include "facility/interaction/Linked.h"
#include "facility/puzzles/PuzzleCalls.h"
#include "platform/core/Handle.h"

namespace lk {

class AudioSource;
class Image;
class Inventory;
class MovementController;
class Shotgun;
class SyringeGun;
class TimedModeManager;

class Interact : public Behaviour<Interact, InteractModel> {
 public:
  void Start() override;
  // The frame update runs late: the look sets the view's pitch in its own late update, and the
  // ray must leave the view the player sees this frame.
  void LateUpdate() override;
  void inspect(Inspector& in) override;

  // Accepted only when the debounce timer is at 0: a click then locks out clicks for 0.25 s.
  void Click() override;
  // Forgets the aimed object: flags down, button, ring, labels and bars hidden.
  void Clear();
  // Casts the ray from the view as it stands now and shows the button and ring for what it
  // hits; null (and everything cleared) when nothing interactable is aimed at. The frame's
  // late update calls it; a scenario's `click` calls it too, after a turn in the same frame.
  Object* aim();

  // The label object of an item kind.
  ObjectRef& labelOf(Item item);

  // --- wired in the scene
  ObjectRef Ray;  // position and forward of the interaction ray (the view)
  ObjectRef Ring, Hand;
  ObjectRef Drop, ShootButton, ShootButtonSryinge, ShootButtonCosmicGun, AmmoSlots;
  Ref<Image> FillBar;     // the bear trap's bar
  ObjectRef HoldToRemove; // the bear trap's hold button (an image and a button)
  ObjectRef ValveText, CrowbarText, TagkeyText, RedkeyText, BluekeyText, SafekeyText, HandwheelText,
      PanelkeyText, ShotgunText, SyringeGunText, SecurityKeyText, CosmicGunText, MasterKeyText,
      SyringeText, AmbulanceKeyText, AmbulanceWheelText, RemoteControlText, WirecuttersText;
  ObjectRef Noise;  // template of the flush's noise
  Ref<AudioSource> Audio;
  std::string Flush = "Flush";
  Ref<TimedModeManager> TimedModeController;
  Ref<SyringeGun> SyringeGunScript;
  Ref<Inventory> InventoryScript;
  Ref<Shotgun> ShotgunScript;
  Ref<PuzzlesModel> Puzzles;                       // also a PuzzleCalls
  // `CheckControlRoom` by name still: the room answers through the real puzzle manager,
  // which the ray's room fixture stands a recorder in for.
  Ref<Component> ControlRoomScript;
  Ref<Component> CodeScript;                       // the keypad, a KeypadCalls
  Ref<MovementController> Player;
  unsigned layerMask = ~0u;
  ObjectRef Locker, FoldingChair;  // each with an animator
  Ref<Image> ProgressBar, ProgressBar2;

  // --- state
  bool Clicked = false;
  float ClickTimer = 0.f;
  bool ItemFirstPop = false;
  float holdTime = 3.f, holdTime2 = 3.f;      // seconds to fill the bars
  float holdTimer = 0.f, holdTimer2 = 0.f;    // seconds held so far, never reset

 private:
  void debounce(float dt);
  void keepOneLabel();
  void holdObstacles(float dt);
  void desktopKeys();
  void dispatchTimed(Object& hit, const std::string& name);
  void dispatchNormal(Object& hit, const std::string& name);
  void pickUp(Object& hit, Item item);
  void shells(Object& hit);
  void dart(Object& hit);
  void removePlank(Object& plank);
  void showTrapHold(bool on);
  void pressElevatorButton(Object& hit, const std::string& name);
  bool elevatorButton(const std::string& name) const;
  bool consume();  // true when a click was pending
  void showMessage(PuzzleCalls::Message message);
  PuzzleCalls* puzzles() const;
  KeypadCalls* keypad() const;
  bool holding(Item item) const;

  bool timed_ = false;           // a Timed-mode game: only "TimedInteractable" reacts
  bool timedAtStart_ = false;
  int trigLayer_ = -1;
};

// Scenario command `click`: presses the interact button as a finger would.
void registerInteractCommands();

}  // namespace lk
