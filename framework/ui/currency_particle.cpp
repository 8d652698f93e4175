/*
 * Gives a currency burst one handle on an icon whose position, size, scale, sprite and opacity
 * live on three separate components. Every accessor looks its component up through a reference at
 * the moment of the call. The used flag has two ends: Init clears it and parks the icon, while Use
 * only sets it, so the burst must place and show the icon itself.
 */
#include "framework/ui/currency_particle.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Quillfen::UI {

void CurrencyParticle::Reflect(Engine::TypeBuilder<CurrencyParticle>& t) {
  t.Field("_rectTransform", &CurrencyParticle::_rectTransform);
  t.Field("_icon", &CurrencyParticle::_icon);
  t.Field("_group", &CurrencyParticle::_group);
}
ENGINE_REGISTER_COMPONENT(CurrencyParticle);

// Nothing else here clears the used flag, so this is also the way back to the free state. Size and
// sprite keep their last values.
void CurrencyParticle::Init() {
  SetAnchoredPosition({HIDDEN_X, 0});
  SetLocalScale({1, 1, 1});
  SetAlpha(0);
  _isUsed = false;
}

Engine::Vector2 CurrencyParticle::AnchoredPosition() const {
  const Engine::RectTransform* rect = _rectTransform.Get();
  return rect ? rect->AnchoredPosition() : Engine::Vector2{0, 0};
}
void CurrencyParticle::SetAnchoredPosition(Engine::Vector2 position) {
  if (Engine::RectTransform* rect = _rectTransform.Get()) rect->SetAnchoredPosition(position);
}
Engine::Vector2 CurrencyParticle::SizeDelta() const {
  const Engine::RectTransform* rect = _rectTransform.Get();
  return rect ? rect->SizeDelta() : Engine::Vector2{0, 0};
}
void CurrencyParticle::SetSizeDelta(Engine::Vector2 size) {
  if (Engine::RectTransform* rect = _rectTransform.Get()) rect->SetSizeDelta(size);
}
// Scale sits on the transform behind the rect; without a rect the result is zero scale, not 1.
Engine::Vector3 CurrencyParticle::LocalScale() const {
  const Engine::RectTransform* rect = _rectTransform.Get();
  return rect ? rect->GetTransform()->LocalScale() : Engine::Vector3{0, 0, 0};
}
void CurrencyParticle::SetLocalScale(Engine::Vector3 scale) {
  if (Engine::RectTransform* rect = _rectTransform.Get())
    rect->GetTransform()->SetLocalScale(scale);
}
std::string CurrencyParticle::IconSprite() const {
  const Engine::Image* icon = _icon.Get();
  return icon ? icon->Sprite() : std::string();
}
void CurrencyParticle::SetIconSprite(const std::string& sprite) {
  if (Engine::Image* icon = _icon.Get()) icon->SetSprite(sprite);
}
float CurrencyParticle::Alpha() const {
  const Engine::CanvasGroup* group = _group.Get();
  return group ? group->Alpha() : 0;
}
void CurrencyParticle::SetAlpha(float alpha) {
  if (Engine::CanvasGroup* group = _group.Get()) group->SetAlpha(alpha);
}

}  // namespace Quillfen::UI
