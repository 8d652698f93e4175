#pragma once
// The burst of a currency gain: icons spring out around the spread centre, pause, and
// fly into the absorb centre (the display's icon), each raising OnAbsorbParticle as it
// lands. Particles are made ahead from a template and reused; when a burst needs more
// than are free, the pool grows in steps of `_autoGenerateCount` up to
// `_autoGenerateMaxCount`. Several bursts may run at once, each on free particles only.
// The particles and both centres are children of the effector with the same anchors,
// so their anchored positions share one frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_info.h"
#include "engine/math/animation_curve.h"
#include "engine/ui/ui_event.h"
#include "framework/ui/currency_particle.h"

namespace Engine {
class RectTransform;
class Template;
}  // namespace Engine

namespace Quillfen::UI {

class CurrencyEffector : public Engine::Component {
 public:
  // Called when the particles start flying in: the shortest and the longest flight.
  using OnPlayAbsorb = std::function<void(float minAbsorbTime, float maxAbsorbTime)>;

  struct SpreadInfo {
    Engine::Ref<CurrencyParticle> Partial;
    Engine::Vector2 TargetPoint{0, 0};
    float SpraedTimeLength = 0;
    float AbsorbDist = 0;
  };

  CurrencyEffector();
  static void Reflect(Engine::TypeBuilder<CurrencyEffector>& t);

  // Makes the pool: the scene's particles plus new ones up to `_particleCount`.
  void Init();
  // Ends every burst and frees every particle.
  void HideAllParticle();
  // Move a centre to a world (screen) position.
  void SetSpreadPoint_FromUI(Engine::Vector3 worldPosition);
  void SetAbsorbPoint_FromUI(Engine::Vector3 worldPosition);
  // Plays a burst of `count` particles (nothing, and no callback, when count <= 0); from
  // `spreadPoint` when given. The icon and size, when given, dress the particles.
  void Play(int count, OnPlayAbsorb onPlayAbsorb, Engine::RectTransform* spreadPoint = nullptr);
  void Play(const std::string& iconSprite, Engine::Vector2 iconSize, int count,
            OnPlayAbsorb onPlayAbsorb, Engine::RectTransform* spreadPoint = nullptr);

  Engine::UIEvent<>& OnAbsorbParticle() { return _onAbsorbPartial; }
  // Counts HideAllParticle calls: a burst that began before the last one will not call back.
  int HideCount() const { return _hideCount; }

  // ---- inspection and set-up from code ----
  int PoolSize() const { return static_cast<int>(_particleList.size()); }
  int UsedCount() const;
  const std::vector<Engine::Ref<CurrencyParticle>>& Particles() const { return _particleList; }
  void SetParticleOrigin(std::shared_ptr<const Engine::Template> origin);
  void SetCenters(Engine::RectTransform* spreadCenter, Engine::RectTransform* absorbCenter);
  void SetParticleCount(int count) { _particleCount = count; }
  void SetAutoGenerate(bool on, int step, int maxCount);

 private:
  // Takes free particles for a burst into `_playInfos`, growing the pool if allowed.
  void Calc_PlayInfos(const std::string& iconSprite, Engine::Vector2 iconSize, int count);
  // One pass over at most `visits` pool entries after `index`; returns the last visited.
  int Calc_Infos(int index, int visits, int& needed, const std::string& iconSprite,
                 Engine::Vector2 iconSize);
  void GeneratePartial(int count);
  Engine::Routine CoroutinePlay(OnPlayAbsorb onPlayAbsorb);
  // Spreads a particle out, waits for the whole spread, then flies it in over a time
  // set by its distance among the burst's.
  Engine::Routine CoroutineSpread(SpreadInfo info, float allSpreadEndsAt, float minDist,
                                  float maxDist);
  static float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

  int _particleCount = 100;
  bool _autoGenerate = true;
  int _autoGenerateCount = 50;
  int _autoGenerateMaxCount = 300;
  std::shared_ptr<const Engine::Template> _particleOrigin;
  std::vector<Engine::Ref<CurrencyParticle>> _particleList;
  float _spread_MinDistance = 30, _spread_MaxDistance = 130;
  float _spread_MinTimeLength = 0.2f, _spread_MaxTimeLength = 0.45f;
  float _spread_StartScale = 0.7f, _spread_EndScale = 0.7f;
  Engine::AnimationCurve _spread_MoveCurve, _spread_ScaleCurve;
  Engine::Ref<Engine::RectTransform> _spread_CenterPoint;
  float _absorb_MinTimeLength = 0.3f, _absorb_MaxTimeLength = 0.7f;
  float _absorb_EndScale = 1;
  Engine::AnimationCurve _absorb_MoveCurve, _absorb_ScaleCurve;
  Engine::Ref<Engine::RectTransform> _absorb_CenterPoint;
  int _lastUsedPartialIndex = 0;
  Engine::UIEvent<> _onAbsorbPartial;

  // The plan of the burst being started, reused from burst to burst.
  std::vector<SpreadInfo> _playInfos;
  float _maxSpreadTime = 0, _minAbsorbDist = 0, _maxAbsorbDist = 0;
  int _hideCount = 0;
};

}  // namespace Quillfen::UI
