// The knock-down of the enemies, on the game controller: a request raised by a weapon or by
// Grandpa's shot becomes, on the next frame, a ragdoll lying where the enemy stood, closed eyes,
// a hidden enemy and a "Gone" notice; a countdown brings the enemy back at a spawn point. The
// Child, once hit, stays dead.
#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Sequence.h"
#include "weapons/KnockDownModel.h"

namespace lk {

class Animator;
class EnemySight;

class KillDorvah : public Behaviour<KillDorvah, KnockDownModel> {
 public:
  // The names the ragdoll copies carry, by which the day cycle and the respawns find them.
  static constexpr const char* kDorvahRagdoll = "DorvahRagdollShoot(Clone)";
  static constexpr const char* kGrandpaRagdoll = "GranpaRagdollShoot(Clone)";
  static constexpr const char* kYsmeraMomRagdoll = "YsmeraMomRagdoll(Clone)";
  static constexpr const char* kNosRagdoll = "ragdollNos(Clone)";

  void Update() override;
  void inspect(Inspector& in) override;

  // Deactivate the enemy's root object (run 0.01 s after the knock-down).
  void DisableDorvah();
  void DisableGrandpa();
  void DisableYsmeraMom();
  void DisableNos();

  // Ragdoll templates; their copies are named as above.
  ObjectRef DorvahRagdoll, GrandpaRagdoll, YsmeraMomRagdoll, NosRagdoll;
  ObjectRef GrandpaShotgunPrefab;  // copies are "ShotgunParent(Clone)"
  Ref<EnemySight> DorvahVision, BabyVision, GrandpaVision, NosVision, YsmeraMomVision;
  Ref<Animator> DorvahText, GrandpaText, YsmeraMomText, NosText;  // state "Gone" shows the notice
  ObjectRef DorvahParent, BabyParent, GrandpaParent, YsmeraMomParent, NosParent;
  ObjectRef GrandpaHand;     // where he holds the shotgun
  ObjectRef GrandpaShotgun;  // the shotgun on his body

  bool KillDorvahNow = false, KillBabyNow = false, KillGrandpaNow = false, KillYsmeraMomNow = false,
       KillNosNow = false;

 private:
  // What a returning enemy's knock-down needs; the order of the fields follows the steps.
  struct Returning {
    bool KillDorvah::*request;
    bool KnockDownModel::*dead;
    float KnockDownModel::*timer;
    Ref<Animator> KillDorvah::*text;
    Ref<EnemySight> KillDorvah::*eyes;
    ObjectRef KillDorvah::*parent;
    ObjectRef KillDorvah::*ragdoll;
    const char* ragdollCopy;
    const char* disable;
    const char* respawn;
  };
  static const Returning kDorvah, kGrandpa, kYsmeraMom, kNos;

  void knockDown(const Returning& e);
  void knockDownGrandpa();
  void knockDownBaby();
  void countDown(const Returning& e);
  void disable(const Returning& e);
  Sequence Respawn(const Returning& e);
};

}  // namespace lk
