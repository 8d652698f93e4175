#pragma once
// A short bump of its element's scale: Play() starts it from the beginning, swelling
// to 1 + `_amount` and back to the scale it had over `_duration` seconds of game time.

#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"

namespace Quillfen::UI {

class UIPunchScale : public Engine::Component {
 public:
  static void Reflect(Engine::TypeBuilder<UIPunchScale>& t);

  void Play();
  bool IsPlaying() const { return _playing; }
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  float _amount = 0.25f;
  float _duration = 0.15f;
  Engine::Vector3 _restScale{1, 1, 1};
  float _time = 0;
  bool _playing = false;
};

}  // namespace Quillfen::UI
