// The bear trap the Dorvah enemy lays: it snaps on the player who steps in and holds them
// until the hold button has filled the bar, and an item dropped on it springs it harmlessly.
// Armed it is "Untagged"; holding the player it is the aimable "BearTrap(Clone)"; spent,
// "UnnamedObj" and on its way out.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Hold;
class Image;
class MovementController;

class BearTrap : public Behaviour<BearTrap> {
 public:
  // What it needs is found when it comes alive: a copy laid under the player is stepped in
  // during the physics step, before its first Start.
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void inspect(Inspector& in) override;

  void Trapped();
  void UnlockTrap();
  void Close();

  static constexpr float kFillRate = 0.3f;       // of the bar per second of holding
  static constexpr float kSpentLifetime = 5.f;   // seconds a sprung trap lies there

  bool PlayerTrapped = false;
  ObjectRef Player;              // "Player", found at start
  ObjectRef HoldToRemoveButton;  // "HoldToRemove", carries the Hold button
  Ref<Image> FillBar;            // on "FillBar"
  ObjectRef NoiseMaker;          // template: the noise of the snap
  AudioClipPtr EnterTrap, ExitTrap;

 private:
  MovementController* mover() const;
  void playOnPlayer(const AudioClipPtr& clip) const;
  void setFill(float amount) const;
  void spend();

  Ref<MovementController> mover_;
  Ref<Hold> hold_;
};

}  // namespace lk
