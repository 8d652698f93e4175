/*
 * Moves a text up and fades it as a function of elapsed time. Start records the position and the
 * alphas, Update works out each frame from those records rather than from the last frame, and
 * OnDisable writes the alphas back.
 */
#include "game/ingame/ui/rise_and_fade.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/util/ease_util.h"

namespace Zephlor::InGame::UI {
void RiseAndFade::Reflect(Engine::TypeBuilder<RiseAndFade>& t) {
  t.Field("_rise", &RiseAndFade::_rise);
  t.Field("_duration", &RiseAndFade::_duration);
  t.Field("_fadeFrom", &RiseAndFade::_fadeFrom);
}
ENGINE_REGISTER_COMPONENT(RiseAndFade);

void RiseAndFade::Awake() {
  GetGameObject()->GetComponentsInChildren(_found, true);
  _graphics.reserve(_found.size());
  // Clearing keeps the capacity, so the later search can reuse this storage.
  _found.clear();
}

void RiseAndFade::Start() {
  _elapsed = 0;
  if (const Engine::RectTransform* rect = GetComponent<Engine::RectTransform>())
    _startPosition = rect->AnchoredPosition();
  _found.clear();
  GetGameObject()->GetComponentsInChildren(_found, true);
  _graphics.clear();
  // Reads the alphas as they are now, so it relies on OnDisable having restored them after an
  // earlier run.
  for (Engine::Graphic* g : _found)
    _graphics.emplace_back(g, g->GetColor().a);
  _found.clear();
}

void RiseAndFade::OnDisable() {
  for (const auto& [graphic, startAlpha] : _graphics) {
    if (Engine::Graphic* g = graphic.Get()) {
      Engine::Color c = g->GetColor();
      c.a = startAlpha;
      g->SetColor(c);
    }
  }
}

void RiseAndFade::Update() {
  _elapsed += static_cast<float>(Engine::Time::DeltaTime());
  // A duration of zero or less counts as finished, which also avoids the division.
  const float t = _duration > 0 ? std::min(_elapsed / _duration, 1.0f) : 1.0f;
  if (Engine::RectTransform* rect = GetComponent<Engine::RectTransform>()) {
    const float eased = Quillfen::Util::EaseUtil::Interpolate(Quillfen::Util::EaseType::QuadOut, t);
    rect->SetAnchoredPosition(_startPosition + Engine::Vector2(0, _rise * eased));
  }
  // With fading from 0.4, t = 0.7 gives 0.3 / 0.6 = 0.5, half the recorded alpha; before 0.4 the
  // clamp holds it at 0. A start of 1 or more would make the divisor zero or negative, so the text
  // then vanishes in one step at the end.
  const float fade = _fadeFrom < 1 ? std::clamp((t - _fadeFrom) / (1 - _fadeFrom), 0.0f, 1.0f)
                                   : (t >= 1 ? 1.0f : 0.0f);
  for (const auto& [graphic, startAlpha] : _graphics) {
    Engine::Graphic* g = graphic.Get();
    if (!g) continue;
    Engine::Color c = g->GetColor();
    c.a = startAlpha * (1 - fade);
    g->SetColor(c);
  }
}

}  // namespace Zephlor::InGame::UI
