#pragma once
// What the buildings' "IsShow" parameter looks like: while the buildings' animator is in
// its "Show" state the buildings rise out of the ground (their height scale eases from
// 0 to full over the state's length); in any other state they stand at full height.
// Coming back from the universe look thus raises the city again. The hidden city is put
// in the "Hidden" state as it goes, since its animator does not run while it is hidden.

#include "engine/anim/animator.h"
#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame {

class BuildingsShowPose : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<BuildingsShowPose>& t);

  void Awake() override;
  // Hidden buildings are down: the next show raises them from the ground.
  void OnDisable() override;
  // After the animator took its transition for this frame.
  void LateUpdate() override;

 private:
  Engine::Ref<Engine::Animator> _animator;  // the buildings' animator; this object's by default
  float _fullHeight = 1;                    // the object's height scale when standing
};

}  // namespace Zephlor::InGame
