// The animator: a controller of named states (a clip, a speed, a loop flag) per layer, driven
// by bool and trigger parameters through transitions, and by play(state) from game code.
//
// It advances in its own Update, on scaled time. A trigger set by a component that updates
// later in the same frame is therefore taken on the next frame (one frame, never lost); in
// return the pose is final before LateUpdate, so HeadLookAt and other LateUpdate work see it.
// play() writes the new state's pose at once, so a sequence that plays a state between
// Update and LateUpdate is not a frame behind either.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace lk {

struct AnimatorState {
  std::string name;
  ClipPtr clip;  // null: an empty state that moves nothing and lasts a second
  float speed = 1.f;
  bool loop = false;
};

struct AnimatorCondition {
  enum class Kind { Bool, Trigger };
  Kind kind = Kind::Trigger;
  std::string parameter;
  bool value = true;  // Bool: the value that passes
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  // Normalized time of the source state (1 = its end) before the transition may be taken;
  // a looping state passes it once per loop.
  std::optional<float> exitTime;
  // Seconds over which the new state's pose blends in over the old one's (0: at once).
  float fadeDuration = 0.f;
  // An any-state transition into the state already playing restarts it only when allowed.
  bool canTransitionToSelf = false;

  AnimatorTransition& when(std::string trigger);
  AnimatorTransition& whenBool(std::string parameter, bool value);
  AnimatorTransition& afterExitTime(float normalized = 1.f);
  AnimatorTransition& fade(float seconds);
  AnimatorTransition& toSelf(bool allowed = true);
};

// The shared description an animator plays: states per layer, parameters, transitions.
class AnimatorController {
 public:
  struct Parameter {
    std::string name;
    AnimatorCondition::Kind kind;
    bool defaultValue = false;
  };
  struct Layer {
    std::vector<AnimatorState> states;  // the first is the default state
    std::vector<AnimatorTransition> transitions;
    float defaultTime = 0.f;  // normalized time the default state starts at
  };

  // --- building. States take their loop flag from the clip unless `loop` is given.
  AnimatorController& state(std::string name, ClipPtr clip, float speed = 1.f,
                            std::optional<bool> loop = std::nullopt, int layer = 0);
  AnimatorController& state(std::string name, AnimationClip clip, float speed = 1.f,
                            std::optional<bool> loop = std::nullopt, int layer = 0) {
    return state(std::move(name), share(std::move(clip)), speed, loop, layer);
  }
  // The state a layer starts in, and where in it: a door that starts shut starts at the end
  // of "Close" (normalizedTime 1), so closing it again leaves it be.
  AnimatorController& defaultState(std::string_view name, int layer = 0, float normalizedTime = 0.f);
  AnimatorController& boolean(std::string name, bool defaultValue = false);
  AnimatorController& trigger(std::string name);
  // The reference is for chaining conditions right away; it does not outlive the next add.
  // Parameters its conditions name are declared when an animator takes the controller.
  // Each frame, at most one transition is taken: those from any state first, then the
  // current state's, each group in the order added.
  AnimatorTransition& transition(std::string from, std::string to, int layer = 0);
  AnimatorTransition& fromAnyState(std::string to, int layer = 0);

  // --- reading
  const std::vector<Layer>& layers() const { return layers_; }
  const std::vector<Parameter>& parameters() const { return parameters_; }
  int stateIndex(std::string_view name, int layer) const;

 private:
  Layer& layer(int index);

  std::vector<Layer> layers_;
  std::vector<Parameter> parameters_;
};

class Animator : public Behaviour<Animator> {
 public:
  // play() without a time: restart the state, unless it is already the current one.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void inspect(Inspector& in) override;

  void setController(std::shared_ptr<const AnimatorController> controller);
  void setController(AnimatorController controller) {
    setController(std::make_shared<const AnimatorController>(std::move(controller)));
  }
  const AnimatorController* controller() const { return controller_.get(); }

  // Switches the layer to `state` at once; `normalizedTime` 0 is its start, 0.5 half way.
  // kKeepTime leaves a state that is already playing where it is (a door told to close
  // twice stays shut), and starts any other from its beginning.
  void play(std::string_view state, int layer = 0, float normalizedTime = kKeepTime);
  // Starts `state` from its beginning and blends it in over `seconds` from the pose now
  // playing. A state already playing goes on (no fade).
  void crossFade(std::string_view state, float seconds, int layer = 0);
  // How far the layer's current state has blended in: 0 just after a fade began, 1 when
  // it alone holds the pose.
  float fadeWeight(int layer = 0) const;

  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;
  // A trigger stays set until a transition that uses it is taken (or it is reset).
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool isTriggerSet(std::string_view name) const;

  // Empty when the layer has no state (no controller, or a layer it does not have).
  const std::string& currentState(int layer = 0) const;
  bool isInState(std::string_view name, int layer = 0) const { return currentState(layer) == name; }
  // Passes of the current state's clip so far: 0.5 half way, 1 at the end, 2.25 a quarter
  // into the third pass of a loop. A non-looping state goes on counting past 1.
  float normalizedTime(int layer = 0) const;

  float speed = 1.f;  // playback multiplier for every layer, >= 0
  // Off: a disabled or deactivated animator starts again from its default state with its
  // parameters at their defaults, as when the scene loaded.
  bool keepStateOnDisable = false;

 private:
  // The controller resolved to indices once, so a frame does no name lookups.
  struct Param {
    std::string name;
    AnimatorCondition::Kind kind;
    bool defaultValue;
    bool value;  // a bool's value, or whether a trigger is set
  };
  struct Condition {
    int param;
    bool value;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    std::vector<Condition> conditions;
    std::optional<float> exitTime;
    bool toSelf;
    float fade;  // seconds
  };
  struct LayerRun {
    int state = -1;
    Playhead head;
    // The state fading out under `state`, while a cross-fade lasts; its events no longer fire.
    int fadingState = -1;
    Playhead fadingHead;
    double fadeElapsed = 0, fadeDuration = 0;  // seconds
    std::vector<ClipBinding> bindings;  // per state of the layer
    double sampledTime = -1;  // the pose last written; a held pose is not rewritten
    int sampledState = -1;
    unsigned sampledEpoch = 0;
  };

  void compile();
  void reset();
  void enter(int layer, int state, float normalizedTime, float fadeSeconds = 0.f);
  int stateIndexOrWarn(std::string_view state, int layer);
  void stepLayer(int layer, double dt);
  bool transitionReady(const Transition& t, const LayerRun& run, double before) const;
  void writePose(int layer);
  int findParam(std::string_view name, AnimatorCondition::Kind kind, const char* use) const;
  const AnimatorState* stateOf(int layer) const;
  const AnimatorState* stateAt(int layer, int state) const;
  static double lengthOf(const AnimatorState& s);

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Param> params_;
  std::vector<std::vector<Transition>> transitions_;  // per layer
  std::vector<LayerRun> layers_;
  unsigned epoch_ = 0;        // bumped by every state change, so events can tell
  bool wasDisabled_ = false;  // OnDisable came since the last OnEnable
  mutable std::vector<std::string> warned_;
  std::vector<const AnimationClip::Event*> due_;
};

}  // namespace lk
