/*
 * Looks up poses and curves by key and animates transforms with them through coroutines. The
 * public calls check their arguments, turn keys into a marker and a curve index, and start a
 * private coroutine that steps until its timer reaches the duration and then writes the exact end
 * value. Shakes follow the same pattern without any keys. The lookup tables are filled once, so
 * the content must be set before the first lookup or Start. The coroutines hold Ref handles and
 * test them again after a wait, since objects may be destroyed between steps.
 */
#include "framework/util/tween/simple_transformer2.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/type_registry.h"

namespace Quillfen::Util::SimpleTF {

using Engine::Quaternion;
using Engine::Ref;
using Engine::Transform;
using Engine::Vector3;

namespace {

// Integer forms of the option bits, since a scoped enum has no built-in bitwise operators and the
// header supplies only the or.
constexpr int kPosition = static_cast<int>(EOption::Position);
constexpr int kRotation = static_cast<int>(EOption::Rotation);
constexpr int kScale = static_cast<int>(EOption::Scale);

void Error(std::string_view operation, std::string_view message) {
  Engine::Debug::LogError("[SimpleTransformer2." + std::string(operation) + "] " +
                          std::string(message));
}
void KeyError(std::string_view operation, std::string_view message, std::string_view key) {
  Error(operation, std::string(message) + " key: " + std::string(key));
}

// The normalised linear blend of two rotations along the shorter way.
Quaternion Blend(Quaternion a, Quaternion b, float t) {
  // b and -b are the same rotation, and a negative dot product means the blend would go the long
  // way round. After the flip the dot product is not negative, so for unit rotations and t in 0 …
  // 1 the sum cannot shrink to zero length before it is normalised.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(a * (1 - t) + b * t);
}

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A point moved by a uniform random amount within ±range / 2 on each axis; an axis
// with no range draws no number.
Vector3 Spread(Vector3 p, Vector3 range) {
  // A range of (4, 0, 2) moves x by up to 2 either way and z by up to 1, and leaves y as it is.
  for (int i = 0; i < 3; ++i)
    if (range[i] != 0) p[i] += Engine::Random::Range(-range[i] / 2, range[i] / 2);
  return p;
}

// Invoking an empty std::function throws, so this test is what makes the callback optional.
void Call(const SimpleTransformer2::DoneCallback& done) {
  if (done) done();
}

// A failed start-up check of an animation: the error is logged (with the key looked up,
// when there is one) and the callback runs at once, so chains go on.
struct Refusal {
  // Holds a view and a reference to the caller's callback, so it may only be used while that call
  // is still running.
  std::string_view operation;
  const SimpleTransformer2::DoneCallback& done;
  Engine::RoutineHandle operator()(std::string_view message, std::string_view key = {}) const {
    // An empty key selects the plain message, so a missing key and an unknown key are told apart
    // in the log.
    key.empty() ? Error(operation, message) : KeyError(operation, message, key);
    Call(done);
    // An empty handle: no routine was started. Returning it here lets each check be a single
    // return statement.
    return {};
  }
};

}  // namespace

void SimpleTransformer2::CurveInfo::Reflect(Engine::StructBuilder<CurveInfo>& t) {
  t.Field("Key", &CurveInfo::Key);
  t.Field("Curve", &CurveInfo::Curve);
}

// Only the two source lists are reflected; the lookup tables and the flag are derived from them at
// run time.
void SimpleTransformer2::Reflect(Engine::TypeBuilder<SimpleTransformer2>& t) {
  t.Field("_infos", &SimpleTransformer2::_infos);
  t.Field("_curves", &SimpleTransformer2::_curves);
}

void SimpleTransformer2::InitSet() {
  // Once the flag is set the tables are not rebuilt, so lists set afterwards do not reach the
  // lookups.
  if (_initedSet) return;
  _initedSet = true;
  _infoSet.clear();
  // Empty references are skipped. When two markers share a key, the later one in the list replaces
  // the earlier.
  for (const auto& info : _infos)
    if (info) _infoSet[info->Key] = info;
  _curveSet.clear();
  // Stores positions, not pointers, so _curves must keep its order and length once the table is
  // built. As with markers, the last curve under a duplicate key wins.
  for (std::size_t i = 0; i < _curves.size(); ++i) _curveSet[_curves[i].Key] = i;
}

SimpleTransformInfo* SimpleTransformer2::FindInfo(std::string_view key) {
  // Builds the tables on demand, so a lookup also works before Start has run.
  InitSet();
  if (key.empty()) return nullptr;
  // The transparent hash and comparison let the view be searched for directly, without building a
  // temporary string.
  const auto it = _infoSet.find(key);
  return it == _infoSet.end() ? nullptr : it->second.Get();
}

std::size_t SimpleTransformer2::FindCurve(std::string_view key) {
  InitSet();
  // Index 0 is a valid curve, so absence needs its own value.
  if (key.empty()) return kNoCurve;
  const auto it = _curveSet.find(key);
  return it == _curveSet.end() ? kNoCurve : it->second;
}

// ---- lookups ----

Transform* SimpleTransformer2::GetTransform(std::string_view key) {
  SimpleTransformInfo* info = FindInfo(key);
  return info ? info->GetTransform() : nullptr;
}
Vector3 SimpleTransformer2::GetPosition(std::string_view key) {
  const Transform* t = GetTransform(key);
  // Zero is also a valid position, so a caller that must know whether the key exists should ask
  // GetTransform instead.
  return t ? t->Position() : Vector3(0);
}
Vector3 SimpleTransformer2::GetRotation(std::string_view key) {
  const Transform* t = GetTransform(key);
  return t ? t->EulerAngles() : Vector3(0);
}
Vector3 SimpleTransformer2::GetScale(std::string_view key) {
  const Transform* t = GetTransform(key);
  // An unknown key gives a scale of zero, not one; applying it unchecked would collapse the
  // object.
  return t ? t->LocalScale() : Vector3(0);
}
const Engine::AnimationCurve* SimpleTransformer2::GetCurve(std::string_view key) {
  const std::size_t index = FindCurve(key);
  // Points into the curve list itself, so the pointer must not be kept across a SetCurves call.
  return index == kNoCurve ? nullptr : &_curves[index].Curve;
}

// ---- animations ----

void SimpleTransformer2::ChangeImmediate(Transform* target, EOption option,
                                         std::string_view endKey) {
  constexpr std::string_view kOp = "ChangeImmediate";
  // There is no callback to run here, so failures are only logged and the target keeps its pose.
  if (!target) return Error(kOp, "타겟을 찾을 수 없습니다.");
  if (endKey.empty()) return Error(kOp, "변경할 정보의 키가 없습니다.");
  const Transform* end = GetTransform(endKey);
  if (!end) return KeyError(kOp, "해당 키의 정보를 찾을 수 없습니다.", endKey);
  // Each bit is tested by itself, so an option without a known bit changes nothing and logs
  // nothing, unlike Change.
  const int bits = static_cast<int>(option);
  if (bits & kPosition) target->SetPosition(end->Position());
  if (bits & kRotation) target->SetRotation(end->Rotation());
  // Scale is copied as a local value while position and rotation are world values, so under
  // parents of different scale the target's final size can differ from the marker's.
  if (bits & kScale) target->SetLocalScale(end->LocalScale());
}

Engine::RoutineHandle SimpleTransformer2::Change(Transform* target, EOption option,
                                                 float duration, std::string_view endKey,
                                                 std::string_view curveKey,
                                                 DoneCallback doneCallback, bool isClamped) {
  // Refers to doneCallback, which StartChange later moves from; the checks are all finished by
  // then.
  const Refusal fail{"Change", doneCallback};
  if (!target) return fail("타겟을 찾을 수 없습니다.");
  if (endKey.empty()) return fail("끝 정보의 키가 없습니다.");
  if (curveKey.empty()) return fail("커브 정보의 키가 없습니다.");
  SimpleTransformInfo* end = FindInfo(endKey);
  if (!end) return fail("끝 정보를 찾을 수 없습니다.", endKey);
  const std::size_t curve = FindCurve(curveKey);
  if (curve == kNoCurve) return fail("커브 정보를 찾을 수 없습니다.", curveKey);
  // The target is passed as its own begin transform, so the move starts from the pose it has now.
  return StartChange(target, option, duration, target, end, curve, doneCallback, isClamped);
}

Engine::RoutineHandle SimpleTransformer2::Change(Transform* target, EOption option,
                                                 float duration, std::string_view beginKey,
                                                 std::string_view endKey,
                                                 std::string_view curveKey,
                                                 DoneCallback doneCallback, bool isClamped) {
  const Refusal fail{"Change", doneCallback};
  if (!target) return fail("타겟을 찾을 수 없습니다.");
  // All keys are tested for being empty before any is looked up, so an empty curve key is reported
  // ahead of an unknown begin key.
  if (beginKey.empty()) return fail("시작 정보의 키가 없습니다.");
  if (endKey.empty()) return fail("끝 정보의 키가 없습니다.");
  if (curveKey.empty()) return fail("커브 정보의 키가 없습니다.");
  SimpleTransformInfo* begin = FindInfo(beginKey);
  if (!begin) return fail("시작 정보를 찾을 수 없습니다.", beginKey);
  SimpleTransformInfo* end = FindInfo(endKey);
  if (!end) return fail("끝 정보를 찾을 수 없습니다.", endKey);
  const std::size_t curve = FindCurve(curveKey);
  if (curve == kNoCurve) return fail("커브 정보를 찾을 수 없습니다.", curveKey);
  // Only the begin marker's transform is passed on, because its pose is read once; the end is
  // passed as the marker, which the routine resolves anew at each step.
  return StartChange(target, option, duration, begin->GetTransform(), end, curve, doneCallback,
                     isClamped);
}

Engine::RoutineHandle SimpleTransformer2::StartChange(Transform* target, EOption option,
                                                      float duration, Transform* begin,
                                                      SimpleTransformInfo* end,
                                                      std::size_t curve,
                                                      DoneCallback& doneCallback,
                                                      bool isClamped) {
  // The most parts that every set bit names, in the order all three, two, one.
  const int bits = static_cast<int>(option);
  // Tries the combinations from largest to smallest and takes the first whose bits are all set.
  // Option 5 (position and scale) fails against 7 and 3 and matches 5. Unknown extra bits do not
  // matter: 9 matches only position, 1.
  int parts = 0;
  for (const int candidate : {kPosition | kRotation | kScale, kPosition | kRotation,
                              kPosition | kScale, kRotation | kScale, kPosition, kRotation,
                              kScale}) {
    if ((bits & candidate) == candidate) {
      parts = candidate;
      break;
    }
  }
  // Reached when the option holds none of the three bits, such as 0 or 8. The callback still runs,
  // as with the other refusals.
  if (parts == 0) {
    Error("Change", "해당 옵션을 실행할 수 없습니다. option: " + std::to_string(bits));
    Call(doneCallback);
    return {};
  }
  // The callback is moved into the coroutine's own parameter, because the caller's variable is
  // gone once the starting call returns.
  return StartCoroutine(Co_Change(parts, target, duration, begin, end, curve,
                                  std::move(doneCallback), isClamped));
}

Engine::Routine SimpleTransformer2::Co_Change(int parts, Ref<Transform> target, float duration,
                                              Ref<Transform> begin, Ref<SimpleTransformInfo> end,
                                              std::size_t curve, DoneCallback done,
                                              bool isClamped) {
  if (!target || !begin || !end) co_return;
  // The begin pose is copied once, before the first write. When begin is the target itself,
  // reading it again in the loop would blend from the already moved pose.
  const Vector3 beginPosition = begin->Position();
  const Quaternion beginRotation = begin->Rotation();
  const Vector3 beginScale = begin->LocalScale();
  double timer = 0;
  // A duration of zero or less skips the loop, so the end pose is set and the callback runs
  // without a wait or a division by the duration.
  while (timer < duration) {
    {
      // Resolved once per step; nothing raw is kept across the wait.
      Transform* t = target.Get();
      const SimpleTransformInfo* endInfo = end.Get();
      // A lost target or end marker stops the routine without the callback.
      if (!t || !endInfo) co_return;
      const Transform* endPose = endInfo->GetTransform();
      float v = _curves[curve].Curve.Evaluate(static_cast<float>(timer / duration));
      // Limits the curve's result, not the time. Moving from 0 to 10 with a curve value of 1.2
      // gives 10 when clamped and 12 when not.
      if (isClamped) v = Clamp01(v);
      if (parts & kPosition) t->SetPosition(beginPosition + (endPose->Position() - beginPosition) * v);
      if (parts & kRotation) t->SetRotation(Blend(beginRotation, endPose->Rotation(), v));
      if (parts & kScale) t->SetLocalScale(beginScale + (endPose->LocalScale() - beginScale) * v);
    }
    // Waiting comes before adding the frame time, so the first step is evaluated at time 0.
    co_await Engine::NextFrame{};
    timer += Engine::Time::DeltaTime();
  }
  // The loop stops short of a fraction of 1: with a duration of 1 and frames of 0.3 it steps at 0,
  // 0.3, 0.6 and 0.9. The pose is therefore written once more without the curve, so it is exact
  // even if the curve does not end at 1.
  const Transform* endPose = end ? end->GetTransform() : nullptr;
  if (!target || !endPose) co_return;
  if (parts & kPosition) target->SetPosition(endPose->Position());
  if (parts & kRotation) target->SetRotation(endPose->Rotation());
  if (parts & kScale) target->SetLocalScale(endPose->LocalScale());
  // Runs after the last write, so the callback sees the finished pose and may start the next move
  // from it.
  Call(done);
}

Engine::RoutineHandle SimpleTransformer2::ChangePositionBezier(
    Transform* target, EUpdateOption updateOption, float duration, std::string_view middleKey,
    std::string_view endKey, std::string_view curveKey, DoneCallback doneCallback) {
  // Zero ranges make Spread return the marker positions unchanged and draw no random numbers, so
  // both Bezier calls share one path.
  return StartBezier(target, updateOption, duration, middleKey, Vector3(0), endKey, Vector3(0),
                     curveKey, doneCallback);
}

Engine::RoutineHandle SimpleTransformer2::ChangeRangePositionBezier(
    Transform* target, EUpdateOption updateOption, float duration, std::string_view middleKey,
    Vector3 middleRange, std::string_view endKey, Vector3 endRange, std::string_view curveKey,
    DoneCallback doneCallback) {
  return StartBezier(target, updateOption, duration, middleKey, middleRange, endKey, endRange,
                     curveKey, doneCallback);
}

Engine::RoutineHandle SimpleTransformer2::StartBezier(
    Transform* target, EUpdateOption updateOption, float duration, std::string_view middleKey,
    Vector3 middleRange, std::string_view endKey, Vector3 endRange, std::string_view curveKey,
    DoneCallback& doneCallback) {
  const Refusal fail{"ChangeBezier", doneCallback};
  if (!target) return fail("타겟을 찾을 수 없습니다.");
  if (middleKey.empty()) return fail("중간 정보의 키가 없습니다.");
  if (endKey.empty()) return fail("끝 정보의 키가 없습니다.");
  if (curveKey.empty()) return fail("커브 정보의 키가 없습니다.");
  // Raw pointers are enough here, as nothing waits before the positions are copied below.
  const Transform* middle = GetTransform(middleKey);
  if (!middle) return fail("중간 정보를 찾을 수 없습니다.", middleKey);
  const Transform* end = GetTransform(endKey);
  if (!end) return fail("끝 정보를 찾을 수 없습니다.", endKey);
  const std::size_t curve = FindCurve(curveKey);
  if (curve == kNoCurve) return fail("커브 정보를 찾을 수 없습니다.", curveKey);
  // All three points are copied as values and the random offsets are drawn once. Later movement of
  // the markers does not bend the path, and the target does not jitter from step to step.
  const Vector3 start = target->Position();
  const Vector3 middlePoint = Spread(middle->Position(), middleRange);
  const Vector3 endPoint = Spread(end->Position(), endRange);
  return StartCoroutine(Co_ChangePositionBezier(target, updateOption, duration, start,
                                                middlePoint, endPoint, curve,
                                                std::move(doneCallback)));
}

Engine::Routine SimpleTransformer2::Co_ChangePositionBezier(Ref<Transform> target,
                                                            EUpdateOption updateOption,
                                                            float duration, Vector3 start,
                                                            Vector3 middle, Vector3 end,
                                                            std::size_t curve,
                                                            DoneCallback done) {
  double timer = 0;
  while (timer < duration) {
    if (!target) co_return;
    // The factor is not clamped, so a curve that overshoots 1 carries the target past the end
    // point along the same parabola.
    const float v = _curves[curve].Curve.Evaluate(static_cast<float>(timer / duration));
    target->SetPosition(LerpBezier(start, middle, end, v));
    // Each branch adds the step length that belongs to its own wait; mixing them would make the
    // move run faster or slower than its duration.
    if (updateOption == EUpdateOption::FixedUpdate) {
      co_await WFFU;
      timer += Engine::Time::FixedDeltaTime();
    } else {
      co_await Engine::NextFrame{};
      timer += Engine::Time::DeltaTime();
    }
  }
  if (!target) co_return;
  // Lands exactly on the chosen end point, whatever the curve gave at the last step.
  target->SetPosition(end);
  Call(done);
}

void SimpleTransformer2::Shake(Transform* target, float duration, int shakingCount,
                               float maxRange, float rangeRatio, bool toSmall) {
  // Zero must not get through, because the routine divides the duration by the count; it also
  // reads the target before testing it.
  if (shakingCount == 0 || !target) return;
  if (shakingCount < 0) {
    Error("Shake", "흔들 횟수는 0 이상이어야 합니다. shakingCount: " + std::to_string(shakingCount));
    return;
  }
  StartCoroutine(Co_Shake(target, duration, shakingCount, maxRange, rangeRatio, toSmall));
}

float SimpleTransformer2::CalcShakeToLargeRange(float maxRange, float rangeRatio,
                                                int shakingCount) {
  // Repeated multiplication: 2 with a ratio of 0.5 and a count of 3 gives 0.25, and a count of 0
  // gives maxRange itself.
  float range = maxRange;
  for (int i = 0; i < shakingCount; ++i) range *= rangeRatio;
  return range;
}

Vector3 SimpleTransformer2::LerpBezier(Vector3 start, Vector3 middle, Vector3 end, float v) {
  // The weights add up to 1. At v = 0.5 they are 0.25, 0.5 and 0.25, so a middle point 10 above
  // two level ends lifts the path by 5 at its top.
  const float u = 1 - v;
  return start * (u * u) + middle * (2 * v * u) + end * (v * v);
}

Engine::Routine SimpleTransformer2::Co_Shake(Ref<Transform> target, float duration,
                                             int shakingCount, float maxRange, float rangeRatio,
                                             bool toSmall) {
  // Each jump gets an equal share of the duration, and the closing return to the origin takes one
  // further share.
  const float interval = duration / static_cast<float>(shakingCount);
  const Vector3 origin = target->Position();
  // The extra pass, i equal to shakingCount, is the way back. With maxRange 1, ratio 0.5 and 3
  // jumps, the distances are 1, 0.5, 0.25 when shrinking and 0.125, 0.25, 0.5 when growing.
  for (int i = 0; i <= shakingCount; ++i) {
    // Jump i reaches maxRange × ratio^i when shrinking and maxRange × ratio^(count − i)
    // when growing: the products of the ratio, so a ratio of 0 divides nothing.
    const float distance = toSmall ? CalcShakeToLargeRange(maxRange, rangeRatio, i)
                                   : CalcShakeToLargeRange(maxRange, rangeRatio, shakingCount - i);
    Vector3 segmentEnd = origin;
    if (i < shakingCount) {
      // Turns the x axis by a random angle about the vertical, so jumps go any way horizontally
      // and leave the height alone.
      const float angle = glm::radians(Engine::Random::Range(0.0f, 360.0f));
      const Vector3 direction = glm::angleAxis(angle, Vector3(0, 1, 0)) * Vector3(1, 0, 0);
      segmentEnd = origin + direction * distance;
    }
    if (!target) co_return;
    // Starts from where the target really is: the previous segment stopped up to a frame short of
    // its end, and starting at that end would show as a jerk.
    const Vector3 segmentStart = target->Position();
    double timer = 0;
    // An interval of zero or less skips the movement, leaving only the final placement at the
    // origin.
    while (timer < interval) {
      if (!target) co_return;
      target->SetPosition(segmentStart +
                          (segmentEnd - segmentStart) * Clamp01(static_cast<float>(timer / interval)));
      co_await Engine::NextFrame{};
      timer += Engine::Time::DeltaTime();
    }
  }
  // The last segment stops within a frame of the origin; land on it, so that repeated
  // shakes do not drift.
  if (target) target->SetPosition(origin);
}

}  // namespace Quillfen::Util::SimpleTF

ENGINE_REGISTER_COMPONENT(Quillfen::Util::SimpleTF::SimpleTransformer2);
