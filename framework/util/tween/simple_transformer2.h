#pragma once
// Moves, turns and scales objects between named poses (SimpleTransformInfo markers)
// along named curves, along a quadratic Bezier path through a named middle point, or
// shakes them around where they stand. Every animation is a routine on this component
// (it stops when the component is disabled or destroyed), runs its first step inside
// the call that starts it and calls an optional callback when it ends. A start-up
// check that fails logs an error and calls the callback at once, so chains go on; a
// target destroyed mid-move ends its routine quietly, without the callback.
//
// Poses and curves are looked up by their key strings; the tables are built once, in
// the first frame the component is active or by the first call that needs them.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/animation_curve.h"
#include "engine/math/math_types.h"
#include "framework/util/tween/simple_transform_info.h"

namespace Engine {
template <class S, bool kComponent>
class FieldTableBuilder;  // StructBuilder<S> is FieldTableBuilder<S, false>
}

namespace Quillfen::Util::SimpleTF {

// Which parts of a pose to change; combine by bitwise or.
enum class EOption : int { Position = 1, Rotation = 2, Scale = 4 };
constexpr EOption operator|(EOption a, EOption b) {
  return static_cast<EOption>(static_cast<int>(a) | static_cast<int>(b));
}

// How often a Bezier move steps: each frame, or after each physics step.
enum class EUpdateOption : int { Update = 0, FixedUpdate = 1 };

class SimpleTransformer2 : public Engine::Component {
 public:
  // A named curve: a fraction of the duration (0 … 1) to an interpolation factor,
  // which may overshoot 0 … 1.
  struct CurveInfo {
    static void Reflect(Engine::FieldTableBuilder<CurveInfo, false>& t);
    std::string Key;
    Engine::AnimationCurve Curve;
  };
  using DoneCallback = std::function<void()>;

  // Resumes a routine after the next physics step.
  static constexpr Engine::WaitForFixedUpdate WFFU{};

  static void Reflect(Engine::TypeBuilder<SimpleTransformer2>& t);

  // ---- content (read once, when the tables are built) ----
  void SetInfos(std::vector<Engine::Ref<SimpleTransformInfo>> infos) { _infos = std::move(infos); }
  void SetCurves(std::vector<CurveInfo> curves) { _curves = std::move(curves); }
  // Builds the lookup tables once; later calls do nothing.
  void InitSet();

  // ---- lookups (an empty or unknown key gives none, or zero) ----
  Engine::Transform* GetTransform(std::string_view key);
  Engine::Vector3 GetPosition(std::string_view key);
  Engine::Vector3 GetRotation(std::string_view key);  // Euler angles in degrees
  Engine::Vector3 GetScale(std::string_view key);
  const Engine::AnimationCurve* GetCurve(std::string_view key);

  // ---- animations ----
  // Copies the end marker's parts named by `option` to `target` at once.
  void ChangeImmediate(Engine::Transform* target, EOption option, std::string_view endKey);
  // From the target's own pose (or the begin marker's) to the end marker's pose, which is
  // read anew every step; the curve's factor is held to 0 … 1 when isClamped.
  Engine::RoutineHandle Change(Engine::Transform* target, EOption option, float duration,
                               std::string_view endKey, std::string_view curveKey,
                               DoneCallback doneCallback = {}, bool isClamped = true);
  Engine::RoutineHandle Change(Engine::Transform* target, EOption option, float duration,
                               std::string_view beginKey, std::string_view endKey,
                               std::string_view curveKey, DoneCallback doneCallback = {},
                               bool isClamped = true);
  // Along a quadratic Bezier path from the target's position through the middle marker
  // to the end marker, both fixed when the move starts.
  Engine::RoutineHandle ChangePositionBezier(Engine::Transform* target,
                                             EUpdateOption updateOption, float duration,
                                             std::string_view middleKey, std::string_view endKey,
                                             std::string_view curveKey,
                                             DoneCallback doneCallback = {});
  // The same with the middle and end points spread at random within boxes of the given
  // sizes around the markers.
  Engine::RoutineHandle ChangeRangePositionBezier(
      Engine::Transform* target, EUpdateOption updateOption, float duration,
      std::string_view middleKey, Engine::Vector3 middleRange, std::string_view endKey,
      Engine::Vector3 endRange, std::string_view curveKey, DoneCallback doneCallback = {});
  // Shakes the target horizontally: shakingCount jumps to random directions, each
  // `rangeRatio` times the one before (toSmall) or after (growing), and a last one back;
  // the target ends exactly where it started. A count of 0 does nothing.
  void Shake(Engine::Transform* target, float duration, int shakingCount, float maxRange,
             float rangeRatio = 0.75f, bool toSmall = true);

  // maxRange × rangeRatio^shakingCount: the first jump of a growing shake.
  static float CalcShakeToLargeRange(float maxRange, float rangeRatio, int shakingCount);
  // start × (1 − v)² + middle × 2v(1 − v) + end × v².
  static Engine::Vector3 LerpBezier(Engine::Vector3 start, Engine::Vector3 middle,
                                    Engine::Vector3 end, float v);

  void Start() override { InitSet(); }

 private:
  // Moves the parts named by `parts` (EOption bits) from the begin transform's pose, taken
  // at the first step, to the end marker's pose, read anew at every step.
  Engine::Routine Co_Change(int parts, Engine::Ref<Engine::Transform> target, float duration,
                            Engine::Ref<Engine::Transform> begin,
                            Engine::Ref<SimpleTransformInfo> end, std::size_t curve,
                            DoneCallback done, bool isClamped);
  Engine::Routine Co_ChangePositionBezier(Engine::Ref<Engine::Transform> target,
                                          EUpdateOption updateOption, float duration,
                                          Engine::Vector3 start, Engine::Vector3 middle,
                                          Engine::Vector3 end, std::size_t curve,
                                          DoneCallback done);
  Engine::Routine Co_Shake(Engine::Ref<Engine::Transform> target, float duration,
                           int shakingCount, float maxRange, float rangeRatio, bool toSmall);

  Engine::RoutineHandle StartChange(Engine::Transform* target, EOption option, float duration,
                                    Engine::Transform* begin, SimpleTransformInfo* end,
                                    std::size_t curve, DoneCallback& doneCallback,
                                    bool isClamped);
  Engine::RoutineHandle StartBezier(Engine::Transform* target, EUpdateOption updateOption,
                                    float duration, std::string_view middleKey,
                                    Engine::Vector3 middleRange, std::string_view endKey,
                                    Engine::Vector3 endRange, std::string_view curveKey,
                                    DoneCallback& doneCallback);
  SimpleTransformInfo* FindInfo(std::string_view key);
  std::size_t FindCurve(std::string_view key);  // kNoCurve when absent

  static constexpr std::size_t kNoCurve = static_cast<std::size_t>(-1);

  std::vector<Engine::Ref<SimpleTransformInfo>> _infos;
  std::vector<CurveInfo> _curves;
  bool _initedSet = false;
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  template <class V>
  using KeyMap = std::unordered_map<std::string, V, KeyHash, std::equal_to<>>;
  KeyMap<Engine::Ref<SimpleTransformInfo>> _infoSet;
  KeyMap<std::size_t> _curveSet;  // index into _curves
};

}  // namespace Quillfen::Util::SimpleTF
