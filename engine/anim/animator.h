#pragma once
// Animation parameters and a small state model. An Animator holds named trigger and bool
// parameters and a set of states joined by transitions on them; each frame, in its
// LateUpdate (after every Update had its say), it takes at most one transition whose
// conditions hold. What a state looks like is up to a pose
// component, which reads CurrentState(): the state's name, the time spent in it and how
// often a state was entered.
//
// Parameters are addressed by name or by an id made once from the name:
//   static const int ANIM_THROW = Engine::Animator::StringToHash("DoThrow");
//   _anim->SetTrigger(ANIM_THROW);
// A trigger stays set until a transition consumes it or it is reset.
//
// In templates:
//   {"type": "Animator", "fields": {
//      "_parameters": [{"name": "DoThrow", "type": "Trigger"}, {"name": "IsStop", "type": "Bool"}],
//      "_states": [{"name": "Run", "length": 0.6}, {"name": "Throw", "length": 0.4, "loop": false},
//                  {"name": "Idle"}],
//      "_transitions": [{"from": "Any", "to": "Throw", "conditions": [{"parameter": "DoThrow"}]},
//                       {"from": "Throw", "to": "Run", "hasExitTime": true, "exitTime": 1},
//                       {"from": "Run", "to": "Idle",
//                        "conditions": [{"parameter": "IsStop", "mode": "If"}]}]}}
// The first state is entered at the start unless "_defaultState" names another.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace Engine {

enum class AnimatorControllerParameterType : int { Bool = 0, Trigger = 1 };
// If: the bool is true or the trigger is set; IfNot: the bool is false.
enum class AnimatorConditionMode : int { If = 0, IfNot = 1 };

struct AnimatorParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Trigger;
  bool defaultBool = false;
  static void Reflect(StructBuilder<AnimatorParameter>& t);
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  static void Reflect(StructBuilder<AnimatorCondition>& t);
};

struct AnimatorTransition {
  std::string from = "Any";  // a state's name, or "Any" for every state
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;                   // also wait until the state has played to exitTime
  float exitTime = 1;                         // in lengths of the state
  bool canTransitionToSelf = false;           // for "Any": may restart the state it is in
  static void Reflect(StructBuilder<AnimatorTransition>& t);
};

struct AnimatorState {
  std::string name;
  float length = 1;  // seconds of one play of the pose at speed 1
  bool loop = true;
  float speed = 1;
  static void Reflect(StructBuilder<AnimatorState>& t);
};

// What a pose component reads.
struct AnimatorStateInfo {
  std::string name;  // empty when there are no states
  int nameHash = 0;
  float time = 0;  // seconds in the state, times its speed
  float length = 1;
  float normalizedTime = 0;  // time / length: 1 after one play; held at 1 when not looping
  bool loop = true;
  std::uint32_t entered = 0;  // counts state entries, re-entries of the same state too
  bool IsName(std::string_view state) const { return name == state; }
};

class Animator final : public Component {
 public:
  static void Reflect(TypeBuilder<Animator>& t);

  // The id of a parameter or state name (CRC-32), usable in static initialisers.
  static constexpr int StringToHash(std::string_view name);

  // ---- parameters ----
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  // Whether a trigger is set and not yet consumed.
  bool IsTriggerSet(int id) const;
  bool HasParameter(int id) const;

  // ---- building in code (templates fill the same lists) ----
  void AddParameter(std::string name, AnimatorControllerParameterType type,
                    bool defaultBool = false);
  void AddState(AnimatorState state);
  void AddTransition(AnimatorTransition transition);

  // ---- states ----
  // Enters a state at once, from its start.
  void Play(std::string_view stateName);
  void Play(int stateHash);
  const AnimatorStateInfo& CurrentState() const { return _current; }
  float Speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }
  // Advances the state model by `seconds` (the frame does this with the frame time).
  void Advance(float seconds);

  // ---- lifecycle ----
  void Awake() override;
  void LateUpdate() override;

 private:
  struct Value {
    int id;
    std::string name;
    AnimatorControllerParameterType type;
    bool value;
  };
  struct Link {  // a transition with its names resolved
    int from;    // state index, -1 for any state
    int to;
    std::vector<std::pair<int, AnimatorConditionMode>> conditions;  // parameter index
    const AnimatorTransition* source;
  };

  Value* Find(int id, std::string_view name, const char* operation,
              AnimatorControllerParameterType type) const;
  void Build() const;
  void Enter(int state);
  bool Holds(const Link& link) const;

  std::vector<AnimatorParameter> _parameters;
  std::vector<AnimatorState> _states;
  std::vector<AnimatorTransition> _transitions;
  std::string _defaultState;
  float _speed = 1;

  // Resolved from the lists above on first use; the values are the live parameters.
  mutable bool _built = false;
  mutable std::vector<Value> _values;
  mutable std::vector<Link> _links;
  int _state = -1;
  AnimatorStateInfo _current;
};

constexpr int Animator::StringToHash(std::string_view name) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char ch : name) {
    crc ^= static_cast<unsigned char>(ch);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return static_cast<int>(~crc);
}

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::AnimatorControllerParameterType, "Bool", "Trigger");
ENGINE_ENUM_NAMES(Engine::AnimatorConditionMode, "If", "IfNot");
