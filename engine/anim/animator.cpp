/*
 * Runs a small state machine whose lists of parameters, states and transitions are filled from
 * templates or in code. Build turns the names in those lists into indices and live values, and the
 * calls that look up a parameter, play a state or advance time run it first, so a list change
 * takes effect at the next use. Setters only store values; Advance moves the state's time, looks
 * for the first transition that holds and hands its target to Enter. Enter rewrites the state info
 * that a pose component reads.
 */
#include "engine/anim/animator.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace Engine {

// The strings are the keys templates use, so renaming one breaks the templates that set it.
void AnimatorParameter::Reflect(StructBuilder<AnimatorParameter>& t) {
  t.Field("name", &AnimatorParameter::name);
  t.Field("type", &AnimatorParameter::type);
  t.Field("defaultBool", &AnimatorParameter::defaultBool);
}

void AnimatorCondition::Reflect(StructBuilder<AnimatorCondition>& t) {
  t.Field("parameter", &AnimatorCondition::parameter);
  t.Field("mode", &AnimatorCondition::mode);
}

void AnimatorTransition::Reflect(StructBuilder<AnimatorTransition>& t) {
  t.Field("from", &AnimatorTransition::from);
  t.Field("to", &AnimatorTransition::to);
  t.Field("conditions", &AnimatorTransition::conditions);
  t.Field("hasExitTime", &AnimatorTransition::hasExitTime);
  t.Field("exitTime", &AnimatorTransition::exitTime);
  t.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

void AnimatorState::Reflect(StructBuilder<AnimatorState>& t) {
  t.Field("name", &AnimatorState::name);
  t.Field("length", &AnimatorState::length);
  t.Field("loop", &AnimatorState::loop);
  t.Field("speed", &AnimatorState::speed);
}

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("_parameters", &Animator::_parameters);
  t.Field("_states", &Animator::_states);
  t.Field("_transitions", &Animator::_transitions);
  t.Field("_defaultState", &Animator::_defaultState);
  t.Field("_speed", &Animator::_speed);
}

// ---- building ----

void Animator::AddParameter(std::string name, AnimatorControllerParameterType type,
                            bool defaultBool) {
  // Clearing the built flag matters beyond the new entry: the next Build resolves every transition
  // again, so one left out earlier for lack of this parameter can now be accepted.
  _parameters.push_back({std::move(name), type, defaultBool});
  _built = false;
}

void Animator::AddState(AnimatorState state) {
  _states.push_back(std::move(state));
  _built = false;
}

void Animator::AddTransition(AnimatorTransition transition) {
  // Growing this vector may move its elements, which leaves the source pointers in the links
  // dangling. They are read only in Holds, which Advance reaches after Build has remade the links.
  _transitions.push_back(std::move(transition));
  _built = false;
}

// Resolves names to indices once; a name that resolves to nothing is reported and its
// transition left out, so one typo does not silence the whole controller.
void Animator::Build() const {
  if (_built) return;
  // Set before the work, so a faulty list is reported once per change and not at every call.
  _built = true;
  std::vector<Value> values;
  for (const AnimatorParameter& p : _parameters) {
    const int id = StringToHash(p.name);
    const Value* old = nullptr;
    // A value is carried over only if both id and type match; a parameter that changed from Bool
    // to Trigger starts afresh.
    for (const Value& v : _values)
      if (v.id == id && v.type == p.type) old = &v;
    // The first entry of a name wins. The comparison is by hash, so two different names with the
    // same hash would count as duplicates too.
    if (std::any_of(values.begin(), values.end(), [id](const Value& v) { return v.id == id; })) {
      Debug::LogError(
          fmt::format("[Animator] {}: the parameter \"{}\" is listed twice", Name(), p.name));
      continue;
    }
    // Parameters that were already set keep their values when the lists change.
    values.push_back(
        {id, p.name, p.type,
         old ? old->value : (p.type == AnimatorControllerParameterType::Bool && p.defaultBool)});
  }
  // Must come after the loop, which reads the old values through pointers into this vector. It
  // also invalidates pointers that Find returned earlier.
  _values = std::move(values);

  const auto stateIndex = [this](const std::string& name) {
    for (std::size_t i = 0; i < _states.size(); ++i)
      if (_states[i].name == name) return static_cast<int>(i);
    return -1;
  };
  _links.clear();
  for (const AnimatorTransition& t : _transitions) {
    // Both "Any" and an unknown state give -1 here, so the check below must look at the name
    // again; otherwise a mistyped state would act as a transition from every state.
    Link link{t.from == "Any" ? -1 : stateIndex(t.from), stateIndex(t.to), {}, &t};
    std::string fault;
    if (t.from != "Any" && link.from < 0) fault = fmt::format("no state \"{}\"", t.from);
    if (fault.empty() && link.to < 0) fault = fmt::format("no state \"{}\"", t.to);
    for (const AnimatorCondition& c : t.conditions) {
      const int id = StringToHash(c.parameter);
      const auto it =
          std::find_if(_values.begin(), _values.end(), [id](const Value& v) { return v.id == id; });
      if (!fault.empty()) {
        break;  // the first fault is the one reported
      } else if (it == _values.end()) {
        fault = fmt::format("no parameter \"{}\"", c.parameter);
      } else if (c.mode == AnimatorConditionMode::IfNot &&
                 it->type == AnimatorControllerParameterType::Trigger) {
        fault = fmt::format("\"IfNot\" on the trigger \"{}\"", c.parameter);
      } else {
        link.conditions.emplace_back(static_cast<int>(it - _values.begin()), c.mode);
      }
    }
    // Such a transition would hold as soon as its source state was looked at, so it is rejected.
    if (fault.empty() && link.conditions.empty() && !t.hasExitTime)
      fault = "neither a condition nor an exit time";
    if (!fault.empty()) {
      Debug::LogError(
          fmt::format("[Animator] {}: the transition from \"{}\" to \"{}\" is left out: {}", Name(),
                      t.from, t.to, fault));
      continue;
    }
    _links.push_back(std::move(link));
  }
}

// ---- parameters ----

Animator::Value* Animator::Find(int id, std::string_view name, const char* operation,
                                AnimatorControllerParameterType type) const {
  // Building first also ensures that the returned pointer refers to the current values; it should
  // be used at once and not stored. An unknown id or a wrong type gives a warning and null, which
  // setters ignore and GetBool reads as false.
  Build();
  for (Value& v : _values) {
    if (v.id != id) continue;
    if (v.type == type) return &v;
    Debug::LogWarning(fmt::format("[Animator - {}] {}: \"{}\" is a {}", operation, Name(), v.name,
                                  EnumName(v.type)));
    return nullptr;
  }
  Debug::LogWarning(
      name.empty()
          ? fmt::format("[Animator - {}] {}: no parameter with id {}", operation, Name(), id)
          : fmt::format("[Animator - {}] {}: no parameter \"{}\"", operation, Name(), name));
  return nullptr;
}

void Animator::SetTrigger(std::string_view name) {
  if (Value* v =
          Find(StringToHash(name), name, "SetTrigger", AnimatorControllerParameterType::Trigger))
    v->value = true;
}
void Animator::SetTrigger(int id) {
  if (Value* v = Find(id, {}, "SetTrigger", AnimatorControllerParameterType::Trigger))
    v->value = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Value* v =
          Find(StringToHash(name), name, "ResetTrigger", AnimatorControllerParameterType::Trigger))
    v->value = false;
}
void Animator::ResetTrigger(int id) {
  if (Value* v = Find(id, {}, "ResetTrigger", AnimatorControllerParameterType::Trigger))
    v->value = false;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (Value* v = Find(StringToHash(name), name, "SetBool", AnimatorControllerParameterType::Bool))
    v->value = value;
}
void Animator::SetBool(int id, bool value) {
  if (Value* v = Find(id, {}, "SetBool", AnimatorControllerParameterType::Bool)) v->value = value;
}
bool Animator::GetBool(std::string_view name) const {
  auto* self = const_cast<Animator*>(this);  // Find only builds the lookup table
  const Value* v =
      self->Find(StringToHash(name), name, "GetBool", AnimatorControllerParameterType::Bool);
  return v && v->value;
}
bool Animator::GetBool(int id) const {
  const Value* v = Find(id, {}, "GetBool", AnimatorControllerParameterType::Bool);
  return v && v->value;
}
// Unlike GetBool this does not go through Find, so an unknown id or a bool's id gives false
// without a warning.
bool Animator::IsTriggerSet(int id) const {
  Build();
  for (const Value& v : _values)
    if (v.id == id && v.type == AnimatorControllerParameterType::Trigger) return v.value;
  return false;
}
bool Animator::HasParameter(int id) const {
  Build();
  return std::any_of(_values.begin(), _values.end(), [id](const Value& v) { return v.id == id; });
}

// ---- states ----

void Animator::Play(std::string_view stateName) {
  Play(StringToHash(stateName));
}

// Ignores transitions and leaves set triggers as they are. Playing the current state restarts it,
// and an unknown id leaves the current state running. Called before the first Advance, it takes
// the place of the default state.
void Animator::Play(int stateHash) {
  Build();
  for (std::size_t i = 0; i < _states.size(); ++i) {
    if (StringToHash(_states[i].name) == stateHash) {
      Enter(static_cast<int>(i));
      return;
    }
  }
  Debug::LogWarning(fmt::format("[Animator - Play] {}: no state with id {}", Name(), stateHash));
}

void Animator::Enter(int state) {
  const AnimatorState& s = _states[static_cast<std::size_t>(state)];
  _state = state;
  // Read before the whole struct is replaced, so that the count carries on and a pose component
  // can notice a restart of the same state.
  const std::uint32_t entered = _current.entered + 1;
  _current = {s.name, StringToHash(s.name), 0, s.length, 0, s.loop, entered};
}

bool Animator::Holds(const Link& link) const {
  if (link.from >= 0 && link.from != _state) return false;
  if (link.from < 0 && link.to == _state && !link.source->canTransitionToSelf) return false;
  // The small margin absorbs rounding: with exitTime 1, a normalized time of 0.9999995 already
  // passes. A looping state keeps counting, so exitTime 2 on a length of 0.6 is reached at 1.2
  // seconds; a non-looping one stops at 1 and never reaches 2.
  if (link.source->hasExitTime && _current.normalizedTime + 1e-6f < link.source->exitTime)
    return false;
  for (const auto& [index, mode] : link.conditions) {
    const bool value = _values[static_cast<std::size_t>(index)].value;
    if (value != (mode == AnimatorConditionMode::If)) return false;
  }
  return true;
}

void Animator::Advance(float seconds) {
  Build();
  if (_states.empty()) return;
  if (_state >= static_cast<int>(_states.size())) _state = -1;  // the lists were replaced
  if (_state < 0) {
    // Falls back to the first state when the default name is empty or matches none.
    int first = 0;
    for (std::size_t i = 0; i < _states.size(); ++i)
      if (_states[i].name == _defaultState) first = static_cast<int>(i);
    Enter(first);
  }
  const AnimatorState& s = _states[static_cast<std::size_t>(_state)];
  _current.time += seconds * _speed * s.speed;
  // A state without length counts as fully played, which avoids dividing by zero and lets exit
  // times up to 1 pass at once.
  const float n = s.length > 0 ? _current.time / s.length : 1;
  _current.normalizedTime = s.loop ? n : std::min(n, 1.0f);
  // Transitions from any state are looked at first, then the current state's, in order.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Link& link : _links) {
      // Pass 0 skips links with a source state, pass 1 skips those from any state.
      if ((pass == 0) != (link.from < 0) || !Holds(link)) continue;
      // Only the triggers of the transition taken are cleared; others stay set for later frames.
      for (const auto& [index, mode] : link.conditions) {
        Value& v = _values[static_cast<std::size_t>(index)];
        if (v.type == AnimatorControllerParameterType::Trigger) v.value = false;
      }
      // Time beyond the exit point is dropped: a step of 0.5 through a state of length 0.4 starts
      // the next state at 0, not 0.1.
      Enter(link.to);
      return;
    }
  }
}

void Animator::Awake() {
  // Reports faults in the lists at the start instead of at the first use.
  Build();
}

// A frame time of zero still evaluates the transitions, so a set trigger can fire while the
// state's time stands still.
void Animator::LateUpdate() {
  Advance(static_cast<float>(Time::DeltaTime()));
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Animator);
