// The Dorvah enemy on a small hall: patrol, noise, chase, tracking, capture, traps and reset,
// with her real figure, agent and eyes (blindfolded where a test says what she sees).
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/unit/enemies/enemies_fixtures.h"
#include "facility/interaction/InteractModel.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/debug/DebugDraw.h"
#include "player/FollowTransform.h"

namespace lk::enemies_test {
namespace {

// Drives the enemy through small staged scenes and checks her state after a counted number of
// frames. Apart from the patrol table check, each test builds its own Hall, then fixes what her
// eyes report, places her and the player, and steps the world in sixtieths of a second. The
// pointers to her, her eyes and her agent are filled while the hall is built, so blindfolding and
// placing have to come after that. Timed rules are tested by stopping just short of the limit and
// then just past it. Distances are mostly measured on the floor plane, where the player's raised
// centre does not count.
float flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// Matches the exact name and skips objects that are inactive themselves or sit under an inactive
// parent, so a switched-off prefab adds nothing to the count.
int countNamed(World& w, std::string_view name) {
  int n = 0;
  for (Object* o : w.objects())
    if (o->name() == name && o->activeInHierarchy()) ++n;
  return n;
}

// Rows: the patrol point within 3 (none, 1..7); columns: the draw 0..7.
constexpr int kPatrolTable[8][8] = {
    {1, 1, 2, 3, 4, 5, 6, 7},  // none
    {2, 2, 2, 3, 4, 5, 6, 7},  // 1
    {1, 1, 3, 3, 4, 5, 6, 7},  // 2
    {1, 1, 2, 4, 4, 5, 6, 7},  // 3
    {1, 1, 2, 3, 5, 5, 6, 7},  // 4
    {1, 1, 2, 3, 4, 6, 6, 7},  // 5
    {1, 1, 2, 3, 4, 5, 7, 7},  // 6
    {1, 1, 2, 3, 4, 5, 6, 1},  // 7
};

// The rows follow one rule: a draw gives the point of its own number, 0 counts as 1, and a result
// equal to the near point moves on by one. So near 2 with draw 2 gives 3, near 1 with draw 0 gives
// 2, and near 7 with draw 7 wraps round to 1. She is thus not sent to the point she is already
// standing at.
TEST(DorvahPatrol, TheTableGivesTheNextPointForEveryNearPointAndDraw) {
  for (int near = 0; near <= 7; ++near)
    for (int draw = 0; draw <= 7; ++draw)
      EXPECT_EQ(EnemyBrain::PatrolChoice(near, draw), kPatrolTable[near][draw]) << "near " << near << ", draw " << draw;
}

TEST(DorvahPatrol, ArrivingNearAPointSheIdlesAndThenWalksToItsRowsEntry) {
  Hall h;
  h.settle();
  h.blindfold(false);
  // From the reset she walks to SpawnLocation, 1.4 m from Path3, and idles there.
  bool idled = false;
  double idleFrom = 0;
  // The 40 s limit only ends a run in which she does not arrive; a good run leaves by the break
  // below.
  for (int i = 0; i < 60 * 40; ++i) {
    h.world.step(kFrame);
    // The idled flag makes this fire on the first idle frame alone, so idleFrom marks the start of
    // the wait and not its latest frame.
    if (!idled && h.dorvah->PreparingForWalking && !h.dorvah->walking) {
      idled = true;
      idleFrom = h.world.time().time;
      EXPECT_EQ(h.agent->speed, 0.f);
      EXPECT_LE(flat(h.dorvahObject->transform().position(), h.pointAt("SpawnLocation")), 0.6f);
    }
    // Leaving on the very frame she walks again makes the world's clock, read after the loop, the
    // end of the idling.
    if (idled && h.dorvah->walking && !h.dorvah->PreparingForWalking) break;
  }
  ASSERT_TRUE(idled);
  // 5 s of idling; the choice sends her on at once.
  EXPECT_NEAR(h.world.time().time - idleFrom, 5.0, 0.05);
  // SpawnLocation (4, 9) is 1.4 m from Path3 (3, 8) and over 4 m from Path4, and she stops within
  // 0.6 m of it, so row 3 is the right one wherever exactly she halts. A draw of 3 there gives
  // Path4. The cast turns the stored number into a column index.
  const int draw = static_cast<int>(h.dorvah->RandomDestNum);
  const std::string next = "Path" + std::to_string(kPatrolTable[3][draw]);
  EXPECT_LE(flat(h.dorvah->destination(), h.pointAt(next.c_str())), 0.01f) << "draw " << draw;
  run(h.world, 0.5f);
  EXPECT_GT(glm::length(h.agent->velocity()), 0.1f);
  EXPECT_EQ(h.agent->speed, h.dorvah->walkSpeed);
  // The walk plays, and its footfalls sound on the figure.
  EXPECT_EQ(h.dorvah->aiAnim->currentState(), "Walk");
  AudioSource* feet = h.dorvah->aiAnim->object().get<AudioSource>();
  bool stepped = false;
  // A footfall is short, so the source is polled on every frame for up to 1.5 s; one look could
  // land between two steps.
  for (int i = 0; i < 90 && !stepped; ++i) {
    h.world.step(kFrame);
    stepped = feet->isPlaying();
  }
  EXPECT_TRUE(stepped);
}

TEST(DorvahPatrol, SheWalksThroughADoorSheOpensWithoutStopping) {
  HallOptions o;
  o.wall = true;
  o.gapFrom = 9.f;
  o.gapTo = 10.f;
  o.door = true;
  Hall h(o);
  h.settle();
  h.blindfold(false);
  // From the farthest spawn point, Spawn3 (18, 18), to SpawnLocation (4, 9) on the door's far side.
  ASSERT_GT(h.dorvahObject->transform().position().x, 10.4f);
  bool opened = false;
  float slowest = 1e9f;  // metres per second, from when she reached the door until she is through
  // Runs until she idles at the end of her walk, or for 30 s if she does not get there.
  for (int i = 0; i < 60 * 30 && !h.dorvah->PreparingForWalking; ++i) {
    h.world.step(kFrame);
    // A false Open is read here as the door standing open. The result is latched, so a door that
    // shuts again behind her still counts.
    opened = opened || !h.door->Open;
    const float x = h.dorvahObject->transform().position().x;
    // She comes from the high x side and the wall fills x 10 to 10.4, so sampling down to x 9
    // covers the approach after the door opens, the doorway itself and a metre beyond it.
    if (opened && x > 9.f) slowest = std::min(slowest, glm::length(h.agent->velocity()));
  }
  EXPECT_TRUE(opened) << "she opened the door";
  ASSERT_TRUE(h.dorvah->PreparingForWalking) << "she arrived somewhere";
  EXPECT_LE(flat(h.dorvahObject->transform().position(), h.pointAt("SpawnLocation")), 0.6f) << "arrived where she went, not in the door";
  // The starting value of 1e9 would satisfy this without a single sample, so the check means
  // something only together with the one that the door was opened.
  EXPECT_GT(slowest, 0.5f) << "kept walking through the doorway";
}

struct CatchCase {
  const char* what;
  float gap;  // metres along the floor; the player's centre is 1 m up, so the distance is more
  bool standing;
  bool caught;
};

TEST(DorvahCapture, SheCatchesAtThreeStandingAndTwoAndAHalfCrouching) {
  // The two rows with a 2.7 m gap differ in stance alone. With his centre 1 m up the distance is
  // about 2.9 m, inside the standing reach of 3 and outside the crouching reach of 2.5, so the
  // stance decides the outcome.
  const CatchCase cases[] = {
      {"standing at 2.89", 2.7f, true, true},
      {"standing at 3.17", 3.f, true, false},
      {"crouching at 2.89", 2.7f, false, false},
      {"crouching at 2.43", 2.2f, false, true},
  };
  for (const CatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh hall for each row, because a capture sets the day cycle going and would carry over
    // into the next row.
    Hall h;
    h.settle();
    h.blindfold(true);
    h.dorvah->chaseSpeed = 0.f;  // she stays where she is
    h.placeDorvah(Vec3(5, 0, 5));
    h.placePlayer(Vec3(5, 0, 5 + c.gap));
    h.movement->Standing = c.standing;
    run(h.world, 0.5f);
    EXPECT_EQ(h.dorvah->catchDistance, c.standing ? 3.f : 2.5f);
    EXPECT_EQ(h.days->InProgress, c.caught);
    // Half a second is well short of the one second after which a capture is handed over, so the
    // flag is still up when it is read.
    EXPECT_EQ(h.dorvah->InJumpscare, c.caught);
  }
}

TEST(DorvahCapture, APlayerBehindAWallIsNotCaughtWhileThePathAroundIsLonger) {
  HallOptions o;
  o.wall = true;
  // The doorway is at z 16 to 20 while both stand at z 4. They are 2.2 m apart on the floor, but
  // the way round is at least 12 m up and 12 m back.
  o.gapFrom = 16.f;
  o.gapTo = 20.f;
  Hall h(o);
  h.settle();
  h.blindfold(true);
  h.dorvah->chaseSpeed = 0.f;
  h.placeDorvah(Vec3(9.2f, 0, 4), 90.f);
  h.placePlayer(Vec3(11.4f, 0, 4));
  run(h.world, 1.f);
  EXPECT_TRUE(h.dorvah->chasing);
  EXPECT_LE(h.dorvah->aiDistance, 3.f);
  // aiDistance is within reach here while remaining, the length of the path, is not; the capture
  // needs the path to be short as well.
  EXPECT_GT(h.dorvah->remaining, 3.f);
  EXPECT_FALSE(h.days->InProgress);
}

TEST(DorvahCapture, APlayerInACPVolumeOrHiddenIsChasedButNeverCaught) {
  for (bool inCol : {true, false}) {
    SCOPED_TRACE(inCol ? "in a CP volume" : "hidden in a locker");
    Hall h;
    h.settle();
    h.blindfold(true);
    h.placeDorvah(Vec3(5, 0, 5));
    // Two metres on the floor is about 2.2 m to his centre, inside even the crouching reach, so
    // only the flags set below can hold the capture off.
    h.placePlayer(Vec3(5, 0, 7));
    h.movement->InCol = inCol;
    // Each pass tests one guard alone: in the volume he may still be hit, and in the locker he is
    // outside any volume but cannot be hit.
    h.movement->PlayerCanGetHit = inCol;
    run(h.world, 3.f);
    EXPECT_TRUE(h.dorvah->chasing);
    EXPECT_FALSE(h.dorvah->InJumpscare);
    EXPECT_FALSE(h.days->InProgress);
  }
}

// She comes up to him and stands; her body does not push him out of the volume into her reach.
TEST(DorvahCapture, APlayerChasedInACPVolumeIsNotShovedFromWhereHeStands) {
  Hall h;
  h.settle();
  h.blindfold(true);
  h.placeDorvah(Vec3(5, 0, 4));
  h.placePlayer(Vec3(5, 0, 8));
  h.movement->InCol = true;
  run(h.world, 0.2f);
  const Vec3 stands = h.player->transform().position();
  run(h.world, 6.f);
  EXPECT_TRUE(h.dorvah->chasing);
  // She has six seconds to close the 4 m and press against him, and he may shift by less than 10
  // cm in that time.
  EXPECT_LT(flat(h.player->transform().position(), stands), 0.1f);
  EXPECT_LT(flat(h.dorvahObject->transform().position(), stands), 1.5f) << "she came up to him";
}

TEST(DorvahCapture, NoCaptureStartsWhileAnotherIsBeingPlayed) {
  Hall h;
  h.settle();
  h.blindfold(true);
  h.placeDorvah(Vec3(5, 0, 5));
  h.placePlayer(Vec3(5, 0, 7));
  // Set before the first step, because from these same places a capture is under way within two
  // frames.
  h.days->InProgress = true;  // another enemy's
  run(h.world, 1.f);
  EXPECT_FALSE(h.dorvah->InJumpscare);
  EXPECT_EQ(h.agent->speed, 0.f) << "the day cycle holds her";
  EXPECT_EQ(h.days->DaysCounter, 1.f);
}

TEST(DorvahCapture, TheCaptureHandsOverToTheDayCycleOneSecondLater) {
  Hall h;
  h.settle();
  h.blindfold(true);
  h.placeDorvah(Vec3(5, 0, 5));
  h.placePlayer(Vec3(5, 0, 7));
  // Two frames are enough for a capture to begin at this distance; the one second to the hand-over
  // runs from about here.
  h.world.step(kFrame);
  h.world.step(kFrame);
  ASSERT_TRUE(h.dorvah->InJumpscare);
  // The holder carries the collider and the body for the camera. Its body is kinematic until the
  // hand-over, is let go so that the view drops, and is made kinematic again by the reset.
  Object* holder = h.dorvah->JumpscareCamHolder.get();
  EXPECT_TRUE(h.dorvah->JumpscareCam->get<Camera>()->enabled());
  EXPECT_TRUE(holder->get<Collider>()->enabled());
  EXPECT_FALSE(h.agent->enabled());
  EXPECT_FALSE(h.movement->CanMove);
  EXPECT_FALSE(h.movement->CanSlide);
  EXPECT_TRUE(h.dorvah->aiAnim->getBool("Jumpscare"));
  run(h.world, 0.5f);
  EXPECT_LT(h.dorvah->JumpscareCam->get<Camera>()->fieldOfView, 56.f) << "zoomed in";
  EXPECT_EQ(h.days->DaysCounter, 1.f);
  // Brings the total to 1.05 s, just past the hand-over, while the check before it at 0.5 s saw
  // the day still uncounted.
  run(h.world, 0.55f);
  EXPECT_EQ(h.days->DaysCounter, 2.f);
  EXPECT_FALSE(h.dorvah->InJumpscare);
  EXPECT_FALSE(holder->get<Rigidbody>()->isKinematic) << "the view falls";
  EXPECT_EQ(h.dorvah->JumpscareCam->get<Animator>()->currentState(), "PlayerJumpscare");
  EXPECT_EQ(h.agent->speed, 0.f) << "held still by the day cycle";
  // The wake-up resets her (and the rig) and she is on her way 0.5 s after it.
  run(h.world, 8.f);
  EXPECT_FALSE(h.dorvah->ResetingAI);
  EXPECT_TRUE(holder->get<Rigidbody>()->isKinematic);
  EXPECT_FALSE(h.dorvah->JumpscareCam->get<Camera>()->enabled());
}

TEST(DorvahChase, AChaseEndsWhenTheTimerFallsToOneAndAVoiceFollowsFourSecondsLater) {
  Hall h;
  h.settle();
  h.blindfold(true);
  // Standing still 10 m away she can chase without catching him, which leaves the timer as the one
  // thing that changes.
  h.dorvah->chaseSpeed = 0.f;
  h.placeDorvah(Vec3(5, 0, 5));
  h.placePlayer(Vec3(5, 0, 15));
  run(h.world, 1.f);
  ASSERT_TRUE(h.dorvah->chasing);
  EXPECT_NEAR(h.dorvah->chasetime, 10.f, 0.06f) << "full";
  // Voices already switched on would satisfy the later check, so they are silenced before the
  // chase is lost.
  for (const ObjectRef& v : h.dorvah->Voice) v->setActive(false);
  // Her eyes component is disabled, so this value stays as written and the timer starts to run
  // down from here.
  h.eyes->Visible = false;
  const double lost = h.world.time().time;
  run(h.world, 8.f);
  EXPECT_TRUE(h.dorvah->chasing) << "8 s out of sight from a full timer";
  while (h.dorvah->chasing && h.world.time().time - lost < 12.0) h.world.step(kFrame);
  // The timer falls by one a second from 10 and the chase ends at 1, not at 0, hence nine seconds.
  EXPECT_NEAR(h.world.time().time - lost, 9.0, 0.05);
  EXPECT_NEAR(h.dorvah->chasetime, 10.f, 0.02f) << "refilled on the frame the chase ends";
  EXPECT_TRUE(h.dorvah->walking);
  h.world.step(kFrame);
  EXPECT_TRUE(h.dorvah->DetectPlayerLocation) << "she goes to look where he was last";
  // One frame has already been stepped since the chase ended, so it is taken off. The checks then
  // fall at 3.9 s and 4.1 s, either side of the four seconds.
  run(h.world, 3.9f - kFrame);
  EXPECT_FALSE(h.anyVoice());
  run(h.world, 0.2f);
  EXPECT_TRUE(h.anyVoice());
}

TEST(DorvahNoise, ANoiseReachedWithinThreeIsGivenUpAtOnceWithAVoiceNowAndThreeSecondsLater) {
  Hall h;
  h.settle();
  h.blindfold(false);
  h.placeDorvah(Vec3(5, 0, 5));
  // Two metres from her, so already inside the 3 m at which a noise counts as reached, and she
  // gives it up on the first frame.
  h.world.findPath("ItemLastSeen")->transform().setPosition(Vec3(5, 0, 7));
  for (const ObjectRef& v : h.dorvah->Voice) v->setActive(false);
  h.dorvah->goitem = true;
  h.world.step(kFrame);
  EXPECT_FALSE(h.dorvah->goitem);
  EXPECT_TRUE(h.dorvah->PreparingForWalking);
  EXPECT_TRUE(h.anyVoice());
  // The second voice is a pending call by name. It is still waiting now and has run by 3.1 s.
  EXPECT_TRUE(h.dorvah->isInvoking("RandomVoice"));
  run(h.world, 3.1f);
  EXPECT_FALSE(h.dorvah->isInvoking("RandomVoice"));
}

TEST(DorvahNoise, ANoiseSheCannotGetNearIsGivenUpAfterSixtySeconds) {
  HallOptions o;
  o.wall = true;  // closed: the noise is in the other half
  Hall h(o);
  h.settle();
  h.blindfold(false);
  h.world.findPath("ItemLastSeen")->transform().setPosition(Vec3(15, 0, 10));
  h.placeDorvah(Vec3(5, 0, 10));
  h.dorvah->goitem = true;
  run(h.world, 2.f);
  EXPECT_EQ(h.agent->speed, h.dorvah->chaseSpeed);
  EXPECT_LE(flat(h.dorvah->destination(), Vec3(15, 0, 10)), 0.01f);
  // With the 2 s before it this makes 59.5 s, and the next run passes 60 s.
  run(h.world, 57.5f);
  EXPECT_TRUE(h.dorvah->goitem);
  run(h.world, 0.6f);
  EXPECT_FALSE(h.dorvah->goitem);
  // Exact equality holds because the timer is put back to its full value when she gives up, not
  // left where the countdown ended.
  EXPECT_EQ(h.dorvah->GoItemTimer, 60.f);
  EXPECT_EQ(h.dorvah->watchdogFirings, 0) << "waiting at the end of a cut-off path is not being stuck";
}

TEST(DorvahWatchdog, SheIsPutBackOnTheNavmeshAfterTenSecondsStuckAndGoesOn) {
  // Pushed off the floor's edge, beyond where her agent looks for the mesh, while she walks,
  // runs to a noise or chases: her path is left but she cannot follow it.
  struct Case {
    const char* what;
    bool noise, sees;
  };
  const Case cases[] = {{"walking", false, false}, {"running to a noise", true, false}, {"chasing", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hall h;
    h.settle();
    // The three rows differ only in the noise flag and in what her eyes report, which select
    // walking, running to the noise or chasing.
    h.blindfold(c.sees);
    h.dorvah->goitem = c.noise;
    run(h.world, 1.f);
    ASSERT_TRUE(h.dorvah->walking || h.dorvah->goitem || h.dorvah->chasing);
    // Read before she is moved, since the log line has to name the place she was heading for when
    // she got stuck.
    const Vec3 target = h.agent->destination();
    // Empties the log so that the line found later can only come from this rescue.
    Log::clear();
    // The floor ends at x 20, so this is 0.8 m beyond its edge.
    h.placeDorvah(Vec3(20.8f, 0.f, 12.f));
    run(h.world, 9.8f);
    EXPECT_EQ(flat(h.dorvahObject->transform().position(), Vec3(20.8f, 0.f, 12.f)), 0.f) << "stuck";
    EXPECT_EQ(h.dorvah->watchdogFirings, 0);
    EXPECT_GE(h.dorvah->longestStandStill, 9.7f);
    run(h.world, 0.4f);
    EXPECT_EQ(h.dorvah->watchdogFirings, 1);
    char says[120];
    // The text must match the log to the character, with one decimal for each coordinate; a change
    // to the wording there has to be made here too.
    std::snprintf(says, sizeof says, "DorvahParent stuck at (20.8, 0.0, 12.0) on the way to (%.1f, %.1f, %.1f)", target.x,
                  target.y, target.z);
    EXPECT_TRUE(Log::contains(says)) << says;
    EXPECT_LE(h.dorvahObject->transform().position().x, 19.7f) << "on the navmesh";
    const Vec3 rescued = h.dorvahObject->transform().position();
    run(h.world, 3.f);
    EXPECT_GT(flat(h.dorvahObject->transform().position(), rescued), 2.f) << "and on her way";
    // Still one after three more seconds: the rescue got her moving and did not have to be
    // repeated.
    EXPECT_EQ(h.dorvah->watchdogFirings, 1);
  }
}

TEST(DorvahTracking, TrackingEndsWithinThreeOfTheLastPosition) {
  Hall h;
  h.settle();
  h.blindfold(false);
  h.placeDorvah(Vec3(5, 0, 5));
  h.placePlayer(Vec3(5, 0, 10));
  run(h.world, 0.1f);  // the marker follows the player
  // Starts the search by hand. The marker stops following him at this point, so it has to have
  // caught up with him in the run before.
  h.dorvah->CanTrack();
  run(h.world, 1.f);
  EXPECT_TRUE(h.dorvah->DetectPlayerLocation);
  EXPECT_FALSE(h.dorvah->PlayerDetector->enabled()) << "the marker stays where he was";
  EXPECT_EQ(h.agent->speed, h.dorvah->walkSpeed);
  run(h.world, 3.f);
  EXPECT_FALSE(h.dorvah->DetectPlayerLocation);
  // Tracking ends inside 3 m; the extra 0.2 m is tolerance on the path length.
  EXPECT_LE(h.dorvah->PathPlayerPos, 3.2f);
  EXPECT_TRUE(h.dorvah->PlayerDetector->enabled());
}

TEST(DorvahTracking, TrackingAPlaceSheCannotReachIsGivenUpAfterSixtySeconds) {
  HallOptions o;
  o.wall = true;
  Hall h(o);
  h.settle();
  h.blindfold(false);
  h.placeDorvah(Vec3(5, 0, 10));
  h.placePlayer(Vec3(15, 0, 10));
  run(h.world, 0.1f);
  h.dorvah->CanTrack();
  // The closed wall leaves her about 5 m short of the marker, so coming within 3 m cannot end the
  // search and only the time limit can. The checks fall at 59.8 s and 60.1 s.
  run(h.world, 59.8f);
  EXPECT_TRUE(h.dorvah->DetectPlayerLocation);
  run(h.world, 0.3f);
  EXPECT_FALSE(h.dorvah->DetectPlayerLocation);
}

TEST(DorvahTracking, ANoiseWinsOverTracking) {
  Hall h;
  h.settle();
  h.blindfold(false);
  h.placePlayer(Vec3(15, 0, 15));
  run(h.world, 0.1f);
  h.dorvah->CanTrack();
  run(h.world, 0.5f);
  h.dorvah->goitem = true;
  // One frame is enough: the noise cancels the search as soon as both flags are up.
  h.world.step(kFrame);
  EXPECT_FALSE(h.dorvah->DetectPlayerLocation);
  EXPECT_TRUE(h.dorvah->goitem);
}

TEST(DorvahTraps, TheFirstTrapIsLaidAfterTwoMinutesAndNoneInTheTimedMode) {
  for (int timed : {0, 1}) {
    SCOPED_TRACE(timed ? "Timed mode" : "normal game");
    Hall h;
    // Has to come after the Hall is constructed, which installs the prefs and the key types, and
    // before build, so that the scene is made with the mode already set.
    keys::TimedMode.set(timed);
    // Uses build and not settle, which would spend 0.6 s of the two minutes before the count
    // begins.
    h.build();
    h.blindfold(false);
    run(h.world, 119.9f);
    EXPECT_EQ(countNamed(h.world, "BearTrap(Clone)"), 0);
    run(h.world, 0.2f);
    EXPECT_EQ(countNamed(h.world, "BearTrap(Clone)"), timed ? 0 : 1);
    if (!timed) {
      Object* trap = h.world.find("BearTrap(Clone)");
      EXPECT_LE(flat(trap->transform().position(), h.pointAt("DorvahTrapPos")), 0.01f);
      // The first trap came at 120 s, so the second is due at 242 s, and this run ends at about
      // 242.1 s.
      run(h.world, 122.f);
      EXPECT_EQ(countNamed(h.world, "BearTrap(Clone)"), 2) << "every 122 s";
    }
  }
}

TEST(DorvahReset, SheIsPutAtTheFarthestSpawnPointAndWalksHalfASecondLater) {
  Hall h;
  h.settle();
  h.blindfold(false);
  // From here Spawn3 (18, 18) is 19.8 m away and the other two 14.1 m, so the farthest point is
  // not in doubt.
  h.placePlayer(Vec3(4, 0, 4));
  run(h.world, 2.f);
  h.dorvah->ResetAI();
  EXPECT_TRUE(h.dorvah->ResetingAI);
  EXPECT_FALSE(h.agent->enabled());
  // Checked without a step in between: ResetAI moves her within the call, and only her release
  // waits for the half second.
  EXPECT_LE(flat(h.dorvahObject->transform().position(), h.pointAt("Spawn3")), 0.01f);
  run(h.world, 0.45f);
  EXPECT_LE(flat(h.dorvahObject->transform().position(), h.pointAt("Spawn3")), 0.01f);
  EXPECT_TRUE(h.dorvah->ResetingAI);
  run(h.world, 0.1f);
  EXPECT_FALSE(h.dorvah->ResetingAI);
  EXPECT_TRUE(h.dorvah->walking);
  // A chase ends when this timer falls to one, so starting at one leaves her nothing to run down
  // until sight of the player fills it.
  EXPECT_NEAR(h.dorvah->chasetime, 1.f, 0.02f) << "a fresh enemy gives up a chase soon";
  EXPECT_LE(flat(h.dorvah->destination(), h.pointAt("SpawnLocation")), 0.01f);
  const float before = flat(h.dorvahObject->transform().position(), h.pointAt("SpawnLocation"));
  run(h.world, 1.f);
  EXPECT_LT(flat(h.dorvahObject->transform().position(), h.pointAt("SpawnLocation")), before - 1.f);
}

TEST(DorvahReset, AmongEquallyFarSpawnPointsTheFirstWins) {
  Hall h;
  h.settle();
  h.placePlayer(Vec3(10, 0, 10));  // the three spawn points are all 11.3 m away
  EXPECT_EQ(h.dorvah->GetFarthestSpawnLocation(), h.world.findPath("DorvahPoints/Spawn1"));
}

TEST(DorvahReach, ThePlayerIsReachableOnlyByACompletePath) {
  for (bool closed : {false, true}) {
    HallOptions o;
    o.wall = true;
    // Equal ends make the hall build one unbroken wall.
    o.gapFrom = closed ? 0.f : 8.f;
    o.gapTo = closed ? 0.f : 12.f;
    Hall h(o);
    h.settle();
    h.placeDorvah(Vec3(5, 0, 10));
    h.placePlayer(Vec3(15, 0, 10));
    h.world.step(kFrame);  // the agent takes up her new place
    // With the wall closed a path could still lead part of the way towards him, and that must not
    // count as reaching him.
    EXPECT_EQ(h.dorvah->IsPlayerReachable(), !closed);
  }
}

TEST(DorvahStun, AStunnedEnemyStaysDownUntilReset) {
  Hall h;
  h.settle();
  // Sight of the player is set before the stun, so that staying down is tested while she has a
  // reason to chase.
  h.eyes->Visible = true;
  h.dorvah->StunEnemy();
  run(h.world, 5.f);
  EXPECT_TRUE(h.dorvah->Stunning);
  EXPECT_FALSE(h.agent->enabled());
  EXPECT_TRUE(h.eyes->Hiding);
  EXPECT_TRUE(h.dorvah->aiAnim->getBool("Stun"));
  EXPECT_FALSE(h.days->InProgress);
  h.dorvah->ResetAI();
  // Just past the half second that a reset takes to release her.
  run(h.world, 0.6f);
  EXPECT_FALSE(h.dorvah->Stunning);
  EXPECT_TRUE(h.agent->enabled());
  EXPECT_FALSE(h.eyes->Hiding);
  EXPECT_FALSE(h.dorvah->aiAnim->getBool("Stun"));
}

TEST(DorvahPlanks, APlankSheWalksIntoFallsAndNoLongerStopsThePlayer) {
  Hall h;
  h.settle();
  h.blindfold(false);
  Object& plank = h.world.create("Plank");
  plank.setTag("Interactable");
  plank.transform().setPosition(Vec3(12, 1, 12));
  plank.add<BoxCollider>().size = Vec3(1.2f, 0.2f, 0.1f);
  Rigidbody& rb = plank.add<Rigidbody>();
  // Kinematic, the plank hangs in the air at 1 m until something lets it go.
  rb.isKinematic = true;
  run(h.world, 0.1f);
  // Shows that the plank holds by itself, so the fall below is her doing.
  EXPECT_TRUE(rb.isKinematic);
  h.placeDorvah(Vec3(12, 0, 12));
  run(h.world, 0.1f);
  EXPECT_FALSE(rb.isKinematic);
  EXPECT_EQ(plank.tag(), "Untagged");
  PhysicsWorld& physics = h.world.service<PhysicsWorld>();
  EXPECT_TRUE(physics.isIgnoring(*plank.get<Collider>(), *h.player->get<CharacterController>()));
}

}  // namespace
}  // namespace lk::enemies_test

namespace lk::enemies_test {
namespace {

TEST(DorvahDebug, TheOverlaysShowHerSightLineWhereSheGoesAndHerFlags) {
  Hall h;
  h.settle();
  h.placeDorvah(Vec3(5, 0, 5));
  h.placePlayer(Vec3(5, 0, 12));
  DebugDraw& draw = h.world.service<DebugDraw>();
  std::vector<DebugLine> lines;
  std::vector<DebugLabel> labels;
  // The hook copies both lists while the Draw stage runs. It holds the two vectors by reference,
  // so they have to outlive every step taken here.
  h.world.addStageHook(Stage::Draw, [&](float) {
    lines = draw.lines();
    labels = draw.labels();
  });
  h.world.step(kFrame);
  EXPECT_TRUE(lines.empty()) << "nothing while the overlays are off";
  for (const char* o : {"sight", "paths", "enemies"}) draw.setOverlay(o, true);
  h.world.step(kFrame);
  // Her eyes are left working in this test: he stands 7 m straight ahead of her, and she must
  // really see him for the sight line to be red.
  ASSERT_TRUE(h.dorvah->chasing);
  const auto red = [](const DebugLine& l) { return l.color.r > 0.9f && l.color.g < 0.2f; };
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), red)) << "a red line: she sees him";
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const DebugLine& l) {
    // A post is recognised as a line that starts at her destination and rises from it.
    return flat(l.from, h.dorvah->destination()) < 0.01f && l.to.y > l.from.y;
  })) << "a post where she is heading";
  ASSERT_FALSE(labels.empty());
  EXPECT_NE(labels.back().text.find("chasing"), std::string::npos) << labels.back().text;
}

}  // namespace
}  // namespace lk::enemies_test

namespace lk::enemies_test {
namespace {

// The puzzle manager as the enemy reads it: the ending's flags.
class PuzzlesManager : public Behaviour<PuzzlesManager, PuzzlesModel> {
 public:
  void TextFadeOut() override {}
  void ItemFellPopUp() override {}
  void EnterGasZone() override {}
  void inspect(Inspector& in) override { inspectPuzzles(in); }
};

TEST(DorvahFacing, SheTurnsToFaceAPlayerWhoLooksAtHerFromCloseBy) {
  for (bool inCol : {false, true}) {
    SCOPED_TRACE(inCol ? "from a CP volume" : "in the open");
    Hall h;
    h.settle();
    h.blindfold(false);
    // The sight component is switched off first, so that the value written next is not replaced by
    // a real look.
    h.dorvah->PlayerSee->setEnabled(false);
    h.dorvah->PlayerSee->Visible = true;
    run(h.world, 12.f);  // she has reached SpawnLocation and idles there
    ASSERT_TRUE(h.dorvah->PreparingForWalking);
    const Vec3 at = h.dorvahObject->transform().position();
    // Turned to face +x while he stands towards +z, so she starts a quarter turn away from him.
    h.placeDorvah(at, 90.f);
    h.placePlayer(at + Vec3(0.f, 0.f, 2.5f));
    h.movement->InCol = inCol;
    run(h.world, 1.f);
    // Close to 1 when she faces him and 0 when she has not turned at all.
    const float facing = glm::dot(h.dorvahObject->transform().forward(), Vec3(0.f, 0.f, 1.f));
    if (inCol)
      EXPECT_LT(facing, 0.2f);
    else
      EXPECT_GT(facing, 0.95f);
    EXPECT_LE(flat(h.dorvahObject->transform().position(), at), 0.05f) << "without moving";
  }
}

TEST(DorvahEnding, SheTakesTheEndingsPoseAndStaysThere) {
  for (bool train : {false, true}) {
    SCOPED_TRACE(train ? "train ending" : "door ending");
    Hall h;
    PuzzlesManager* puzzles = nullptr;
    h.build();
    // Added after build, so the manager and the two pose objects are handed to her below by hand.
    puzzles = &h.world.findPath("GameController")->add<PuzzlesManager>();
    h.dorvah->Puzzles = puzzles;
    Object& door = h.world.create("DorvahDoorPos");
    door.transform().setPosition(Vec3(15, 0, 15));
    Object& trainPos = h.world.create("DorvahTrainPos");
    trainPos.transform().setPosition(Vec3(16, 0, 3));
    // Turned half round so that the two poses face opposite ways and the check on her facing can
    // tell them apart.
    trainPos.transform().setRotation(glm::angleAxis(glm::radians(180.f), kUp));
    h.dorvah->DorvahDoorPos = door;
    h.dorvah->DorvahTrainPos = trainPos;
    run(h.world, 0.6f);
    puzzles->Ending = true;
    // Set in both passes, so the train pass also shows that TrainEnd takes precedence when both
    // flags are up.
    puzzles->DoorEnd = true;
    puzzles->TrainEnd = train;
    h.dorvah->EndingState();
    run(h.world, 2.f);
    const Object& pose = train ? trainPos : door;
    EXPECT_LE(flat(h.dorvahObject->transform().position(), pose.transform().position()), 0.01f);
    // Allows her to be off by about two and a half degrees.
    EXPECT_GT(glm::dot(h.dorvahObject->transform().forward(), pose.transform().forward()), 0.999f);
    EXPECT_FALSE(h.agent->enabled());
    EXPECT_TRUE(h.eyes->Hiding);
    EXPECT_FALSE(h.days->InProgress);
  }
}

}  // namespace
}  // namespace lk::enemies_test
