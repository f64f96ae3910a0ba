// Engine semantics the game relies on, on tiny scenes.
#include <gtest/gtest.h>

#include "tests/unit/test_frames.h"

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace lk {
namespace {

// Records every callback it receives, in order, into a shared journal.
class Recorder : public Behaviour<Recorder> {
 public:
  // The journal is borrowed, not owned. Without one the recorder only counts, which is enough for
  // tests that look at updates or bumps.
  explicit Recorder(std::vector<std::string>* journal = nullptr, std::string id = "r")
      : journal_(journal), id_(std::move(id)) {}
  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  // Counted and not noted, so that the journal stays a short list however many frames are run.
  void Update() override { ++updates; }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override { note("OnDestroy"); }
  void inspect(Inspector& in) override {
    in.field("updates", updates);
    in.field("speed", speed);
    in.field("target", target);
    // The name under which both invoke("Bump", ...) and callOp(r, "Bump") reach this action.
    in.op("Bump", [this] { ++bumps; });
  }
  int updates = 0;
  int bumps = 0;
  float speed = 1.5f;
  ObjectRef target;

 private:
  void note(const char* what) {
    if (journal_) journal_->push_back(id_ + "." + what);
  }
  std::vector<std::string>* journal_;
  std::string id_;
};

TEST(Lifecycle, HooksRunInOrderAcrossAFrameAndADestroy) {
  std::vector<std::string> journal;  // outlives the world, which still reports to it
  World w;
  Object& o = w.create("A");
  o.add<Recorder>(&journal);
  // Both hooks have already run inside add(), before any frame; Start waits for the first step.
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  w.step(kFrame);
  // Start and the first Update fall in the same frame, with Start noted and one update counted
  // after a single step.
  EXPECT_EQ(journal.back(), "r.Start");
  EXPECT_EQ(o.get<Recorder>()->updates, 1);
  w.destroy(o);
  EXPECT_NE(w.find("A"), nullptr) << "destroy waits for the end of the frame";
  w.step(kFrame);
  EXPECT_EQ(w.find("A"), nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.OnDisable",
                                               "r.OnDestroy"}));
}

TEST(Lifecycle, ComponentsOnAnInactiveObjectAwakeOnFirstActivation) {
  std::vector<std::string> journal;  // outlives the world, which still reports to it
  World w;
  Object& parent = w.create("Parent");
  // Switched off before the child exists, so the recorder is added to an object that is inactive
  // only through its parent. The child's own flag stays true, which is why activating the parent
  // alone is enough to wake it.
  parent.setActive(false);
  Object& child = w.create("Child", &parent);
  child.add<Recorder>(&journal);
  w.step(kFrame);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.setActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST(Lifecycle, ABuildWiresFieldsBeforeAwake) {
  World w;
  struct Probe : Behaviour<Probe> {
    // The three values tell the outcomes apart: -1 means Awake has not run, 0 that it ran before
    // the field was set, and 7 that it ran afterwards.
    float seen = -1, value = 0;
    void Awake() override { seen = value; }
  };
  Probe* p;
  {
    // While the scope is open Awake is held back, and closing it lets Awake run. The assignment
    // must therefore stay inside the braces, with the check after them.
    World::BuildScope scope(w);
    p = &w.create("P").add<Probe>();
    p->value = 7;
  }
  EXPECT_EQ(p->seen, 7);
}

TEST(Lifecycle, DisabledComponentGetsNoUpdates) {
  World w;
  auto& r = w.create("A").add<Recorder>();
  r.setEnabled(false);
  run(w, 0.5f);
  EXPECT_EQ(r.updates, 0);
  r.setEnabled(true);
  w.step(kFrame);
  // Exactly one: the frames missed while disabled are not made up for.
  EXPECT_EQ(r.updates, 1);
}

TEST(Find, IgnoresInactiveObjectsAndKeepsCreationOrder) {
  World w;
  Object& first = w.create("Door");
  Object& second = w.create("Door");
  second.setTag("Interactable");
  first.setActive(false);
  EXPECT_EQ(w.find("Door"), &second);
  // Activating the first door again puts it back in front, as the order is that of creation and
  // not of activation.
  first.setActive(true);
  EXPECT_EQ(w.find("Door"), &first);
  EXPECT_EQ(w.findWithTag("Interactable"), &second);
  Object& holder = w.create("Holder");
  w.create("Hidden", &holder);
  holder.setActive(false);
  EXPECT_EQ(w.find("Hidden"), nullptr);
  EXPECT_NE(w.findPath("Holder/Hidden"), nullptr) << "paths reach inactive objects";
  // Both doors are active at the root here, so the bare name fits two objects and the path gives
  // null, where find() would take the first.
  EXPECT_EQ(w.findPath("Door"), nullptr) << "an ambiguous name is no path";
  Object& box = w.create("Box");
  w.create("handler", &box);
  Object& secondHandler = w.create("handler", &box);
  w.create("Knob", &secondHandler);
  EXPECT_EQ(w.findPath("Box/handler#2"), &secondHandler) << "#N picks one of same-named siblings";
  EXPECT_NE(w.findPath("Box/handler#2/Knob"), nullptr);
  // Numbering starts at 1 and there are two handlers, so a third gives null and does not fall back
  // to another.
  EXPECT_EQ(w.findPath("Box/handler#3"), nullptr);
}

class Badge final : public Behaviour<Badge> {
 public:
  explicit Badge(int n = 0) : number(n) {}
  int number;
};
class Sign : public Behaviour<Sign> {};
// Sign is named as the base in the template arguments, which makes a lookup for Sign accept an
// ExitSign.
class ExitSign : public Behaviour<ExitSign, Sign> {};

// A final type is matched by its exact type and a remembered lookup skips the search: both
// must still find what a search finds, as components come and go.
TEST(Find, ComponentLookupsFindTheFirstLiveOneOfTheirTypeAsComponentsComeAndGo) {
  World w;
  Object& o = w.create("Holder");
  // Other types are added first so that the badge lookups have components to pass over.
  o.add<Recorder>();
  o.add<ExitSign>();
  Badge& first = o.add<Badge>(1);
  Badge& second = o.add<Badge>(2);
  EXPECT_EQ(o.get<Sign>(), o.get<ExitSign>()) << "a base type finds its subclass";
  EXPECT_EQ(o.get<Badge>(), &first);
  EXPECT_EQ(o.getAll<Badge>().size(), 2u);
  CachedGet<Badge> cached;
  EXPECT_EQ(cached.of(&o), &first);
  // The same question again, this time answered from what the first call remembered.
  EXPECT_EQ(cached.of(&o), &first);
  w.destroy(first);
  EXPECT_EQ(cached.of(&o), &first) << "it goes at the end of the frame";
  w.step(1.f / 60.f);
  EXPECT_EQ(o.get<Badge>(), &second);
  // The remembered badge is gone by now, so the lookup has to notice that and search again,
  // finding the second one.
  EXPECT_EQ(cached.of(&o), &second);
  Object& other = w.create("Other");
  // Asked before the badge is added on purpose: if this miss were remembered as an answer, the
  // next lookup would still give null.
  EXPECT_EQ(cached.of(&other), nullptr);
  Badge& late = other.add<Badge>(3);
  EXPECT_EQ(cached.of(&other), &late) << "a component added after a miss is found";
  EXPECT_EQ(cached.of(&o), &second) << "another object is looked up anew";
  EXPECT_EQ(cached.of(nullptr), nullptr);
}

// A reference is to the component, not to its address: a new component that the allocator
// puts where a gone one was is not the old one, for a reference or a remembered lookup.
TEST(Find, AReferenceToAGoneComponentStaysEmptyWhenItsAddressIsTakenAgain) {
  World w;
  Object& o = w.create("Holder");
  Badge& gone = o.add<Badge>(1);
  // Kept only to be compared with later addresses; it is never read through once the badge is
  // gone.
  const void* address = &gone;
  Ref<Badge> ref(gone);
  CachedGet<Badge> cached;
  EXPECT_EQ(cached.of(&o), &gone);
  w.destroy(gone);
  w.step(kFrame);
  EXPECT_FALSE(ref);
  bool reused = false;
  // The allocator need not hand out the old address again, so up to 16 badges are tried and the
  // loop ends early on a match. The reference must be empty either way; the message only says
  // which case occurred.
  for (int i = 0; i < 16 && !reused; ++i) reused = &o.add<Badge>(2 + i) == address;
  EXPECT_FALSE(ref) << (reused ? "a new component at its address" : "");
  EXPECT_EQ(cached.of(&o), o.get<Badge>());
  // The first badge added by the loop has number 2 + 0 = 2, and it remains the first live one
  // however many followed.
  EXPECT_EQ(o.get<Badge>()->number, 2);
}

TEST(Templates, CopiesAreNamedCloneAndRemapInnerReferences) {
  World w;
  Object& tpl = w.create("Crowbar");
  Object& inner = w.create("Tip", &tpl);
  Object& outside = w.create("Outside");
  auto& r = tpl.add<Recorder>();
  // One reference points inside the template and the other outside it. In the copy the first must
  // lead to the copy's own tip, while the second must still lead to the same outside object.
  r.target = inner;
  auto& r2 = inner.add<Recorder>();
  r2.target = outside;
  // The copy below must come out active even though the template it is made from is not.
  tpl.setActive(false);

  Object& copy = w.instantiate(tpl, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
  EXPECT_EQ(copy.name(), "Crowbar(Clone)");
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(w.find("Crowbar(Clone)"), &copy);
  Object* copiedTip = copy.child("Tip");
  ASSERT_NE(copiedTip, nullptr);
  EXPECT_EQ(copy.get<Recorder>()->target.get(), copiedTip);
  EXPECT_EQ(copiedTip->get<Recorder>()->target.get(), &outside);
  EXPECT_FLOAT_EQ(copy.transform().position().y, 2.f);
  EXPECT_FALSE(tpl.activeSelf()) << "the template stays as it was";
}

TEST(Destroy, DelayedDestroyWaitsScaledTimeAndReferencesGoNull) {
  World w;
  Object& o = w.create("Ragdoll");
  ObjectRef ref = o;
  w.destroy(o, 1.f);
  // The two runs straddle the delay of 1 s: the object is still there at 0.9 s and gone at 1.1 s.
  run(w, 0.9f);
  EXPECT_TRUE(ref);
  run(w, 0.2f);
  EXPECT_FALSE(ref);
  Object& reused = w.create("Other");  // may take the freed slot
  EXPECT_FALSE(ref) << "a new object in the same slot is not the old one";
  EXPECT_EQ(ObjectRef(reused).get(), &reused);
}

TEST(Destroy, DestroyingAParentTakesItsChildren) {
  World w;
  Object& p = w.create("P");
  w.create("C", &p).add<Recorder>();
  w.destroy(p);
  w.step(kFrame);
  EXPECT_TRUE(w.objects().empty());
}

TEST(Scenes, LoadingAScenePurgesAllButPersistentObjects) {
  World w;
  w.registerScene(0, [](World& world) { world.create("Menu"); });
  w.registerScene(1, [](World& world) { world.create("GameController"); });
  w.loadScene(0);
  // Carries out the first load without stepping a frame, so the menu exists before the persistent
  // object is made.
  w.applyPendingSceneLoad();
  w.create("Ads").setPersistent(true);
  w.loadScene(1);
  EXPECT_NE(w.find("Menu"), nullptr) << "a load waits for the end of the frame";
  // The second load happens within this step: the menu is purged, the new scene is built, and the
  // persistent object lives through both.
  w.step(kFrame);
  EXPECT_EQ(w.sceneIndex(), 1);
  EXPECT_EQ(w.find("Menu"), nullptr);
  EXPECT_NE(w.find("GameController"), nullptr);
  EXPECT_NE(w.find("Ads"), nullptr);
}

// ---------------------------------------------------------------- sequences

class Sequencer : public Behaviour<Sequencer> {
 public:
  std::vector<std::string> steps;
  Sequence Timeline() {
    steps.push_back("start");
    co_await wait(1.5f);
    steps.push_back("1.5");
    // The outer sequence is held until the inner one finishes, 1 s later, so its next step comes
    // at 2.5 s.
    co_await Inner();
    steps.push_back("after inner");
    co_await nextFrame();
    steps.push_back("next frame");
  }
  Sequence Inner() {
    co_await wait(1.f);
    steps.push_back("inner");
  }
};

TEST(Sequences, RunToFirstWaitAtOnceThenFollowTheTimeline) {
  World w;
  auto& s = w.create("S").add<Sequencer>();
  // The name is just the key for asking and stopping; it need not match the method, as the test of
  // stopping by name shows.
  s.startSequence("Timeline", s.Timeline());
  EXPECT_EQ(s.steps, (std::vector<std::string>{"start"}));
  EXPECT_TRUE(s.isSequenceRunning("Timeline"));
  run(w, 1.45f);
  EXPECT_EQ(s.steps.size(), 1u);
  // Completes the 1.5 s exactly, so the wait has to end in the frame that reaches its time and not
  // in the one after.
  run(w, 0.05f);
  EXPECT_EQ(s.steps.back(), "1.5");
  // The inner wait ends here, and both its own step and the outer one's follow in the same frame;
  // a frame lost in handing back would leave "inner" last.
  run(w, 1.f);
  EXPECT_EQ(s.steps.back(), "after inner") << "an awaited sequence hands straight back";
  w.step(kFrame);
  EXPECT_EQ(s.steps.back(), "next frame");
  EXPECT_FALSE(s.isSequenceRunning("Timeline"));
}

TEST(Sequences, StopByNameEndsOnlyThatOne) {
  World w;
  auto& s = w.create("S").add<Sequencer>();
  s.startSequence("A", s.Timeline());
  s.startSequence("B", s.Inner());
  s.stopSequence("A");
  // Long enough for the stopped sequence to have added "1.5" and more, had it still been running;
  // only the second one's step at 1 s may appear.
  run(w, 3.f);
  EXPECT_EQ(s.steps, (std::vector<std::string>{"start", "inner"}));
}

TEST(Sequences, DeactivationEndsSequencesAndDelayedCallsForGood) {
  World w;
  Object& o = w.create("S");
  auto& s = o.add<Sequencer>();
  auto& r = o.add<Recorder>();
  s.startSequence("Timeline", s.Timeline());
  r.invoke("Bump", 1.f);
  run(w, 0.5f);
  // Off and on again with no frame between: the sequence and the pending call must be dropped at
  // the moment of deactivation, since no later frame would see the object inactive.
  o.setActive(false);
  o.setActive(true);
  run(w, 5.f);
  EXPECT_EQ(s.steps, (std::vector<std::string>{"start"}));
  EXPECT_EQ(r.bumps, 0);
  EXPECT_FALSE(r.isInvoking("Bump"));
}

TEST(Sequences, ASequenceThatDeactivatesItsOwnObjectStopsSafely) {
  World w;
  struct SelfStopper : Behaviour<SelfStopper> {
    int after = 0;
    Sequence Run() {
      co_await wait(0.1f);
      // The sequence ends itself while its own code is still executing, so its frame must not be
      // freed inside this call. It has to last until the next wait, and the second increment is
      // never reached.
      object().setActive(false);
      ++after;  // runs on to the next wait, then the frame is gone
      co_await wait(0.1f);
      ++after;
    }
  };
  Object& o = w.create("S");
  auto& s = o.add<SelfStopper>();
  s.startSequence("Run", s.Run());
  run(w, 1.f);
  EXPECT_EQ(s.after, 1);
}

TEST(Time, ScaleZeroFreezesScaledWaitsButNotRealtimeOnes) {
  World w;
  struct Waiter : Behaviour<Waiter> {
    bool scaled = false, real = false;
    Sequence Scaled() {
      co_await wait(0.5f);
      scaled = true;
    }
    Sequence Real() {
      co_await waitRealtime(0.5f);
      real = true;
    }
  };
  auto& s = w.create("W").add<Waiter>();
  s.startSequence("Scaled", s.Scaled());
  s.startSequence("Real", s.Real());
  w.time().timeScale = 0.f;
  // Game time stands still for these 2 s while real time passes the 0.5 s mark.
  run(w, 2.f);
  EXPECT_FALSE(s.scaled);
  EXPECT_TRUE(s.real);
  w.time().timeScale = 1.f;
  // The scaled wait gained nothing while frozen, so it needs its full 0.5 s from here.
  run(w, 0.6f);
  EXPECT_TRUE(s.scaled);
}

TEST(DelayedCalls, ByNameRepeatingAndCancelled) {
  World w;
  auto& r = w.create("R").add<Recorder>();
  r.invoke("Bump", 0.5f);
  run(w, 0.45f);
  EXPECT_EQ(r.bumps, 0);
  run(w, 0.1f);
  EXPECT_EQ(r.bumps, 1);
  int ticks = 0;
  // The action is passed in directly, so "Tick" need not be an op of the recorder; the name serves
  // for cancelling.
  r.invokeRepeating("Tick", 0.f, 0.25f, [&] { ++ticks; });
  run(w, 1.f);
  // With no initial delay, calls are due at 0, 0.25, 0.5, 0.75 and 1 s. The last falls on the very
  // edge of the run, so either 4 or 5 is accepted.
  EXPECT_GE(ticks, 4);
  EXPECT_LE(ticks, 5);
  r.cancelInvoke("Tick");
  int before = ticks;
  run(w, 1.f);
  EXPECT_EQ(ticks, before);
}

TEST(Random, WholeNumberPicksNeverReachTheUpperBound) {
  Random rng(42);
  bool sawLow = false;
  for (int i = 0; i < 10000; ++i) {
    int v = rng.range(0, 8);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 8);
    sawLow |= v == 0;
  }
  EXPECT_TRUE(sawLow);
  // An empty range gives its lower bound, so a pick from no choices still returns a value.
  EXPECT_EQ(rng.range(3, 3), 3);
  for (int i = 0; i < 10000; ++i) {
    float f = rng.range(2.f, 3.f);
    ASSERT_GE(f, 2.f);
    // For fractions the upper bound is allowed, unlike for whole numbers.
    ASSERT_LE(f, 3.f);
  }
}

TEST(Inspector, ReadsWritesAndCallsByName) {
  World w;
  auto& r = w.create("R").add<Recorder>();
  std::string err;
  EXPECT_TRUE(writeField(r, "speed", "2.25", err)) << err;
  EXPECT_FLOAT_EQ(r.speed, 2.25f);
  EXPECT_FALSE(writeField(r, "speed", "fast", err));
  EXPECT_NE(err.find("number"), std::string::npos);
  EXPECT_FALSE(writeField(r, "nothing", "1", err));
  InspectedValue v;
  ASSERT_TRUE(readField(r, "speed", v));
  // Still the value of the first write, so the refused text "fast" left the field unchanged. 2.25
  // is exact in binary, which permits an exact comparison.
  EXPECT_EQ(v.number, 2.25);
  EXPECT_TRUE(callOp(r, "Bump"));
  EXPECT_EQ(r.bumps, 1);
  EXPECT_FALSE(callOp(r, "Nope"));
  EXPECT_EQ(r.typeName(), "Recorder");
}

TEST(Transform, ForwardIsLocalZAndParentsCompose) {
  World w;
  Object& p = w.create("P");
  Object& c = w.create("C", &p);
  c.transform().setLocalPosition({0, 0, 2});
  // A quarter turn about Y carries local Z onto world X, so the child's offset (0, 0, 2) becomes
  // (2, 0, 0). With the parent's own (1, 0, 0) added it stands at x = 3, z = 0.
  p.transform().setLocalRotation(eulerDegrees(0, 90, 0));
  p.transform().setLocalPosition({1, 0, 0});
  Vec3 pos = c.transform().position();
  EXPECT_NEAR(pos.x, 3.f, 1e-5f);
  EXPECT_NEAR(pos.z, 0.f, 1e-5f);
  EXPECT_NEAR(c.transform().forward().x, 1.f, 1e-5f);
  // The target is a world position: from (3, 0, 0) it lies straight along world Z, so the parent's
  // quarter turn has to be cancelled out in the child's local rotation.
  c.transform().lookAt({3, 0, 5});
  EXPECT_NEAR(c.transform().forward().z, 1.f, 1e-5f);
}

}  // namespace
}  // namespace lk

namespace lk {
namespace {

TEST(Lifecycle, OnlyTheHooksAClassDeclaresAreCalledAndStartStillComes) {
  struct LateOnly : Behaviour<LateOnly> {
    int starts = 0, lates = 0;
    void Start() override { ++starts; }
    void LateUpdate() override { ++lates; }
  };
  struct Quiet : Behaviour<Quiet> {};
  World w;
  auto& late = w.create("L").add<LateOnly>();
  auto& quiet = w.create("Q").add<Quiet>();
  // The class declares Start as well, yet only LateUpdate shows in the mask. Start is still called
  // once, so it does not depend on these bits.
  EXPECT_EQ(late.hooks(), Component::kLateUpdate);
  EXPECT_EQ(quiet.hooks(), 0u);
  run(w, 0.5f);
  EXPECT_EQ(late.starts, 1);
  // Half a second is 30 frames, with one call in each, the first frame included.
  EXPECT_EQ(late.lates, 30);
  late.setEnabled(false);
  w.step(kFrame);
  EXPECT_EQ(late.lates, 30);
}

}  // namespace
}  // namespace lk
