/*
 * Turns the safe area from pixels into anchor fractions on the edges picked by a bit mask. Awake
 * finds the rect transform and fits it at once; the coroutine started on enable then calls the
 * same Apply over and over, and the remembered area and screen size let a call return early.
 */
#include "framework/ui/safe_area_fitter.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"

namespace Quillfen::UI {

void SafeAreaFitter::Reflect(Engine::TypeBuilder<SafeAreaFitter>& t) {
  t.Field("type", &SafeAreaFitter::type);
}
ENGINE_REGISTER_COMPONENT(SafeAreaFitter);

void SafeAreaFitter::Awake() {
  rectTransform = GetComponent<Engine::RectTransform>();
  Apply();
}

void SafeAreaFitter::OnEnable() {
  StartCoroutine(Co_ApplyAtEndOfFrames());
}

Engine::Routine SafeAreaFitter::Co_ApplyAtEndOfFrames() {
  for (;;) {
    co_await Engine::WaitForEndOfFrame{};
    Apply();
  }
}

void SafeAreaFitter::Apply() {
  Engine::RectTransform* rect = rectTransform.Get();
  if (!rect) return;
  const Engine::Rect area = Engine::Screen::SafeArea();
  const Engine::Vector2Int screen{Engine::Screen::Width(), Engine::Screen::Height()};
  // The same pixels mean other fractions on a resized screen, so its size counts too.
  if (area == lastSafeArea && screen == lastScreen) return;
  lastSafeArea = area;
  lastScreen = screen;
  const auto w = static_cast<float>(screen.x), h = static_cast<float>(screen.y);
  // An edge outside the mask stays at 0 or 1. Left with x 50 on a screen 1000 wide gives 0.05.
  rect->SetAnchorMin({(type & Left) ? area.x / w : 0, (type & Bottom) ? area.y / h : 0});
  rect->SetAnchorMax({(type & Right) ? (area.x + area.width) / w : 1,
                      (type & Top) ? (area.y + area.height) / h : 1});
}

}  // namespace Quillfen::UI
