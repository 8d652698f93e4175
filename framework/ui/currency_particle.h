#pragma once
// One icon of a currency burst. Free particles wait hidden far off the canvas; a burst
// takes them, moves them and gives them back when they arrive.

#include <string>

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"

namespace Engine {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace Engine

namespace Quillfen::UI {

class CurrencyParticle : public Engine::Component {
 public:
  static constexpr float HIDDEN_X = 100000;
  static void Reflect(Engine::TypeBuilder<CurrencyParticle>& t);

  // Hidden and free: at (100000, 0), scale 1, transparent.
  void Init();
  // Taken by a burst.
  void Use() { _isUsed = true; }
  bool IsUsed() const { return _isUsed; }

  // Each acts on its part; without the part a setter does nothing and a getter gives 0.
  Engine::Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(Engine::Vector2 position);
  Engine::Vector2 SizeDelta() const;
  void SetSizeDelta(Engine::Vector2 size);
  Engine::Vector3 LocalScale() const;
  void SetLocalScale(Engine::Vector3 scale);
  std::string IconSprite() const;
  void SetIconSprite(const std::string& sprite);
  float Alpha() const;
  void SetAlpha(float alpha);

 private:
  Engine::Ref<Engine::RectTransform> _rectTransform;
  Engine::Ref<Engine::Image> _icon;
  Engine::Ref<Engine::CanvasGroup> _group;
  bool _isUsed = false;
};

}  // namespace Quillfen::UI
