#pragma once
// Switches the scenery between the normal look and the universe look: the buildings
// are hidden, a space backdrop is shown and the sky gradient blends to the universe
// colours over _changeDuration; switching back reverses it. The sky material is a
// shared asset, so Release puts the normal colours back on it.

#include <memory>

#include "engine/anim/animator.h"
#include "engine/assets/material.h"
#include "engine/core/routine.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "game/common/behaviour_base.h"
#include "game/common/stage_parts.h"

namespace Zephlor::InGame {

class BGChangeHelper : public Common::BehaviourBase, public Common::IStageBackgroundChange {
 public:
  static void Reflect(Engine::TypeBuilder<BGChangeHelper>& t);

  // Captures the sky material's current colours as the normal look.
  void Init() override;
  // Toggles the look; the flip of IsUniverse happens within this call.
  void ChangeBackGround();
  // Ends any blend and puts the normal colours back on the sky material.
  void Release() override;
  // The universe look is on (or being blended in).
  bool IsUniverse() const { return _isUniverse; }

 private:
  Engine::Routine Co_ChangeBackGround();
  // Writes the three sky colours to the sky material.
  void WriteColors(Engine::Color sky, Engine::Color horizon, Engine::Color ground) const;

  Engine::Ref<Engine::Animator> _universeAnim;
  Engine::Ref<Engine::Animator> _buildingsAnim;
  std::shared_ptr<Engine::Material> _usedBGMaterial;
  Engine::Color _universeSkyColor{0.02f, 0.01f, 0.08f, 1};
  Engine::Color _universeHorizonColor{0.18f, 0.06f, 0.32f, 1};
  Engine::Color _universeGroundColor{0.01f, 0.01f, 0.03f, 1};
  Engine::Color _normalSkyColor;
  Engine::Color _normalHorizonColor;
  Engine::Color _normalGroundColor;
  float _changeDuration = 0.5f;
  bool _isUniverse = false;
  bool _isDestroy = false;
};

}  // namespace Zephlor::InGame
