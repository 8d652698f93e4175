#pragma once
// The display of one kind of currency: an icon and a number. A gain plays a burst of
// icons that fly into the display, and the number counts up from when the first one
// lands until about when the last one does; a loss shows at once. Every enabled display
// of one class forms a group that refreshes together on a change: the display enabled
// last animates, the others jump to the value. A concrete display (one class per
// currency) says where the value is stored, how changes are announced and what haptic
// pulse an arriving icon plays.
//
// Changes are announced once per frame to a group: the identical calls one change
// produces are merged. If the value changes again in the same frame, every display of
// the group settles on the stored value at the end of that frame.

#include <list>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "framework/ui/currency_effector.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Quillfen::UI {

class UIPunchScale;

class CurrencyHUDBase : public Engine::Component {
 public:
  struct ObtainInfo {
    float Current = 0;  // the part counted so far
    int Target = 0;     // the whole gain
   private:
    friend class CurrencyHUDBase;
    int _id = 0;
    bool _waiting = false;  // for the burst's particles to start flying in
    float _delay = 0;       // until the first one lands
    float _duration = 0.25f;
  };
  struct HUDList {
    long long LastRefreshFrame = -1;
    std::vector<Engine::Ref<CurrencyHUDBase>> List;
    bool SettlePending = false;
  };

  static void Reflect(Engine::TypeBuilder<CurrencyHUDBase>& t);

  // Refreshes every display of the class `key` with `value`, once per frame unless
  // `force`: the display enabled last animates, the others jump.
  static void RefreshAll(std::type_index key, int value, bool force);
  void RefreshAll_CurrentType(int value);
  // Shows the stored value (or `value`), animated unless `useSkipAnim`.
  void Refresh(bool useSkipAnim);
  void Refresh(int value, bool useSkipAnim);
  void SetSpreadPoint_FromUI(Engine::Vector3 worldPosition);
  // Particles of another icon and size than the display's own.
  void SetFxInfo(std::string icon, Engine::Vector2 size);
  void ClearFxInfo();

  bool UseAbsorbFx() const { return _useAbsorbFx; }
  void SetUseAbsorbFx(bool value) { _useAbsorbFx = value; }
  // _value plus every pending gain.
  int TargetValue() const;
  // What the number shows: _value plus the counted part of the pending gains.
  int ShownValue() const;
  int SettledValue() const { return _value; }
  int PendingCount() const { return static_cast<int>(_obtainInfos.size()); }
  CurrencyEffector* Fx() const { return _fx.Get(); }
  // Particles for a gain of `target` (rounded, held to the per-gain range).
  int FxCountFor(int target) const;

  // The parts, for displays built in code (before the object first becomes active).
  void SetParts(CurrencyEffector* fx, Engine::Image* icon, Engine::Text* label,
                UIPunchScale* iconAnim);
  void SetFxCounts(int minPerObtain, int maxPerObtain, float perValue);

  virtual float Interval_Anim() const { return 0.1f; }
  virtual float Interval_Haptic() const { return 0.1f; }

  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 protected:
  // ---- hooks of the concrete display ----
  virtual void Awake_() {}
  virtual void OnDestroy_() = 0;
  virtual void OnEnable_() {}
  virtual void OnDisable_() {}
  virtual void Start_() = 0;
  virtual void OnAbsorbParticle_() = 0;
  // Restarts the icon's bump.
  virtual void PlayIconAnim();
  virtual void PlayHaptic() = 0;
  virtual void RegistEvent(const std::function<void(int)>& callback) = 0;
  virtual void UnregistEvent(const std::function<void(int)>& callback) = 0;
  virtual void ApplyValue_ForUI_(int value) = 0;
  virtual int GetCurrencyValue_FromUserData() = 0;
  virtual std::string ValueToString(int value) const;

 private:
  void OnRefresh(int value, bool useSkipAnim);
  void ApplyValue_ForUI();
  void OnAbsorbParticle();
  void OnBurstFlying(int id, float minAbsorbTime, float maxAbsorbTime);
  std::type_index Key() const { return std::type_index(typeid(*this)); }
  Engine::Routine Co_PlayFx(std::list<ObtainInfo>::iterator node);
  Engine::Routine Co_SettleAtEndOfFrame();

  static inline std::map<std::type_index, HUDList> _hudDict;

  bool _useAbsorbFx = true;
  int _minFxMaxCountPerObtain = 1;
  int _maxFxMaxCountPerObtain = 30;
  float _fxCountPerValue = 0.8f;
  Engine::Ref<CurrencyEffector> _fx;
  Engine::Ref<Engine::Image> _icon;
  Engine::Ref<UIPunchScale> _iconAnim;
  Engine::Ref<Engine::Text> _valueTMP;
  int _value = 0;
  double _lastAnimAt = 0, _lastHapticAt = 0;
  std::string _fxIcon;
  Engine::Vector2 _fxSize{0, 0};
  std::list<ObtainInfo> _obtainInfos;
  int _nextObtainId = 0;
  int _absorbListener = 0;
  std::function<void(int)> _refreshCallback;
};

}  // namespace Quillfen::UI
