// The world: every object of the running scene, the frame loop, scenes, time, the random
// generator, timed sequences and delayed calls. Platform facilities hang off it as services.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Sequence.h"
#include "platform/core/Time.h"

namespace lk {

// Where a facility's per-frame work goes in the frame:
// input → fixed steps (physics) → Update → sequences and delayed calls → LateUpdate → tweens →
// audio → draw.
enum class Stage { Input, FixedStep, Tween, Audio, Draw, EndOfFrame };

// A facility owned by the world (physics, navigation, audio ...), created on first use.
class Service {
 public:
  virtual ~Service() = default;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects
  Object& create(std::string name, Object* parent = nullptr);
  // First active object of that name, in creation order.
  Object* find(std::string_view name) const;
  Object* findWithTag(std::string_view tag) const;
  std::vector<Object*> findAllWithTag(std::string_view tag) const;
  // By "A/B/C" path from a root, or by name where only one object has it; inactive ones too.
  Object* findPath(std::string_view pathOrName) const;
  template <typename T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (Object* o : objects_)
      if (!o->destroyPending_ && (includeInactive || o->activeInHierarchy()))
        if (T* t = o->get<T>()) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Object* o : objects_)
      if (!o->destroyPending_ && (includeInactive || o->activeInHierarchy()))
        o->forEach<T>([&](T& t) { out.push_back(&t); });
    return out;
  }
  // Every object in creation order, inactive ones too.
  const std::vector<Object*>& objects() const { return objects_; }
  Object* resolve(ObjectId id) const;

  // A copy of `original` and its children; the copy's root is named "<name>(Clone)" and is
  // active. References inside the copied tree are remapped to the copy.
  Object& instantiate(const Object& original, Object* parent = nullptr);
  Object& instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                      Object* parent = nullptr);
  // Destroyed at the end of this frame, or `delay` scaled seconds later.
  void destroy(Object& object, float delay = 0.f);
  void destroy(Component& component);

  // --- scenes
  void registerScene(int index, std::function<void(World&)> builder);
  // Takes effect at the end of the frame.
  void loadScene(int index);
  // Carries out a requested load now (between frames).
  void applyPendingSceneLoad();
  int sceneIndex() const { return sceneIndex_; }
  bool hasScene(int index) const { return builders_.count(index) != 0; }

  // --- frame
  // Runs one frame of `realSeconds` real time.
  void step(float realSeconds);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }

  // A facility's hook into the frame; run in registration order within a stage.
  void addStageHook(Stage stage, std::function<void(float dt)> hook);
  template <typename T>
  T& service() {
    auto it = services_.find(std::type_index(typeid(T)));
    if (it != services_.end()) return static_cast<T&>(*it->second);
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    services_.emplace(std::type_index(typeid(T)), std::move(owned));
    serviceOrder_.push_back(&ref);
    return ref;
  }
  template <typename T>
  T* findService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // While building, Awake and OnEnable wait until the whole build is wired (scene builders and
  // copies): a builder sets fields after adding a component, as a saved scene would.
  class BuildScope {
   public:
    explicit BuildScope(World& w) : world_(w) { ++world_.building_; }
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& world_;
  };

  // --- used by Component and Object
  void startSequence(Component& owner, std::string name, Sequence sequence);
  void stopSequences(Component& owner, std::string_view name);  // empty name: all
  bool isSequenceRunning(const Component& owner, std::string_view name) const;
  void addInvoke(Component& owner, std::string name, float delay, float repeat,
                 std::function<void()> call);
  void cancelInvokes(Component& owner, std::string_view name);  // empty name: all
  bool isInvoking(const Component& owner, std::string_view name) const;
  std::uint64_t nextSerial() { return ++serialCounter_; }
  void componentAttached(Component& c);
  void activationChanged(Object& o, bool nowActive);
  void componentEnabledChanged(Component& c);
  bool building() const { return building_ > 0; }
  void resumeSequence(SequenceEntry& entry);

 private:
  struct Slot {
    std::unique_ptr<Object> object;
    std::uint32_t generation = 0;
  };
  struct Invoke {
    Component* owner;
    std::string name;
    double due;
    float repeat;  // < 0: once
    std::function<void()> call;
    bool cancelled = false;
  };
  struct DelayedDestroy {
    ObjectRef object;
    double due;
  };

  void runStage(Stage stage, float dt);
  void runFixedSteps();
  void runUpdates();
  void runLateUpdates();
  void runInvokes();
  void runSequences();
  void endOfFrame();
  void destroyNow(Object& object);
  void teardown(Object& object);
  void liveUp(Component& c);    // Awake if needed, then OnEnable
  void liveDown(Component& c);  // OnDisable
  void flushBuildQueue();
  void compact();

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Object*> objects_;        // creation order
  std::vector<Component*> components_;  // creation order
  // The components whose class has each per-frame hook, creation order.
  std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
  std::vector<Component*> awaitingStart_;  // live, Start not yet called
  std::vector<Component*> buildQueue_;
  int building_ = 0;
  std::vector<std::unique_ptr<SequenceEntry>> sequences_;
  std::vector<Invoke> invokes_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<ObjectRef> pendingDestroys_;
  std::vector<Component*> pendingComponentDestroys_;
  std::map<int, std::function<void(World&)>> builders_;
  std::optional<int> pendingScene_;
  int sceneIndex_ = -1;
  std::map<Stage, std::vector<std::function<void(float)>>> hooks_;
  std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
  std::vector<Service*> serviceOrder_;
  Time time_;
  double fixedAccumulator_ = 0;
  Random random_;
  std::uint64_t serialCounter_ = 0;
  bool needsCompact_ = false;
  bool tearingDown_ = false;
};

}  // namespace lk
