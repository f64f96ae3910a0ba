/*
 * Runs Ysmera by choosing between two modes each frame. attack() holds her still and builds up
 * picture static and noise while the player has her in view; drift() lets both fade and sends her
 * after him. The latches token3 and token4 hand over between the modes, so that leaving an attack
 * moves her once and entering one plays its sound once. ResetAI() moves her among three points and
 * pauses her until EnableAI(). When the player's health is gone during an attack, killPlayer()
 * takes over the camera and ends the day.
 */
#include "enemies/ysmera/YsmeraAI.h"

#include <algorithm>

#include "enemies/brain/EnemyEyes.h"
#include "facility/interaction/InteractModel.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Inspector.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/ScreenStatic.h"
#include "player/CameraLook.h"
#include "player/FollowTransform.h"
#include "player/HealthbarManager.h"
#include "player/LookAtTarget.h"
#include "player/MovementController.h"
#include "platform/ui/Controls.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"

namespace lk {
namespace {

constexpr const char* kRespawnVolume = "YsmeraRespawnTrigger";
constexpr float kLooseLook = 85.f;  // degrees up and down the player may look
constexpr float kHeldLook = 1.f;    // ... while she turns him to her

// An unset point counts as distance 0, which also enters the comparisons in ResetAI().
float distanceTo(const ObjectRef& o, const Vec3& from) { return o ? glm::length(o->transform().position() - from) : 0.f; }

}  // namespace

// Needs Days and player wired beforehand. Without Days there is no setup_, and Update() then
// treats her as not in this game.
void YsmeraAI::Start() {
  if (Days) setup_ = Days->object().get<LoadPrefs>();
  if (player) movement_ = player->get<MovementController>();
  if (TeleportDest) transform().setPosition(TeleportDest->transform().position());
}

// True from the moment killPlayer() raises the shared flag; it keeps attack() from being chosen
// again.
bool YsmeraAI::capturing() const { return Days && Days->InProgress; }
bool YsmeraAI::ending() const { return Puzzles && Puzzles->Ending; }
// Falls back to her own position, which makes the distance 0 and leaves her facing unchanged.
Vec3 YsmeraAI::playerPosition() const { return player ? player->transform().position() : transform().position(); }

// The bar's shown value comes before the stored number. With no health wired the answer is 1, so
// attack() never gets as far as the kill.
float YsmeraAI::health() const {
  if (!playerHealth) return 1.f;
  if (const Slider* bar = playerHealth->HealthBar.get()) return bar->value();
  return playerHealth->PlayerHealth;
}

// The bounds of her body against the player's view (not whether anything stands between).
bool YsmeraAI::inView() const {
  // Only the bounds are asked, not whether show() has switched the renderers off, so she can count
  // as in view while hidden. The skinned body is preferred to the plain mesh.
  if (!playerCam) return false;
  if (ysmeraSkin) return testPlanesAABB(playerCam->frustumPlanes(), ysmeraSkin->bounds());
  if (!ysmeraMesh) return false;
  return testPlanesAABB(playerCam->frustumPlanes(), ysmeraMesh->bounds());
}

void YsmeraAI::show(bool on) {
  if (ysmeraMesh) ysmeraMesh->setEnabled(on);
  if (ysmeraSkin) ysmeraSkin->setEnabled(on);
  if (YsmeraHair) YsmeraHair->setEnabled(on);
}

// The decisions use aiDistance as measured at the end of the previous frame, since measure() comes
// last, after any move.
void YsmeraAI::Update() {
  // 1: not in this game.
  if (!setup_ || !setup_->YsmeraExist) {
    if (CameraScript) CameraScript->m_TopClamp = kLooseLook;
    show(false);
    if (ai) ai->speed = 0.f;
    return;
  }
  // 2, 3: seen only while she and the player see each other, never from inside her volume.
  const bool detected = raycastScript && raycastScript->detected;
  // Taken once, so the speed and the choice between attack() and drift() rest on the same answer.
  const bool watched = inView();
  show(detected && !Intrigger);
  // 4: watched from afar she stands still.
  if (ai) ai->speed = watched && aiDistance > kWatchedFrom ? 0.f : walkSpeed;
  // 5
  if (capturing()) {
    // During a capture the look limits are left as they were.
    Attacking = false;
  } else if (CameraScript) {
    // Reads what drift() or attack() left last frame, since both run further down. While she turns
    // him, both limits shrink to 1 degree so that he cannot look away up or down.
    const bool turned = LookAtYsmera && LookAtYsmera->enabled();
    CameraScript->m_BottomClamp = CameraScript->m_TopClamp = turned ? kHeldLook : kLooseLook;
  }
  // 6 to 8
  if (watched && !Intrigger && !capturing() && detected)
    attack();
  else
    drift();
  // 9
  if (SeeAudio) SeeAudio->volume = staticVolume;
  // Written after the mode has run, so the screen shows this frame's static.
  if (staticscreen) {
    staticscreen->tint = staticOpacity;
    staticscreen->alpha = staticAmount;
  }
  // Facing and distances follow the mode, so a jump made by ResetAI() is already included in both.
  facePlayer();  // 10
  measure();     // 11
  // Squared speed against 0.01 means faster than 0.1. A disabled agent counts as still, so she
  // does not play the drift while attacking.
  if (figureAnim) {
    const Vec3 v = ai && ai->enabled() ? ai->velocity() : Vec3(0.f);
    figureAnim->setBool("drift", glm::dot(v, v) > 0.01f);
  }
}

void YsmeraAI::drift() {
  const float dt = world().time().deltaTime;
  Attacking = false;
  if (ai) ai->setEnabled(true);
  // attack() clears token3, so the first drifting frame after an attack moves her to another
  // point, and the later ones do not.
  if (token3 == 0) {
    ResetAI();
    token3 = 1;
  }
  // Once the ending begins, dest keeps its last value and no new destination is sent.
  if (!ending()) dest = playerPosition();
  // Rearms the scare sound for the next attack.
  token4 = 0;
  // Resetting holds the destination back, not the agent's own switch, which this method has
  // already turned on again above.
  if (!Resetting && !ending() && ai) ai->setDestination(dest);
  const bool detected = raycastScript && raycastScript->detected;
  if (LookAtYsmera) {
    // Away from an attack she turns the player only within reach, in sight, outside her volume and
    // while he is not in InCol.
    const bool near = aiDistance <= kTurnReach && !Intrigger && !(movement_ && movement_->InCol) && detected;
    LookAtYsmera->setEnabled(near);
    if (near) LookAtYsmera->damping = 15.f;
  }
  // Scaled by frame time and stopped at zero: 0.005 less a step of 0.01 gives 0, not -0.005.
  staticAmount = std::max(0.f, staticAmount - staticDecreaseRate * dt);
  staticVolume = std::max(0.f, staticVolume - soundDecreaseRate * dt);
  if (Shake) Shake->setBool("Shake", false);
}

// Takes no health itself; it raises Attacking and reads health() to know when the player is
// finished.
void YsmeraAI::attack() {
  const float dt = world().time().deltaTime;
  // ResetAI() clears Attacking, but it is raised again below. Her new distance is known only after
  // measure(), at the end of the frame.
  if (aiDistance <= kTooClose) ResetAI();  // the attack goes on this frame
  // token4 lets the sound play on the first frame of an attack only; drift() clears it.
  if (token4 == 0) {
    if (MainAudio && ScareSound) MainAudio->playOneShot(ScareSound);
    token4 = 1;
  }
  // Clamped before the rise, so the values shown can stand one frame's step above their limits
  // until the next call.
  clampStatic();
  // With the agent off she stays in place; drift() switches it on again.
  if (ai) ai->setEnabled(false);
  Attacking = true;
  if (Shake) Shake->setBool("Shake", true);
  staticVolume += soundIncreaseRate * dt;
  staticAmount += staticIncreaseRate * dt;
  if (LookAtYsmera) {
    LookAtYsmera->setEnabled(true);
    LookAtYsmera->damping = 7.f;
  }
  // Makes the next drift() move her away.
  token3 = 0;
  if (health() <= 0.f) {
    startSequence("killPlayer", killPlayer());
    // Takes back this frame's rise in sound and adds the picture's rise a second time. With steps
    // of 0.01, sound at 0.6 stays 0.6 and static at 0.4 becomes 0.42, both then clamped.
    staticVolume -= soundIncreaseRate * dt;
    staticAmount += staticIncreaseRate * dt;
    clampStatic();
  }
}

// Upper limits only; drift() keeps both from falling below zero.
void YsmeraAI::clampStatic() {
  staticVolume = std::min(staticVolume, 1.f);
  staticAmount = std::min(staticAmount, kStaticMost);
}

void YsmeraAI::facePlayer() {
  Vec3 d = playerPosition() - transform().position();
  // Without height she turns about the vertical and never tilts. The length test skips a nearly
  // zero direction, which cannot be normalized.
  d.y = 0.f;
  if (glm::dot(d, d) > 1e-8f) transform().setRotation(lookRotation(glm::normalize(d)));
}

void YsmeraAI::measure() {
  const Vec3 me = transform().position();
  aiDistance = glm::length(playerPosition() - me);
  DistanceToPath1 = distanceTo(TeleportDest, me);
  DistanceToPath2 = distanceTo(TeleportDest2, me);
  DistanceToPath3 = distanceTo(TeleportDest3, me);
}

// Uses the distances from the last measure(). With 5, 10 and 20 to the three points the first two
// tests pass and TeleportDest3 wins; with 10, 20 and 5 the first and third pass and TeleportDest
// wins. Equal distances pass none.
void YsmeraAI::ResetAI() {
  Resetting = true;
  Attacking = false;
  if (ai) ai->setEnabled(false);
  // Each later success overrides an earlier one; none leaves her where she is.
  const ObjectRef* to = nullptr;
  if (DistanceToPath2 > DistanceToPath1) to = &TeleportDest2;
  if (DistanceToPath2 < DistanceToPath3) to = &TeleportDest3;
  if (DistanceToPath3 < DistanceToPath1) to = &TeleportDest;
  if (to && *to) transform().setPosition((*to)->transform().position());
  // Resetting stays set until this call, so drift() sends no destination in the meantime.
  invoke("EnableAI", kResumeSeconds, [this] { EnableAI(); });
}

void YsmeraAI::Scream() {
  if (MainAudio && ScreamSound) MainAudio->playOneShot(ScreamSound);
  ResetAI();
}

void YsmeraAI::EnableAI() {
  if (ai) ai->setEnabled(true);
  Resetting = false;
}

// Everything up to the wait happens in one go: she is moved away, the view passes from the
// player's camera to the capture camera, and the player is stopped and stood up.
Sequence YsmeraAI::killPlayer() {
  ResetAI();
  if (playerCam) playerCam->setEnabled(false);
  if (MainAudio && JumpscareSound) MainAudio->playOneShot(JumpscareSound);
  if (CameraFollow) CameraFollow->setEnabled(false);
  // From here on Update() chooses drift(), so the static fades while the capture plays.
  if (Days) Days->InProgress = true;
  if (JumpscareCam)
    if (Camera* cam = JumpscareCam->get<Camera>()) cam->setEnabled(true);
  if (movement_) {
    movement_->CanMove = movement_->CanSlide = false;
    movement_->Stand();
  }
  if (Shake) Shake->setBool("Shake", false);
  if (JumpscareCam)
    if (Animator* a = JumpscareCam->get<Animator>()) a->play("PlayerJumpscare", 0, 0.f);
  if (JumpscareCamHolder) {
    // With its collider on and no longer kinematic, the camera holder is moved by the physics from
    // now on.
    if (Collider* c = JumpscareCamHolder->get<Collider>()) c->setEnabled(true);
    if (Rigidbody* rb = JumpscareCamHolder->get<Rigidbody>()) rb->isKinematic = false;
  }
  // The next day is asked for before the wait, not after it; the three seconds only keep this
  // sequence running.
  if (Days) Days->NextDay();
  co_await wait(3.f);
}

// Any of her volumes hides her; the floor or a wall she passes through does not undo that.
void YsmeraAI::OnTriggerEnter(Collider& other) {
  if (other.object().name() == kRespawnVolume) Intrigger = true;
}

void YsmeraAI::OnTriggerStay(Collider& other) {
  // Repeats the flag while she is inside, so leaving one volume while still in another hides her
  // again after OnTriggerExit() has cleared it.
  if (other.object().name() == kRespawnVolume) Intrigger = true;
}

void YsmeraAI::OnTriggerExit(Collider& other) {
  if (other.object().name() == kRespawnVolume) Intrigger = false;
}

// Scream, run from here, also moves her to another point, since it ends in ResetAI().
void YsmeraAI::inspect(Inspector& in) {
  inspectYsmera(in);
  in.field("ai", ai);
  in.field("ysmeraMesh", ysmeraMesh);
  in.field("ysmeraSkin", ysmeraSkin);
  in.field("figureAnim", figureAnim);
  in.field("YsmeraHair", YsmeraHair);
  in.field("player", player);
  in.field("raycastScript", raycastScript);
  in.field("LookAtYsmera", LookAtYsmera);
  in.field("CameraScript", CameraScript);
  in.field("playerCam", playerCam);
  in.field("Days", Days);
  in.field("Puzzles", Puzzles);
  in.field("playerHealth", playerHealth);
  in.field("CameraFollow", CameraFollow);
  in.field("JumpscareCamHolder", JumpscareCamHolder);
  in.field("JumpscareCam", JumpscareCam);
  in.field("staticscreen", staticscreen);
  in.field("staticOpacity", staticOpacity);
  in.field("SeeAudio", SeeAudio);
  in.field("MainAudio", MainAudio);
  in.field("Shake", Shake);
  in.field("TeleportDest", TeleportDest);
  in.field("TeleportDest2", TeleportDest2);
  in.field("TeleportDest3", TeleportDest3);
  in.field("ysmeraMainTransform", ysmeraMainTransform);
  in.field("staticIncreaseRate", staticIncreaseRate);
  in.field("staticDecreaseRate", staticDecreaseRate);
  in.field("soundIncreaseRate", soundIncreaseRate);
  in.field("soundDecreaseRate", soundDecreaseRate);
  in.field("staticAmount", staticAmount);
  in.field("staticVolume", staticVolume);
  in.field("aiDistance", aiDistance);
  in.field("DistanceToPath1", DistanceToPath1);
  in.field("DistanceToPath2", DistanceToPath2);
  in.field("DistanceToPath3", DistanceToPath3);
  in.field("token3", token3);
  in.field("token4", token4);
  in.field("Intrigger", Intrigger);
  in.field("Resetting", Resetting);
  in.field("randNum", randNum);
  in.field("randNum2", randNum2);
  in.field("token", token);
  in.field("catchDistance", catchDistance);
  in.field("healthIncreaseRate", healthIncreaseRate);
  in.op("Scream", [this] { Scream(); });
  in.op("EnableAI", [this] { EnableAI(); });
}

}  // namespace lk
