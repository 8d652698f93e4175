#pragma once
// A punch: the element jumps to a larger scale and eases back to its own, for a number
// that has just gone up. Counted in frames, so it does not stop in a hit pause.

#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::UI {

class Punch : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<Punch>& t);

  void Play();
  bool IsPlaying() const { return _framesLeft > 0; }

  void Awake() override;
  void Update() override;

 private:
  float _scale = 1.35f;  // at the start of the punch, times the element's own scale
  int _frames = 14;      // how long it eases back
  int _framesLeft = 0;
  Engine::Vector3 _restScale{1, 1, 1};
};

}  // namespace Zephlor::InGame::UI
