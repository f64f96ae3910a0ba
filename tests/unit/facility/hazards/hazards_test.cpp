// The hazards on a small floor: the bear trap, motion sensors, falling noise, recovery from
// below the level and the gas zone's smooth teleport.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemies/brain/EnemyModel.h"
#include "facility/hazards/BearTrap.h"
#include "facility/hazards/HazardsKit.h"
#include "facility/interaction/InteractModel.h"
#include "facility/hazards/MotionSensor.h"
#include "facility/hazards/ObjectFall.h"
#include "facility/hazards/Respawn.h"
#include "facility/hazards/Teleport.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphics.h"
#include "player/Hold.h"
#include "player/MovementController.h"
#include "setup/DaysManager.h"
#include "setup/LoadPrefs.h"
#include "weapons/KnockDownModel.h"

namespace lk::test {
namespace {

// Exercises each hazard in a small physics world stepped at a fixed 1/60 s, so elapsed time is a
// frame count and the results repeat. A HazardRoom holds the floor, the player capsule, both
// enemies and the manager fields the hazards read; a test moves the player or drops an item, runs
// the world, then reads what changed. Noises show up as goitem on the enemies and as a move of the
// marker. The TEST_F tests get a fresh room from the fixture, while the table tests build one for
// each case, so no flag carries over.
constexpr float kFrame = 1.f / 60.f;

// Adds no logic to KnockDownModel; the landing cases write DorvahDead here to take that enemy out
// of play.
class Kill : public Behaviour<Kill, KnockDownModel> {
 public:
  void inspect(Inspector& in) override { inspectKnockDown(in); }
};
// Counts the message requests instead of showing anything, so a test can tell one message from
// none or from a repeat.
class Puzzles : public Behaviour<Puzzles, PuzzlesModel> {
 public:
  void TextFadeOut() override {}
  void ItemFellPopUp() override { ++itemFell; }
  void EnterGasZone() override { ++gasWarnings; }
  void inspect(Inspector& in) override { inspectPuzzles(in); }
  int itemFell = 0, gasWarnings = 0;
};
// The empty ResetAI leaves the model's fields to the hazards and the tests; goitem is the flag
// read to learn whether a noise called this enemy.
class Dorvah : public Behaviour<Dorvah, EnemyModel> {
 public:
  void ResetAI() override {}
  void inspect(Inspector& in) override { inspectModel(in); }
};
// Starts being callable only once Alive is set; the room sets it by hand, and the sleeping case
// clears it again.
class Nosferatu : public Behaviour<Nosferatu, NosferatuModel> {
 public:
  void ResetAI() override {}
  void EnableNos() override { Alive = true; }
  void inspect(Inspector& in) override { inspectNosferatu(in); }
};

// A 20 m floor tagged "floor" at y = 0, the game controller, both enemies, the marker and a
// player on a capsule whose movement controller is off (its flags are what the hazards use).
struct HazardRoom {
  // The build scope stays open for the whole constructor, so the components get their fields and
  // their links before the world brings them to life.
  HazardRoom() {
    World::BuildScope scope(world);
    Object& floor = world.create("Floor");
    // The slab is 0.1 m thick and centred at -0.05, which puts its top at exactly y = 0; heights
    // in the tests are therefore heights above the floor.
    floor.transform().setPosition({0.f, -0.05f, 0.f});
    floor.add<BoxCollider>().size = Vec3(20.f, 0.1f, 20.f);
    floor.setTag("floor");
    Object& gc = world.create("GameController");
    // The game setup and the day cycle, switched off: the hazards read their fields only.
    prefs = &gc.add<LoadPrefs>();
    prefs->setEnabled(false);
    prefs->DorvahExist = true;
    days = &gc.add<DaysManager>();
    days->setEnabled(false);
    kill = &gc.add<Kill>();
    puzzles = &gc.add<Puzzles>();
    dorvah = &world.create("DorvahParent").add<Dorvah>();
    nos = &world.create("NosParent").add<Nosferatu>();
    nos->Alive = true;
    marker = &world.create("ItemLastSeen");
    // Far from every place where a test makes a noise, so a marker found near a sensor or an item
    // must have been moved there.
    marker->transform().setPosition({-8.f, 0.f, -8.f});

    player = &world.create("Player");
    player->setTag("Player");
    player->transform().setPosition({5.f, 0.f, 5.f});
    capsule = &player->add<CharacterController>();
    capsule->center = Vec3(0.f, 1.f, 0.f);
    capsule->radius = 0.3f;
    mover = &player->add<MovementController>();
    mover->setEnabled(false);
    // Both start true, so a CanMove found false later can only be the work of a trap.
    mover->CanMove = mover->CanSlide = true;
    player->add<AudioSource>().playOnAwake = false;

    bar = &world.create("FillBar").add<Image>();
    bar->filled = true;
    bar->fillAmount = 0.f;
    hold = &world.create("HoldToRemove").add<Hold>();
    hold->Trap = true;
    hold->setEnabled(false);  // the test presses it
  }

  // Rounds to the nearest whole frame: 0.1 s is 6 frames and 1.55 s is 93. Plain truncation could
  // lose a frame whenever the float division lands just under a whole number.
  void run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) world.step(kFrame);
  }
  void putPlayer(const Vec3& feet) { capsule->teleport(feet); }
  bool exists(const std::string& name) const { return world.find(name) != nullptr; }

  // An armed trap as the Dorvah enemy lays it.
  Object& layTrap(const Vec3& at = Vec3(0.f)) {
    // The copy is named "BearTrap(Clone)", the name the tests search for. Once a trap has opened
    // or run out its object is gone, so from then on look it up by name and do not use the
    // returned reference.
    return world.instantiate(buildBearTrapTemplate(world), at, Quat(1.f, 0.f, 0.f, 0.f));
  }
  // A small item falling from `height` over `at`.
  Object& dropItem(const Vec3& at, float height, const std::string& tag = "Interactable") {
    World::BuildScope scope(world);
    Object& item = world.create("Crate");
    item.setTag(tag);
    item.transform().setPosition(at + Vec3(0.f, height, 0.f));
    // The box is centred on the item, so its underside starts 0.1 m below the given height.
    item.add<BoxCollider>().size = Vec3(0.2f);
    item.add<Rigidbody>().mass = 1.f;
    return item;
  }

  // Owns every object in the room; the pointers below are borrowed from it and must not outlive
  // it.
  World world;
  LoadPrefs* prefs = nullptr;
  DaysManager* days = nullptr;
  Kill* kill = nullptr;
  Puzzles* puzzles = nullptr;
  Dorvah* dorvah = nullptr;
  Nosferatu* nos = nullptr;
  Object* marker = nullptr;
  Object* player = nullptr;
  CharacterController* capsule = nullptr;
  MovementController* mover = nullptr;
  Image* bar = nullptr;
  Hold* hold = nullptr;
};
// Googletest constructs the fixture anew for each test, which gives each one its own room and
// world.
struct Hazards : ::testing::Test, HazardRoom {};

// ---------------------------------------------------------------- bear trap

TEST_F(Hazards, ATrapSnapsOnThePlayerAndHoldsThem) {
  // Away from the origin on purpose: a snap that reset the trap's position would go unnoticed at
  // (0, 0, 0).
  const Vec3 laid(2.f, 0.f, -1.f);
  Object& trap = layTrap(laid);
  run(0.1f);
  Object* jaw = trap.child("JawA");
  ASSERT_NE(jaw, nullptr);
  // Taken while the trap is still armed, because the check below measures the turn from this pose
  // and not an absolute angle.
  const Quat open = jaw->transform().localRotation();
  putPlayer(laid);
  run(0.3f);

  auto* b = trap.get<BearTrap>();
  EXPECT_LT(distance(trap.transform().position(), laid), 1e-3f) << "the snap leaves the trap where it lies";
  EXPECT_TRUE(b->PlayerTrapped);
  EXPECT_FALSE(mover->CanMove) << "a caught player cannot walk";
  EXPECT_TRUE(mover->CanSlide) << "but may look around";
  EXPECT_EQ(trap.tag(), "Interactable");
  EXPECT_EQ(trap.name(), "BearTrap(Clone)");
  // Shut times the inverse of open is the rotation between the two poses, so the result does not
  // depend on how the jaw was modelled at rest.
  EXPECT_GT(std::abs(glm::angle(jaw->transform().localRotation() * glm::inverse(open))), glm::radians(60.f))
      << "the jaws have shut";
  EXPECT_TRUE(exists("BearTrapNoise(Clone)")) << "the snap makes a noise";
  run(1.f);
  EXPECT_TRUE(dorvah->goitem) << "the snap's noise lands and calls the Dorvah enemy";
  EXPECT_TRUE(b->PlayerTrapped) << "it holds on";
}

// The bar gains 0.3 a second while the button is held and loses 0.3 a second when it is not, so
// one trap needs 1 / 0.3, about 3.33 s, from empty.
TEST_F(Hazards, HoldingTheButtonForAboutThreeSecondsFreesThePlayerAndLettingGoDrainsTheBar) {
  Object& trap = layTrap();
  putPlayer(Vec3(0.f));
  run(0.2f);
  ASSERT_TRUE(trap.get<BearTrap>()->PlayerTrapped);

  hold->PressButton = true;
  run(1.f);
  EXPECT_NEAR(bar->fillAmount, 0.3f, 0.02f);
  hold->PressButton = false;
  run(0.5f);
  EXPECT_NEAR(bar->fillAmount, 0.15f, 0.02f) << "letting go drains it at the same rate";
  // Only 0.5 s is needed to drain the remaining 0.15; the other 0.5 s would take the bar to -0.15
  // if it were not held at zero.
  run(1.f);
  EXPECT_EQ(bar->fillAmount, 0.f) << "never below empty";

  hold->PressButton = true;
  // From empty, 3.2 s gives 0.96, just short of full; the 0.2 s that follow bring it to 1.02, past
  // the point where the trap opens.
  run(3.2f);
  EXPECT_FALSE(mover->CanMove) << "3.2 s is not yet enough";
  run(0.2f);
  EXPECT_TRUE(mover->CanMove);
  EXPECT_TRUE(mover->CanSlide);
  // The bar is emptied on opening although the button is still pressed, so the next trap starts
  // from nothing.
  EXPECT_EQ(bar->fillAmount, 0.f);
  EXPECT_FALSE(exists("BearTrap(Clone)")) << "an opened trap is gone at once";
}

TEST_F(Hazards, EveryTrapInTheSceneAddsItsShareToTheBar) {
  layTrap();
  layTrap(Vec3(-6.f, 0.f, 6.f));  // armed, far away
  putPlayer(Vec3(0.f));
  run(0.2f);
  ASSERT_FALSE(mover->CanMove);
  hold->PressButton = true;
  run(1.55f);
  EXPECT_FALSE(mover->CanMove);
  run(0.2f);
  EXPECT_TRUE(mover->CanMove) << "two traps fill it twice as fast";
}

// No button is pressed here, so the trap has to notice by itself that CanMove has come back. It
// must then go, not catch the player again, who is still standing on it.
TEST_F(Hazards, ATrapLetsGoOfAPlayerFreedSomeOtherWay) {
  layTrap();
  putPlayer(Vec3(0.f));
  run(0.2f);
  ASSERT_FALSE(mover->CanMove);
  mover->CanMove = true;  // the next day wakes the player
  run(0.1f);
  EXPECT_FALSE(exists("BearTrap(Clone)"));
}

TEST(HazardCases, AnItemSpringsAnArmedTrapButNotOneThatHoldsThePlayer) {
  struct Case {
    const char* what;
    bool playerCaught;
  };
  for (const Case c : {Case{"armed", false}, Case{"holding the player", true}}) {
    SCOPED_TRACE(c.what);
    HazardRoom room;
    Object& trap = room.layTrap();
    if (c.playerCaught) room.putPlayer(Vec3(0.f));
    room.run(0.2f);
    // A fall of 0.6 m takes about 0.35 s, some 21 frames, well inside the 60 the loop below
    // allows.
    room.dropItem(Vec3(0.1f, 0.f, 0.f), 0.6f);
    auto* b = trap.get<BearTrap>();
    int frames = 0;
    // The change of name marks the moment a trap is sprung. Stopping on that very frame lets the 5
    // s countdown below be timed from it; with a caught player the name must not change, so the
    // loop runs its full 60 frames.
    while (trap.name() != "UnnamedObj" && frames < 60) {
      room.world.step(kFrame);
      ++frames;
    }
    if (c.playerCaught) {
      EXPECT_TRUE(b->PlayerTrapped);
      EXPECT_EQ(trap.name(), "BearTrap(Clone)");
      EXPECT_FALSE(room.mover->CanMove);
      // As long as a sprung trap lasts, so one that had been sprung by mistake would have
      // disappeared by now.
      room.run(5.f);
      EXPECT_TRUE(room.exists("BearTrap(Clone)"));
    } else {
      ASSERT_EQ(trap.name(), "UnnamedObj") << "the item sprang it";
      EXPECT_FALSE(b->PlayerTrapped);
      EXPECT_FALSE(trap.get<Collider>()->enabled()) << "a sprung trap catches nobody";
      room.run(4.9f);
      EXPECT_TRUE(room.exists("UnnamedObj")) << "still there 4.9 s after it sprang";
      room.run(0.2f);
      EXPECT_FALSE(room.exists("UnnamedObj")) << "gone 5 s after";
    }
  }
}

// ---------------------------------------------------------------- motion sensor

TEST_F(Hazards, ASensorBlinksThreeTimesAndItsNoiseReachesTheEnemyAfterHalfASecond) {
  {
    // The volume has to exist before buildHazards runs: no MotionSensor is added here, and the
    // test expects to find one right after that call.
    World::BuildScope scope(world);
    Object& facility = world.create("Facility");
    Object& group = world.create("MotionSensors", &facility);
    Object& volume = world.create("MotionSensor", &group);
    volume.setLayer(Layers::index("trig"));
    // With a height of 3 m the box reaches from the floor to y = 3 and 1 m to each side, so the
    // player, who starts at (5, 0, 5), is outside it.
    volume.transform().setPosition({0.f, 1.5f, 0.f});
    BoxCollider& box = volume.add<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(2.f, 3.f, 2.f);
  }
  buildHazards(world);
  auto* sensor = world.findObjectOfType<MotionSensor>();
  ASSERT_NE(sensor, nullptr);
  ASSERT_TRUE(sensor->SensorMat);
  run(0.1f);
  EXPECT_FALSE(sensor->SensorMat->isKeywordEnabled("_EMISSION"));

  putPlayer(Vec3(0.f));
  // One frame for the entry to register, so that the half seconds sampled below are counted from
  // it.
  world.step(kFrame);
  // Sampled mid-way through each half second: on, off, on, off, on, off.
  std::string seen;
  bool calledEarly = false, beeped = false;
  for (int half = 0; half < 6; ++half) {
    // Samples fall at 0.25 s, 0.75 s, 1.25 s and so on, a quarter second from each switch, so a
    // frame of drift cannot flip a reading. The first also comes before the 0.5 s at which the
    // noise is due.
    run(0.25f);
    seen += sensor->SensorMat->isKeywordEnabled("_EMISSION") ? '1' : '0';
    if (half == 0) {
      calledEarly = dorvah->goitem;
      beeped = sensor->object().get<AudioSource>()->isPlaying();
    }
    run(0.25f);
  }
  EXPECT_EQ(seen, "101010");
  EXPECT_FALSE(calledEarly) << "no noise before 0.5 s";
  EXPECT_TRUE(beeped);
  EXPECT_TRUE(dorvah->goitem);
  EXPECT_NEAR(marker->transform().position().x, 0.f, 0.3f) << "the marker went to the sensor's noise";
}

// ---------------------------------------------------------------- falling objects

struct FallCase {
  const char* what;
  const char* surface;
  // What the case sets up. The rows fill these fields by position, and with so many bools a
  // reordered or inserted field would shift the values without a compile error.
  bool ending, dontAlert, dorvahExists, dorvahDown, dorvahStunned, capture, nosAlive;
  // What must follow: which enemies are called, and whether the landing is heard.
  bool dorvahGoes, nosGoes, sounds;
};

TEST(HazardCases, ALandingOnTheFloorCallsTheEnemiesThatCanCome) {
  // Each row after the first changes one input of the first, so a failure points at that
  // condition. Calling and sounding are separate results: an ending silences the landing but still
  // calls both enemies, while a quiet object or a capture keeps the sound and calls neither.
  const FallCase cases[] = {
      {"on the floor", "floor", false, false, true, false, false, false, true, true, true, true},
      {"on a table", "Untagged", false, false, true, false, false, false, true, false, false, false},
      {"during an ending", "floor", true, false, true, false, false, false, true, true, true, false},
      {"a quiet object", "floor", false, true, true, false, false, false, true, false, false, true},
      {"no Dorvah in this game", "floor", false, false, false, false, false, false, true, false, true, true},
      {"Dorvah knocked down", "floor", false, false, true, true, false, false, true, false, true, true},
      {"Dorvah stunned", "floor", false, false, true, false, true, false, true, false, true, true},
      {"during a capture", "floor", false, false, true, false, false, true, true, false, false, true},
      {"Nosferatu asleep", "floor", false, false, true, false, false, false, false, true, false, true},
  };
  for (const FallCase& c : cases) {
    SCOPED_TRACE(c.what);
    HazardRoom room;
    room.world.findPath("Floor")->setTag(c.surface);
    room.puzzles->Ending = c.ending;
    room.prefs->DorvahExist = c.dorvahExists;
    room.kill->DorvahDead = c.dorvahDown;
    room.dorvah->Stunning = c.dorvahStunned;
    room.days->InProgress = c.capture;
    room.nos->Alive = c.nosAlive;
    Object* dropped = nullptr;
    {
      World::BuildScope scope(room.world);  // wired before it comes alive, as a template copy is
      dropped = &room.dropItem(Vec3(2.f, 0.f, 3.f), 1.f);
      dropped->add<AudioSource>(ClipLibrary::shared().clip("ItemDrop")).playOnAwake = false;
      dropped->add<ObjectFall>().DontAlert = c.dontAlert;
    }
    Object& item = *dropped;
    bool sounded = false;
    // A drop of 1 m lands after about 0.45 s, so 48 frames (0.8 s) leave room for the landing. The
    // sound is polled on every frame because a short clip may have ended before the loop does.
    for (int i = 0; i < 48; ++i) {
      room.world.step(kFrame);
      sounded = sounded || item.get<AudioSource>()->isPlaying();
    }
    EXPECT_EQ(room.dorvah->goitem, c.dorvahGoes);
    EXPECT_EQ(room.nos->goitem, c.nosGoes);
    EXPECT_EQ(sounded, c.sounds);
    // Half a metre allows for the item shifting after the marker was placed; an untouched marker
    // is about 15 m away.
    const bool moved = distance(room.marker->transform().position(), item.transform().position()) < 0.5f;
    EXPECT_EQ(moved, c.sounds) << "the marker moves exactly when it sounds";
  }
}

// ---------------------------------------------------------------- recovery

TEST_F(Hazards, WhatFallsBelowMaxPosComesBackAtRespawnPos) {
  // The limit is 3 m below the floor; a free fall passes it after roughly 0.8 s, inside the 1.2 s
  // run below.
  world.create("MaxPos").transform().setPosition({0.f, -3.f, 0.f});
  world.create("RespawnPos").transform().setPosition({0.f, 0.5f, 0.f});

  // An item falling down a shaft beside the floor.
  Object& item = dropItem(Vec3(15.f, 0.f, 0.f), 0.f);
  item.add<Respawn>();
  run(1.2f);  // about 7 m down
  EXPECT_LT(distance(item.transform().position(), Vec3(0.f, 0.5f, 0.f)), 1.f) << "back at RespawnPos";
  EXPECT_GT(puzzles->itemFell, 0) << "with the item-fell message";
  run(0.5f);
  // The fall had reached nearly 8 m/s at the limit, so this fails if the item keeps its speed when
  // it is put back.
  EXPECT_LT(length(item.get<Rigidbody>()->velocity()), 2.f) << "nearly at rest, not still falling fast";
  EXPECT_GT(item.transform().position().y, -0.5f);

  // The player is put back without the message.
  const int messages = puzzles->itemFell;
  player->add<Respawn>();
  run(0.1f);
  // Already a metre under the limit and beyond the floor's edge at x = 10, so recovery does not
  // have to wait for a fall.
  putPlayer(Vec3(15.f, -4.f, 0.f));
  run(0.3f);
  EXPECT_LT(distance(player->transform().position(), Vec3(0.f, 0.5f, 0.f)), 0.2f);
  EXPECT_EQ(puzzles->itemFell, messages);
}

// ---------------------------------------------------------------- teleport

TEST(HazardCases, TheGasZoneCarriesThePlayerToItsTargetEasedInAndOut) {
  struct Case {
    const char* what;
    bool dontShowText;
  };
  for (const Case c : {Case{"with the warning", false}, Case{"silent", true}}) {
    SCOPED_TRACE(c.what);
    HazardRoom room;
    Object& target = room.world.create("GasZoneExit");
    target.transform().setPosition({-6.f, 0.f, 0.f});
    Object& zone = room.world.create("GasZoneEntrance");
    zone.setLayer(Layers::index("trig"));
    zone.transform().setPosition({0.f, 1.5f, 0.f});
    BoxCollider& box = zone.add<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(2.f, 3.f, 2.f);
    Teleport& t = zone.add<Teleport>();
    t.teleportTarget = target;
    t.Puzzles = room.puzzles;
    t.DontShowText = c.dontShowText;
    room.run(0.1f);
    const Quat facing = glm::angleAxis(glm::radians(30.f), Vec3(0.f, 1.f, 0.f));
    room.player->transform().setRotation(facing);
    room.putPlayer(Vec3(0.f));
    room.world.step(kFrame);  // it enters
    // Read after the entry frame, which may already have moved the player, so the shares below are
    // measured from the real start.
    const float x0 = room.player->transform().position().x;
    // Along the way the share covered follows 3t² − 2t³ of t = time / 2 s.
    for (float at : {0.5f, 1.f, 1.5f}) {
      // The expected shares are 0.156 at 0.5 s, 0.5 at 1 s and 0.844 at 1.5 s. A steady glide
      // would give 0.25 and 0.75 at the outer two, far outside the 0.03 tolerance.
      room.run(0.5f);
      const float t01 = at / 2.f;
      const float eased = t01 * t01 * (3.f - 2.f * t01);
      EXPECT_NEAR((room.player->transform().position().x - x0) / (-6.f - x0), eased, 0.03f) << at << " s";
    }
    // Brings the total to 2.1 s, just past the 2 s the journey takes.
    room.run(0.6f);
    EXPECT_LT(distance(room.player->transform().position(), target.transform().position()), 0.01f);
    // A quaternion and its negative are the same rotation, hence the absolute value; near 1 means
    // the facing is unchanged.
    EXPECT_GT(std::abs(glm::dot(room.player->transform().rotation(), facing)), 1.f - 1e-4f) << "the view is left alone";
    // Exactly one, so a warning repeated on each frame of the journey would fail too.
    EXPECT_EQ(room.puzzles->gasWarnings, c.dontShowText ? 0 : 1);
  }
}

TEST_F(Hazards, AfterTheGasIsOffTheEntranceCarriesNobody) {
  Object& target = world.create("GasZoneExit");
  target.transform().setPosition({-6.f, 0.f, 0.f});
  Object& zone = world.create("GasZoneEntrance");
  zone.transform().setPosition({0.f, 1.5f, 0.f});
  BoxCollider& box = zone.add<BoxCollider>();
  box.isTrigger = true;
  box.size = Vec3(2.f, 3.f, 2.f);
  zone.add<Teleport>().teleportTarget = target;
  run(0.1f);
  zone.setActive(false);  // the puzzle manager, once the valve is turned
  putPlayer(Vec3(0.f));
  // A working entrance would have carried the player about 3 m by now, half of the way, so the 0.1
  // m tolerance leaves no doubt.
  run(1.f);
  EXPECT_LT(distance(player->transform().position(), Vec3(0.f)), 0.1f);
}

}  // namespace
}  // namespace lk::test
