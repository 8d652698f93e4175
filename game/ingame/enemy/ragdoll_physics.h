#pragma once
// A developer test on an enemy's ragdoll: Space kicks its spine upward.

#include "engine/core/type_info.h"
#include "engine/physics/rigidbody.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::Enemy {

class RagdollPhysics : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<RagdollPhysics>& t);

  void Update() override;

 private:
  Engine::Ref<Engine::Rigidbody> _spineRigid;
};

}  // namespace Zephlor::InGame::Enemy
