/*
 * Keeps a currency number in step with its stored value and turns gains into bursts with a
 * count-up. Enabled displays sit in _hudDict, grouped by their concrete class; a change reaches
 * one display's callback, which passes it to the whole group through RefreshAll and on to
 * OnRefresh. There a gain becomes an entry in _obtainInfos run by its own Co_PlayFx, while a loss
 * comes straight off _value. The target is _value plus all pending gains, and the label shows
 * _value plus the part counted so far. OnEnable and OnDisable must stay paired, as they join and
 * leave both the group and the currency's events.
 */
#include "framework/ui/currency_hud_base.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/ui/ui_punch_scale.h"
#include "framework/util/coroutine_util.h"

namespace Quillfen::UI {

void CurrencyHUDBase::Reflect(Engine::TypeBuilder<CurrencyHUDBase>& t) {
  t.Field("_useAbsorbFx", &CurrencyHUDBase::_useAbsorbFx);
  t.Field("_minFxMaxCountPerObtain", &CurrencyHUDBase::_minFxMaxCountPerObtain);
  t.Field("_maxFxMaxCountPerObtain", &CurrencyHUDBase::_maxFxMaxCountPerObtain);
  t.Field("_fxCountPerValue", &CurrencyHUDBase::_fxCountPerValue);
  t.Field("_fx", &CurrencyHUDBase::_fx);
  t.Field("_icon", &CurrencyHUDBase::_icon);
  t.Field("_iconAnim", &CurrencyHUDBase::_iconAnim);
  t.Field("_valueTMP", &CurrencyHUDBase::_valueTMP);
}
ENGINE_REGISTER_COMPONENT(CurrencyHUDBase);

// Awake prepares the effector and adds the landing listener to it, so one set after that would get
// neither.
void CurrencyHUDBase::SetParts(CurrencyEffector* fx, Engine::Image* icon, Engine::Text* label,
                               UIPunchScale* iconAnim) {
  _fx = fx;
  _icon = icon;
  _valueTMP = label;
  _iconAnim = iconAnim;
}

void CurrencyHUDBase::SetFxCounts(int minPerObtain, int maxPerObtain, float perValue) {
  _minFxMaxCountPerObtain = minPerObtain;
  _maxFxMaxCountPerObtain = maxPerObtain;
  _fxCountPerValue = perValue;
}

// ---- lifecycle ----

void CurrencyHUDBase::Awake() {
  _obtainInfos.clear();
  // The listener is held by the currency's store, so it reaches this display by handle.
  _refreshCallback = [self = Engine::Ref<CurrencyHUDBase>(this)](int value) {
    if (CurrencyHUDBase* hud = self.Get()) hud->RefreshAll_CurrentType(value);
  };
  if (CurrencyEffector* fx = _fx.Get()) {
    fx->Init();
    // The returned handle is kept because OnDestroy needs it to remove this listener.
    _absorbListener =
        fx->OnAbsorbParticle().AddListener([self = Engine::Ref<CurrencyHUDBase>(this)] {
          if (CurrencyHUDBase* hud = self.Get()) hud->OnAbsorbParticle();
        });
  }
  Awake_();
}

void CurrencyHUDBase::OnDestroy() {
  if (CurrencyEffector* fx = _fx.Get()) fx->OnAbsorbParticle().RemoveListener(_absorbListener);
  _obtainInfos.clear();
  OnDestroy_();
}

void CurrencyHUDBase::OnEnable() {
  HUDList& group = _hudDict[Key()];
  // Appending makes this the group's newest display, the one that RefreshAll, walking backwards,
  // lets animate.
  group.List.emplace_back(this);
  RegistEvent(_refreshCallback);
  // Jumps to the stored value without a burst and clears any gain still pending from before the
  // display was disabled.
  OnRefresh(GetCurrencyValue_FromUserData(), true);
  OnEnable_();
}

void CurrencyHUDBase::OnDisable() {
  // The hook runs while the display is still in its group and registered, mirroring OnEnable,
  // where it runs last.
  OnDisable_();
  if (auto it = _hudDict.find(Key()); it != _hudDict.end()) {
    std::erase_if(it->second.List, [this](const Engine::Ref<CurrencyHUDBase>& hud) {
      return !hud || hud.Get() == this;
    });
    // An empty group keeps nothing worth keeping, not even its last refresh frame.
    if (it->second.List.empty()) _hudDict.erase(it);
  } else {
    Engine::Debug::LogWarning("[CurrencyHUDBase - OnEnable] " + Name() +
                              "이 비정상적인 상태입니다.");
  }
  UnregistEvent(_refreshCallback);
}

void CurrencyHUDBase::Start() {
  Start_();
}

// ---- refreshing ----

void CurrencyHUDBase::RefreshAll(std::type_index key, int value, bool force) {
  auto it = _hudDict.find(key);
  if (it == _hudDict.end()) return;  // no display of that class is enabled
  HUDList& group = it->second;
  const long long frame = Engine::Time::FrameCount();
  // Callbacks of the group's other displays for the same change end up here too. If the displays
  // are already at the stored value, the settling pass changes nothing.
  if (!force && group.LastRefreshFrame == frame) {
    // A second change in one frame: settle the group on the stored value once the
    // frame's changes are done, so no display is left on a stale number.
    if (!group.SettlePending) {
      // Looks for a display active in the hierarchy to run the coroutine. If there is none,
      // SettlePending stays false and the next change tries again.
      for (auto hud = group.List.rbegin(); hud != group.List.rend(); ++hud) {
        if (CurrencyHUDBase* display = hud->Get();
            display && display->GetGameObject()->ActiveInHierarchy()) {
          group.SettlePending = true;
          display->StartCoroutine(display->Co_SettleAtEndOfFrame());
          break;
        }
      }
    }
    return;
  }
  group.LastRefreshFrame = frame;
  bool first = true;
  // A refresh may disable a display (and so change the list): walk a copy.
  const std::vector<Engine::Ref<CurrencyHUDBase>> displays = group.List;
  for (auto hud = displays.rbegin(); hud != displays.rend(); ++hud) {
    CurrencyHUDBase* display = hud->Get();
    if (!display) continue;
    // Only the first live display may animate; entries that are gone don't use up that turn.
    // `group` isn't touched from here on, since a refresh that disables displays may erase it.
    display->OnRefresh(value, !first);
    first = false;
  }
}

Engine::Routine CurrencyHUDBase::Co_SettleAtEndOfFrame() {
  co_await Engine::WaitForEndOfFrame{};
  // Looked up again because the group may have emptied and been erased since the coroutine
  // started.
  auto it = _hudDict.find(Key());
  if (it == _hudDict.end()) co_return;
  it->second.SettlePending = false;
  const int stored = GetCurrencyValue_FromUserData();
  bool first = true;
  const std::vector<Engine::Ref<CurrencyHUDBase>> displays = it->second.List;
  for (auto hud = displays.rbegin(); hud != displays.rend(); ++hud) {
    CurrencyHUDBase* display = hud->Get();
    if (!display) continue;
    // Compares targets, not shown numbers, so a count already heading for the right value goes on.
    // If the value went 100, 110, 130 in one frame, the target is 110 here and a further gain of
    // 20 starts.
    if (display->TargetValue() != stored) display->OnRefresh(stored, !first);
    first = false;
  }
}

void CurrencyHUDBase::RefreshAll_CurrentType(int value) {
  RefreshAll(Key(), value, false);
}

void CurrencyHUDBase::Refresh(bool useSkipAnim) {
  OnRefresh(GetCurrencyValue_FromUserData(), useSkipAnim);
}

void CurrencyHUDBase::Refresh(int value, bool useSkipAnim) {
  OnRefresh(value, useSkipAnim);
}

int CurrencyHUDBase::TargetValue() const {
  int target = _value;
  for (const ObtainInfo& info : _obtainInfos)
    target += info.Target;
  return target;
}

int CurrencyHUDBase::ShownValue() const {
  float counted = 0;
  for (const ObtainInfo& info : _obtainInfos)
    counted += info.Current;
  // The sum is rounded once, not each gain. The floor matters when a loss meets an uncounted gain:
  // with _value at 0 and 50 pending, spending 30 puts _value at -30, and the label shows 0 until
  // the count passes 30.
  return std::max(0, _value + static_cast<int>(std::nearbyint(counted)));
}

void CurrencyHUDBase::OnRefresh(int value, bool useSkipAnim) {
  if (useSkipAnim) {
    // Co_PlayFx holds an iterator into _obtainInfos, so the coroutines must stop before the list
    // is cleared.
    StopAllCoroutines();
    if (CurrencyEffector* fx = _fx.Get()) fx->HideAllParticle();
    _obtainInfos.clear();
    _value = value;
    ApplyValue_ForUI();
    return;
  }
  const int target = TargetValue();
  // Measured against the target, so a gain already on its way isn't played twice. An inactive
  // display takes the gain directly below, without a burst.
  if (value > target && GetGameObject()->ActiveInHierarchy()) {
    ObtainInfo info;
    info.Target = value - target;
    info._id = ++_nextObtainId;
    _obtainInfos.push_back(info);
    // The entry is in the list before its coroutine starts. A std::list keeps this iterator valid
    // while other gains are added or finish.
    StartCoroutine(Co_PlayFx(std::prev(_obtainInfos.end())));
    return;
  }
  // Only the base moves, so pending gains count on undisturbed and still end at `value`. An equal
  // value adds zero and merely redraws.
  _value += value - target;
  ApplyValue_ForUI();
}

void CurrencyHUDBase::ApplyValue_ForUI() {
  const int shown = ShownValue();
  if (Engine::Text* label = _valueTMP.Get()) label->SetText(ValueToString(shown));
  ApplyValue_ForUI_(shown);
}

std::string CurrencyHUDBase::ValueToString(int value) const {
  return std::to_string(value);
}

void CurrencyHUDBase::PlayIconAnim() {
  if (UIPunchScale* anim = _iconAnim.Get()) anim->Play();
}

int CurrencyHUDBase::FxCountFor(int target) const {
  const int count = static_cast<int>(std::nearbyint(_fxCountPerValue * static_cast<float>(target)));
  // With the defaults, a gain of 10 gives 8 particles, 1 gives 1, and 100 is held to 30. The
  // minimum must not exceed the maximum, or std::clamp is undefined.
  return std::clamp(count, _minFxMaxCountPerObtain, _maxFxMaxCountPerObtain);
}

// ---- the burst of one gain ----

void CurrencyHUDBase::OnBurstFlying(int id, float minAbsorbTime, float maxAbsorbTime) {
  // Found by id, not by iterator, because the gain may have been cleared before the call arrives;
  // then nothing matches and nothing happens.
  for (ObtainInfo& info : _obtainInfos) {
    if (info._id != id) continue;
    info._waiting = false;
    info._delay = minAbsorbTime;
    // Flights of 0.3 to 0.7 seconds give a delay of 0.3 and a count of 0.4. When all land together
    // the difference is 0 and the default 0.25 stays.
    info._duration = std::max(info._duration, maxAbsorbTime - minAbsorbTime);
    return;
  }
}

Engine::Routine CurrencyHUDBase::Co_PlayFx(std::list<ObtainInfo>::iterator node) {
  const int id = node->_id;
  CurrencyEffector* fx = _fx.Get();
  if (_useAbsorbFx && fx) {
    std::string icon;
    Engine::Vector2 size{0, 0};
    if (!_fxIcon.empty()) {
      icon = _fxIcon;
      size = _fxSize;
    } else if (const Engine::Image* image = _icon.Get()) {
      icon = image->Sprite();
      if (const auto* rect = image->GetComponent<Engine::RectTransform>())
        size = {rect->Rect().width, rect->Rect().height};
    }
    const int count = FxCountFor(node->Target);
    // A burst of no particles never calls back: then there is nothing to wait for.
    if (count > 0) {
      // Set before Play, as is the hide count below, so a callback or a hide that happens inside
      // Play is not missed.
      node->_waiting = true;
      const int hides = fx->HideCount();
      fx->Play(icon, size, count,
               [self = Engine::Ref<CurrencyHUDBase>(this), id](float minTime, float maxTime) {
                 if (CurrencyHUDBase* hud = self.Get()) hud->OnBurstFlying(id, minTime, maxTime);
               });
      // Particles hidden meanwhile never land: the gain is counted without them.
      while (node->_waiting && fx == _fx.Get() && fx->HideCount() == hides)
        co_await Engine::NextFrame{};
      // Still waiting here means the effector was hidden, replaced or destroyed, so no callback
      // will come and the count starts at once. The loop compares the effector with _fx before
      // asking its hide count, so a destroyed one isn't used.
      if (node->_waiting) {
        node->_waiting = false;
        node->_delay = 0;
      }
      if (node->_delay > 0) co_await Util::CoroutineUtil::WaitForSeconds(node->_delay);
    }
  }
  for (double elapsed = 0; elapsed < node->_duration;) {
    co_await Engine::NextFrame{};
    elapsed += Engine::Time::DeltaTime();
    const float t = std::clamp(static_cast<float>(elapsed) / node->_duration, 0.0f, 1.0f);
    // A gain of 50 over 0.4 seconds has counted 25 after 0.2.
    node->Current = static_cast<float>(node->Target) * t;
    ApplyValue_ForUI();
  }
  // The gain moves from pending to settled with no redraw in between, so neither the target nor
  // the shown number jumps.
  _value += node->Target;
  _obtainInfos.erase(node);
  ApplyValue_ForUI();
}

void CurrencyHUDBase::OnAbsorbParticle() {
  const double t = Engine::Time::GetTime();
  // Landings can come much closer together than the interval, so the bump and the haptic pulse
  // each keep their own last time and skip those in between. The hook below still runs for each
  // landing.
  if (t - _lastAnimAt > Interval_Anim()) {
    PlayIconAnim();
    _lastAnimAt = t;
  }
  if (t - _lastHapticAt > Interval_Haptic()) {
    PlayHaptic();
    _lastHapticAt = t;
  }
  OnAbsorbParticle_();
}

void CurrencyHUDBase::SetSpreadPoint_FromUI(Engine::Vector3 worldPosition) {
  if (CurrencyEffector* fx = _fx.Get()) fx->SetSpreadPoint_FromUI(worldPosition);
}

// Stays in force until ClearFxInfo. Co_PlayFx copies it when a gain starts, so bursts already
// under way keep their look.
void CurrencyHUDBase::SetFxInfo(std::string icon, Engine::Vector2 size) {
  _fxIcon = std::move(icon);
  _fxSize = size;
}

void CurrencyHUDBase::ClearFxInfo() {
  _fxIcon.clear();
  _fxSize = {0, 0};
}

}  // namespace Quillfen::UI
