#pragma once
// Turns a bar by its animator's swing state, so the swing a bar plays is seen: the bar
// swings up to one side or over the top and falls back over the state's length.

#include "engine/anim/animator.h"
#include "engine/core/type_registry.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::Obstacle {

class BarSwingPose : public Common::BehaviourBase {
 public:
  static constexpr float SWING_ANGLE = 75;

  static void Reflect(Engine::TypeBuilder<BarSwingPose>& t);

  void LateUpdate() override;

 private:
  Engine::Ref<Engine::Animator> _anim;
  Engine::Ref<Engine::Transform> _bar;
};

}  // namespace Zephlor::InGame::Obstacle
