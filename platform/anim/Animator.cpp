/*
 * Runs a layered state machine over animation clips. A controller describes states, parameters and
 * transitions by name; the animator compiles those names into indexes, keeps a playhead and an
 * optional fade for each layer, and steps the layers in order on each update. A step advances
 * time, fires events, takes at most one transition and otherwise writes the pose. Every state
 * change goes through enter(), which bumps a shared epoch counter. Event operations may change
 * states or swap the controller, so a step compares that counter and the controller before it
 * touches its layer again.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"

namespace lk {

// --- transitions and controller

AnimatorTransition& AnimatorTransition::when(std::string trigger) {
  conditions.push_back({AnimatorCondition::Kind::Trigger, std::move(trigger), true});
  return *this;
}

AnimatorTransition& AnimatorTransition::whenBool(std::string parameter, bool value) {
  conditions.push_back({AnimatorCondition::Kind::Bool, std::move(parameter), value});
  return *this;
}

AnimatorTransition& AnimatorTransition::afterExitTime(float normalized) {
  exitTime = normalized;
  return *this;
}

AnimatorTransition& AnimatorTransition::fade(float seconds) {
  fadeDuration = seconds;
  return *this;
}

AnimatorTransition& AnimatorTransition::toSelf(bool allowed) {
  canTransitionToSelf = allowed;
  return *this;
}

AnimatorController::Layer& AnimatorController::layer(int index) {
  // Asking for a layer creates it together with the ones below it, so building calls may name
  // layers in any order.
  if (index < 0) index = 0;
  if (static_cast<std::size_t>(index) >= layers_.size()) layers_.resize(static_cast<std::size_t>(index) + 1);
  return layers_[static_cast<std::size_t>(index)];
}

AnimatorController& AnimatorController::state(std::string name, ClipPtr clip, float speed,
                                              std::optional<bool> loop, int layerIndex) {
  // An explicit choice wins, then the clip's own flag; a state with neither does not loop.
  bool loops = loop.value_or(clip ? clip->loop() : false);
  AnimatorState s{std::move(name), std::move(clip), speed, loops};
  auto& states = layer(layerIndex).states;
  for (AnimatorState& existing : states)
    if (existing.name == s.name) {
      // Replaced in place, so the state keeps its position; the one at index 0 is where the layer
      // starts.
      existing = std::move(s);
      return *this;
    }
  states.push_back(std::move(s));
  return *this;
}

AnimatorController& AnimatorController::defaultState(std::string_view name, int layerIndex,
                                                     float normalizedTime) {
  // Stored before the name is checked, so the start time changes even when the state is not found.
  layer(layerIndex).defaultTime = normalizedTime;
  auto& states = layer(layerIndex).states;
  auto it = std::find_if(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == name; });
  if (it == states.end()) {
    logError("AnimatorController: no state \"", name, "\" to start in");
    return *this;
  }
  // The starting state is simply the first one. Choosing C from A, B, C gives C, A, B. This shifts
  // indexes, which is harmless because transitions hold names until compile() resolves them.
  std::rotate(states.begin(), it, it + 1);
  return *this;
}

AnimatorController& AnimatorController::boolean(std::string name, bool defaultValue) {
  for (Parameter& p : parameters_)
    if (p.name == name) {
      p = {std::move(name), AnimatorCondition::Kind::Bool, defaultValue};
      return *this;
    }
  parameters_.push_back({std::move(name), AnimatorCondition::Kind::Bool, defaultValue});
  return *this;
}

AnimatorController& AnimatorController::trigger(std::string name) {
  for (Parameter& p : parameters_)
    if (p.name == name) {
      p = {std::move(name), AnimatorCondition::Kind::Trigger, false};
      return *this;
    }
  parameters_.push_back({std::move(name), AnimatorCondition::Kind::Trigger, false});
  return *this;
}

AnimatorTransition& AnimatorController::transition(std::string from, std::string to, int layerIndex) {
  auto& list = layer(layerIndex).transitions;
  list.push_back(AnimatorTransition{});
  list.back().from = std::move(from);
  list.back().to = std::move(to);
  // Finish the when(), fade() and similar calls on this reference before adding another transition
  // to the layer, since the list may reallocate.
  return list.back();
}

AnimatorTransition& AnimatorController::fromAnyState(std::string to, int layerIndex) {
  // An empty source name stands for any state; compile() turns it into -1.
  return transition("", std::move(to), layerIndex);
}

int AnimatorController::stateIndex(std::string_view name, int layerIndex) const {
  if (layerIndex < 0 || static_cast<std::size_t>(layerIndex) >= layers_.size()) return -1;
  const auto& states = layers_[static_cast<std::size_t>(layerIndex)].states;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// --- animator

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  // Must come before reset(), which restores the parameters built here and enters the starting
  // states.
  compile();
  reset();
}

// Turns names into indexes once, so that stepping compares integers instead of strings. Later
// additions to the controller have no effect on the compiled lists until setController() runs
// again.
void Animator::compile() {
  params_.clear();
  transitions_.clear();
  if (!controller_) return;
  for (const auto& p : controller_->parameters()) params_.push_back({p.name, p.kind, p.defaultValue, p.defaultValue});
  const auto& layers = controller_->layers();
  transitions_.resize(layers.size());
  for (std::size_t l = 0; l < layers.size(); ++l) {
    const int layer = static_cast<int>(l);
    for (const AnimatorTransition& t : layers[l].transitions) {
      int from = t.from.empty() ? -1 : controller_->stateIndex(t.from, layer);
      int to = controller_->stateIndex(t.to, layer);
      // For `from`, -1 can mean any state or an unknown name, so the name itself has to tell the
      // two apart. A transition with an unknown state is logged and dropped, and the others still
      // work.
      if ((!t.from.empty() && from < 0) || to < 0) {
        logError("Animator on ", object().path(), ": transition \"", t.from, "\" -> \"", t.to,
                 "\" names a state the controller lacks");
        continue;
      }
      Transition compiled{from, to, {}, t.exitTime, t.canTransitionToSelf, std::max(0.f, t.fadeDuration)};
      for (const AnimatorCondition& c : t.conditions) {
        auto it = std::find_if(params_.begin(), params_.end(), [&](const Param& p) { return p.name == c.parameter; });
        if (it == params_.end()) {
          // A parameter used in a condition but never declared is created as false, so setBool()
          // or setTrigger() will find it. The push may reallocate, which is why the iterator is
          // taken again.
          params_.push_back({c.parameter, c.kind, false, false});
          it = params_.end() - 1;
        } else if (it->kind != c.kind) {
          logError("Animator on ", object().path(), ": parameter \"", c.parameter,
                   "\" is used both as a bool and as a trigger");
        }
        compiled.conditions.push_back({static_cast<int>(it - params_.begin()),
                                       c.kind == AnimatorCondition::Kind::Trigger ? true : c.value});
      }
      transitions_[l].push_back(std::move(compiled));
    }
    // Transitions from any state take precedence over the current state's own.
    std::stable_partition(transitions_[l].begin(), transitions_[l].end(),
                          [](const Transition& t) { return t.from < 0; });
  }
}

void Animator::reset() {
  layers_.clear();
  for (Param& p : params_) p.value = p.defaultValue;
  if (!controller_) return;
  const auto& layers = controller_->layers();
  layers_.resize(layers.size());
  for (std::size_t l = 0; l < layers.size(); ++l) {
    // One binding per state, sized before enter() because that writes a pose through them.
    layers_[l].bindings.resize(layers[l].states.size());
    // Starts without a fade: the layer has just been recreated and there is nothing to blend from.
    if (!layers[l].states.empty()) enter(static_cast<int>(l), 0, layers[l].defaultTime);
  }
}

void Animator::OnEnable() {
  // Only an enable that follows a disable starts over; the first one keeps whatever was played
  // before it.
  if (wasDisabled_ && !keepStateOnDisable) reset();
  wasDisabled_ = false;
  // States entered while the component was inactive had their pose skipped by writePose(), so it
  // is written now.
  for (std::size_t l = 0; l < layers_.size(); ++l) writePose(static_cast<int>(l));
}

void Animator::OnDisable() { wasDisabled_ = true; }

void Animator::Update() {
  if (!controller_) return;
  const double dt = static_cast<double>(world().time().deltaTime) * std::max(0.f, speed);
  // Both conditions are read again for each layer because an event in one step may replace the
  // controller, and with it the layers.
  for (std::size_t l = 0; l < layers_.size() && controller_; ++l) stepLayer(static_cast<int>(l), dt);
}

// Returns null for a state of -1, so callers can use it to ask whether a fade is running. The
// pointer goes into the controller and lasts only as long as that does.
const AnimatorState* Animator::stateAt(int layer, int state) const {
  if (!controller_ || layer < 0 || static_cast<std::size_t>(layer) >= layers_.size() || state < 0) return nullptr;
  return &controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
}

const AnimatorState* Animator::stateOf(int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return nullptr;
  return stateAt(layer, layers_[static_cast<std::size_t>(layer)].state);
}

double Animator::lengthOf(const AnimatorState& s) {
  if (!s.clip) return 1.0;  // an empty state lasts a second
  return s.clip->length();
}

void Animator::stepLayer(int layer, double dt) {
  // Events may replace the controller or play another state; hold on to what this step reads.
  std::shared_ptr<const AnimatorController> keep = controller_;
  LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  const AnimatorState* state = stateOf(layer);
  if (!state) return;
  // The time before this step; transitionReady() needs it to see whether a looping state crossed
  // its exit point.
  const double before = run.head.time;
  std::vector<const AnimationClip::Event*> due;
  // Borrows the member's storage to avoid allocating each frame, while the loop below walks a
  // local list that nested calls cannot change. The swap after the loop gives the storage back.
  due.swap(due_);
  due.clear();
  if (state->clip) {
    run.head.advance(*state->clip, state->loop, dt * state->speed, due);
  } else {
    run.head.time += dt * state->speed;
    run.head.fresh = false;
  }
  if (const AnimatorState* fading = stateAt(layer, run.fadingState)) {
    // The fade runs on the animator's time without the state's own speed, so an animator speed of
    // 0 freezes it and a slow state does not stretch it.
    run.fadeElapsed += dt;
    if (run.fadeElapsed >= run.fadeDuration) {
      run.fadingState = -1;
    } else if (fading->clip) {
      // The outgoing clip keeps moving under the blend, but its events are over.
      std::vector<const AnimationClip::Event*> ignored;
      run.fadingHead.advance(*fading->clip, fading->loop, dt * fading->speed, ignored);
    }
  }
  // The counter is shared by all layers, so an event that enters a state on any of them ends this
  // step and drops the remaining events. After a controller change `run` may refer to freed
  // layers, so it must not be used past the check below.
  const unsigned epoch = epoch_;
  for (const AnimationClip::Event* e : due) {
    fireAnimationEvent(object(), e->operation);
    if (epoch_ != epoch || controller_ != keep || !isActiveAndEnabled()) break;
  }
  due.swap(due_);
  // An event that played another state has written that state's pose already.
  if (epoch_ != epoch || controller_ != keep) return;

  // The first ready transition wins, so the order within the list matters.
  for (const Transition& t : transitions_[static_cast<std::size_t>(layer)]) {
    if (!transitionReady(t, run, before)) continue;
    // Only the triggers of the transition being taken are used up; others stay set and can fire in
    // a later frame. A trigger read by several layers goes to the first layer that acts on it.
    for (const Condition& c : t.conditions)
      if (params_[static_cast<std::size_t>(c.param)].kind == AnimatorCondition::Kind::Trigger)
        params_[static_cast<std::size_t>(c.param)].value = false;
    // enter() writes the new pose itself, so the step ends here. A chain of ready transitions
    // advances one state per frame.
    enter(layer, t.to, 0.f, t.fade);
    return;
  }
  writePose(layer);
}

bool Animator::transitionReady(const Transition& t, const LayerRun& run, double before) const {
  // A transition with a source needs that state to be current. One from any state is refused when
  // it would re-enter the current state, unless toSelf allows it.
  if (t.from >= 0 ? t.from != run.state : (t.to == run.state && !t.toSelf)) return false;
  for (const Condition& c : t.conditions)
    if (params_[static_cast<std::size_t>(c.param)].value != c.value) return false;
  if (!t.exitTime) return true;
  // The layer number is recovered from the address, so `run` must be an element of layers_ and not
  // a copy.
  const AnimatorState& s = *stateOf(static_cast<int>(&run - layers_.data()));
  const double length = lengthOf(s);
  const double exit = *t.exitTime;
  // A zero-length clip counts as having reached its exit, so a state that does not loop can leave
  // at once.
  const double now = length > 0 ? run.head.time / length : exit;
  if (now < exit) return false;
  // Without looping the exit stays open once reached, and the transition may wait there for its
  // conditions.
  if (!s.loop) return true;
  // A loop offers its exit once per pass: at exit, exit + 1, exit + 2 ...
  const double was = length > 0 ? before / length : exit;
  // With an exit of 0.75, a step from 1.7 to 1.8 passes because floor(1.05) is greater than
  // floor(0.95). The next, from 1.8 to 1.9, does not, as both floors are 1. Conditions must hold
  // in the very step that crosses, or the transition waits for the next pass.
  return run.head.time != before && (was < exit || std::floor(now - exit) > std::floor(was - exit));
}

void Animator::enter(int layer, int state, float normalizedTime, float fadeSeconds) {
  LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  // A fade begun over another fade starts from the state that was coming in.
  run.fadingState = fadeSeconds > 0.f && run.state >= 0 ? run.state : -1;
  // Copied before the restart below, so the outgoing clip goes on from where it was.
  run.fadingHead = run.head;
  run.fadeElapsed = 0;
  run.fadeDuration = fadeSeconds;
  run.state = state;
  const double length = lengthOf(*stateOf(layer));
  // A normalized time of 0.5 in a 2 s clip starts at 1 s. Negative values start at 0.
  run.head.restart(std::max(0.0, static_cast<double>(normalizedTime)) * length);
  // Bumped before the pose is written, so writePose() does not take the new entry for one it has
  // already sampled.
  ++epoch_;
  writePose(layer);
}

void Animator::writePose(int layer) {
  if (!isActiveAndEnabled()) return;
  const AnimatorState* state = stateOf(layer);
  if (!state) return;
  LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  const AnimatorState* fading = stateAt(layer, run.fadingState);
  // When the outgoing state has no clip there is nothing to blend from, and the new pose is
  // written below at full weight.
  if (fading && fading->clip) {
    // Blending: the old pose first, then the new one over it by the fade's weight.
    run.sampledState = -1;
    run.bindings[static_cast<std::size_t>(run.fadingState)].apply(
        object(), *fading->clip, run.fadingHead.clipTime(*fading->clip, fading->loop));
    // If the incoming state has no clip, the outgoing pose is shown alone until the fade runs out.
    if (state->clip)
      run.bindings[static_cast<std::size_t>(run.state)].apply(object(), *state->clip,
                                                               run.head.clipTime(*state->clip, state->loop), fadeWeight(layer));
    return;
  }
  if (!state->clip) return;
  const float t = run.head.clipTime(*state->clip, state->loop);
  // Skips sampling when nothing moved, as for a clip held at its end. Comparing the epoch makes
  // re-entering the same state write its pose again, even at the same time.
  if (run.sampledState == run.state && run.sampledEpoch == epoch_ && run.sampledTime == t) return;
  run.sampledState = run.state;
  run.sampledEpoch = epoch_;
  run.sampledTime = t;
  run.bindings[static_cast<std::size_t>(run.state)].apply(object(), *state->clip, t);
}

int Animator::stateIndexOrWarn(std::string_view state, int layer) {
  if (!controller_) {
    logWarning("Animator on ", object().path(), ": play(\"", state, "\") without a controller");
    return -1;
  }
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) {
    logWarning("Animator on ", object().path(), ": play(\"", state, "\") on layer ", layer,
               ", which the controller lacks");
    return -1;
  }
  int index = controller_->stateIndex(state, layer);
  if (index < 0) {
    // Unlike the two warnings above, this one appears once for each state name.
    std::string key = "state " + std::string(state);
    if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
      warned_.push_back(key);
      logWarning("Animator on ", object().path(), ": no state \"", state, "\"");
    }
  }
  return index;
}

void Animator::crossFade(std::string_view state, float seconds, int layer) {
  const int index = stateIndexOrWarn(state, layer);
  // Fading to the state already current does nothing and does not restart it, even while it is
  // still fading in.
  if (index < 0 || layers_[static_cast<std::size_t>(layer)].state == index) return;
  enter(layer, index, 0.f, std::max(0.f, seconds));
}

float Animator::fadeWeight(int layer) const {
  if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) return 1.f;
  const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
  if (run.fadingState < 0 || run.fadeDuration <= 0) return 1.f;
  // 0.1 s into a 0.4 s fade gives 0.25, the share of the incoming pose.
  return static_cast<float>(std::clamp(run.fadeElapsed / run.fadeDuration, 0.0, 1.0));
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
  const int index = stateIndexOrWarn(state, layer);
  if (index < 0) return;
  // Negative infinity means to leave the state running if it is current and start it from the
  // beginning otherwise. Any other time restarts even the current state.
  if (std::isinf(normalizedTime) && normalizedTime < 0) {
    if (layers_[static_cast<std::size_t>(layer)].state == index) return;
    normalizedTime = 0.f;
  }
  enter(layer, index, normalizedTime);
}

int Animator::findParam(std::string_view name, AnimatorCondition::Kind kind, const char* use) const {
  for (std::size_t i = 0; i < params_.size(); ++i)
    if (params_[i].name == name) {
      // A parameter of the other kind is treated as missing, so setBool() cannot set a trigger.
      if (params_[i].kind == kind) return static_cast<int>(i);
      break;
    }
  // Reported once per name: game code sets parameters every frame.
  std::string key = std::string(use) + " " + std::string(name);
  if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
    warned_.push_back(key);
    logWarning("Animator on ", object().path(), ": ", use, "(\"", name, "\"): no such ",
               kind == AnimatorCondition::Kind::Bool ? "bool" : "trigger", " parameter");
  }
  return -1;
}

void Animator::setBool(std::string_view name, bool value) {
  int i = findParam(name, AnimatorCondition::Kind::Bool, "setBool");
  if (i >= 0) params_[static_cast<std::size_t>(i)].value = value;
}

bool Animator::getBool(std::string_view name) const {
  int i = findParam(name, AnimatorCondition::Kind::Bool, "getBool");
  return i >= 0 && params_[static_cast<std::size_t>(i)].value;
}

void Animator::setTrigger(std::string_view name) {
  int i = findParam(name, AnimatorCondition::Kind::Trigger, "setTrigger");
  // Stays set until a transition uses it, resetTrigger() clears it or reset() restores the
  // defaults.
  if (i >= 0) params_[static_cast<std::size_t>(i)].value = true;
}

void Animator::resetTrigger(std::string_view name) {
  int i = findParam(name, AnimatorCondition::Kind::Trigger, "resetTrigger");
  if (i >= 0) params_[static_cast<std::size_t>(i)].value = false;
}

bool Animator::isTriggerSet(std::string_view name) const {
  int i = findParam(name, AnimatorCondition::Kind::Trigger, "isTriggerSet");
  return i >= 0 && params_[static_cast<std::size_t>(i)].value;
}

const std::string& Animator::currentState(int layer) const {
  // Static because a reference is returned, which must stay valid when there is no state.
  static const std::string kNone;
  const AnimatorState* s = stateOf(layer);
  return s ? s->name : kNone;
}

float Animator::normalizedTime(int layer) const {
  const AnimatorState* s = stateOf(layer);
  if (!s) return 0.f;
  const double length = lengthOf(*s);
  if (length <= 0) return 1.f;
  // Not wrapped: a 2 s loop that has run for 5 s reports 2.5, the whole part counting finished
  // passes.
  return static_cast<float>(layers_[static_cast<std::size_t>(layer)].head.time / length);
}

void Animator::inspect(Inspector& in) {
  in.field("speed", speed);
  in.field("keepStateOnDisable", keepStateOnDisable);
  // The console and scenarios read the state and may switch it by writing the name.
  std::string state = currentState(0);
  // Only a changed name counts as a write; without the comparison each inspection would restart
  // the state.
  const std::string before = state;
  in.field("state", state);
  if (state != before) play(state, 0, 0.f);
}

}  // namespace lk
