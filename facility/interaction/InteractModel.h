// The interaction ray, the inventory and the puzzle manager as the player and the day cycle
// see them. The real components derive from these.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

// What the player aims at and clicks.
class InteractModel : public Component {
 public:
  // A click, debounced by the receiver.
  virtual void Click() = 0;

  bool Interacting = false;  // an interactable is aimed at this frame
  bool SeeTrap = false;      // aiming at the bear trap that holds the player
  bool isHolding = false;    // the broken locker's hold button is held
  bool isHolding2 = false;   // the folding chair's hold button is held
  ObjectRef HoldToMove, HoldToMove2;  // the two hold buttons

 protected:
  void inspectInteract(Inspector& in) {
    in.field("Interacting", Interacting);
    in.field("SeeTrap", SeeTrap);
    in.field("isHolding", isHolding);
    in.field("isHolding2", isHolding2);
    in.field("HoldToMove", HoldToMove);
    in.field("HoldToMove2", HoldToMove2);
    in.op("Click", [this] { Click(); });
  }
};

// The one item in hand.
class InventoryModel : public Component {
 public:
  // Drops the held item, unless too close to a wall outside a capture.
  virtual void Drop() = 0;
};

// The puzzle chain's parts the player touches.
class PuzzlesModel : public Component {
 public:
  // Fades out whichever message is up.
  virtual void TextFadeOut() = 0;
  // The messages the hazards show: a fallen thing put back, the gas too thick to go on.
  virtual void ItemFellPopUp() = 0;
  virtual void EnterGasZone() = 0;

  bool Ending = false;  // an ending is under way
  bool Stage2 = false;  // the second stage: Pellira opens her eyes
  bool DoorEnd = false, TrainEnd = false;  // which escape it is: the enemies take its pose
  ObjectRef TempCam;    // the cutscene camera; while active no blood is shown at a capture
  ObjectRef WarnMessage, WarnMessage2;

 protected:
  void inspectPuzzles(Inspector& in) {
    in.field("Ending", Ending);
    in.field("Stage2", Stage2);
    in.field("DoorEnd", DoorEnd);
    in.field("TrainEnd", TrainEnd);
    in.field("TempCam", TempCam);
    in.field("WarnMessage", WarnMessage);
    in.field("WarnMessage2", WarnMessage2);
    in.op("TextFadeOut", [this] { TextFadeOut(); });
    in.op("ItemFellPopUp", [this] { ItemFellPopUp(); });
    in.op("EnterGasZone", [this] { EnterGasZone(); });
  }
};

}  // namespace lk
