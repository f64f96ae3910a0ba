/*
 * Runs what follows a capture. NextDay raises DaysCounter and starts GoToNextDay, which freezes
 * the player, blacks out the screen, resets the enemies and gives control back 13.5 s later at a
 * wake-up point. InProgress stays true for that time, and Update reads it to hold four enemies
 * still. On day 6, or at any capture in the Timed mode, the sequence passes into GameOverSequence,
 * which ends by loading the menu. The enemies' Stop methods put them back after a capture; the
 * reset queued in Awake uses them too, except StopNos.
 */
#include "setup/DaysManager.h"

#include "platform/core/Log.h"

#include <string>

#include "effects/Fading.h"
#include "enemies/brain/EnemyModel.h"
#include "enemies/ysmera/YsmeraModel.h"
#include "facility/doors/Door.h"
#include "facility/interaction/InteractModel.h"
#include "online/AdsModel.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "player/CameraLook.h"
#include "player/FollowTransform.h"
#include "player/HealthbarManager.h"
#include "player/MovementController.h"
#include "setup/LoadPrefs.h"
#include "setup/StoredKeys.h"
#include "weapons/KnockDownModel.h"

namespace lk {
namespace {

constexpr float kFullHealth = 500.f;

// Gives null both for an empty reference and for an object without the component, so callers need
// a single test.
template <typename T>
T* componentOf(const ObjectRef& o) {
  return o ? o->get<T>() : nullptr;
}

}  // namespace

void DaysManager::Awake() {
  if (keys::TimedMode.get() == 1) {
    // The Timed mode opens every door for good: one toggle each, and out of the interaction.
    for (Ref<Door>& door : Doors)
      if (door) {
        door->Cooldown();
        door->object().setTag("Untagged");
      }
  }
  invoke("ResetAllEnemies", 1e-30f, [this] { ResetAllEnemies(); });
}

// The speed is zeroed every frame, not once, so whatever an enemy's own code writes in between is
// overwritten at the next Update.
void DaysManager::Update() {
  if (!InProgress) return;
  // Nosferatu and the ghost are not held this way.
  for (const ObjectRef* enemy : {&Dorvah, &Grandpa, &YsmeraMom, &Child})
    if (EnemyModel* e = componentOf<EnemyModel>(*enemy))
      if (e->ai) e->ai->speed = 0.f;
}

void DaysManager::NextDay() {
  // The counter goes up before the sequence starts, so every day test in GoToNextDay sees the new
  // day: a capture on day 2 is handled as day 3.
  DaysCounter += 1.f;
  startSequence("GoToNextDay", GoToNextDay());
}

// Nosferatu is left out; GoToNextDay calls StopNos itself, and only while he is alive.
void DaysManager::ResetAllEnemies() {
  StopGrandpa();
  StopDorvah();
  StopYsmera();
  StopYsmeraMom();
  StopChild();
}

NosferatuModel* DaysManager::nos() const { return componentOf<NosferatuModel>(Nos); }

// An empty reference or a missing model counts as not alive.
bool DaysManager::nosAlive() const {
  NosferatuModel* n = nos();
  return n && n->Alive;
}

// Worked out afresh on each call. One capture asks twice, in StopPlayer at 0 s and again at the
// 7.5 s wake-up. The reference returned may be empty, so callers test it.
const ObjectRef& DaysManager::wakeUpPoint() const { return nosAlive() ? PlayerUpdatePos : PlayerOriginalPos; }

// Returns a capture camera's holder to its rest pose and switches the camera off. Without a rest
// object the holder stays where it is but is still frozen, and the camera is switched off even
// when there is no holder.
void DaysManager::resetCamHolder(const ObjectRef& holder, const ObjectRef& rest, const ObjectRef& cam,
                                 bool collider) {
  if (holder) {
    if (rest) holder->transform().setPositionAndRotation(rest->transform().position(), rest->transform().rotation());
    // Kinematic, so gravity cannot pull the holder away from the pose just set.
    if (Rigidbody* body = holder->get<Rigidbody>()) body->isKinematic = true;
    if (collider)
      if (Collider* c = holder->get<Collider>()) c->setEnabled(false);
  }
  if (Camera* c = componentOf<Camera>(cam)) c->setEnabled(false);
}

// StopGrandpa and StopYsmeraMom follow this pattern too: do nothing when the enemy is not in this
// game or LoadData is empty, set the timer to 1 if it is dead, then reset the AI and the capture
// camera.
void DaysManager::StopDorvah() {
  if (!LoadData || !LoadData->DorvahExist) return;
  if (KillEnemies && KillEnemies->DorvahDead) KillEnemies->DorvahTimer = 1.f;
  if (EnemyModel* e = componentOf<EnemyModel>(Dorvah)) e->ResetAI();
  resetCamHolder(DorvahJumpscareCamHolder, DorvahJumpscareCamHolderTrans, DorvahJumpscareCam, true);
}

void DaysManager::StopGrandpa() {
  if (!LoadData || !LoadData->GrandpaExist) return;
  if (KillEnemies && KillEnemies->GrandpaDead) KillEnemies->GrandpaTimer = 1.f;
  // The Timed mode takes his gun at the start (he must find one); the start's reset must not
  // hand it back. A capture there ends the game, so no later wake-up needs it either.
  if (GrandpaShotgun && !LoadData->TimedMode) GrandpaShotgun->setActive(true);
  // Removes the dropped gun as well, so that it does not lie about while he carries his own again.
  if (Object* dropped = world().find("ShotgunParent(Clone)")) world().destroy(*dropped);
  if (EnemyModel* e = componentOf<EnemyModel>(Grandpa)) e->ResetAI();
  resetCamHolder(GrandpaJumpscareCamHolder, GrandpaJumpscareCamHolderTrans, GrandpaJumpscareCam, true);
}

// Unlike the other enemies' resets, the camera part runs even when LoadData is empty or says she
// is not in this game; only her AI reset depends on it.
void DaysManager::StopYsmera() {
  // Her holder keeps its collider.
  resetCamHolder(YsmeraJumpscareCamHolder, YsmeraJumpscareCamHolderTrans, YsmeraJumpscareCam, false);
  if (LoadData && LoadData->YsmeraExist)
    if (YsmeraModel* y = componentOf<YsmeraModel>(Ysmera)) y->ResetAI();
}

void DaysManager::StopYsmeraMom() {
  if (!LoadData || !LoadData->YsmeraMomExist) return;
  if (KillEnemies && KillEnemies->YsmeraMomDead) KillEnemies->YsmeraMomTimer = 1.f;
  if (EnemyModel* e = componentOf<EnemyModel>(YsmeraMom)) e->ResetAI();
  resetCamHolder(YsmeraMomJumpscareCamHolder, YsmeraMomJumpscareCamHolderTrans, YsmeraMomJumpscareCam, true);
}

// Makes no check of its own that he is alive or in this game; GoToNextDay tests nosAlive first.
void DaysManager::StopNos() {
  if (KillEnemies && KillEnemies->NosDead) KillEnemies->NosTimer = 1.f;
  if (NosferatuModel* n = nos()) n->EnableNos();
  resetCamHolder(NosJumpscareCamHolder, NosJumpscareCamHolderTrans, NosJumpscareCam, true);
}

// A dead child is left alone, with no timer to set, and there is no capture camera to put back.
void DaysManager::StopChild() {
  if (KillEnemies && KillEnemies->BabyDead) return;
  if (EnemyModel* e = componentOf<EnemyModel>(Child)) e->ResetAI();
}

// Nothing here is undone by a matching method: GoToNextDay restores the tag and name at 7.5 s and
// movement at 13.5 s.
void DaysManager::StopPlayer() {
  if (!Player) return;
  // Nothing finds the player by tag or name while the capture plays.
  Player->setTag("Untagged");
  Player->setName("Unnamed");
  if (const ObjectRef& at = wakeUpPoint()) {
    const Vec3 p = at->transform().position();
    // The controller is moved along with the transform so that the two agree on the position. The
    // teleport carries no rotation, which comes from the next line.
    if (CharacterController* cc = Player->get<CharacterController>()) cc->teleport(p);
    Player->transform().setPositionAndRotation(p, at->transform().rotation());
  }
  if (MovementController* m = Player->get<MovementController>()) {
    m->CanMove = false;
    m->Input_Jump = false;
    m->Stand();
  }
}

void DaysManager::ShutAllDoors() {
  for (Ref<Door>& door : Doors)
    if (door) door->CloseDoor();
}

// Both limits get the same number: 0 at the start of a capture, which leaves only a level view,
// and 85 when control returns.
void DaysManager::levelLook(float clamp) {
  if (CameraLook* look = componentOf<CameraLook>(Player)) {
    look->m_TopClamp = clamp;
    look->m_BottomClamp = clamp;
  }
}

void DaysManager::setPlayerFree(bool canMove, bool canSlide) {
  if (MovementController* m = componentOf<MovementController>(Player)) {
    m->CanMove = canMove;
    m->CanSlide = canSlide;
  }
}

// The text is kept until setDayText copies it to the screen 5.5 s into the sequence, so it has to
// be reported before then. It is cleared at 13.5 s.
void DaysManager::ReportCapture(const std::string& why) {
  CaptureReason = why;
  logInfo("Captured: ", why);
}

void DaysManager::setDayText() {
  // Comes before the whole-day test below, so the reason is shown whatever the counter holds.
  if (Text* reason = CaptureReasonText.get()) reason->text = CaptureReason;
  Text* text = DaysText.get();
  const int day = static_cast<int>(DaysCounter);
  // A counter with a fraction matches no day: 2.5 becomes 2, differs from 2.5, and the day text
  // stays as it was.
  if (static_cast<float>(day) != DaysCounter) return;
  const Vec4 white(1.f), red(1.f, 0.f, 0.f, 1.f);
  switch (day) {
    case 1:
    case 2:
      if (text) {
        text->text = day == 1 ? "" : "Day 2";
        text->color = white;
      }
      if (BloodFloor) BloodFloor->setActive(true);
      break;
    case 3:
    case 4:
      if (text) {
        text->text = "Day " + std::to_string(day);
        text->color = white;
      }
      break;
    case 5:
      if (text) {
        text->text = "Day 5";
        text->color = red;
      }
      break;
    case 6:
      // No colour is set, so after day 5 the text stays red.
      if (text) text->text = "GameOver";
      break;
    default: break;
  }
}

Sequence DaysManager::GoToNextDay() {
  // 0 s: freeze, level the look, blood.
  if (ElevatorMenu) ElevatorMenu->alpha = 0.f;
  levelLook(0.f);
  if (MovementController* m = componentOf<MovementController>(Player)) m->CanSlide = true;
  // While the puzzles' TempCam is active, the blood screen is not raised over it; the wake-up sets
  // it by the day in either case.
  PuzzlesModel* puzzles = object().get<PuzzlesModel>();
  const bool cutscene = puzzles && puzzles->TempCam && puzzles->TempCam->activeInHierarchy();
  if (!cutscene && BloodScreen) BloodScreen->setActive(true);
  // Dropped before StopPlayer moves the player, so the call is made while they still stand where
  // they were caught.
  if (InventoryScript) InventoryScript->Drop();
  // Both endings return before this is cleared, so there the hold on the enemies lasts until the
  // scene changes.
  InProgress = true;
  if (HealthBar && HealthBar->HealthBar) HealthBar->HealthBar->setValue(kFullHealth);
  StopPlayer();
  co_await wait(1.5f);

  // 1.5 s: black-out.
  AdsModel::request(world());
  if (MovementController* m = componentOf<MovementController>(Player)) m->CanSlide = false;
  if (FadeScript) FadeScript->FadeInBlackScreen();
  // Gone well before the resets at 7.5 s, so a ragdoll does not lie beside the enemy it stood for.
  for (const char* ragdoll :
       {"ragdollNos(Clone)", "YsmeraMomRagdoll(Clone)", "GranpaRagdollShoot(Clone)", "DorvahRagdollShoot(Clone)"})
    if (Object* o = world().find(ragdoll)) world().destroy(*o);
  co_await wait(4.f);

  // 5.5 s: the next day, or the end.
  if (keys::TimedMode.get() != 0) {
    co_await wait(5.f);
    co_await GameOverSequence(true);
    co_return;
  }
  // Must precede the test below, because day 6 writes its "GameOver" text here.
  setDayText();
  if (DaysCounter >= 6.f) {
    co_await wait(5.f);
    co_await GameOverSequence(false);
    co_return;
  }
  if (MovementController* m = componentOf<MovementController>(Player)) m->PlayerCanGetHit = true;
  if (FadeScript) FadeScript->FadeDaysText();
  ShutAllDoors();
  // The main camera comes on 2 s before the Stop calls switch off the capture cameras.
  if (MainCamera) MainCamera->setEnabled(true);
  if (CameraFollow) CameraFollow->setEnabled(true);
  co_await wait(2.f);

  // 7.5 s: wake-up.
  if (BloodScreen) BloodScreen->setActive(DaysCounter > 3.f);
  StopDorvah();
  StopGrandpa();
  StopYsmera();
  StopYsmeraMom();
  StopChild();
  if (nosAlive()) StopNos();
  if (FadeScript) FadeScript->FadeOutBlackScreen();
  if (MainCamera) MainCamera->fieldOfView = 65.f;
  // The animated body and the player's root get the same pose, so the rise plays where the player
  // will stand. The body is made kinematic so physics does not move it meanwhile.
  if (const ObjectRef& at = wakeUpPoint()) {
    const Vec3 p = at->transform().position();
    const Quat r = at->transform().rotation();
    if (Animations) {
      Animations->transform().setPositionAndRotation(p, r);
      if (Rigidbody* body = Animations->object().get<Rigidbody>()) body->isKinematic = true;
    }
    if (Player) {
      if (CharacterController* cc = Player->get<CharacterController>()) cc->teleport(p);
      Player->transform().setPositionAndRotation(p, r);
    }
  }
  if (Animations) Animations->play("Rise");
  // The player can be found again 6 s before control returns; InProgress is still true, so Update
  // keeps the four enemies at speed 0 until then.
  if (Player) {
    Player->setTag("Player");
    Player->setName("Player");
  }
  co_await wait(6.f);

  // 13.5 s: control returns. The reason has been shown: a day that ends with no enemy's
  // report (a shock, a bite) must not show this one again.
  CaptureReason.clear();
  // Update stops zeroing the speeds from here on, but nothing here gives them back; that is left
  // to the enemies' own code.
  InProgress = false;
  setPlayerFree(true, true);
  levelLook(85.f);
}

// Shared by both endings; the Timed mode sets the counter to 6 so that it reads as the last day.
// The player object is switched off as well, so nothing on it can be relied on from here.
Sequence DaysManager::GameOverSequence(bool timed) {
  if (timed) DaysCounter = 6.f;
  if (nosAlive() && NosGameOver) NosGameOver->setActive(true);
  if (BloodScreen) BloodScreen->setActive(false);
  if (AudioSource* own = object().get<AudioSource>()) own->volume = 0.f;
  if (FadeScript) FadeScript->FadeOutBlackScreen();
  for (const ObjectRef* o : {&Enemies, &Dorvah, &Grandpa, &Ysmera, &YsmeraMom, &Player})
    if (*o) (*o)->setActive(false);
  if (GameOver) GameOver->setActive(true);
  co_await wait(14.f);

  if (GameOverText) GameOverText->setActive(true);
  if (FadeScript) FadeScript->FadeInBlackScreen();
  AdsModel::request(world());
  // Leaves the fade to black and the text 4 s on screen before scene 0, the menu, replaces this
  // world.
  co_await wait(4.f);
  world().loadScene(0);
}

void DaysManager::inspect(Inspector& in) {
  in.field("DaysCounter", DaysCounter);
  in.field("InProgress", InProgress);
  in.field("ElevatorMenu", ElevatorMenu);
  in.field("Player", Player);
  in.field("HealthBar", HealthBar);
  in.field("DorvahJumpscareCamHolder", DorvahJumpscareCamHolder);
  in.field("DorvahJumpscareCamHolderTrans", DorvahJumpscareCamHolderTrans);
  in.field("DorvahJumpscareCam", DorvahJumpscareCam);
  in.field("GrandpaJumpscareCamHolder", GrandpaJumpscareCamHolder);
  in.field("GrandpaJumpscareCamHolderTrans", GrandpaJumpscareCamHolderTrans);
  in.field("GrandpaJumpscareCam", GrandpaJumpscareCam);
  in.field("YsmeraJumpscareCamHolder", YsmeraJumpscareCamHolder);
  in.field("YsmeraJumpscareCamHolderTrans", YsmeraJumpscareCamHolderTrans);
  in.field("YsmeraJumpscareCam", YsmeraJumpscareCam);
  in.field("YsmeraMomJumpscareCamHolder", YsmeraMomJumpscareCamHolder);
  in.field("YsmeraMomJumpscareCamHolderTrans", YsmeraMomJumpscareCamHolderTrans);
  in.field("YsmeraMomJumpscareCam", YsmeraMomJumpscareCam);
  in.field("NosJumpscareCamHolder", NosJumpscareCamHolder);
  in.field("NosJumpscareCamHolderTrans", NosJumpscareCamHolderTrans);
  in.field("NosJumpscareCam", NosJumpscareCam);
  in.field("GrandpaShotgun", GrandpaShotgun);
  in.field("BloodScreen", BloodScreen);
  in.field("BloodFloor", BloodFloor);
  in.field("DaysText", DaysText);
  in.field("CaptureReasonText", CaptureReasonText);
  in.field("CaptureReason", CaptureReason);
  in.field("FadeScript", FadeScript);
  in.field("InventoryScript", InventoryScript);
  in.field("CameraFollow", CameraFollow);
  in.field("KillEnemies", KillEnemies);
  // Names count from 1 and the array from 0: Doors[0] is shown as "Door1".
  for (int i = 0; i < kDoors; ++i) in.field("Door" + std::to_string(i + 1), Doors[static_cast<std::size_t>(i)]);
  in.field("LoadData", LoadData);
  in.field("Animations", Animations);
  in.field("MainCamera", MainCamera);
  in.field("Child", Child);
  in.field("Nos", Nos);
  in.field("Dorvah", Dorvah);
  in.field("Grandpa", Grandpa);
  in.field("Ysmera", Ysmera);
  in.field("YsmeraMom", YsmeraMom);
  in.field("PlayerOriginalPos", PlayerOriginalPos);
  in.field("PlayerUpdatePos", PlayerUpdatePos);
  in.field("GameOver", GameOver);
  in.field("GameOverText", GameOverText);
  in.field("NosGameOver", NosGameOver);
  in.field("Enemies", Enemies);
  // These run single steps by hand. StopPlayer on its own leaves the player untagged and unable to
  // move, since GoToNextDay does the undoing.
  in.op("NextDay", [this] { NextDay(); });
  in.op("ResetAllEnemies", [this] { ResetAllEnemies(); });
  in.op("ShutAllDoors", [this] { ShutAllDoors(); });
  in.op("StopPlayer", [this] { StopPlayer(); });
  in.op("StopDorvah", [this] { StopDorvah(); });
  in.op("StopGrandpa", [this] { StopGrandpa(); });
  in.op("StopYsmera", [this] { StopYsmera(); });
  in.op("StopYsmeraMom", [this] { StopYsmeraMom(); });
  in.op("StopNos", [this] { StopNos(); });
  in.op("StopChild", [this] { StopChild(); });
}

}  // namespace lk
