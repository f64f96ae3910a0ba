/*
 * Runs the object world: slots own the objects, flat lists in creation order drive the callbacks,
 * and step() moves the clocks and passes through the frame's stages. Components enter through
 * componentAttached, and liveUp and liveDown decide when Awake, OnEnable and OnDisable run; Start
 * waits for the next runUpdates pass. Sequences and delayed calls belong to a component and are
 * mostly marked cancelled first, then erased once no loop is walking them. Destruction is queued
 * as well: endOfFrame runs the callbacks, clears the raw pointers from the lists and only then
 * frees memory. Scene loads reuse that path, and BuildScope holds back Awake until a scene or a
 * copy is wired.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/Log.h"

namespace lk {
namespace {
// Clocks are sums of frame times, so they can land a hair short of a deadline: ten double
// additions of 0.1 give 0.9999999999999999, not 1. The tolerance makes such a wait due now instead
// of a frame later.
constexpr double kTimeEpsilon = 1e-9;
constexpr int kMaxFixedStepsPerFrame = 8;  // beyond this a slow frame drops physics time
}  // namespace

World::World() = default;

World::~World() {
  tearingDown_ = true;
  // Only roots are queued, because teardown walks down to the children itself.
  for (Object* o : objects_)
    if (!o->parent()) pendingDestroys_.push_back(o->ref());
  endOfFrame();
  sequences_.clear();
  invokes_.clear();
  // Services go last, newest first: objects' OnDestroy may still have used them.
  hooks_.clear();
  // Reverse creation order matters between services too. One that asks for another in its
  // constructor is recorded after it, since service() records an instance once it is constructed,
  // and so it is freed before the one it depends on.
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) {
    for (auto s = services_.begin(); s != services_.end(); ++s)
      if (s->second.get() == *it) {
        services_.erase(s);
        break;
      }
  }
}

World::BuildScope::~BuildScope() {
  // Only the outermost scope flushes. A copy made inside a scene builder therefore wakes together
  // with the rest of the scene, not when its own scope ends.
  if (--world_.building_ == 0) world_.flushBuildQueue();
}

// ---------------------------------------------------------------- objects

Object& World::create(std::string name, Object* parent) {
  std::uint32_t index;
  // Freed slots are reused last in, first out, which keeps slots_ as small as the peak object
  // count.
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& slot = slots_[index];
  // Each reuse gets a new generation, so an id kept from an earlier occupant no longer resolves.
  // Zero is skipped on wrap-around because resolve() treats it as "no object".
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;
  slot.object = std::make_unique<Object>(*this, ObjectId{index, slot.generation}, std::move(name));
  Object& o = *slot.object;
  objects_.push_back(&o);
  if (parent) o.transform().setParent(&parent->transform(), false);
  return o;
}

Object* World::resolve(ObjectId id) const {
  // Generation 0 and an index out of range both yield null, so callers can pass an empty or stale
  // id.
  if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[id.index];
  return slot.generation == id.generation ? slot.object.get() : nullptr;
}

Object* World::find(std::string_view name) const {
  for (Object* o : objects_)
    if (!o->destroyPending_ && o->activeInHierarchy() && o->name() == name) return o;
  return nullptr;
}

Object* World::findWithTag(std::string_view tag) const {
  for (Object* o : objects_)
    if (!o->destroyPending_ && o->activeInHierarchy() && o->tag() == tag) return o;
  return nullptr;
}

std::vector<Object*> World::findAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (Object* o : objects_)
    if (!o->destroyPending_ && o->activeInHierarchy() && o->tag() == tag) out.push_back(o);
  return out;
}

Object* World::findPath(std::string_view path) const {
  if (path.find('/') == std::string_view::npos) {
    Object* only = nullptr;
    for (Object* o : objects_) {
      if (o->destroyPending_ || o->name() != path) continue;
      if (only) return nullptr;  // ambiguous
      only = o;
    }
    return only;
  }
  // For "A/B/C" the root must be named "A" and child() gets "B/C". With several roots named "A"
  // the search goes on until one of them has that child.
  auto slash = path.find('/');
  std::string_view root = path.substr(0, slash);
  for (Object* o : objects_)
    if (!o->destroyPending_ && !o->parent() && o->name() == root)
      if (Object* found = o->child(path.substr(slash + 1))) return found;
  return nullptr;
}

namespace {
// Points references inside a copied tree at the copy.
class RemapVisitor : public Inspector {
 public:
  explicit RemapVisitor(const std::unordered_map<const Object*, Object*>& map) : map_(map) {}
  void field(std::string_view, ObjectRef& r) override { remap(r); }
  void field(std::string_view, std::vector<ObjectRef>& v) override {
    for (auto& r : v) remap(r);
  }
  void field(std::string_view, ComponentRefBase& r) override {
    Component* c = r.getComponent();
    if (!c) return;
    auto it = map_.find(&c->object());
    if (it == map_.end()) return;
    // The copy's component is found by position: copyTree clones components in their original
    // order, so index i in the source object corresponds to index i in the copy. A reference to a
    // component outside the copied tree returned above and keeps its target.
    const auto& from = c->object().components();
    const auto& to = it->second->components();
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
      if (from[i].get() == c) {
        r.reset(to[i].get());
        return;
      }
  }

 private:
  void remap(ObjectRef& r) {
    // Objects outside the copied tree aren't in the map, so references to them stay shared between
    // original and copy.
    auto it = map_.find(r.get());
    if (it != map_.end()) r = ObjectRef(it->second);
  }
  const std::unordered_map<const Object*, Object*>& map_;
};

Object& copyTree(World& w, const Object& from, Object* parent,
                 std::unordered_map<const Object*, Object*>& map) {
  Object& o = w.create(from.name(), parent);
  o.setTag(from.tag());
  o.setLayer(from.layer());
  o.setActive(from.activeSelf());
  o.transform().setLocalPosition(from.transform().localPosition());
  o.transform().setLocalRotation(from.transform().localRotation());
  o.transform().setLocalScale(from.transform().localScale());
  // Filled for every object before any remapping starts, since a reference may point up, down or
  // sideways in the tree.
  map[&from] = &o;
  for (const auto& c : from.components()) o.addComponent(c->clone());
  for (Transform* child : from.transform().children()) copyTree(w, child->object(), &o, map);
  return o;
}
}  // namespace

Object& World::instantiate(const Object& original, Object* parent) {
  // Without an explicit pose the copy takes the original's world pose, even under a different
  // parent.
  return instantiate(original, original.transform().position(), original.transform().rotation(), parent);
}

Object& World::instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                           Object* parent) {
  // Keeps Awake and OnEnable from running until the references are remapped and the pose is set.
  // When no outer scope is open, they run as this scope closes, before the caller gets the object
  // back.
  BuildScope scope(*this);
  std::unordered_map<const Object*, Object*> map;
  Object& root = copyTree(*this, original, parent, map);
  root.setName(original.name() + "(Clone)");
  root.transform().setPositionAndRotation(position, rotation);
  RemapVisitor remap(map);
  // Has to follow the complete copyTree call; a partly filled map would leave some references
  // pointing into the original.
  for (auto& [from, to] : map)
    for (const auto& c : to->components()) c->inspect(remap);
  root.setActive(true);
  return root;
}

void World::destroy(Object& object, float delay) {
  if (delay > 0.f) {
    // The deadline is in scaled time, so a timeScale of 0 holds it off. The object is kept as a
    // reference, not a pointer, as it may be gone by then.
    delayedDestroys_.push_back({object.ref(), time_.time + delay});
  } else {
    pendingDestroys_.push_back(object.ref());
  }
}

void World::destroy(Component& component) { pendingComponentDestroys_.push_back(&component); }

// ---------------------------------------------------------------- lifecycle

void World::componentAttached(Component& c) {
  components_.push_back(&c);
  unsigned h = c.hooks();
  // A component joins its per-frame lists once, even if it is inactive. The run loops check live_
  // instead, so enabling and disabling never has to edit these lists.
  if (h & Component::kFixedUpdate) fixedUpdaters_.push_back(&c);
  if (h & Component::kUpdate) updaters_.push_back(&c);
  if (h & Component::kLateUpdate) lateUpdaters_.push_back(&c);
  if (building_ > 0) {
    buildQueue_.push_back(&c);
  } else if (c.owner_->activeInHierarchy()) {
    liveUp(c);
  }
}

void World::liveUp(Component& c) {
  // Safe to repeat: the awoken_ and live_ flags turn a second call into a no-op. This matters
  // because a component can be in the build queue twice, once for being attached and once for its
  // object's activation.
  if (c.destroyed_ || !c.owner_->activeInHierarchy()) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // Everything is tested again because Awake may have disabled or deactivated the component, or
  // made it live through a nested call.
  if (c.enabled_ && !c.live_ && !c.destroyed_ && c.owner_->activeInHierarchy()) {
    c.live_ = true;
    // Start happens once in a component's life, so later re-enabling doesn't queue it.
    // awaitingStart_ prevents a second entry when it is toggled before Start has run.
    if (!c.started_ && !c.awaitingStart_) {
      c.awaitingStart_ = true;
      awaitingStart_.push_back(&c);
    }
    c.OnEnable();
  }
}

void World::liveDown(Component& c) {
  if (!c.live_) return;
  // Cleared before the callback, so an OnDisable that disables or deactivates again returns at the
  // check above.
  c.live_ = false;
  c.OnDisable();
}

void World::activationChanged(Object& o, bool nowActive) {
  // Index loops: a callback may add components to this object.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (nowActive) {
      if (building_ > 0) buildQueue_.push_back(&c);
      else liveUp(c);
    } else {
      liveDown(c);
      // Deactivation ends the object's sequences and delayed calls for good.
      stopSequences(c, {});
      cancelInvokes(c, {});
    }
  }
}

void World::componentEnabledChanged(Component& c) {
  if (c.enabled_) {
    // A component attached during the build is already queued, and liveUp reads enabled_ at the
    // flush, so there is nothing to do here. Disabling, unlike deactivating the object, leaves
    // sequences and delayed calls running.
    if (building_ == 0) liveUp(c);
  } else {
    liveDown(c);
  }
}

void World::flushBuildQueue() {
  while (!buildQueue_.empty()) {
    // The queue is moved out because an Awake may itself instantiate something; that inner scope
    // then fills and flushes buildQueue_ without touching the list being walked.
    auto queue = std::move(buildQueue_);
    buildQueue_.clear();
    for (Component* c : queue) liveUp(*c);
  }
}

// ---------------------------------------------------------------- sequences and delayed calls

void World::startSequence(Component& owner, std::string name, Sequence sequence) {
  if (!sequence.valid()) return;
  if (!owner.owner_->activeInHierarchy() || owner.destroyed_) {
    logWarning("Sequence ", name, " not started: ", owner.object().name(), " is inactive");
    return;
  }
  auto entry = std::make_unique<SequenceEntry>();
  entry->owner = &owner;
  entry->name = std::move(name);
  entry->root = std::move(sequence);
  // The entry lives on the heap, so this back pointer and the reference below stay valid when
  // sequences_ grows.
  entry->root.handle().promise().entry = entry.get();
  entry->leaf = entry->root.handle();
  SequenceEntry& e = *entry;
  sequences_.push_back(std::move(entry));
  // The first part of the sequence runs right here, up to its first suspension, before the caller
  // continues.
  resumeSequence(e);
}

void World::resumeSequence(SequenceEntry& e) {
  // While set, runSequences neither resumes this entry again nor erases it. The wait is reset
  // before resuming so that the old condition can't carry over to the next suspension.
  e.running = true;
  e.wait = SequenceEntry::Wait::None;
  e.until = nullptr;
  e.leaf.resume();
  e.running = false;
  if (e.root.handle().done()) e.done = true;
}

void World::stopSequences(Component& owner, std::string_view name) {
  // Only marks the entry, so a sequence may stop itself or others while they are being walked. One
  // that is running carries on to its next suspension and isn't resumed after that.
  for (auto& e : sequences_)
    if (e->owner == &owner && (name.empty() || e->name == name)) e->cancelled = true;
}

bool World::isSequenceRunning(const Component& owner, std::string_view name) const {
  for (const auto& e : sequences_)
    if (e->owner == &owner && e->name == name && !e->cancelled && !e->done) return true;
  return false;
}

void World::addInvoke(Component& owner, std::string name, float delay, float repeat,
                      std::function<void()> call) {
  if (!owner.owner_->activeInHierarchy() || owner.destroyed_) {
    logWarning("Delayed call ", name, " not scheduled: ", owner.object().name(), " is inactive");
    return;
  }
  // A negative delay counts as zero. A call added with no delay during Update, or by another
  // delayed call, still runs in this frame, because runInvokes comes later and checks the size on
  // every turn.
  invokes_.push_back({&owner, std::move(name), time_.time + std::max(0.f, delay), repeat, std::move(call)});
}

void World::cancelInvokes(Component& owner, std::string_view name) {
  for (auto& inv : invokes_)
    if (inv.owner == &owner && (name.empty() || inv.name == name)) inv.cancelled = true;
}

bool World::isInvoking(const Component& owner, std::string_view name) const {
  for (const auto& inv : invokes_)
    if (inv.owner == &owner && inv.name == name && !inv.cancelled) return true;
  return false;
}

void World::runInvokes() {
  const double now = time_.time;
  for (std::size_t i = 0; i < invokes_.size(); ++i) {
    if (invokes_[i].cancelled || invokes_[i].due > now + kTimeEpsilon) continue;
    auto call = invokes_[i].call;  // the vector may grow while it runs
    if (invokes_[i].repeat >= 0.f) {
      // Counted from now and not from the old deadline, so missed repeats aren't caught up: with a
      // repeat of 0.5, a call due at 2.0 but run at 2.03 is next due at 2.53. The minimum keeps a
      // repeat of 0 from firing again while scaled time stands still.
      invokes_[i].due = now + std::max(invokes_[i].repeat, 1e-6f);
    } else {
      // Marked before the call runs, so isInvoking no longer counts this entry and the call can
      // schedule itself again under the same name.
      invokes_[i].cancelled = true;
    }
    call();
  }
  std::erase_if(invokes_, [](const Invoke& inv) { return inv.cancelled; });
}

void World::runSequences() {
  // Sequences started during the pass already ran their first part in startSequence, so they are
  // left for the next frame.
  const std::size_t count = sequences_.size();
  for (std::size_t i = 0; i < count; ++i) {
    SequenceEntry& e = *sequences_[i];
    if (e.done || e.cancelled || e.running) continue;
    // Timed, frame and condition waits all need the frame count to have passed afterFrame;
    // reaching the deadline alone isn't enough.
    bool later = time_.frameCount > e.afterFrame;
    bool due = false;
    switch (e.wait) {
      case SequenceEntry::Wait::None: due = true; break;
      case SequenceEntry::Wait::Frame: due = later; break;
      case SequenceEntry::Wait::Scaled: due = later && time_.time + kTimeEpsilon >= e.resumeAt; break;
      case SequenceEntry::Wait::Unscaled:
        due = later && time_.unscaledTime + kTimeEpsilon >= e.resumeAt;
        break;
      // An empty condition counts as met, so such a sequence continues instead of waiting forever.
      case SequenceEntry::Wait::Until: due = later && (!e.until || e.until()); break;
    }
    if (due) resumeSequence(e);
  }
  std::erase_if(sequences_, [](const auto& e) { return !e->running && (e->done || e->cancelled); });
}

// ---------------------------------------------------------------- scenes

void World::registerScene(int index, std::function<void(World&)> builder) {
  builders_[index] = std::move(builder);
}

// Only the latest request is kept if several are made before the load is applied.
void World::loadScene(int index) { pendingScene_ = index; }

void World::applyPendingSceneLoad() {
  if (!pendingScene_) return;
  int index = *pendingScene_;
  // Reset before any callback or builder runs, so a load they request is kept for the next call.
  // An unknown index leaves the current scene as it is.
  pendingScene_.reset();
  auto it = builders_.find(index);
  if (it == builders_.end()) {
    logError("No scene ", index, " to load");
    return;
  }
  // Persistence is read on roots only: a persistent root keeps its whole tree, and a child's own
  // flag isn't consulted.
  for (Object* o : objects_)
    if (!o->parent() && !o->persistent()) pendingDestroys_.push_back(o->ref());
  // Frees the old objects before the builder runs, so its lookups can't find them. sceneIndex_
  // changes afterwards, which means OnDestroy still reads the old index.
  endOfFrame();
  delayedDestroys_.clear();
  sceneIndex_ = index;
  time_.sceneTime = 0;
  logInfo("Loading scene ", index);
  BuildScope scope(*this);
  it->second(*this);
}

// ---------------------------------------------------------------- frame

void World::addStageHook(Stage stage, std::function<void(float)> hook) {
  hooks_[stage].push_back(std::move(hook));
}

void World::runStage(Stage stage, float dt) {
  auto it = hooks_.find(stage);
  if (it == hooks_.end()) return;
  for (std::size_t i = 0; i < it->second.size(); ++i) it->second[i](dt);
}

void World::step(float realSeconds) {
  ++time_.frameCount;
  time_.unscaledDeltaTime = realSeconds;
  // A running average of the frame time: steady enough for a frame-rate label to read.
  time_.smoothDeltaTime = time_.smoothDeltaTime > 0.f ? time_.smoothDeltaTime + 0.2f * (realSeconds - time_.smoothDeltaTime)
                                                      : realSeconds;
  time_.unscaledTime += realSeconds;
  // With timeScale 0.5, a real 0.02 s becomes 0.01 s here, while the unscaled clock still advances
  // by 0.02.
  time_.deltaTime = realSeconds * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.sceneTime += time_.deltaTime;

  runStage(Stage::Input, time_.deltaTime);
  runFixedSteps();
  runUpdates();
  runInvokes();
  runSequences();
  runLateUpdates();
  runStage(Stage::Tween, time_.deltaTime);
  runStage(Stage::Audio, time_.deltaTime);
  runStage(Stage::Draw, time_.deltaTime);
  endOfFrame();
  // These hooks run after the freeing, so they see the world without the objects destroyed this
  // frame.
  runStage(Stage::EndOfFrame, time_.deltaTime);
  applyPendingSceneLoad();
}

void World::runFixedSteps() {
  // Time short of a full step is carried over. If fixedDeltaTime were 0.02, a 0.05 s frame would
  // run two steps and leave 0.01 for the next.
  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    const std::size_t count = fixedUpdaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
      Component* c = fixedUpdaters_[i];
      // Fixed steps come before runUpdates in the frame, so a component gets its first FixedUpdate
      // in the frame after its Start at the earliest.
      if (c->live_ && c->started_ && !c->destroyed_) c->FixedUpdate();
    }
    runStage(Stage::FixedStep, time_.fixedDeltaTime);
    if (++steps == kMaxFixedStepsPerFrame) {
      // Dropping the backlog stops slow frames from piling up ever more steps. With a step of
      // 0.02, a 0.5 s frame simulates 0.16 s and discards 0.34.
      fixedAccumulator_ = 0;
      break;
    }
  }
}

void World::runUpdates() {
  // Start first for everything that came alive before this frame; what comes alive during
  // the pass starts next frame.
  const std::size_t pending = awaitingStart_.size();
  for (std::size_t i = 0; i < pending; ++i) {
    Component* c = awaitingStart_[i];
    // Cleared even if Start is skipped below: a component that was disabled in the meantime leaves
    // the list, and its next liveUp queues it again.
    c->awaitingStart_ = false;
    if (c->live_ && !c->started_ && !c->destroyed_) {
      c->started_ = true;
      c->Start();
    }
  }
  // Removes only the entries handled above; those added by a Start callback sit behind them and
  // stay.
  awaitingStart_.erase(awaitingStart_.begin(), awaitingStart_.begin() + static_cast<std::ptrdiff_t>(pending));
  const std::size_t count = updaters_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = updaters_[i];
    if (c->live_ && c->started_ && !c->destroyed_) c->Update();
  }
}

void World::runLateUpdates() {
  const std::size_t count = lateUpdaters_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = lateUpdaters_[i];
    if (c->live_ && c->started_ && !c->destroyed_) c->LateUpdate();
  }
}

void World::teardown(Object& o) {
  // An object can be queued twice, or both directly and through its parent; the flag makes sure
  // its callbacks run once.
  if (o.destroyPending_) return;
  o.destroyPending_ = true;
  // Two passes, so every component of the object has had OnDisable before the first OnDestroy. A
  // component that never woke gets no OnDestroy.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    liveDown(c);
    stopSequences(c, {});
    cancelInvokes(c, {});
  }
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.awoken_ && !c.destroyed_) c.OnDestroy();
    c.destroyed_ = true;
  }
  // A copy, because the callbacks may change the child list during the walk.
  auto children = o.transform().children();
  for (Transform* child : children) teardown(child->object());
}

void World::endOfFrame() {
  const double now = time_.time;
  for (auto& d : delayedDestroys_)
    if (d.due <= now + kTimeEpsilon) {
      pendingDestroys_.push_back(d.object);
      // The emptied reference marks the entry for the erase below.
      d.object = ObjectRef();
    }
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
  if (pendingDestroys_.empty() && pendingComponentDestroys_.empty()) return;

  // First every callback (which may ask for more destruction), then the freeing, so that no
  // callback ever meets a freed object.
  std::unordered_set<Component*> doomedComponents;
  while (!pendingDestroys_.empty() || !pendingComponentDestroys_.empty()) {
    auto objects = std::move(pendingDestroys_);
    pendingDestroys_.clear();
    for (ObjectRef& r : objects)
      if (Object* o = r.get()) teardown(*o);
    auto comps = std::move(pendingComponentDestroys_);
    pendingComponentDestroys_.clear();
    for (Component* c : comps) {
      // Skips components queued twice and those whose object was just torn down.
      if (c->destroyed_ || doomedComponents.count(c)) continue;
      liveDown(*c);
      stopSequences(*c, {});
      cancelInvokes(*c, {});
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
      doomedComponents.insert(c);
    }
  }

  std::unordered_set<Object*> doomed;
  for (Object* o : objects_)
    if (o->destroyPending_) doomed.insert(o);
  // Adds the components that went down with their objects. From here on each list of raw Component
  // pointers must drop them before anything is freed; a new list of that kind needs its own erase
  // here.
  for (Component* c : components_)
    if (c->destroyed_) doomedComponents.insert(c);
  std::erase_if(sequences_, [&](const auto& e) { return doomedComponents.count(e->owner) != 0; });
  std::erase_if(invokes_, [&](const Invoke& inv) { return doomedComponents.count(inv.owner) != 0; });
  std::erase_if(objects_, [&](Object* o) { return doomed.count(o) != 0; });
  auto doomedComponent = [&](Component* c) { return doomedComponents.count(c) != 0; };
  std::erase_if(components_, doomedComponent);
  std::erase_if(fixedUpdaters_, doomedComponent);
  std::erase_if(updaters_, doomedComponent);
  std::erase_if(lateUpdaters_, doomedComponent);
  std::erase_if(awaitingStart_, doomedComponent);
  std::erase_if(buildQueue_, [&](Component* c) { return doomedComponents.count(c) != 0; });
  // Components destroyed on their own leave their (surviving) object now.
  for (Component* c : std::vector<Component*>(doomedComponents.begin(), doomedComponents.end())) {
    Object* owner = c->owner_;
    // Components of a doomed object are freed along with it, so only those with a surviving owner
    // are removed one by one.
    if (doomed.count(owner)) continue;
    std::erase_if(owner->components_, [c](const auto& p) { return p.get() == c; });
  }
  for (Object* o : doomed) {
    Object* parent = o->parent();
    // A doomed parent takes its child list with it; only a survivor has to forget the child. This
    // loop reads parent pointers, so it must finish before the next one frees objects.
    if (parent && !doomed.count(parent)) {
      auto& siblings = parent->transform_.children_;
      std::erase(siblings, &o->transform_);
    }
  }
  for (Object* o : doomed) {
    Slot& slot = slots_[o->id().index];
    // Ids handed out for this object stop matching at once. For a fresh slot the object had
    // generation 1, the empty slot holds 2 and the next occupant gets 3.
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(o->id().index);
    slot.object.reset();
  }
}

}  // namespace lk
