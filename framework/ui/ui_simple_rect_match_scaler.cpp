/*
 * Works out one uniform scale from the sizes of an element and its parent. Start looks up both
 * rectangles, hands their widths and heights to CalcScale and writes the result as the local
 * scale. Each failed look-up logs an error and returns with the scale untouched.
 */
#include "framework/ui/ui_simple_rect_match_scaler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"

namespace Quillfen::UI {

void UISimpleRectMatchScaler::Reflect(Engine::TypeBuilder<UISimpleRectMatchScaler>& t) {
  t.Field("_matchMode", &UISimpleRectMatchScaler::_matchMode);
}
ENGINE_REGISTER_COMPONENT(UISimpleRectMatchScaler);

float UISimpleRectMatchScaler::CalcScale(EMatchMode mode, float pw, float ph, float cw, float ch) {
  // A child side of 0 or less yields 1, which also avoids the division.
  const auto ratio = [](float parent, float child) { return child > 0 ? parent / child : 1.0f; };
  switch (mode) {
    case EMatchMode::Width:
      return ratio(pw, cw);
    case EMatchMode::Height:
      return ratio(ph, ch);
    case EMatchMode::Expand:
      // The overflow is compared in units: a 200 × 150 child in a 100 × 100 parent exceeds it by
      // 100 and 50, so the width ratio 0.5 is used. A tie takes the width too.
      return (cw - pw) < (ch - ph) ? ratio(ph, ch) : ratio(pw, cw);
  }
  return 1;
}

void UISimpleRectMatchScaler::Start() {
  const Engine::Transform* parent = GetTransform()->Parent();
  if (!parent) {
    Engine::Debug::LogError("[UISimpleRectMatchScaler.Start] 부모를 찾을 수 없습니다. name: " +
                            Name());
    return;
  }
  const auto* parentRect = parent->GetGameObject()->GetComponent<Engine::RectTransform>();
  if (!parentRect) {
    Engine::Debug::LogError(
        "[UISimpleRectMatchScaler.Start] 부모가 RectTransform 을 가지고 있지 않습니다. name: " +
        Name());
    return;
  }
  const auto* rect = GetComponent<Engine::RectTransform>();
  if (!rect) {
    Engine::Debug::LogError(
        "[UISimpleRectMatchScaler.Start] 이 오브젝트가 RectTransform 을 가지고 있지 않습니다. "
        "name: " +
        Name());
    return;
  }
  const Engine::Rect p = parentRect->Rect(), c = rect->Rect();
  const float s = CalcScale(_matchMode, p.width, p.height, c.width, c.height);
  // Replaces any scale the element had; it is not multiplied in.
  GetTransform()->SetLocalScale({s, s, s});
}

}  // namespace Quillfen::UI
