/*
 * Plans and animates bursts of pooled particles that spring out around one centre and then fly
 * into another. Play moves the spread centre if asked, Calc_PlayInfos claims free particles and
 * writes the plan into _playInfos and three extremes, and CoroutinePlay starts one CoroutineSpread
 * per planned particle. The next Play overwrites that shared plan, so the coroutines carry what
 * they need later as arguments or locals. A landing particle is freed and then reported through
 * _onAbsorbPartial, while HideAllParticle cuts every burst short. Init fills the pool ahead of
 * play, and Play can grow it further.
 */
#include "framework/ui/currency_effector.h"

#include <cmath>
#include <limits>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "framework/util/coroutine_util.h"
#include "framework/util/math_util.h"

namespace Quillfen::UI {

using Util::MathUtil;

namespace {

// The step between neighbouring particles' directions: π/10 … 9π/40 radians.
constexpr float MIN_ANGLE_STEP = 0.31415927f;
// In degrees the steps run from 18 to 40.5, so a full turn takes about 9 to 20 particles and a
// burst of 30 goes on into a second round.
constexpr float MAX_ANGLE_STEP = 0.70685834f;

float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}

}  // namespace

CurrencyEffector::CurrencyEffector() {
  // A burst springs out fast and settles; the flight starts slow and speeds into the
  // display. Scenes may give other shapes.
  _spread_MoveCurve = Engine::AnimationCurve({{0, 0, 2, 2}, {1, 1, 0, 0}});
  // With the default start and end scale both at 0.7, this curve has no visible effect until the
  // two are set apart.
  _spread_ScaleCurve = Engine::AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
  _absorb_MoveCurve = Engine::AnimationCurve({{0, 0, 0, 0}, {1, 1, 2, 2}});
  _absorb_ScaleCurve = Engine::AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
}

// Registers the set-up only; running state such as the pool cursor, the current plan and the hide
// count stays out.
void CurrencyEffector::Reflect(Engine::TypeBuilder<CurrencyEffector>& t) {
  t.Field("_particleCount", &CurrencyEffector::_particleCount);
  t.Field("_autoGenerate", &CurrencyEffector::_autoGenerate);
  t.Field("_autoGenerateCount", &CurrencyEffector::_autoGenerateCount);
  t.Field("_autoGenerateMaxCount", &CurrencyEffector::_autoGenerateMaxCount);
  t.Field("_particleOrigin", &CurrencyEffector::_particleOrigin);
  t.Field("_particleList", &CurrencyEffector::_particleList);
  t.Field("_spread_MinDistance", &CurrencyEffector::_spread_MinDistance);
  t.Field("_spread_MaxDistance", &CurrencyEffector::_spread_MaxDistance);
  t.Field("_spread_MinTimeLength", &CurrencyEffector::_spread_MinTimeLength);
  t.Field("_spread_MaxTimeLength", &CurrencyEffector::_spread_MaxTimeLength);
  t.Field("_spread_StartScale", &CurrencyEffector::_spread_StartScale);
  t.Field("_spread_EndScale", &CurrencyEffector::_spread_EndScale);
  t.Field("_spread_MoveCurve", &CurrencyEffector::_spread_MoveCurve);
  t.Field("_spread_ScaleCurve", &CurrencyEffector::_spread_ScaleCurve);
  t.Field("_spread_CenterPoint", &CurrencyEffector::_spread_CenterPoint);
  t.Field("_absorb_MinTimeLength", &CurrencyEffector::_absorb_MinTimeLength);
  t.Field("_absorb_MaxTimeLength", &CurrencyEffector::_absorb_MaxTimeLength);
  t.Field("_absorb_EndScale", &CurrencyEffector::_absorb_EndScale);
  t.Field("_absorb_MoveCurve", &CurrencyEffector::_absorb_MoveCurve);
  t.Field("_absorb_ScaleCurve", &CurrencyEffector::_absorb_ScaleCurve);
  t.Field("_absorb_CenterPoint", &CurrencyEffector::_absorb_CenterPoint);
}
ENGINE_REGISTER_COMPONENT(CurrencyEffector);

void CurrencyEffector::SetParticleOrigin(std::shared_ptr<const Engine::Template> origin) {
  _particleOrigin = std::move(origin);
}

void CurrencyEffector::SetCenters(Engine::RectTransform* spreadCenter,
                                  Engine::RectTransform* absorbCenter) {
  _spread_CenterPoint = spreadCenter;
  _absorb_CenterPoint = absorbCenter;
}

void CurrencyEffector::SetAutoGenerate(bool on, int step, int maxCount) {
  _autoGenerate = on;
  _autoGenerateCount = step;
  _autoGenerateMaxCount = maxCount;
}

int CurrencyEffector::UsedCount() const {
  int used = 0;
  for (const auto& particle : _particleList)
    if (particle && particle->IsUsed()) ++used;
  return used;
}

void CurrencyEffector::Init() {
  if (!_particleOrigin) return;
  // Entries whose particle is gone are dropped first, so that they don't count towards the pool:
  // with 100 wanted and 3 live particles in the list, 97 are made.
  std::erase_if(_particleList, [](const Engine::Ref<CurrencyParticle>& p) { return !p; });
  const int missing = _particleCount - static_cast<int>(_particleList.size());
  if (missing > 0) GeneratePartial(missing);
}

void CurrencyEffector::GeneratePartial(int count) {
  if (!_particleOrigin || count <= 0) return;
  _particleList.reserve(_particleList.size() + static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Engine::GameObject* copy = _particleOrigin->Instantiate(GetTransform());
    CurrencyParticle* particle = copy ? copy->GetComponent<CurrencyParticle>() : nullptr;
    // The first copy that fails or lacks the particle component ends the growth, so fewer than
    // `count` may be added. Calc_PlayInfos therefore measures how far the list really grew.
    if (!particle) {
      if (copy) Engine::Destroy(copy);
      return;
    }
    particle->Init();
    _particleList.emplace_back(particle);
  }
}

void CurrencyEffector::HideAllParticle() {
  // The coroutines stop before the particles are reset, so none of them moves a particle that has
  // just been freed.
  StopAllCoroutines();
  // Stopping the coroutines also drops pending onPlayAbsorb calls. A caller waiting for one can
  // compare this count to learn that it will not come.
  ++_hideCount;
  for (std::size_t i = 0; i < _particleList.size(); ++i) {
    if (CurrencyParticle* particle = _particleList[i].Get()) {
      particle->Init();
    } else {
      Engine::Debug::LogWarning("[CurrencyEffector - HideAllParticle] " + Name() +
                                "'s ParticleList[" + std::to_string(i) + "] is null !");
    }
  }
}

namespace {
void MoveCenter(Engine::RectTransform* center, Engine::Vector3 worldPosition) {
  if (!center) return;
  center->GetTransform()->SetPosition(worldPosition);
  // Setting the world position may leave a depth offset against the parent; clearing z keeps the
  // centre in the parent's plane.
  Engine::Vector3 anchored = center->AnchoredPosition3D();
  anchored.z = 0;
  center->SetAnchoredPosition3D(anchored);
}
}  // namespace

void CurrencyEffector::SetSpreadPoint_FromUI(Engine::Vector3 worldPosition) {
  MoveCenter(_spread_CenterPoint.Get(), worldPosition);
}

void CurrencyEffector::SetAbsorbPoint_FromUI(Engine::Vector3 worldPosition) {
  MoveCenter(_absorb_CenterPoint.Get(), worldPosition);
}

void CurrencyEffector::Play(int count, OnPlayAbsorb onPlayAbsorb,
                            Engine::RectTransform* spreadPoint) {
  Play(std::string(), {0, 0}, count, std::move(onPlayAbsorb), spreadPoint);
}

void CurrencyEffector::Play(const std::string& iconSprite, Engine::Vector2 iconSize, int count,
                            OnPlayAbsorb onPlayAbsorb, Engine::RectTransform* spreadPoint) {
  if (count <= 0) return;
  // The centre must move before the plan is made, because Calc_Infos reads it for the start and
  // the targets. It stays there for later bursts that give no point of their own.
  if (spreadPoint) SetSpreadPoint_FromUI(spreadPoint->GetTransform()->Position());
  Calc_PlayInfos(iconSprite, iconSize, count);
  StartCoroutine(CoroutinePlay(std::move(onPlayAbsorb)));
}

int CurrencyEffector::Calc_Infos(int index, int visits, int& needed, const std::string& iconSprite,
                                 Engine::Vector2 iconSize) {
  const int size = static_cast<int>(_particleList.size());
  const Engine::Vector2 centre =
      _spread_CenterPoint ? _spread_CenterPoint->AnchoredPosition() : Engine::Vector2{0, 0};
  const Engine::Vector2 absorb =
      _absorb_CenterPoint ? _absorb_CenterPoint->AnchoredPosition() : Engine::Vector2{0, 0};
  float angle = 0;
  // Ends when enough particles are taken or `visits` entries have been seen, whichever comes
  // first; an empty pool returns `index` unchanged. What is left in `needed` is the shortfall.
  for (int visited = 0; visited < visits && needed > 0 && size > 0; ++visited) {
    // Steps before looking, so the search resumes after the last visited entry and wraps: in a
    // pool of 100, index 99 leads to 0.
    index = index + 1 >= size ? 0 : index + 1;
    CurrencyParticle* particle = _particleList[static_cast<std::size_t>(index)].Get();
    if (!particle || particle->IsUsed()) continue;
    // The angle adds up over the particles taken, not the entries visited, so skipping used ones
    // leaves no gaps in the ring.
    angle += Engine::Random::Range(MIN_ANGLE_STEP, MAX_ANGLE_STEP);
    const float d = Engine::Random::Range(_spread_MinDistance, _spread_MaxDistance);
    const Engine::Vector2 target = centre + d * Engine::Vector2{std::cos(angle), std::sin(angle)};
    // Measured from the spread target, because that is where the flight in begins.
    const float absorbDist = glm::length(target - absorb);
    const float spreadTime = MathUtil::Lerp_Percent_Between_A_and_B(
        _spread_MinDistance, _spread_MaxDistance, d, _spread_MinTimeLength, _spread_MaxTimeLength);
    _maxSpreadTime = std::max(_maxSpreadTime, spreadTime);
    _minAbsorbDist = std::min(_minAbsorbDist, absorbDist);
    _maxAbsorbDist = std::max(_maxAbsorbDist, absorbDist);
    if (!iconSprite.empty()) {
      particle->SetIconSprite(iconSprite);
      particle->SetSizeDelta(iconSize);
    }
    // The particle waits at the centre, unseen, until its coroutine shows it. Use() claims it
    // right here, so another burst planned meanwhile passes it over.
    particle->SetAnchoredPosition(centre);
    particle->SetLocalScale({0, 0, 0});
    particle->SetAlpha(0);
    particle->Use();
    _playInfos.push_back({particle, target, spreadTime, absorbDist});
    --needed;
  }
  return index;
}

void CurrencyEffector::Calc_PlayInfos(const std::string& iconSprite, Engine::Vector2 iconSize,
                                      int count) {
  _playInfos.clear();
  // Each extreme starts at the opposite limit, so the first particle taken replaces all three.
  _maxSpreadTime = std::numeric_limits<float>::lowest();
  _minAbsorbDist = std::numeric_limits<float>::max();
  _maxAbsorbDist = std::numeric_limits<float>::lowest();
  int needed = count;
  const int size = static_cast<int>(_particleList.size());
  _lastUsedPartialIndex = Calc_Infos(_lastUsedPartialIndex, size, needed, iconSprite, iconSize);
  // The burst goes on with what it has if growing is off or the pool is at its limit. The size
  // counts entries whose particle is gone as well.
  if (needed <= 0 || !_autoGenerate || size >= _autoGenerateMaxCount) return;
  // Grow in whole steps; a step of nothing grows by exactly what is missing.
  int more = _autoGenerateCount > 0
                 ? (needed + _autoGenerateCount - 1) / _autoGenerateCount * _autoGenerateCount
                 : needed;
  // With a step of 50, a shortfall of 60 rounds up to 100, but a pool of 280 with a limit of 300
  // still gets only 20.
  more = std::min(more, _autoGenerateMaxCount - size);
  GeneratePartial(more);
  const int grown = static_cast<int>(_particleList.size()) - size;
  // Starting at the old last index makes the pass visit just the new entries: growing from 100 to
  // 150 visits 100 to 149.
  if (grown > 0) _lastUsedPartialIndex = Calc_Infos(size - 1, grown, needed, iconSprite, iconSize);
}

Engine::Routine CurrencyEffector::CoroutinePlay(OnPlayAbsorb onPlayAbsorb) {
  // With no particle taken, the extremes still hold their starting limits and mean nothing.
  // Calling back with zeros lets the caller go on instead of waiting.
  if (_playInfos.empty()) {
    if (onPlayAbsorb) onPlayAbsorb(0, 0);
    co_return;
  }
  // One shared end time lets each particle work out its own remaining pause, however long its own
  // spread took.
  const auto allSpreadEndsAt = static_cast<float>(Engine::Time::GetTime()) + _maxSpreadTime;
  for (const SpreadInfo& info : _playInfos)
    StartCoroutine(CoroutineSpread(info, allSpreadEndsAt, _minAbsorbDist, _maxAbsorbDist));
  // Flight times follow from the distances alone, so the shortest and longest are known
  // now; the call waits until the particles start flying.
  const float minFlight = MathUtil::Lerp_Percent_Between_A_and_B(
      _minAbsorbDist, _maxAbsorbDist, _minAbsorbDist, _absorb_MinTimeLength, _absorb_MaxTimeLength);
  // Both flight times are kept in locals, since another Play may replace the extremes during the
  // wait below.
  const float maxFlight = MathUtil::Lerp_Percent_Between_A_and_B(
      _minAbsorbDist, _maxAbsorbDist, _maxAbsorbDist, _absorb_MinTimeLength, _absorb_MaxTimeLength);
  co_await Util::CoroutineUtil::WaitForSeconds(_maxSpreadTime);
  // The scene may set the minimum length above the maximum, so the two are sorted; the caller can
  // then subtract them without going negative.
  if (onPlayAbsorb) onPlayAbsorb(std::min(minFlight, maxFlight), std::max(minFlight, maxFlight));
}

Engine::Routine CurrencyEffector::CoroutineSpread(SpreadInfo info, float allSpreadEndsAt,
                                                  float minDist, float maxDist) {
  CurrencyParticle* particle = info.Partial.Get();
  if (!particle) co_return;
  const Engine::Vector2 start = particle->AnchoredPosition();
  particle->SetLocalScale(Engine::Vector3(_spread_StartScale));
  particle->SetAlpha(1);
  // A length of zero or less skips the loop, which also keeps the division for `p` away from zero.
  for (double elapsed = 0; elapsed < info.SpraedTimeLength;) {
    co_await Engine::NextFrame{};
    elapsed += Engine::Time::DeltaTime();
    // The particle may have been destroyed or freed during the frame, so it is fetched and checked
    // again after every wait.
    particle = info.Partial.Get();
    if (!particle || !particle->IsUsed()) co_return;
    const float p = static_cast<float>(elapsed) / info.SpraedTimeLength;
    // The curve's result is clamped rather than `p`, so a curve that overshoots can't carry the
    // particle past its target.
    particle->SetAnchoredPosition(start + (info.TargetPoint - start) *
                                              Clamp01(_spread_MoveCurve.Evaluate(p)));
    particle->SetLocalScale(Engine::Vector3(
        Lerp(_spread_StartScale, _spread_EndScale, Clamp01(_spread_ScaleCurve.Evaluate(p)))));
  }
  // The whole burst has spread before any particle flies.
  co_await Util::CoroutineUtil::WaitForSeconds(allSpreadEndsAt - Engine::Time::GetTime());

  // Uses the same mapping as CoroutinePlay, so each flight fits the range reported to the callback
  // and the particles land one after another by distance.
  const float time = MathUtil::Lerp_Percent_Between_A_and_B(
      minDist, maxDist, info.AbsorbDist, _absorb_MinTimeLength, _absorb_MaxTimeLength);
  particle = info.Partial.Get();
  if (!particle || !particle->IsUsed()) co_return;
  const Engine::Vector2 from = particle->AnchoredPosition();
  for (double elapsed = 0; elapsed < time;) {
    co_await Engine::NextFrame{};
    elapsed += Engine::Time::DeltaTime();
    particle = info.Partial.Get();
    if (!particle || !particle->IsUsed()) co_return;
    // The end point is read anew each frame, so a flight follows a display that moves; only `from`
    // stays fixed.
    const Engine::Vector2 to =
        _absorb_CenterPoint ? _absorb_CenterPoint->AnchoredPosition() : Engine::Vector2{0, 0};
    const float p = static_cast<float>(elapsed) / time;
    particle->SetAnchoredPosition(from + (to - from) * Clamp01(_absorb_MoveCurve.Evaluate(p)));
    // Starts from the spread's end scale, so the size doesn't jump between the two phases.
    particle->SetLocalScale(Engine::Vector3(
        Lerp(_spread_EndScale, _absorb_EndScale, Clamp01(_absorb_ScaleCurve.Evaluate(p)))));
  }
  // Freed before the event goes out, so a listener that starts a new burst can already take this
  // particle.
  particle->Init();
  _onAbsorbPartial.Invoke();
}

}  // namespace Quillfen::UI
