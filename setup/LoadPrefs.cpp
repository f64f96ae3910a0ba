/*
 * Turns the stored menu choices into the state of a running game. Start() reads the settings, then
 * takes either the Timed or the normal branch, which set the mode flags, switch objects on or off
 * and apply one difficulty column. From then on Update() works the other way, copying the slider
 * and the toggle back to the store each frame and matching the enemies' animation speed to their
 * hunt. References left unset are skipped, so the component also runs in a scene with only some of
 * the parts.
 */
#include "setup/LoadPrefs.h"

#include <string>

#include "enemies/brain/EnemyModel.h"
#include "enemies/ysmera/YsmeraModel.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Controls.h"
#include "player/LookAtTarget.h"
#include "setup/DaysManager.h"
#include "setup/DifficultyTable.h"
#include "setup/StoredKeys.h"
#include "weapons/KnockDownModel.h"

namespace lk {
namespace {

// Null for an unset reference as well as for an object without the component, so callers check
// once.
template <typename T>
T* componentOf(const ObjectRef& o) {
  return o ? o->get<T>() : nullptr;
}

void setActive(const ObjectRef& o, bool active) {
  if (o) o->setActive(active);
}

template <typename T>
void write(T* target, float T::*field, const std::optional<float>& value) {
  // An absent target or an empty value leaves the field alone; this is how a column keeps the
  // scene's own number.
  if (target && value) target->*field = *value;
}

}  // namespace

void LoadPrefs::Start() {
  Developer = keys::Developer.get() == 1;
  Tester = keys::Tester.get() == 1;
  setActive(DebugConsole, Developer);
  setActive(FPSText, Developer || Tester);

  const float stored = keys::Sensitvity.get();
  // When nothing valid is stored, the field's present value stands, and the first Update() stores
  // it.
  if (keys::sensitivityIsSet(stored)) SensitivitySliderValue = stored;
  // The slider must be set here, because Update() reads it back and would otherwise store the
  // slider's initial position over the player's choice.
  if (SensitivitySlider) SensitivitySlider->setValue(SensitivitySliderValue);

  const int quality = keys::Quality.get();
  HighQuality = quality == static_cast<int>(keys::QualityCode::High);
  MediumQuality = quality == static_cast<int>(keys::QualityCode::Medium);
  LowQuality = quality == static_cast<int>(keys::QualityCode::Low);
  QualitySettings& q = world().service<QualitySettings>();
  // A stored code that matches none of the three leaves the quality level as it is.
  if (LowQuality) q.setQualityLevel(0);
  if (MediumQuality) q.setQualityLevel(1);
  if (HighQuality) q.setQualityLevel(2);

  Music = keys::Music.isOn();
  // Set before the first Update() for the same reason as the slider.
  if (MusicToggle) MusicToggle->setIsOn(Music);

  if (keys::TimedMode.get() != 0) timedBranch();
  else normalBranch();

  setActive(AllAmmos, GrandpaExist);
}

void LoadPrefs::timedBranch() {
  TimedMode = true;
  setActive(AllAmmos, false);
  setActive(MotionSensors, true);
  // These are only flags here: unlike normalBranch(), this branch does not switch the enemies'
  // objects to match them.
  DorvahExist = GrandpaExist = YsmeraExist = YsmeraMomExist = YsmeraChildExist = true;
  for (auto* gone : {&DorvahGone, &GrandpaGone, &PelliraGone, &NosGone}) setActive((*gone)[0], false);
  setActive(Day1Text, false);

  const DifficultyColumn& c = timedColumn();
  write<EnemyModel>(componentOf<EnemyModel>(Dorvah), &EnemyModel::chaseSpeed, c.dorvahChaseSpeed);
  if (NosferatuModel* nos = componentOf<NosferatuModel>(Nosferatu)) {
    // The type is named because the compiler would deduce NosferatuModel from the pointer but
    // EnemyModel from the member, and reject the call.
    write<EnemyModel>(nos, &EnemyModel::chaseSpeed, c.nosChaseSpeed);
    // In the Timed mode he is alive from the start; the normal branch leaves this flag alone.
    nos->Alive = true;
    nos->ResetAI();
  }
  if (GrandpaModel* g = componentOf<GrandpaModel>(Grandpa)) {
    write<EnemyModel>(g, &EnemyModel::chaseSpeed, c.grandpaChaseSpeed);
    // The two flags and the visible shotgun are changed together, so that he neither fires nor
    // carries a gun.
    g->CanShoot = false;
    g->GrandpaHasShotgun = false;
    setActive(g->GrandpaShotgun, false);
  }
  applyColumn(c);
  for (auto* gone : {&DorvahGone, &GrandpaGone, &PelliraGone, &NosGone})
    for (ObjectRef& o : *gone) setActive(o, false);
  setActive(CosmicGun, false);
  // Fog is the Timed mode's own business; the enemies' objects stay as the scene has them.
}

void LoadPrefs::normalBranch() {
  TimedMode = false;
  setActive(MotionSensors, false);
  // The delay lets the column below set DefaultKillTimer first; copying it at this point would
  // take the old value. On Hard the timers become 60 this way.
  invoke("ApplyTimer", 1.f, [this] { ApplyTimer(); });

  const int diff = keys::DiffData.get();
  // At most one of these is true; a code outside 0..5 leaves them all false.
  Easy = diff == 0;
  Normal = diff == 1;
  Hard = diff == 2;
  Extreme = diff == 3;
  Impossible = diff == 4;
  Practice = diff == 5;

  // One code covers two enemies: 0 means both, 1 Dorvah alone, 2 Grandpa alone, and another value
  // neither. Practice ignores it and keeps the flags as they were.
  const int pair = keys::DorvahGrandpa.get();
  if (!Practice) {
    DorvahExist = pair == 0 || pair == 1;
    GrandpaExist = pair == 0 || pair == 2;
  }
  YsmeraExist = keys::Ysmera.isOn();
  YsmeraMomExist = keys::YsmeraMom.isOn();
  YsmeraChildExist = keys::YsmeraChild.isOn();

  RenderSettings& render = world().service<RenderSettings>();
  Darker = keys::Darker.get() == 1;
  render.fog = Darker;
  if (Darker) {
    // In linear fog a negative start means that haze begins behind the camera: with -3 and 10, a
    // point 3.5 away is already half hidden, (3.5 + 3) / 13.
    render.fogStartDistance = -3.f;
    render.fogEndDistance = 10.f;
  }

  setActive(Dorvah, DorvahExist);
  setActive(Grandpa, GrandpaExist);
  setActive(YsmeraMom, YsmeraMomExist);
  setActive(Baby, YsmeraChildExist);
  // Nosferatu has no stored choice, so his object is switched on regardless.
  setActive(Nosferatu, true);
  // Ysmera's object stays active when she is absent; only her Animation component is disabled.
  if (Animation* a = componentOf<Animation>(Ysmera)) a->setEnabled(YsmeraExist);

  // Guards the table lookup and the indexing below. With an unknown code the enemies are already
  // switched, but speeds, item groups and locks stay as the scene has them.
  if (diff < 0 || diff > 5) return;
  const DifficultyColumn& column = difficultyColumn(static_cast<keys::Difficulty>(diff));
  if (Practice) {
    // The `Gone` lists are indexed by the five levels from Easy to Impossible, so Practice, code
    // 5, has no entry of its own and uses entry 0 of this one list.
    setActive(NosGone[0], true);
    applyColumn(column);
    for (std::size_t i = 1; i < NosGone.size(); ++i) setActive(NosGone[i], false);
    // From the menu Practice always stores Pellira as absent; the objects keep the state above.
    DorvahExist = GrandpaExist = YsmeraMomExist = false;
    return;
  }
  // Of each list, only the entry of the current difficulty ends up active: on Hard that is index
  // 2, and the loop after the column turns the others off.
  for (auto* gone : {&DorvahGone, &GrandpaGone, &PelliraGone, &NosGone}) setActive((*gone)[static_cast<std::size_t>(diff)], true);
  applyColumn(column);
  for (auto* gone : {&DorvahGone, &GrandpaGone, &PelliraGone, &NosGone})
    for (std::size_t i = 0; i < gone->size(); ++i)
      if (i != static_cast<std::size_t>(diff)) setActive((*gone)[i], false);
}

// Speeds, timers, item groups and locks; a value the column leaves to the scene is not touched.
void LoadPrefs::applyColumn(const DifficultyColumn& c) {
  // Writes for enemies the scene lacks fall away inside write(), so no checks are needed here.
  write<EnemyModel>(componentOf<EnemyModel>(Dorvah), &EnemyModel::chaseSpeed, c.dorvahChaseSpeed);
  write<EnemyModel>(componentOf<EnemyModel>(Grandpa), &EnemyModel::chaseSpeed, c.grandpaChaseSpeed);
  write<EnemyModel>(componentOf<EnemyModel>(Nosferatu), &EnemyModel::chaseSpeed, c.nosChaseSpeed);
  write<EnemyModel>(componentOf<EnemyModel>(YsmeraMom), &EnemyModel::chaseSpeed, c.pelliraChaseSpeed);
  write<EnemyModel>(componentOf<EnemyModel>(Baby), &EnemyModel::chaseSpeed, c.childChaseSpeed);
  write<GrandpaModel>(componentOf<GrandpaModel>(Grandpa), &GrandpaModel::ShootTime, c.grandpaShootTime);
  YsmeraModel* ghost = componentOf<YsmeraModel>(Ysmera);
  write<YsmeraModel>(ghost, &YsmeraModel::walkSpeed, c.ysmeraWalkSpeed);
  write<YsmeraModel>(ghost, &YsmeraModel::healthDecreaseRate, c.ysmeraHealthDecreaseRate);
  write<PelliraModel>(componentOf<PelliraModel>(YsmeraMom), &PelliraModel::HealthDecreaseRate,
                      c.pelliraHealthDecreaseRate);
  // This changes only the default; the enemies' own timers take it over in ApplyTimer().
  write<KnockDownModel>(EnemiesKill.get(), &KnockDownModel::DefaultKillTimer, c.defaultKillTimer);
  write<LookAtTarget>(GrandpaLookAtPlayer.get(), &LookAtTarget::damping, c.grandpaDamping);
  // An empty optional differs from a list of false: Practice switches every ammunition group off
  // but leaves the syringes to the scene.
  if (c.ammoGroups)
    for (std::size_t i = 0; i < AmmoGroups.size(); ++i) setActive(AmmoGroups[i], (*c.ammoGroups)[i]);
  if (c.syringeGroups)
    for (std::size_t i = 0; i < SyringesGroups.size(); ++i) setActive(SyringesGroups[i], (*c.syringeGroups)[i]);
  // The locks are plain flags, so they are set in both directions: Extreme turns on the first and
  // off the second, Rovedor turns on both.
  setActive(ExtremeLocks, c.extremeLocks);
  setActive(RovedorLocks, c.rovedorLocks);
}

void LoadPrefs::ApplyTimer() {
  if (!EnemiesKill) return;
  KnockDownModel& k = *EnemiesKill;
  // Overwrites the four timers with the default, whatever they held.
  k.DorvahTimer = k.GrandpaTimer = k.YsmeraMomTimer = k.NosTimer = k.DefaultKillTimer;
}

void LoadPrefs::Update() {
  // The slider, when there is one, is the source of the value; the field and then the store follow
  // it each frame.
  if (SensitivitySlider) SensitivitySliderValue = SensitivitySlider->value();
  keys::Sensitvity.set(SensitivitySliderValue);

  // The source follows the value from before the toggle is read, so a change is heard one frame
  // later.
  if (AudioSource* music = componentOf<AudioSource>(GameMusic)) music->setEnabled(Music);
  if (MusicToggle) Music = MusicToggle->isOn();
  keys::Music.setOn(Music);

  speedUpAnimations();
}

// Hard, Extreme and Rovedor animate hunting enemies faster; the Dorvah enemy's chase speed
// tells the difficulty even when it is absent.
void LoadPrefs::speedUpAnimations() {
  const EnemyModel* dorvah = componentOf<EnemyModel>(Dorvah);
  if (!dorvah) return;
  const float s = dorvah->chaseSpeed;
  float factor = 0.f;
  // Exact comparison works because the columns write these whole numbers unchanged: 4 gives 2, 9
  // gives 2.5 and 13 gives 3. Easy and Normal, with 2 and 3, keep factor 0.
  if (s == 4.f) factor = 2.f;
  else if (s == 9.f) factor = 2.5f;
  else if (s >= 11.f) factor = 3.f;
  // Zero means that the animators are not touched at all, not that they are stopped.
  if (factor == 0.f) return;
  const bool hard = factor == 2.f;
  const bool capture = Days && Days->InProgress;

  // A calm enemy returns to normal speed even during a capture. A hunting one then keeps whatever
  // speed it has, so the capture does not speed it up.
  const auto apply = [&](Animator* anim, bool calm) {
    if (!anim) return;
    if (calm) anim->speed = 1.f;
    else if (!capture) anim->speed = factor;
  };
  const auto hunting = [](const EnemyModel& e) { return e.chasing || e.goitem || e.Stunning; };

  // For the child only the chase counts, not `goitem` or `Stunning` as with the others.
  if (const EnemyModel* child = componentOf<EnemyModel>(Baby)) apply(BabyAnim.get(), !child->chasing || child->IdleChasing);
  apply(DorvahAnim.get(), !hunting(*dorvah) || dorvah->IdleChasing);
  if (const EnemyModel* nos = componentOf<EnemyModel>(Nosferatu)) apply(NosAnim.get(), !hunting(*nos) || nos->IdleChasing);
  if (const EnemyModel* p = componentOf<EnemyModel>(YsmeraMom)) apply(YsmeraMomAnim.get(), !hunting(*p) || p->IdleChasing);
  if (const GrandpaModel* g = componentOf<GrandpaModel>(Grandpa)) {
    // Shooting runs at normal speed in both cases, but IdleChasing differs. When he is chasing
    // with it set, Hard calls him calm and uses 1; above Hard it matters only together with
    // Stunning, so the same state runs at 2.5 or 3.
    const bool calm = hard ? (!hunting(*g) || g->Shooting || g->IdleChasing)
                           : ((!g->chasing && !g->goitem && (!g->Stunning || g->IdleChasing)) || g->Shooting);
    apply(GrandpaAnim.get(), calm);
  }
}

void LoadPrefs::inspect(Inspector& in) {
  in.field("DorvahExist", DorvahExist);
  in.field("GrandpaExist", GrandpaExist);
  in.field("YsmeraExist", YsmeraExist);
  in.field("YsmeraMomExist", YsmeraMomExist);
  in.field("YsmeraChildExist", YsmeraChildExist);
  in.field("Easy", Easy);
  in.field("Normal", Normal);
  in.field("Hard", Hard);
  in.field("Extreme", Extreme);
  in.field("Impossible", Impossible);
  in.field("Practice", Practice);
  in.field("HighQuality", HighQuality);
  in.field("MediumQuality", MediumQuality);
  in.field("LowQuality", LowQuality);
  in.field("Music", Music);
  in.field("Darker", Darker);
  in.field("Developer", Developer);
  in.field("Tester", Tester);
  in.field("TimedMode", TimedMode);
  in.field("Inf", Inf);
  in.field("SensitivitySliderValue", SensitivitySliderValue);
  in.field("AllAmmos", AllAmmos);
  in.field("MotionSensors", MotionSensors);
  in.field("Player", Player);
  in.field("DebugConsole", DebugConsole);
  in.field("FPSText", FPSText);
  in.field("ExtremeLocks", ExtremeLocks);
  in.field("RovedorLocks", RovedorLocks);
  in.field("Dorvah", Dorvah);
  in.field("Grandpa", Grandpa);
  in.field("Ysmera", Ysmera);
  in.field("YsmeraMom", YsmeraMom);
  in.field("Nosferatu", Nosferatu);
  in.field("Baby", Baby);
  in.field("GameMusic", GameMusic);
  in.field("Day1Text", Day1Text);
  in.field("CosmicGun", CosmicGun);
  // The order must match the indexes of the `Gone` lists, so that DorvahGone[2] appears as
  // "DorvahGoneHard". Index 4 is named Impossible here and is the Rovedor row of the difficulty
  // table.
  static const char* const kLevels[] = {"Easy", "Normal", "Hard", "Extreme", "Impossible"};
  for (std::size_t i = 0; i < 5; ++i) {
    const std::string level = kLevels[i];
    in.field("DorvahGone" + level, DorvahGone[i]);
    in.field("GrandpaGone" + level, GrandpaGone[i]);
    in.field("PelliraGone" + level, PelliraGone[i]);
    in.field("NosGone" + level, NosGone[i]);
  }
  for (std::size_t i = 0; i < AmmoGroups.size(); ++i) in.field("AmmoGroup" + std::to_string(i + 1), AmmoGroups[i]);
  for (std::size_t i = 0; i < SyringesGroups.size(); ++i)
    in.field("SyringesGroup" + std::to_string(i + 1), SyringesGroups[i]);
  in.field("SensitivitySlider", SensitivitySlider);
  in.field("MusicToggle", MusicToggle);
  in.field("DorvahAnim", DorvahAnim);
  in.field("GrandpaAnim", GrandpaAnim);
  in.field("YsmeraMomAnim", YsmeraMomAnim);
  in.field("NosAnim", NosAnim);
  in.field("BabyAnim", BabyAnim);
  in.field("EnemiesKill", EnemiesKill);
  in.field("Days", Days);
  in.field("PlayerLookAtYsmera", PlayerLookAtYsmera);
  in.field("GrandpaLookAtPlayer", GrandpaLookAtPlayer);
  // Lets the timers be reset to the default by hand, without waiting for the delayed call.
  in.op("ApplyTimer", [this] { ApplyTimer(); });
}

}  // namespace lk
