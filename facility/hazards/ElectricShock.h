// Live electricity (`ElectricityTrigger`): a volume that electrocutes the player who walks
// into it, and the shock the puzzle manager starts when a live wire, panel or main door is
// touched. A shock is a capture: the view drops, and the day cycle's next day follows.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace lk {

class Camera;
class DaysManager;
class FollowTransform;
class MovementController;

class ElectricityTrigger : public Behaviour<ElectricityTrigger> {
 public:
  void OnTriggerEnter(Collider& other) override;
  void inspect(Inspector& in) override;

  // Starts the "Shock" sequence (what every caller does).
  void StartShock();
  Sequence Shock();

  Ref<DaysManager> Days;
  Ref<FollowTransform> CameraFollow;
  Ref<Camera> playerCam;
  Ref<MovementController> player;
  ObjectRef JumscareCam;        // with an animator ("ShakeJumpscare") and a camera
  ObjectRef JumscareCamHolder;  // with a rigid body
  ObjectRef Smoke;              // template

 private:
  void setOwnCollider(bool on);
};

}  // namespace lk
